// The main dialog: template 102 in dialog units, its initialisation from a
// task file, the zoom buttons, Close and Escape; and the application object.
#include "CaseName.h"
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/Chronalis.h"
#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "platform/MulDiv.h"
#include "view/ChronalisWnd.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace {

// A task file in a temporary folder.
class TaskFileFixture : public ::testing::Test {
protected:
    std::string Write(const char* text)
    {
        const QString path = m_dir.filePath(QStringLiteral("taskinfo.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path.toStdString();
    }
    std::string Missing() const { return m_dir.filePath(QStringLiteral("none.txt")).toStdString(); }

    RecordingUi ui;
    QTemporaryDir m_dir;
};

QRect DialogRect(const CChronalisDlg& dlg, int x, int y, int cx, int cy)
{
    return dlg.MapDialogRect(CRect(x, y, x + cx, y + cy));
}

} // namespace

// ---------------------------------------------------------------------------
// Template 102

TEST(ChronalisDlg, CaptionSizeAndFontOfTheTemplate)
{
    CChronalisDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Chronalis"));
    const QSize base = dlg.DialogBaseUnits();
    EXPECT_EQ(base, CChronalisDlg::BaseUnitsOf(dlg.font()));
    EXPECT_GT(base.width(), 3);
    EXPECT_GT(base.height(), 8);
    EXPECT_EQ(dlg.size(), QSize(MulDiv(525, base.width(), 4), MulDiv(345, base.height(), 8)));
    // Opens at the template's size and may grow, never shrink below it.
    EXPECT_EQ(dlg.minimumSize(), dlg.size());
    EXPECT_GT(dlg.maximumSize().width(), dlg.size().width());
    EXPECT_EQ(dlg.font().pointSize(), 8);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(ChronalisDlg, FontStandsInWithAnArialMetricFace)
{
    const QFontInfo info(CChronalisDlg::DialogFont());
    // With fonts-liberation2 installed the stand-in is Liberation Sans.
    EXPECT_TRUE(info.family() == QStringLiteral("Liberation Sans") || info.family() == QStringLiteral("Arial")
                || info.family() == QStringLiteral("MS Sans Serif"))
        << info.family().toStdString();
}

struct ControlCase {
    int id;
    const char* kind; // class name
    const char* text;
    int x, y, cx, cy;
};

class ChronalisDlgControls : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ChronalisDlgControls, HasItsIdTextPlaceAndSize)
{
    const ControlCase& c = GetParam();
    CChronalisDlg dlg;
    QWidget* control = dlg.GetDlgItem(c.id);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(c.kind)) << control->metaObject()->className();
    EXPECT_EQ(control->property("controlId").toInt(), c.id);
    EXPECT_EQ(control->geometry(), DialogRect(dlg, c.x, c.y, c.cx, c.cy));
    QString text;
    if (auto* button = qobject_cast<QPushButton*>(control))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(control))
        text = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        text = edit->text();
    EXPECT_EQ(text, QString::fromLatin1(c.text));
}

INSTANTIATE_TEST_SUITE_P(Template102, ChronalisDlgControls,
                         ::testing::Values(ControlCase{IDOK, "QPushButton", "Close", 321, 324, 50, 14},
                                           ControlCase{IDC_CHART, "QLabel", "Static", 7, 7, 511, 301},
                                           ControlCase{IDC_ZOOM_FIT, "QPushButton", "Zoom Fit", 7, 324, 50, 14},
                                           ControlCase{IDC_ZOOM_IN, "QPushButton", "Zoom In", 67, 324, 50, 14},
                                           ControlCase{IDC_ZOOM_OUT, "QPushButton", "Zoom Out", 129, 324, 50, 14},
                                           ControlCase{IDC_PROCESSOR, "QLineEdit", "", 241, 324, 52, 14}),
                         [](const auto& info) {
                             return CaseName(info.index, std::to_string(info.param.id) + " " + info.param.text);
                         });

