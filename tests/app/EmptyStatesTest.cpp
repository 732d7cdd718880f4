// The chart area without a chart: one line saying why (no tasks, or a file
// that could not be read) over a plain background, with no page frame for a
// page that is not there.
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "view/ChronalisWnd.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

struct EmptyStateCase {
    const char* name;
    const char* content; // null: no file at all
    const char* note;    // %1: the path
    size_t boxes;        // message boxes on opening
};

class EmptyStates : public ::testing::TestWithParam<EmptyStateCase> {};

TEST_P(EmptyStates, TheNoteSaysWhyAndNothingIsDrawnInTheMiddle)
{
    const EmptyStateCase& c = GetParam();
    RecordingUi ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taskinfo.txt"));
    if (c.content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
    }
    CChronalisDlg dlg(nullptr, path.toStdString());
    EXPECT_FALSE(dlg.OnInitDialog());
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(ui.messages.size(), c.boxes);

    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    auto* note = wnd->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QString::fromLatin1(c.note).arg(path));

    // Away from the note the viewport is one plain colour.
    const QImage shown = wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect middle(shown.width() / 4, shown.height() / 4, shown.width() / 2, shown.height() / 2);
    const QRgb plain = shown.pixel(middle.topLeft());
    int others = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            others += shown.pixel(x, y) != plain;
    EXPECT_EQ(others, 0) << "pixels drawn in the middle of an empty chart";
}

const EmptyStateCase kEmptyStates[] = {
    {"EmptyFile", "", "No tasks in %1", 0},
    {"ZeroTasks", "CPU1\n", "No tasks in %1", 0},
    {"MissingFile", nullptr, "%1 could not be read", 1},
};

INSTANTIATE_TEST_SUITE_P(Files, EmptyStates, ::testing::ValuesIn(kEmptyStates),
                         [](const ::testing::TestParamInfo<EmptyStateCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
