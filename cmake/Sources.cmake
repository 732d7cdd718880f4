# The source lists of the three libraries, found by folder so that a new file
# joins its library without an edit here. Included by the main build, the
# fuzz build and the layer check; CHRONALIS_ROOT is the source tree.
#
#   model  model/, util/ and the platform files that need no Qt
#   chart  chart/ (drawing through the device context, no Qt)
#   ui     the platform files that need Qt, view/, app/, res/, export/
#
# Each list holds the .cpp and .h files of its folders.

# The platform files that need Qt; every other platform file belongs to the
# Qt-free model library.
set(CHRONALIS_QT_PLATFORM_NAMES
  ImageRaster QtPainterDC QtPlatformUi RectTracker ScreenBuffer ScrollViewBase TextCodec)

function(chronalis_glob_folders out)
  set(patterns)
  foreach(folder ${ARGN})
    list(APPEND patterns ${CHRONALIS_ROOT}/${folder}/*.cpp ${CHRONALIS_ROOT}/${folder}/*.h)
  endforeach()
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB files ${patterns})
  else()
    file(GLOB files CONFIGURE_DEPENDS ${patterns})
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

chronalis_glob_folders(CHRONALIS_PLATFORM_SOURCES platform)
set(CHRONALIS_QT_PLATFORM_SOURCES)
foreach(file ${CHRONALIS_PLATFORM_SOURCES})
  get_filename_component(name ${file} NAME_WE)
  if(name IN_LIST CHRONALIS_QT_PLATFORM_NAMES)
    list(APPEND CHRONALIS_QT_PLATFORM_SOURCES ${file})
  endif()
endforeach()
set(CHRONALIS_CORE_PLATFORM_SOURCES ${CHRONALIS_PLATFORM_SOURCES})
if(CHRONALIS_QT_PLATFORM_SOURCES)
  list(REMOVE_ITEM CHRONALIS_CORE_PLATFORM_SOURCES ${CHRONALIS_QT_PLATFORM_SOURCES})
endif()

chronalis_glob_folders(CHRONALIS_MODEL_SOURCES model util)
list(APPEND CHRONALIS_MODEL_SOURCES ${CHRONALIS_CORE_PLATFORM_SOURCES})
chronalis_glob_folders(CHRONALIS_CHART_SOURCES chart)
chronalis_glob_folders(CHRONALIS_UI_SOURCES view app res export)
list(APPEND CHRONALIS_UI_SOURCES ${CHRONALIS_QT_PLATFORM_SOURCES})

# The tool's files and the reference passes: not in the libraries, but the
# layer check guards their includes too.
chronalis_glob_folders(CHRONALIS_TOOL_SOURCES tools)
chronalis_glob_folders(CHRONALIS_REFERENCE_SOURCES reference)