TEST(ChronalisDlg, ProcessorCaptionAndNoControl1003)
{
    CChronalisDlg dlg;
    EXPECT_EQ(dlg.GetDlgItem(1003), nullptr);
    QLabel* caption = nullptr;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Processor"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    // Its right edge against the edit box, as in the template, and at least
    // as wide as the template and as its text.
    const QRect templateRect = DialogRect(dlg, 209, 328, 32, 8);
    EXPECT_EQ(caption->geometry().right(), templateRect.right());
    EXPECT_EQ(caption->geometry().top(), templateRect.top());
    EXPECT_EQ(caption->geometry().height(), templateRect.height());
    EXPECT_GE(caption->width(), templateRect.width());
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    EXPECT_EQ(caption->focusPolicy(), Qt::NoFocus);
}

TEST(ChronalisDlg, ButtonsAndTheEditBoxAreTabStopsInTemplateOrder)
{
    CChronalisDlg dlg;
    std::vector<int> order;
    QWidget* first = dlg.GetDlgItem(IDOK);
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->property("controlId").isValid())
            order.push_back(w->property("controlId").toInt());
        w = w->nextInFocusChain();
    } while (w != first && order.size() < 20);
    EXPECT_EQ(order, (std::vector<int>{IDOK, IDC_ZOOM_FIT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_PROCESSOR}));
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());
    auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PROCESSOR));
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->hasFrame());
}

// ---------------------------------------------------------------------------
// Initialisation

TEST_F(TaskFileFixture, InitialisationShowsTheLabelAndTheFittedChart)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.m_processorLabel, QStringLiteral("CPU0"));
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PROCESSOR))->text(), QStringLiteral("CPU0"));
    EXPECT_EQ(dlg.m_taskList.size(), 4u);
    EXPECT_FALSE(dlg.windowIcon().isNull());

    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    QWidget* area = dlg.GetDlgItem(IDC_CHART);
    EXPECT_EQ(wnd->parentWidget(), area);
    EXPECT_EQ(wnd->size(), area->size() - QSize(4, 4));
    EXPECT_EQ(wnd->m_bScheduled[0], 1);
    EXPECT_EQ(wnd->m_Chart.m_TaskScreens.GetCount(0), 4);
    // Fitted to the width of the window without its bars.
    const int width = CScrollView::DPtoLP(MM_LOMETRIC, CSize(wnd->width(), 1)).cx;
    EXPECT_EQ(wnd->m_nZoom, MulDiv(1000, width, 2960));
    // Every record went to processor 0 with start 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wnd->m_Chart.m_TaskScreens.GetAt(0, i)->m_start, 0.0);
    EXPECT_EQ(ui.debugLines.size(), 3u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(TaskFileFixture, ProcessorFieldShowsTheFirstTokenEvenWhenNotANumber)
{
    CChronalisDlg dlg(nullptr, Write("Board-7/core#2   1 A 5 0 1 0 1\n"));
    dlg.OnInitDialog();
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_PROCESSOR))->text(), QStringLiteral("Board-7/core#2"));
}

TEST_F(TaskFileFixture, EmptyTaskListLeavesTheChartBlankAndTheButtonsHarmless)
{
    CChronalisDlg dlg(nullptr, Write("CPU1\n"));
    EXPECT_FALSE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.m_processorLabel, QStringLiteral("CPU1"));
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_bScheduled[0], 0);
    EXPECT_EQ(wnd->m_Chart.m_TaskScreens.GetCount(0), 0);
    dlg.show();
    QApplication::processEvents();
    for (int id : {IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_ZOOM_FIT, IDC_ZOOM_IN})
        static_cast<QPushButton*>(dlg.GetDlgItem(id))->click();
    EXPECT_EQ(wnd->m_bScheduled[0], 0);
    EXPECT_FALSE(dlg.grab().isNull()); // paints without a schedule
    EXPECT_TRUE(ui.debugLines.empty());
}

// Jobs each preempted some 400 times once showed the buffer message for every
// one of them; the buffer grows now: no box, and every job completes.
TEST_F(TaskFileFixture, JobsPreemptedHundredsOfTimesShowNoBox)
{
    CChronalisDlg dlg(nullptr,
                      Write("CPU\n"
                            "1 hi 1 0 0.5 0 7\n"
                            "2 mid1 300 0 200 0 6\n"
                            "3 mid2 300 0 200 0 5\n"
                            "9 long 30000 0 1 0 0\n"));
    EXPECT_TRUE(dlg.OnInitDialog());
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_bScheduled[0], 1);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(wnd->m_Chart.m_TaskScreens.GetCount(0), 4);
    for (int i = 0; i < 4; ++i)
        for (double completion : wnd->m_Chart.m_TaskScreens.GetAt(0, i)->JobCompletions())
            EXPECT_FALSE(std::isnan(completion)) << i;
    dlg.show();
    QApplication::processEvents();
    EXPECT_FALSE(dlg.grab().isNull());
}

