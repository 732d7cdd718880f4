// The dialog as a desktop user meets it: the file in the title, growing
// with the window, reloading (F5 and on a change on disk), saving the chart,
// keys whichever control has the focus, and a word on an empty task file.
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "platform/MulDiv.h"
#include "view/ChronalisWnd.h"
#include "view/ReportWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

const char* const kFiveTasks = "CPU0\n"
                               "1 Sensor    5  0  1    0  4\n"
                               "2 Control   8  0  2    0  3\n"
                               "3 Logger   10  0  3    0  2\n"
                               "4 Telemetry 20 12 5    0  1\n"
                               "5 Extra     40  0 1    0  0\n";

class WindowHabits : public ::testing::Test {
protected:
    std::string Path() const { return m_dir.filePath(QStringLiteral("taskinfo.txt")).toStdString(); }

    std::string Write(const char* text)
    {
        QFile file(QString::fromStdString(Path()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return Path();
    }

    // As editors save: a new file renamed over the old one.
    void Replace(const char* text)
    {
        const QString temp = m_dir.filePath(QStringLiteral(".taskinfo.txt.new"));
        QFile file(temp);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_EQ(std::rename(temp.toLocal8Bit().constData(), Path().c_str()), 0);
    }

    // Opens and shows the dialog; saving takes `answer` as the chosen file.
    static void ShowAskingForFiles(CChronalisDlg& dlg, QString& answer)
    {
        dlg.OnInitDialog();
        dlg.show();
        QApplication::processEvents();
        dlg.m_chooseExportFile = [&answer](const QString&) { return answer; };
    }

    // Schedules counted by their first progress line.
    int Schedules() const
    {
        return static_cast<int>(
            std::count_if(ui.debugLines.begin(), ui.debugLines.end(), [](const std::string& line) {
                return line.rfind("SetPeriodicEvents() is done.", 0) == 0;
            }));
    }

    static void Wait(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

    static QShortcut* ShortcutFor(CChronalisDlg& dlg, const QKeySequence& keys)
    {
        for (QShortcut* s : dlg.findChildren<QShortcut*>())
            if (s->key() == keys)
                return s;
        return nullptr;
    }

    RecordingUi ui;
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------------------
// Title

TEST_F(WindowHabits, TitleNamesTheFileOnlyWhenOneWasGiven)
{
    CChronalisDlg plain(nullptr, Write(kExample));
    plain.OnInitDialog();
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Chronalis"));

    CChronalisDlg named(nullptr, Path());
    named.ShowFileInTitle(true);
    named.OnInitDialog();
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Chronalis \u2014 taskinfo.txt"));
}

TEST_F(WindowHabits, ProcessorLabelInUtf8IsDecoded)
{
    CChronalisDlg dlg(nullptr, Write("C\xC5\x93ur\xC3\xA9 1 A 5 0 1 0 1\n"));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_processorLabel, QStringLiteral("C\u0153ur\u00E9"));
}

// ---------------------------------------------------------------------------
// Resizing

TEST_F(WindowHabits, GrowingTheWindowGrowsTheChartAndKeepsTheBottomRow)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    const QSize start = dlg.size();
    std::map<int, QRect> before;
    for (int id : {IDOK, IDC_CHART, IDC_ZOOM_FIT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_PROCESSOR})
        before[id] = dlg.GetDlgItem(id)->geometry();
    QLabel* caption = nullptr;
    for (QLabel* label : dlg.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Processor"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    const QRect captionBefore = caption->geometry();
    ChronalisWnd* wnd = PlotWindow();
    // Zoomed in so far that the page stays larger than the grown window.
    wnd->SetZoom(5000);
    wnd->CenterOnLogicalPoint(7000, -5000);
    const CPoint centre = wnd->GetLogicalCenter();
    const CSize total = wnd->GetTotalSize();

    dlg.resize(1400, 1000);
    QApplication::processEvents();
    const int dw = 1400 - start.width();
    const int dh = 1000 - start.height();
    EXPECT_EQ(dlg.GetDlgItem(IDC_CHART)->geometry(), before[IDC_CHART].adjusted(0, 0, dw, dh));
    for (int id : {IDOK, IDC_ZOOM_FIT, IDC_ZOOM_IN, IDC_ZOOM_OUT, IDC_PROCESSOR})
        EXPECT_EQ(dlg.GetDlgItem(id)->geometry(), before[id].translated(0, dh)) << id;
    EXPECT_EQ(caption->geometry(), captionBefore.translated(0, dh));
    // The plot window follows its area, 4 pixels smaller, over 1000 wide.
    EXPECT_EQ(wnd->size(), dlg.GetDlgItem(IDC_CHART)->size() - QSize(4, 4));
    EXPECT_GT(wnd->width(), 1000);
    // The zoom stays; the point at the centre stays there.
    EXPECT_EQ(wnd->GetTotalSize(), total);
    EXPECT_LE(std::abs(wnd->GetLogicalCenter().x - centre.x), 2 * wnd->m_nPixelSize);
    EXPECT_LE(std::abs(wnd->GetLogicalCenter().y - centre.y), 2 * wnd->m_nPixelSize);

    // Back to the start: the template's layout again.
    dlg.resize(start);
    QApplication::processEvents();
    for (const auto& [id, rect] : before)
        EXPECT_EQ(dlg.GetDlgItem(id)->geometry(), rect) << id;
}

TEST_F(WindowHabits, TheWindowNeverShrinksBelowTheTemplate)
{
    CChronalisDlg dlg;
    const QSize start = dlg.size();
    dlg.resize(200, 100);
    EXPECT_EQ(dlg.size(), start);
}

// ---------------------------------------------------------------------------
// Reload

TEST_F(WindowHabits, ReloadReadsTheFileAgainKeepingZoomCentreAndMouseMode)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    ChronalisWnd* wnd = PlotWindow();
    wnd->SetZoom(3000);
    wnd->CenterOnLogicalPoint(5000, -3500);
    wnd->OnRButtonDown(0, CPoint()); // zoom mode
    const CPoint centre = wnd->GetLogicalCenter();
    ASSERT_EQ(Schedules(), 1);

    Write(kFiveTasks);
    QShortcut* f5 = ShortcutFor(dlg, QKeySequence(Qt::Key_F5));
    ASSERT_NE(f5, nullptr);
    emit f5->activated();

    ChronalisWnd* now = PlotWindow();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(Schedules(), 2);
    EXPECT_EQ(now->m_Chart.m_TaskScreens.GetCount(0), 5);
    EXPECT_EQ(dlg.m_taskList.size(), 5u);
    EXPECT_EQ(now->m_nZoom, 3000);
    EXPECT_LE(std::abs(now->GetLogicalCenter().x - centre.x), now->m_nPixelSize);
    EXPECT_LE(std::abs(now->GetLogicalCenter().y - centre.y), now->m_nPixelSize);
    EXPECT_FALSE(now->m_bPanMode);
    EXPECT_EQ(now->size(), dlg.GetDlgItem(IDC_CHART)->size() - QSize(4, 4));
    EXPECT_TRUE(dlg.windowTitle().startsWith(QStringLiteral("Chronalis (reloaded at ")));
    // Only one plot window lives in the chart area.
    EXPECT_EQ(dlg.GetDlgItem(IDC_CHART)->findChildren<ChronalisWnd*>().size(), 1);
}

TEST_F(WindowHabits, ReloadOfAnEmptiedFileShowsTheNoteAndBack)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    Write("CPU0\n");
    dlg.ReloadTaskFile();
    ASSERT_NE(PlotWindow(), nullptr);
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 0);
    EXPECT_NE(PlotWindow()->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote")), nullptr);
    Write(kExample);
    dlg.ReloadTaskFile();
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
    EXPECT_EQ(PlotWindow()->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote")), nullptr);
}

// A message box runs its own event loop, where the watcher may fire: the
// reload it asks for waits until the reload in progress is done.
TEST_F(WindowHabits, ChangeDuringAReloadIsReadAfterIt)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path())));

    class ReloadingUi : public RecordingUi {
    public:
        std::function<void()> onMessage;
        void MessageBox(const std::string& text, const std::string& caption) override
        {
            RecordingUi::MessageBox(text, caption);
            if (onMessage)
                std::exchange(onMessage, nullptr)();
        }
    } boxes;
    boxes.onMessage = [&] {
        Write(kFiveTasks);
        dlg.ReloadTaskFile(true);
    };
    dlg.ReloadTaskFile(); // the file is missing: a message box
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 0);
    Wait(100);
    ASSERT_NE(PlotWindow(), nullptr);
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
    EXPECT_EQ(PlotWindow()->m_Chart.m_TaskScreens.GetCount(0), 5);
    EXPECT_EQ(dlg.GetDlgItem(IDC_CHART)->findChildren<ChronalisWnd*>().size(), 1);
}

