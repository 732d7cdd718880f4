# Fails when a source file includes a header its layer may not use:
#
#   util, model        no Qt, nothing of chart/, view/, app/, res/, export/, tools/
#   platform           nothing of model/, chart/, view/, app/, res/, export/, tools/;
#                      the platform files of the model library no Qt either
#   chart              no Qt, nothing of view/, app/, res/, export/, tools/
#
# "Qt" is an angle-bracket include starting with Q and a quoted include of a
# platform file that needs Qt. Run as a script:
#   cmake -DCHRONALIS_ROOT=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
# STAMP is written (touched) only when the tree passes, so a build step that
# produces it runs again until the fault is fixed.
cmake_minimum_required(VERSION 3.16)
if(NOT CHRONALIS_ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DCHRONALIS_ROOT=<source tree>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Sources.cmake)

set(UPPER_FOLDERS view app res export tools)
set(FORBIDDEN_util model chart ${UPPER_FOLDERS})
set(FORBIDDEN_model chart ${UPPER_FOLDERS})
set(FORBIDDEN_platform model chart ${UPPER_FOLDERS})
set(FORBIDDEN_chart ${UPPER_FOLDERS})

set(QT_PLATFORM_HEADERS)
foreach(name ${CHRONALIS_QT_PLATFORM_NAMES})
  list(APPEND QT_PLATFORM_HEADERS platform/${name}.h)
endforeach()

set(violations)

# Appends to `violations` every include of `file` that its layer forbids.
function(check_file file forbidden_folders qt_free)
  file(RELATIVE_PATH shown ${CHRONALIS_ROOT} ${file})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(delimiter ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    set(closing "\"")
    if(delimiter STREQUAL "<")
      set(closing ">")
    endif()
    set(reason "")
    if(delimiter STREQUAL "<")
      if(qt_free AND header MATCHES "^Q")
        set(reason "Qt in a Qt-free layer")
      endif()
    else()
      string(REGEX REPLACE "/.*" "" folder "${header}")
      if(folder IN_LIST forbidden_folders AND NOT folder STREQUAL header)
        set(reason "${folder}/ is above this layer")
      elseif(qt_free AND header IN_LIST QT_PLATFORM_HEADERS)
        set(reason "a platform file that needs Qt, in a Qt-free layer")
      endif()
    endif()
    if(reason)
      list(APPEND violations "${shown}: #include ${delimiter}${header}${closing}: ${reason}")
    endif()
  endforeach()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

foreach(file ${CHRONALIS_MODEL_SOURCES} ${CHRONALIS_CHART_SOURCES} ${CHRONALIS_QT_PLATFORM_SOURCES})
  get_filename_component(dir ${file} DIRECTORY)
  get_filename_component(folder ${dir} NAME)
  set(qt_free TRUE)
  if(file IN_LIST CHRONALIS_QT_PLATFORM_SOURCES)
    set(qt_free FALSE)
  endif()
  check_file(${file} "${FORBIDDEN_${folder}}" ${qt_free})
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layering (see cmake/CheckLayers.cmake):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
