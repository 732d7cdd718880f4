// The function keys reach their windows from the moment the dialog opens,
// whichever control has the focus: keys are delivered as the platform
// delivers them (QTest, shortcuts first), to the control with the focus.
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "view/ChronalisWnd.h"
#include "view/HelpWindow.h"
#include "view/MissNavigator.h"
#include "view/ReportWindow.h"
#include "view/RowTools.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Which control has the focus when the keys are pressed.
struct FocusCase {
    const char* name;
    int controlId; // 0: the plot window
};

class FunctionKeys : public ::testing::TestWithParam<FocusCase> {
protected:
    void SetUp() override
    {
        const QString path = m_dir.filePath(QStringLiteral("taskinfo.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kExample);
        file.close();
        m_dlg = std::make_unique<CChronalisDlg>(nullptr, path.toStdString());
        // As DoModal opens it: the focus on Close, the first tab stop.
        ASSERT_TRUE(m_dlg->OnInitDialog());
        m_dlg->show();
        ASSERT_TRUE(BackToTheDialog());
    }
    void TearDown() override { m_dlg.reset(); }

    QWidget* Focus() const
    {
        return GetParam().controlId ? m_dlg->GetDlgItem(GetParam().controlId) : static_cast<QWidget*>(PlotWindow());
    }

    // The user clicks the dialog again, on the control of the case.
    bool BackToTheDialog()
    {
        m_dlg->activateWindow();
        if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == m_dlg.get(); }))
            return false;
        Focus()->setFocus();
        QApplication::processEvents();
        return QApplication::focusWidget() == Focus();
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }

    RecordingUi ui;
    QTemporaryDir m_dir;
    std::unique_ptr<CChronalisDlg> m_dlg;
};

TEST_P(FunctionKeys, F1F2F3AndF5WorkWhereverTheFocusIs)
{
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);

    Press(Qt::Key_F1);
    CHelpKey* help = wnd->findChild<CHelpKey*>();
    ASSERT_NE(help, nullptr);
    ASSERT_NE(help->Window(), nullptr);
    EXPECT_TRUE(help->Window()->isVisible());
    ASSERT_TRUE(BackToTheDialog());

    Press(Qt::Key_F2);
    CReportKey* report = wnd->findChild<CReportKey*>();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->Window(), nullptr);
    EXPECT_TRUE(report->Window()->isVisible());
    ASSERT_TRUE(BackToTheDialog());

    // The example's one miss (Telemetry at 12); Shift+F3 finds none before it.
    CMissNavigator* navigator = wnd->findChild<CMissNavigator*>();
    ASSERT_NE(navigator, nullptr);
    ASSERT_EQ(navigator->Misses().size(), 1u);
    Press(Qt::Key_F3);
    EXPECT_EQ(navigator->Current(), 0);
    EXPECT_EQ(ui.warningSounds, 0);
    Press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(ui.warningSounds, 1);

    // F5 reads the file again: the title says when.
    Press(Qt::Key_F5);
    EXPECT_TRUE(m_dlg->windowTitle().contains(QLatin1String("reloaded at")));
    EXPECT_EQ(m_dlg->result(), 0); // no key closed the dialog
}

// The chart's own letter keys and the view history's Alt+arrows too.
TEST_P(FunctionKeys, TheChartsKeysWorkWhereverTheFocusIs)
{
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    CRowTools* rows = wnd->findChild<CRowTools*>();
    ASSERT_NE(rows, nullptr);
    const bool pinned = rows->PinnedLabels();
    Press(Qt::Key_L);
    EXPECT_NE(rows->PinnedLabels(), pinned);
    Press(Qt::Key_L);
    EXPECT_EQ(rows->PinnedLabels(), pinned);
    Press(Qt::Key_K);
    EXPECT_TRUE(rows->FixedMarkers());
    Press(Qt::Key_K);
    EXPECT_FALSE(rows->FixedMarkers());

    const int first = wnd->m_nZoom;
    wnd->SetZoom(first * 4);
    wnd->viewport()->repaint(); // the history keeps the views painted
    ASSERT_TRUE(BackToTheDialog());
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(wnd->m_nZoom, first);
    wnd->viewport()->repaint();
    ASSERT_TRUE(BackToTheDialog());
    Press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(wnd->m_nZoom, first * 4);

    ASSERT_TRUE(BackToTheDialog());
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(reinterpret_cast<QWidget*>(rows->FindBar())->isVisible());
    EXPECT_EQ(m_dlg->result(), 0);
    EXPECT_TRUE(m_dlg->isVisible());
}

const FocusCase kFocusCases[] = {
    {"Close", IDOK},
    {"ZoomIn", IDC_ZOOM_IN},
    {"Processor", IDC_PROCESSOR},
    {"Chart", 0},
};

INSTANTIATE_TEST_SUITE_P(Controls, FunctionKeys, ::testing::ValuesIn(kFocusCases),
                         [](const ::testing::TestParamInfo<FocusCase>& info) {
                             return std::string(info.param.name);
                         });

// Return at start-up activates Close, the dialog's default button.
TEST(FunctionKeysStart, ReturnAtStartUpClosesTheDialog)
{
    RecordingUi ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taskinfo.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kExample);
    file.close();
    CChronalisDlg dlg(nullptr, path.toStdString());
    ASSERT_TRUE(dlg.OnInitDialog());
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.GetDlgItem(IDOK)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace
