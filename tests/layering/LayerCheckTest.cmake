# Runs cmake/CheckLayers.cmake on tiny trees of one file each and checks that
# every include against the layering is refused, naming the file, and that
# the allowed ones pass.
#   cmake -DCHRONALIS_SOURCE_DIR=<repo> -DWORK_DIR=<scratch> -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.16)

# file | include line | expected: "pass" or "fail"
set(CASES
  "model/Channel.h|#include \"chart/RealTimePlot.h\"|fail"
  "model/Channel.cpp|#include \"view/ChronalisWnd.h\"|fail"
  "model/Channel.cpp|#include \"app/PlotEntry.h\"|fail"
  "model/Channel.cpp|#include <QString>|fail"
  "model/Channel.cpp|#include \"platform/QtPainterDC.h\"|fail"
  "model/Channel.cpp|  #  include \"chart/RealTimePlot.h\"|fail"
  "util/Text.cpp|#include \"model/TaskChannel.h\"|fail"
  "util/Text.cpp|#include <QByteArray>|fail"
  "chart/Plot.cpp|#include \"view/BigView.h\"|fail"
  "chart/Plot.h|#include \"app/ChronalisDlg.h\"|fail"
  "chart/Plot.cpp|#include \"export/ChartExport.h\"|fail"
  "chart/Plot.cpp|#include <QPainter>|fail"
  "chart/Plot.cpp|#include \"platform/ScreenBuffer.h\"|fail"
  "platform/DeviceContext.h|#include <QImage>|fail"
  "platform/DeviceContext.cpp|#include \"model/TaskEvent.h\"|fail"
  "platform/QtPainterDC.cpp|#include \"chart/ChartPainter.h\"|fail"
  "platform/ScrollViewBase.cpp|#include \"view/BigView.h\"|fail"
  "platform/DeviceContext.cpp|#include \"util/Str.h\"|fail"
  "platform/QtPainterDC.cpp|#include \"util/LineWriter.h\"|fail"
  "reference/Literal.cpp|#include \"chart/RealTimePlot.h\"|fail"
  "reference/Literal.cpp|#include \"tools/Snapshot.h\"|fail"
  "reference/Literal.h|#include <QList>|fail"
  "res/Resources.cpp|#include \"model/TaskFile.h\"|fail"
  "res/Resources.cpp|#include \"view/ChronalisWnd.h\"|fail"
  "export/Export.cpp|#include \"view/ViewExport.h\"|fail"
  "export/Export.h|#include \"app/PlotEntry.h\"|fail"
  "export/Export.cpp|#include \"reference/LiteralSchedule.h\"|fail"
  "view/BigView.cpp|#include \"app/ChronalisDlg.h\"|fail"
  "view/BigView.h|#include \"tools/Snapshot.h\"|fail"
  "app/Dialog.cpp|#include \"tools/ReportOutput.h\"|fail"
  "app/Dialog.cpp|#include \"reference/LiteralSchedule.h\"|fail"
  "tools/Tool.cpp|#include \"reference/LiteralSchedule.h\"|fail"
  "model/Channel.cpp|#include \"platform/GdiTypes.h\"|pass"
  "model/Channel.cpp|#include \"util/Str.h\"|pass"
  "model/Channel.cpp|// #include \"chart/RealTimePlot.h\" would be a cycle|pass"
  "model/Channel.cpp|#include <vector>|pass"
  "chart/Plot.cpp|#include \"model/TaskChannel.h\"|pass"
  "chart/Plot.cpp|#include \"platform/DeviceContext.h\"|pass"
  "platform/QtPainterDC.cpp|#include <QPainter>|pass"
  "view/BigView.cpp|#include \"chart/RealTimePlot.h\"|pass"
  "app/Dialog.cpp|#include \"view/ChronalisWnd.h\"|pass"
  "export/Export.cpp|#include <QPdfWriter>|pass"
  "export/Export.cpp|#include \"chart/ChartPainter.h\"|pass"
  "export/Export.cpp|#include \"platform/QtPainterDC.h\"|pass"
  "view/BigView.cpp|#include \"export/ChartExport.h\"|pass"
  "view/BigView.cpp|#include \"res/Resources.h\"|pass"
  "app/Dialog.cpp|#include \"export/ChartExport.h\"|pass"
  "res/Resources.cpp|#include <QIcon>|pass"
  "reference/Literal.cpp|#include \"model/TaskChannel.h\"|pass"
  "reference/Literal.cpp|#include \"platform/PlatformUi.h\"|pass"
  "tools/Tool.cpp|#include \"app/ChronalisDlg.h\"|pass"
  "tools/Tool.cpp|#include \"GitRevision.h\"|pass"
  "platform/DeviceContext.cpp|#include \"platform/Utf8.h\"|pass"
)

set(failures)
set(index 0)
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  list(GET fields 2 expected)
  math(EXPR index "${index} + 1")
  set(tree ${WORK_DIR}/layer-case-${index})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "// fixture\n${line}\nint x;\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DCHRONALIS_ROOT=${tree} -P ${CHRONALIS_SOURCE_DIR}/cmake/CheckLayers.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "fail")
    string(FIND "${err}" "${file}: " named)
    if(result EQUAL 0 OR named EQUAL -1)
      list(APPEND failures "${file} with '${line}' should be refused naming the file; got ${result}: ${err}")
    endif()
  elseif(NOT result EQUAL 0)
    list(APPEND failures "${file} with '${line}' should pass; got ${result}: ${err}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "${index} layering cases behave as expected")
