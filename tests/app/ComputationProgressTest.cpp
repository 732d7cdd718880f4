// Progress and cancel while the dialog computes a schedule: the progress
// dialog of the program's platform UI, its Cancel, and the message boxes of
// the passes shown while it is up; and the reports the passes make.
#include "BoxStorm.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "chart/RealTimePlot.h"
#include "model/FixedPriorityScheduler.h"
#include "platform/QtPlatformUi.h"
#include "view/ChronalisWnd.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Forty tasks of periods 2 to 41 with short computations: a few thousand
// events, preemptions between most pairs.
std::string ManyTasks()
{
    std::string text = "CPU0\n";
    for (int i = 0; i < 40; ++i)
        text += std::to_string(i + 1) + " T" + std::to_string(i) + " " + std::to_string(i + 2) + " 0 0.02 0 "
            + std::to_string(40 - i) + "\n";
    return text;
}

// Plays the user while a computation runs: notes every progress dialog and
// message box that comes up, answers each box with OK and, once the
// progress names cancelAtStage, clicks Cancel.
class User : public QObject {
public:
    explicit User(QString cancelAtStage = QString()) : m_cancelAtStage(std::move(cancelAtStage))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &User::Look);
        m_timer.start();
    }

    struct Box {
        std::string text;
        std::string caption;
        bool progressShown; // the progress dialog was up behind it
    };
    std::vector<Box> boxes;
    std::vector<int> barValues;
    QStringList labels;
    bool cancelled = false;

private:
    void Look()
    {
        QProgressDialog* progress = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                progress = p;
        if (progress) {
            if (barValues.empty() || barValues.back() != progress->value())
                barValues.push_back(progress->value());
            if (labels.isEmpty() || labels.back() != progress->labelText())
                labels.push_back(progress->labelText());
            if (!cancelled && !m_cancelAtStage.isEmpty() && progress->labelText().startsWith(m_cancelAtStage)) {
                cancelled = true;
                for (QPushButton* button : progress->findChildren<QPushButton*>())
                    button->click();
            }
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(), progress != nullptr});
                box->button(QMessageBox::Ok)->click();
            }
    }

    QString m_cancelAtStage;
    QTimer m_timer;
};

class ComputationProgressFixture : public ::testing::Test {
protected:
    ComputationProgressFixture() { m_ui.SetProgressDelay(0); }

    std::string Write(const std::string& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("taskinfo.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.c_str());
        return path.toStdString();
    }

    QtPlatformUi m_ui;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ComputationProgressFixture, CancelLeavesAnEmptyChartAndSaysSo)
{
    User user(QString::fromLatin1(SchedulePassStage(1)));
    CChronalisDlg dlg(nullptr, Write(ManyTasks()));
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_TRUE(user.cancelled);
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_bScheduled[0], 0);
    ASSERT_EQ(wnd->m_Chart.m_TaskScreens.GetCount(0), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(wnd->m_Chart.m_TaskScreens.GetAt(0, i)->GetEventCount(), 0) << i;
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, "The computation was stopped. The chart stays empty.");
    EXPECT_EQ(user.boxes[0].caption, "Chronalis");
    // The box comes once the computation, and its progress dialog, are gone.
    EXPECT_FALSE(user.boxes[0].progressShown);
    EXPECT_EQ(m_ui.ProgressDialog(), nullptr);
}

// After Cancel the empty chart says how to get the chart; F5 computes it.
TEST_F(ComputationProgressFixture, CancelLeavesANoteThatF5ComputesAgain)
{
    auto noteText = [] {
        auto* note = PlotWindow()->viewport()->findChild<QLabel*>(QStringLiteral("emptyNote"));
        return note && note->isVisible() ? note->text() : QString();
    };
    CChronalisDlg dlg(nullptr, Write(ManyTasks()));
    {
        User user(QString::fromLatin1(SchedulePassStage(1)));
        dlg.OnInitDialog();
        dlg.show();
        QApplication::processEvents();
        ASSERT_TRUE(user.cancelled);
        EXPECT_EQ(noteText(), QStringLiteral("The computation was stopped: press F5 to compute again"));
    }
    User user;
    dlg.OnReloadKey();
    QApplication::processEvents();
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
    EXPECT_EQ(noteText(), QString());
}

TEST_F(ComputationProgressFixture, WithoutCancelTheBarFillsAndTheChartIsDrawn)
{
    User user;
    CChronalisDlg dlg(nullptr, Write(ManyTasks()));
    EXPECT_TRUE(dlg.OnInitDialog());
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->m_bScheduled[0], 1);
    ASSERT_FALSE(user.barValues.empty());
    for (size_t i = 1; i < user.barValues.size(); ++i)
        EXPECT_GT(user.barValues[i], user.barValues[i - 1]);
    EXPECT_EQ(user.barValues.back(), 1000);
    ASSERT_GE(user.labels.size(), 3);
    EXPECT_TRUE(user.labels.front().startsWith(QString::fromLatin1(SchedulePassStage(0))));
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(m_ui.ProgressDialog(), nullptr);
}