TEST_F(WindowHabits, SavingThePageLeavesTheWindowsDrawingStateAlone)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    ChronalisWnd* wnd = PlotWindow();
    wnd->SetZoom(3000);
    wnd->viewport()->repaint();
    const int zoom = wnd->m_Chart.m_paint.m_nDrawZoom;
    const CPoint origin = wnd->m_Chart.m_paint.m_ptDrawOrigin;
    ASSERT_EQ(zoom, 3000);
    dlg.m_chooseExportFile = [&](const QString&) { return m_dir.filePath(QStringLiteral("page.png")); };
    dlg.OnExportPage();
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("page.png"))));
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nDrawZoom, zoom);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_ptDrawOrigin, origin);
}

TEST_F(WindowHabits, ChangeOnDiskReloadsOncePerSave)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.WatchTaskFile();
    ASSERT_EQ(Schedules(), 1);

    // An editor's save: write in two steps, then replace the file.
    Write("CPU0\n1 Sensor 5 0 1 0 4\n");
    Write(kFiveTasks);
    Replace(kFiveTasks);
    Wait(1500);
    EXPECT_EQ(Schedules(), 2);
    EXPECT_EQ(PlotWindow()->m_Chart.m_TaskScreens.GetCount(0), 5);
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("reloaded")));

    // The replaced file is still watched.
    Replace(kExample);
    Wait(1500);
    EXPECT_EQ(Schedules(), 3);
    EXPECT_EQ(PlotWindow()->m_Chart.m_TaskScreens.GetCount(0), 4);

    // Another file in the folder changing is no reason to reload.
    QFile other(m_dir.filePath(QStringLiteral("other.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    Wait(800);
    EXPECT_EQ(Schedules(), 3);
    EXPECT_TRUE(ui.messages.empty());
}

// Other files of a busy folder changing all the time do not put the reload off.
TEST_F(WindowHabits, BusyFolderDoesNotDelayTheReload)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.WatchTaskFile();
    Replace(kFiveTasks);
    QFile other(m_dir.filePath(QStringLiteral("busy.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 1500 && Schedules() < 2) {
        other.write("x");
        other.flush();
        QFile::remove(m_dir.filePath(QStringLiteral("busy2.txt")));
        QFile(m_dir.filePath(QStringLiteral("busy2.txt"))).open(QIODevice::WriteOnly);
        Wait(50);
    }
    EXPECT_EQ(Schedules(), 2);
    EXPECT_LT(timer.elapsed(), 1500);
}

TEST_F(WindowHabits, FileGoneDuringASaveIsNotReportedByTheWatcher)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.WatchTaskFile();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path())));
    Wait(800);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Schedules(), 1);
}

