// The keys that read times off the chart in the main dialog: Escape clears
// the markers before it closes the program, and the keys reach the chart
// while a button has the focus.
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "view/ChronalisWnd.h"
#include "view/GoToTime.h"
#include "view/MeasureMarkers.h"
#include "view/ZoomHistory.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class TimeReadingDialog : public ::testing::Test {
protected:
    std::string WriteExample()
    {
        const QString path = m_dir.filePath(QStringLiteral("taskinfo.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(kExample);
        return path.toStdString();
    }

    // The dialog on the example, shown with its chart.
    std::unique_ptr<CChronalisDlg> OpenExample()
    {
        auto dlg = std::make_unique<CChronalisDlg>(nullptr, WriteExample());
        dlg->OnInitDialog();
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }

    void SendKey(QWidget& target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&target, &press);
    }

    RecordingUi ui;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TimeReadingDialog, EscapeClearsTheMarkersFirstThenCloses)
{
    const std::unique_ptr<CChronalisDlg> open = OpenExample();
    CChronalisDlg& dlg = *open;
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    wnd->m_pMarkers->Set(2, 6);

    SendKey(dlg, Qt::Key_Escape);
    EXPECT_EQ(wnd->m_pMarkers->Count(), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);

    SendKey(dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(TimeReadingDialog, TheKeysReachTheChartWhileAButtonHasTheFocus)
{
    const std::unique_ptr<CChronalisDlg> open = OpenExample();
    CChronalisDlg& dlg = *open;
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    auto* zoomIn = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ZOOM_IN));
    ASSERT_NE(zoomIn, nullptr);
    zoomIn->setFocus();
    wnd->viewport()->repaint();
    const int zoom = wnd->m_nZoom;

    int asked = 0;
    wnd->m_pGoToTime->m_ask = [&](QString& text) {
        ++asked;
        text = QStringLiteral("4..8");
        return true;
    };
    SendKey(*zoomIn, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_GT(wnd->m_nZoom, zoom);
    wnd->viewport()->repaint();

    SendKey(*zoomIn, Qt::Key_Backspace);
    EXPECT_EQ(wnd->m_nZoom, zoom);
    // A focused button takes the arrow keys, Alt held or not, to move the
    // focus; Alt+Right reaches the chart from the dialog itself.
    SendKey(dlg, Qt::Key_Right, Qt::AltModifier);
    EXPECT_GT(wnd->m_nZoom, zoom);

    SendKey(*zoomIn, Qt::Key_M);
    EXPECT_TRUE(wnd->m_pMarkers->IsArmed());
    EXPECT_TRUE(dlg.isVisible());
}