namespace {

int BluePixelsOf(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 255);
    return count;
}

} // namespace

// While F5's computation shows its progress, the chart area keeps the last
// picture; the new one takes its place once it is complete.
TEST_F(ComputationProgressFixture, ReloadKeepsTheLastPictureUntilTheNewOneIsComplete)
{
    CChronalisDlg dlg(nullptr, Write(ManyTasks()));
    {
        User user;
        ASSERT_TRUE(dlg.OnInitDialog());
    }
    dlg.show();
    QApplication::processEvents();
    QWidget* area = dlg.GetDlgItem(IDC_CHART);
    const int before = BluePixelsOf(area->grab().toImage().convertToFormat(QImage::Format_RGB32));
    ASSERT_GT(before, 0);

    std::vector<int> duringProgress;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (m_ui.ProgressDialog() && m_ui.ProgressDialog()->isVisible())
            duringProgress.push_back(BluePixelsOf(area->grab().toImage().convertToFormat(QImage::Format_RGB32)));
    });
    look.start();
    User user;
    dlg.OnReloadKey();
    look.stop();
    ASSERT_FALSE(duringProgress.empty()) << "the progress dialog came up";
    for (const int blue : duringProgress)
        EXPECT_EQ(blue, before) << "the chart area showed another picture under the progress";
    QApplication::processEvents();
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
    EXPECT_EQ(BluePixelsOf(area->grab().toImage().convertToFormat(QImage::Format_RGB32)), before);
    EXPECT_EQ(area->findChildren<ChronalisWnd*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// The boxes of the passes come up over the progress dialog, in the order and
// with the texts they have without it, and the computation waits for each.
TEST_F(ComputationProgressFixture, PassMessagesStillComeInOrderWithTheirTexts)
{
    std::vector<RecordingUi::Message> expected;
    {
        RecordingUi recording; // installed over m_ui for this run only
        EXPECT_TRUE(BoxStormChart()->Schedule(0, 0.0));
        expected = recording.messages;
    }
    ASSERT_GE(expected.size(), 4u);
    EXPECT_EQ(expected[0], (RecordingUi::Message{"Error", "GetFreeTimeBound() needs more memory"}));

    User user;
    EXPECT_TRUE(BoxStormChart()->Schedule(0, 0.0));
    ASSERT_EQ(user.boxes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(user.boxes[i].text, expected[i].text) << i;
        EXPECT_EQ(user.boxes[i].caption, expected[i].caption) << i;
        EXPECT_TRUE(user.boxes[i].progressShown) << i;
    }
}

// With the usual delay a set that is done at once shows no progress at all.
TEST_F(ComputationProgressFixture, AQuickSetShowsNoProgressDialog)
{
    m_ui.SetProgressDelay(300);
    User user;
    CChronalisDlg dlg(nullptr, Write("CPU0\n1 A 5 0 2 0 1\n2 B 10 0 3 0 2\n"));
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_TRUE(user.barValues.empty());
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
}

namespace {

// The example's two tasks behind a few megabytes of white space: a reading
// long enough to report its progress.
std::string TasksBehindWhiteSpace()
{
    std::string text = "CPU0\n";
    text.resize(4 << 20, ' ');
    return text + "\n1 A 5 0 2 0 1\n2 B 10 0 3 0 2\n";
}

} // namespace

// The start-up reading shows in the same progress dialog, counting bytes.
TEST_F(ComputationProgressFixture, ALongReadingOfTheTaskFileShowsItsProgress)
{
    User user;
    const std::string text = TasksBehindWhiteSpace();
    const std::string path = Write(text);
    CChronalisDlg dlg(nullptr, path);
    EXPECT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.m_taskList.size(), 2u);
    const QString stage = QString::fromStdString("Reading the task file " + path + "\n");
    const QString total = QLocale(QLocale::English).toString(static_cast<double>(text.size()), 'f', 0);
    int readingLabels = 0;
    for (const QString& label : user.labels)
        if (label.startsWith(stage)) {
            ++readingLabels;
            EXPECT_TRUE(label.endsWith(QStringLiteral(" of ") + total + QStringLiteral(" bytes")))
                << label.toStdString();
        }
    EXPECT_GE(readingLabels, 1);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 1);
}

TEST_F(ComputationProgressFixture, CancellingTheReadingLeavesNoTasks)
{
    User user(QStringLiteral("Reading the task file"));
    CChronalisDlg dlg(nullptr, Write(TasksBehindWhiteSpace()));
    EXPECT_FALSE(dlg.OnInitDialog());
    EXPECT_TRUE(user.cancelled);
    EXPECT_TRUE(dlg.m_taskList.empty());
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(m_ui.ProgressDialog(), nullptr);
}