// ---------------------------------------------------------------------------
// Export

TEST_F(WindowHabits, CtrlSSavesTheWholePageInTheFormatOfTheExtension)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    QString answer;
    ShowAskingForFiles(dlg, answer);
    QShortcut* save = ShortcutFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_NE(save, nullptr);

    answer = m_dir.filePath(QStringLiteral("page.PNG"));
    emit save->activated();
    const QImage page(answer);
    EXPECT_EQ(page.size(), QSize(1119, 794)); // 296 x 210 mm at 96 dpi

    for (const char* name : {"page.svg", "page.pdf"}) {
        answer = m_dir.filePath(QString::fromLatin1(name));
        emit save->activated();
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray head = file.read(200);
        EXPECT_TRUE(head.contains(QByteArray(name[5] == 's' ? "<svg" : "%PDF")) || head.contains("<?xml")) << name;
    }
    EXPECT_TRUE(ui.messages.empty());

    // A cancelled dialog saves nothing; an unknown extension is explained.
    answer.clear();
    emit save->activated();
    answer = m_dir.filePath(QStringLiteral("page.bmp"));
    emit save->activated();
    EXPECT_FALSE(QFile::exists(answer));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(".png"), std::string::npos);
}

TEST_F(WindowHabits, CtrlShiftSSavesWhatTheWindowShows)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    ChronalisWnd* wnd = PlotWindow();
    wnd->SetZoom(3000);
    QString answer = m_dir.filePath(QStringLiteral("view.png"));
    dlg.m_chooseExportFile = [&](const QString&) { return answer; };
    QShortcut* save = ShortcutFor(dlg, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    ASSERT_NE(save, nullptr);
    emit save->activated();
    const QImage view(answer);
    EXPECT_EQ(view.size(), wnd->viewport()->size());
    // The same pixels as the window's own paint.
    EXPECT_EQ(view.convertToFormat(QImage::Format_RGB32),
              wnd->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    // The window still paints at its zoom afterwards.
    EXPECT_EQ(wnd->m_nZoom, 3000);
    EXPECT_EQ(wnd->m_Chart.m_paint.m_nDrawZoom, 3000);
}

// A save that cannot be written says so, with the reason, for each format
// and both keys: here every name leads to a device that is always full.
TEST_F(WindowHabits, ASaveOnAFullDeviceIsReported)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CChronalisDlg dlg(nullptr, Write(kExample));
    QString answer;
    ShowAskingForFiles(dlg, answer);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}) {
        QShortcut* save = ShortcutFor(dlg, keys);
        ASSERT_NE(save, nullptr);
        for (const char* name : {"full.png", "full.svg", "full.pdf"}) {
            answer = m_dir.filePath(QString::fromLatin1(name));
            QFile::remove(answer);
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), answer));
            ui.messages.clear();
            emit save->activated();
            ASSERT_EQ(ui.messages.size(), 1u) << name << " " << keys.toString().toStdString();
            EXPECT_NE(ui.messages[0].text.find("Cannot write"), std::string::npos) << ui.messages[0].text;
            EXPECT_NE(ui.messages[0].text.find("No space left on device"), std::string::npos) << ui.messages[0].text;
            EXPECT_TRUE(QFileInfo(answer).isSymLink()) << "the device is written, not replaced";
        }
    }
}