TEST_F(TaskFileFixture, MissingTaskFileIsReportedBeforeTheDialogShows)
{
    CChronalisDlg dlg(nullptr, Missing());
    EXPECT_FALSE(dlg.OnInitDialog());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("none.txt"), std::string::npos);
    EXPECT_TRUE(dlg.m_processorLabel.isEmpty());
    EXPECT_NE(PlotWindow(), nullptr);
}

// ---------------------------------------------------------------------------
// Buttons, Close and Escape

TEST_F(TaskFileFixture, ZoomButtonsDriveThePlotWindow)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    ChronalisWnd* wnd = PlotWindow();
    const int fitted = wnd->m_nZoom;
    auto click = [&](int id) { static_cast<QPushButton*>(dlg.GetDlgItem(id))->click(); };
    click(IDC_ZOOM_IN);
    EXPECT_EQ(wnd->m_nZoom, static_cast<int>(fitted * 1.25));
    click(IDC_ZOOM_OUT);
    EXPECT_EQ(wnd->m_nZoom, static_cast<int>(static_cast<int>(fitted * 1.25) / 1.25));
    // Zoom Fit shows the whole page width inside the visible area.
    click(IDC_ZOOM_FIT);
    EXPECT_LE(wnd->GetTotalDeviceSize().cx, wnd->GetClientRect().Width());
    EXPECT_EQ(wnd->GetScrollLimit(SB_HORZ), 0);
    EXPECT_LE(wnd->m_nZoom, fitted);
    EXPECT_EQ(dlg.result(), 0); // still open
}

TEST_F(TaskFileFixture, CloseAcceptsAndEscapeRejects)
{
    {
        CChronalisDlg dlg(nullptr, Write(kExample));
        dlg.OnInitDialog();
        dlg.show();
        static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
    {
        CChronalisDlg dlg(nullptr, Write(kExample));
        dlg.OnInitDialog();
        dlg.show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    // The window went with its dialog.
    EXPECT_EQ(PlotWindow(), nullptr);
}

TEST_F(TaskFileFixture, EscapeDuringARubberBandCancelsTheBandNotTheDialog)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    ChronalisWnd* wnd = PlotWindow();
    QWidget* viewport = wnd->viewport();
    auto mouse = [&](QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pos), viewport->mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    mouse(QEvent::MouseButtonPress, Qt::RightButton, QPoint(50, 50), Qt::RightButton); // zoom mode
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(50, 50), Qt::NoButton);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(50, 50), Qt::LeftButton);
    mouse(QEvent::MouseMove, Qt::NoButton, QPoint(200, 150), Qt::LeftButton);
    ASSERT_TRUE(wnd->IsTracking());

    // The key goes where the platform sends it: to the grabbing viewport.
    QWidget* target = QWidget::keyboardGrabber() ? QWidget::keyboardGrabber() : static_cast<QWidget*>(&dlg);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &escape);
    EXPECT_FALSE(wnd->IsTracking());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);
}

// ---------------------------------------------------------------------------
// The application object

class ApplicationResult : public TaskFileFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ApplicationResult, InitInstanceRunsTheDialogAndReturnsFalseEitherWay)
{
    const bool close = GetParam();
    CChronalisApp app(Write(kExample));
    // Ends the modal dialog once it runs, as Close or Escape would.
    QTimer::singleShot(0, [close] {
        auto* dlg = qobject_cast<CChronalisDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        if (close)
            static_cast<QPushButton*>(dlg->GetDlgItem(IDOK))->click();
        else
            dlg->reject();
    });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_nDialogResult, close ? IDOK : IDCANCEL);
    EXPECT_EQ(PlotWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(CloseOrEscape, ApplicationResult, ::testing::Bool());
