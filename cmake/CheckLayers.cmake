# Fails when a source file includes a header its layer may not use. The
# layers, lowest first (CONTRIBUTING.md, "Where code goes"):
#
#   platform           nothing but platform/; its Qt-free files no Qt
#   util               platform/, no Qt
#   model              util/, platform/, no Qt
#   chart              model/ and below, no Qt
#   reference          model/ and below, no Qt
#   res                nothing but res/ (Qt)
#   export             chart/, res/ and below (Qt)
#   view               export/ and below (Qt)
#   app                view/ and below (Qt)
#   tools              app/ and below
#
# Nothing of the program includes reference/, which only tests and benchmarks
# use. "Qt" is an angle-bracket include starting with Q and a quoted include
# of a platform file that needs Qt. Run as a script:
#   cmake -DCHRONALIS_ROOT=<tree> [-DSTAMP=<file>] -P CheckLayers.cmake
# STAMP is written (touched) only when the tree passes, so a build step that
# produces it runs again until the fault is fixed.
cmake_minimum_required(VERSION 3.16)
if(NOT CHRONALIS_ROOT)
  message(FATAL_ERROR "CheckLayers.cmake needs -DCHRONALIS_ROOT=<source tree>")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Sources.cmake)

set(LAYER_FOLDERS platform util model chart reference res export view app tools)
set(FORBIDDEN_platform util model chart reference res export view app tools)
set(FORBIDDEN_util model chart reference res export view app tools)
set(FORBIDDEN_model chart reference res export view app tools)
set(FORBIDDEN_chart reference res export view app tools)
set(FORBIDDEN_reference chart res export view app tools)
set(FORBIDDEN_res platform util model chart reference export view app tools)
set(FORBIDDEN_export reference view app tools)
set(FORBIDDEN_view reference app tools)
set(FORBIDDEN_app reference tools)
set(FORBIDDEN_tools reference)
set(QT_FREE_FOLDERS platform util model chart reference)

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

foreach(folder ${LAYER_FOLDERS})
  chronalis_glob_folders(files ${folder})
  foreach(file ${files})
    set(qt_free FALSE)
    if(folder IN_LIST QT_FREE_FOLDERS AND NOT file IN_LIST CHRONALIS_QT_PLATFORM_SOURCES)
      set(qt_free TRUE)
    endif()
    check_file(${file} "${FORBIDDEN_${folder}}" ${qt_free})
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against the layering (see cmake/CheckLayers.cmake):\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