// ---------------------------------------------------------------------------
// Keys and focus

TEST_F(WindowHabits, ZoomKeysReachTheChartFromAButton)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    const int fitted = PlotWindow()->m_nZoom;
    QWidget* close = dlg.GetDlgItem(IDOK);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QApplication::sendEvent(close, &plus);
    EXPECT_EQ(PlotWindow()->m_nZoom, static_cast<int>(fitted * 1.25));
    QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    QApplication::sendEvent(close, &zero);
    EXPECT_LE(PlotWindow()->GetTotalDeviceSize().cx, PlotWindow()->GetClientRect().Width());
    EXPECT_EQ(dlg.result(), 0);
}

namespace {

int YellowPixelsOf(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 255, 0);
    return count;
}

} // namespace

TEST_F(WindowHabits, JobsOnlyKeyWorksFromAButtonIsSavedWithTheViewAndOutlivesAReload)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    QString answer;
    ShowAskingForFiles(dlg, answer);
    QShortcut* saveView = ShortcutFor(dlg, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    QShortcut* savePage = ShortcutFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_NE(saveView, nullptr);
    ASSERT_NE(savePage, nullptr);
    auto save = [&](QShortcut* shortcut, const char* name) {
        answer = m_dir.filePath(QString::fromLatin1(name));
        emit shortcut->activated();
        return QImage(answer).convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_FALSE(PlotWindow()->IsJobsOnly()); // the first screen shows every stretch
    const QImage fullView = save(saveView, "full-view.png");
    const QImage fullPage = save(savePage, "full-page.png");

    QKeyEvent j(QEvent::KeyPress, Qt::Key_J, Qt::NoModifier, QStringLiteral("j"));
    QApplication::sendEvent(dlg.GetDlgItem(IDC_ZOOM_IN), &j);
    ASSERT_TRUE(PlotWindow()->IsJobsOnly());
    QApplication::processEvents();
    const QImage jobsView = save(saveView, "jobs-view.png");
    EXPECT_EQ(jobsView.size(), fullView.size());
    EXPECT_GT(YellowPixelsOf(jobsView), 0);
    EXPECT_LT(YellowPixelsOf(jobsView), YellowPixelsOf(fullView));
    // The whole page is the same whatever the view.
    EXPECT_TRUE(save(savePage, "jobs-page.png") == fullPage);

    // F5 makes a new window, which keeps the view as it keeps the zoom.
    QShortcut* f5 = ShortcutFor(dlg, QKeySequence(Qt::Key_F5));
    ASSERT_NE(f5, nullptr);
    emit f5->activated();
    ASSERT_NE(PlotWindow(), nullptr);
    EXPECT_TRUE(PlotWindow()->IsJobsOnly());
    QApplication::processEvents();
    EXPECT_TRUE(save(saveView, "reloaded-view.png") == jobsView);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WindowHabits, TabGoesFromCloseToTheChart)
{
    CChronalisDlg dlg(nullptr, Write(kExample));
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItem(IDOK)->nextInFocusChain(), PlotWindow());
    EXPECT_TRUE(PlotWindow()->focusPolicy() & Qt::TabFocus);
}

// ---------------------------------------------------------------------------
// Empty task list

