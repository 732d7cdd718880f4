# Writes OUTPUT, a header defining CHRONALIS_GIT_REVISION as `git describe`
# of SOURCE_DIR, or as "" when that is no checkout or git is missing. The file
# is rewritten only when its text changes, so an unchanged revision
# recompiles nothing.
set(revision "")
if(GIT_EXECUTABLE AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --tags --always --dirty
                  OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(revision "")
  endif()
endif()
set(text "// Generated at build time; do not edit.\n#pragma once\n#define CHRONALIS_GIT_REVISION \"${revision}\"\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