TEST_F(WindowHabits, EmptyTaskListShowsOneLineInTheChartArea)
{
    CChronalisDlg dlg(nullptr, Write("CPU1\n"));
    EXPECT_FALSE(dlg.OnInitDialog());
    auto* note = PlotWindow()->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No tasks in ") + QString::fromStdString(Path()));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WindowHabits, MissingFileKeepsItsMessageAndShowsTheNote)
{
    const std::string missing = m_dir.filePath(QStringLiteral("none.txt")).toStdString();
    CChronalisDlg dlg(nullptr, missing);
    EXPECT_FALSE(dlg.OnInitDialog());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("none.txt"), std::string::npos);
    auto* note = PlotWindow()->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QString::fromStdString(missing) + QStringLiteral(" could not be read"));
}

} // namespace

// Ctrl+H computes the chart again up to the chosen horizon, which the title
// names; F5 keeps the choice, and the longest period brings the first chart
// back.
TEST_F(WindowHabits, CtrlHChoosesTheHorizonAndReloadsKeepIt)
{
    CChronalisDlg dlg(nullptr, Write("CPU\n1 A 70 0 26 0 2\n2 B 100 118 62 0 1\n"));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    const QString firstTitle = dlg.windowTitle();
    auto horizon = [] { return PlotWindow()->m_Chart.m_DataScale[0].xmax; };
    ASSERT_EQ(horizon(), 100);
    HorizonChoice answer;
    bool confirm = true;
    int asked = 0;
    dlg.m_askHorizon = [&](HorizonChoice& choice) {
        ++asked;
        if (confirm)
            choice = answer;
        return confirm;
    };
    QShortcut* ctrlH = ShortcutFor(dlg, QKeySequence(Qt::CTRL | Qt::Key_H));
    ASSERT_NE(ctrlH, nullptr);

    answer.kind = HorizonChoice::BusyPeriod;
    emit ctrlH->activated();
    EXPECT_EQ(asked, 1);
    EXPECT_GE(horizon(), 518); // B's worst job, released at 400, completes at 518
    EXPECT_EQ(PlotWindow()->m_Chart.m_TaskScreens.GetAt(0, 1)->JobCompletions().at(4), 518);
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("(horizon: busy)"))) << dlg.windowTitle().toStdString();

    emit ShortcutFor(dlg, QKeySequence(Qt::Key_F5))->activated();
    EXPECT_GE(horizon(), 518);

    confirm = false; // Cancel changes nothing
    emit ctrlH->activated();
    EXPECT_GE(horizon(), 518);

    confirm = true;
    answer.kind = HorizonChoice::Fixed;
    answer.time = 250;
    emit ctrlH->activated();
    EXPECT_EQ(horizon(), 250);
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("(horizon: 250)")));

    answer.kind = HorizonChoice::Longest;
    emit ctrlH->activated();
    EXPECT_EQ(horizon(), 100);
    EXPECT_FALSE(dlg.windowTitle().contains(QStringLiteral("horizon")));
    EXPECT_TRUE(dlg.windowTitle().startsWith(firstTitle));
}

// A job of the report's busy-period tab that lies beyond the horizon: once
// the user agrees, the chart is computed up to the longest busy period,
// centred on the job, and the report opens again on that busy period.
TEST_F(WindowHabits, AReportedJobBeyondTheHorizonExtendsItAndIsShown)
{
    CChronalisDlg dlg(nullptr, Write("CPU\n1 A 70 0 26 0 2\n2 B 100 118 62 0 1\n"));
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    PlotWindow()->SetZoom(4000); // zoomed in, so that centring shows
    CReportWindow* report = PlotWindow()->findChild<CReportKey*>()->Open();
    report->ShowBusyPeriod(1);
    report->m_askExtend = [](const QString&) { return true; };
    ASSERT_TRUE(report->ShowListedJob(4)); // B's job released at 400
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();

    ChronalisWnd* wnd = PlotWindow();
    const CScheduleChart& chart = wnd->m_Chart;
    EXPECT_GE(chart.m_DataScale[0].xmax, 518);
    EXPECT_TRUE(dlg.windowTitle().contains(QStringLiteral("(horizon: busy)")));
    EXPECT_EQ(wnd->m_nZoom, 4000);
    const double x = wnd->GetLogicalCenter().x * 1000.0 / wnd->m_nZoom;
    EXPECT_NEAR(chart.m_DataScale[0].xmin + (x - chart.m_PlotLeft[0]) * chart.m_DataScale[0].xunit, 459, 1);
    CReportWindow* reopened = wnd->findChild<CReportKey*>()->Window();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->Tabs()->currentIndex(), 1);
    ASSERT_EQ(reopened->ListedJobs().jobs.size(), 7u);
    EXPECT_TRUE(reopened->ListedJobs().jobs[4].inChart);
    EXPECT_EQ(reopened->ListedJobs().jobs[4].chartCompletion, 518);
}
