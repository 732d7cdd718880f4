// The task editor: the task table beside the chart, its validation, undo and
// redo, the computation off the user-interface thread (a newer edit wins,
// boxes gathered), saving safely, and opening files by Ctrl+O and by drop.
#include "ExampleTaskFile.h"
#include "RecordingUi.h"

#include "app/ChronalisDlg.h"
#include "app/PlotEntry.h"
#include "app/RecentTaskFiles.h"
#include "app/TaskFileSave.h"
#include "app/TaskTableWindow.h"
#include "model/ScheduleReport.h"
#include "view/ChronalisWnd.h"
#include "view/ReportWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUndoView>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A dialog on a task file of the test's own, with the task table open, and
// the settings in a folder of the test's own.
class TaskEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
        m_path = WriteFile(QStringLiteral("tasks.txt"), kExample);
    }
    void TearDown() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString()); }

    std::string WriteFile(const QString& name, const char* text)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return QFile::encodeName(path).toStdString();
    }

    CTaskTableWindow* OpenEditor()
    {
        m_dlg = std::make_unique<CChronalisDlg>(nullptr, m_path);
        m_dlg->OnInitDialog();
        m_dlg->m_askUnsaved = [this](const QString& question) {
            m_questions << question;
            return m_answer;
        };
        m_dlg->OnEditTasks();
        return m_dlg->TaskTable();
    }

    // Waits until the table's computations are over and the last one shows.
    static void WaitForSchedule(CTaskTableWindow* table)
    {
        QElapsedTimer timer;
        timer.start();
        while (table->IsComputing() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    // Edits the cell of the record of row (file order) as a user would.
    static bool SetCell(CTaskTableWindow* table, int row, int column, const QString& text)
    {
        CTaskTableModel* model = table->Model();
        return model->setData(model->index(row, column), text);
    }

    static ScheduleReport ChartReport()
    {
        ChronalisWnd* wnd = PlotWindow();
        std::vector<const CTaskChannel*> channels;
        for (int i = 0; i < wnd->m_Chart.GetTaskCount(0); ++i)
            channels.push_back(wnd->m_Chart.m_TaskScreens.GetAt(0, i));
        return BuildScheduleReport(channels, wnd->m_Chart.m_DataScale[0].xmax, wnd->m_bScheduled[0] == 1);
    }

    static double ChartComputationOf(const char* name)
    {
        for (const TaskReportRow& row : ChartReport().rows)
            if (row.name == name)
                return row.computation;
        return -1;
    }

    RecordingUi m_ui;
    QTemporaryDir m_dir;
    std::string m_path;
    std::unique_ptr<CChronalisDlg> m_dlg;
    QStringList m_questions;
    CChronalisDlg::UnsavedAnswer m_answer = CChronalisDlg::UnsavedAnswer::Cancel;
};

constexpr int TELEMETRY = 3;

QShortcut* EditorShortcut(CChronalisDlg& dlg, const QKeySequence& keys)
{
    for (QShortcut* s : dlg.findChildren<QShortcut*>())
        if (s->key() == keys)
            return s;
    return nullptr;
}

} // namespace

TEST_F(TaskEditor, TheTableShowsTheRecordsInFileOrder)
{
    CTaskTableWindow* table = OpenEditor();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    CTaskTableModel* model = table->Model();
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(model->columnCount(), 7);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identifier"));
    EXPECT_EQ(model->data(model->index(TELEMETRY, CTaskTableModel::NAME)).toString(), QStringLiteral("Telemetry"));
    EXPECT_EQ(model->data(model->index(TELEMETRY, CTaskTableModel::DEADLINE)).toString(), QStringLiteral("12"));
    EXPECT_EQ(table->LabelEdit()->text(), QStringLiteral("CPU0"));
    EXPECT_FALSE(table->IsModified());
    EXPECT_TRUE(table->Notice()->isHidden());
}

TEST_F(TaskEditor, AnEditRecomputesTheChartAndUndoBringsTheMissBack)
{
    CTaskTableWindow* table = OpenEditor();
    ChronalisWnd* wnd = PlotWindow();
    ASSERT_EQ(ChartReport().missedTotal, 1);
    wnd->SetZoom(2000);
    const int zoom = wnd->m_nZoom;
    const CPoint centre = wnd->GetLogicalCenter();

    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    EXPECT_TRUE(table->IsModified());
    WaitForSchedule(table);
    EXPECT_EQ(PlotWindow(), wnd);
    EXPECT_EQ(ChartComputationOf("Telemetry"), 1.0);
    EXPECT_EQ(ChartReport().missedTotal, 0);
    EXPECT_EQ(wnd->m_nZoom, zoom);
    EXPECT_EQ(wnd->GetLogicalCenter(), centre);
    EXPECT_TRUE(table->Status()->text().startsWith(QStringLiteral("Schedule computed")))
        << table->Status()->text().toStdString();
    EXPECT_EQ(m_dlg->m_taskList.back().computation, 1.0);

    table->Model()->UndoStack()->undo();
    WaitForSchedule(table);
    EXPECT_EQ(ChartComputationOf("Telemetry"), 5.0);
    EXPECT_EQ(ChartReport().missedTotal, 1);
    EXPECT_FALSE(table->IsModified());
    table->Model()->UndoStack()->redo();
    WaitForSchedule(table);
    EXPECT_EQ(ChartReport().missedTotal, 0);
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(TaskEditor, TheReportWindowFollowsAnEdit)
{
    CTaskTableWindow* table = OpenEditor();
    ChronalisWnd* wnd = PlotWindow();
    auto* key = wnd->findChild<CReportKey*>();
    ASSERT_NE(key, nullptr);
    CReportWindow* report = key->Open();
    report->SetInlineWait(5000);
    report->Refresh();
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    WaitForSchedule(table);
    QElapsedTimer timer;
    timer.start();
    while (report->IsAnalysing() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    bool found = false;
    for (int row = 0; row < report->Table()->rowCount(); ++row)
        for (int column = 0; column < report->Table()->columnCount(); ++column)
            if (report->Table()->item(row, column) && report->Table()->item(row, column)->text() == "Telemetry") {
                found = true;
                const QString text = report->Table()->item(row, column + 3)->text();
                EXPECT_EQ(text, QStringLiteral("1")) << "the computation column after the name";
            }
    EXPECT_TRUE(found);
}

namespace {

struct RefusedCell {
    const char* name;
    int column;
    const char* text;
};

class TaskEditorRefuses : public TaskEditor, public ::testing::WithParamInterface<RefusedCell> {};

} // namespace

TEST_P(TaskEditorRefuses, WhatTheReaderWouldNotConvert)
{
    CTaskTableWindow* table = OpenEditor();
    const RefusedCell& c = GetParam();
    const QString before = table->Model()->data(table->Model()->index(TELEMETRY, c.column)).toString();
    EXPECT_FALSE(SetCell(table, TELEMETRY, c.column, QString::fromUtf8(c.text)));
    EXPECT_EQ(table->Model()->data(table->Model()->index(TELEMETRY, c.column)).toString(), before);
    EXPECT_EQ(table->Model()->UndoStack()->count(), 0);
    EXPECT_FALSE(table->IsModified());
    EXPECT_TRUE(table->Notice()->isVisibleTo(table));
    EXPECT_TRUE(table->Notice()->text().contains(QStringLiteral("is refused: ")))
        << table->Notice()->text().toStdString();
    EXPECT_TRUE(table->Notice()->text().contains(QString::fromUtf8(c.text)));
    // The next change that is taken clears the refusal.
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PERIOD, QStringLiteral("6")));
    EXPECT_FALSE(table->Notice()->isVisibleTo(table));
}

INSTANTIATE_TEST_SUITE_P(TaskEditor, TaskEditorRefuses,
                         ::testing::Values(RefusedCell{"Comma", CTaskTableModel::COMPUTATION, "8,0"},
                                           RefusedCell{"Word", CTaskTableModel::PERIOD, "ten"},
                                           RefusedCell{"Overflow", CTaskTableModel::DEADLINE, "1e999"},
                                           RefusedCell{"Fraction", CTaskTableModel::PRIORITY, "1.5"},
                                           RefusedCell{"NameWithSpace", CTaskTableModel::NAME, "Tele metry"},
                                           RefusedCell{"EmptyId", CTaskTableModel::ID, ""}),
                         [](const ::testing::TestParamInfo<RefusedCell>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TaskEditor, RowsAreAddedDuplicatedMovedAndDeletedWithUndo)
{
    CTaskTableWindow* table = OpenEditor();
    CTaskTableModel* model = table->Model();
    const std::list<TaskInfo> original = model->Records();
    auto names = [model] {
        QStringList list;
        for (int row = 0; row < model->rowCount(); ++row)
            list << model->data(model->index(row, CTaskTableModel::NAME)).toString();
        return list.join(' ');
    };
    model->DuplicateRecords({0});
    EXPECT_EQ(names(), QStringLiteral("Sensor Sensor Control Logger Telemetry"));
    model->MoveRecord(4, 0);
    EXPECT_EQ(names(), QStringLiteral("Telemetry Sensor Sensor Control Logger"));
    model->DeleteRecords({1, 3});
    EXPECT_EQ(names(), QStringLiteral("Telemetry Sensor Logger"));
    model->AddRecord(-1);
    EXPECT_EQ(names(), QStringLiteral("Telemetry Sensor Logger Task5"));
    EXPECT_EQ(model->Record(3).id, 5);
    EXPECT_EQ(table->History()->stack()->count(), 4);
    for (int i = 0; i < 4; ++i)
        model->UndoStack()->undo();
    EXPECT_EQ(names(), QStringLiteral("Sensor Control Logger Telemetry"));
    EXPECT_FALSE(table->IsModified());
    model->UndoStack()->redo();
    model->UndoStack()->redo();
    EXPECT_EQ(names(), QStringLiteral("Telemetry Sensor Sensor Control Logger"));
    WaitForSchedule(table);
    EXPECT_EQ(ChartReport().rows.size(), 5u);
}

TEST_F(TaskEditor, SortingTheViewKeepsTheFileOrder)
{
    CTaskTableWindow* table = OpenEditor();
    table->Table()->sortByColumn(CTaskTableModel::COMPUTATION, Qt::DescendingOrder);
    QSortFilterProxyModel* view = table->SortedView();
    EXPECT_EQ(view->data(view->index(0, CTaskTableModel::NAME)).toString(), QStringLiteral("Telemetry"));
    EXPECT_EQ(view->headerData(0, Qt::Vertical).toInt(), 4) << "the row keeps its number in the file";
    EXPECT_EQ(table->Model()->Record(0).name, "Sensor");
    // An edit through the sorted view reaches the right record.
    ASSERT_TRUE(view->setData(view->index(0, CTaskTableModel::PERIOD), QStringLiteral("40")));
    EXPECT_EQ(table->Model()->Record(TELEMETRY).period, 40.0);
}

TEST_F(TaskEditor, ANewerEditCancelsTheOlderComputation)
{
    CTaskTableWindow* table = OpenEditor();
    // The first computation is held on its thread until the second started.
    std::atomic<bool> release{false};
    table->Worker()->m_beforeSchedule = [&](int generation) {
        if (generation != 1)
            return;
        while (!release.load())
            std::this_thread::yield();
    };
    int shown = 0;
    QObject::connect(table, &CTaskTableWindow::ScheduleShown, [&] { ++shown; });
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("4")));
    QCoreApplication::processEvents(); // the first computation starts
    EXPECT_TRUE(table->Worker()->IsRunning());
    EXPECT_EQ(table->Status()->text(), QStringLiteral("computing\u2026"));
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    QCoreApplication::processEvents(); // the second one starts, the first is cancelled
    EXPECT_EQ(table->Worker()->LatestGeneration(), 2);
    release = true;
    WaitForSchedule(table);
    EXPECT_EQ(shown, 1) << "only the newest computation shows";
    EXPECT_EQ(ChartComputationOf("Telemetry"), 1.0);
    EXPECT_EQ(ChartReport().missedTotal, 0);
}

TEST_F(TaskEditor, ThePassesBoxesAreGatheredIntoTheStatus)
{
    CTaskTableWindow* table = OpenEditor();
    QStringList shownList;
    table->m_showMessages = [&](const QStringList& messages) { shownList = messages; };
    // A period this short makes a schedule far over the event budget.
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PERIOD, QStringLiteral("0.00001")));
    WaitForSchedule(table);
    EXPECT_TRUE(m_ui.messages.empty()) << "no modal box: " << m_ui.messages.front().text;
    ASSERT_EQ(table->Messages().size(), 1);
    EXPECT_TRUE(table->Messages().front().contains(QStringLiteral("too large to compute")));
    EXPECT_TRUE(table->Status()->text().contains(QStringLiteral("1 message(s)")));
    EXPECT_EQ(PlotWindow()->m_bScheduled[0], 0);
    // The link in the status opens the list.
    emit table->Status()->linkActivated(QStringLiteral("messages"));
    EXPECT_EQ(shownList, table->Messages());
}

TEST_F(TaskEditor, SaveWritesWhatReadsBackAndReopensTheSame)
{
    CTaskTableWindow* table = OpenEditor();
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("0.1")));
    ASSERT_TRUE(table->Model()->SetLabel(QStringLiteral("CPU1")));
    const std::list<TaskInfo> edited = table->Model()->Records();
    ASSERT_TRUE(table->Save());
    EXPECT_FALSE(table->IsModified());
    std::list<TaskInfo> read;
    EXPECT_EQ(LoadTaskFile(m_path, read), "CPU1");
    ASSERT_EQ(read.size(), edited.size());
    EXPECT_EQ(read.back().computation, 0.1);
    EXPECT_EQ(read.back().name, "Telemetry");
    // Opened again, the table holds the same records.
    ASSERT_TRUE(m_dlg->OpenTaskFile(m_path));
    const std::list<TaskInfo> again = m_dlg->TaskTable()->Model()->Records();
    ASSERT_EQ(again.size(), edited.size());
    for (auto a = again.begin(), b = edited.begin(); a != again.end(); ++a, ++b) {
        EXPECT_EQ(a->name, b->name);
        EXPECT_EQ(a->computation, b->computation);
        EXPECT_EQ(a->period, b->period);
    }
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_F(TaskEditor, SaveAsMakesTheNewFileTheOneShown)
{
    CTaskTableWindow* table = OpenEditor();
    const QString other = m_dir.filePath(QStringLiteral("other.txt"));
    table->m_chooseSaveFile = [&](const QString&) { return other; };
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PRIORITY, QStringLiteral("9")));
    ASSERT_TRUE(table->SaveAs());
    EXPECT_EQ(m_dlg->TaskFile(), QFile::encodeName(other).toStdString());
    EXPECT_TRUE(m_dlg->windowTitle().contains(QStringLiteral("other.txt")));
    EXPECT_EQ(RecentTaskFiles().value(0), other);
    std::list<TaskInfo> original;
    LoadTaskFile(m_path, original);
    EXPECT_EQ(original.front().priority, 4) << "the first file is as it was";
}

TEST_F(TaskEditor, AFailingSaveLeavesTheFileAsItWas)
{
    CTaskTableWindow* table = OpenEditor();
    ASSERT_EQ(chmod(m_path.c_str(), 0640), 0);
    const QByteArray before = [this] {
        QFile file(QFile::decodeName(m_path.c_str()));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // A name so long that the new file outgrows the size this process may write.
    for (int row = 0; row < 4; ++row)
        ASSERT_TRUE(SetCell(table, row, CTaskTableModel::NAME, QString(90, QChar('a' + row))));
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(before.size() + 16);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved_ok = table->Save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(table->IsModified());
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_NE(m_ui.messages.front().text.find("The file on disk is as it was"), std::string::npos);
    QFile file(QFile::decodeName(m_path.c_str()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tasks.txt")});
    // And a save that succeeds keeps the file's permissions.
    ASSERT_TRUE(table->Save());
    struct stat info {};
    ASSERT_EQ(stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(TaskEditor, ClosingWithUnsavedEditsAsksFirst)
{
    CTaskTableWindow* table = OpenEditor();
    m_dlg->show();
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PERIOD, QStringLiteral("6")));
    m_answer = CChronalisDlg::UnsavedAnswer::Cancel;
    m_dlg->reject();
    EXPECT_TRUE(m_dlg->isVisible());
    ASSERT_EQ(m_questions.size(), 1);
    // F5 asks too, and Cancel keeps the edits and the chart.
    m_dlg->ReloadTaskFile(false);
    EXPECT_EQ(m_questions.size(), 2);
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(m_dlg->TaskTable()->Model()->Record(0).period, 6.0);
    m_answer = CChronalisDlg::UnsavedAnswer::Discard;
    m_dlg->reject();
    EXPECT_FALSE(m_dlg->isVisible());
    std::list<TaskInfo> read;
    LoadTaskFile(m_path, read);
    EXPECT_EQ(read.front().period, 5.0) << "discarded edits are not written";
}

TEST_F(TaskEditor, AReloadWithoutEditsShowsTheFileInTheTable)
{
    CTaskTableWindow* table = OpenEditor();
    WriteFile(QStringLiteral("tasks.txt"), "CPU7\n1 Only 10 0 2 0 1\n");
    m_dlg->ReloadTaskFile(false);
    EXPECT_TRUE(m_questions.isEmpty());
    ASSERT_EQ(table->Model()->rowCount(), 1);
    EXPECT_EQ(table->LabelEdit()->text(), QStringLiteral("CPU7"));
}

TEST_F(TaskEditor, AReadingThatStopsEarlySaysWhereInTheTable)
{
    m_path = WriteFile(QStringLiteral("tasks.txt"), "CPU0\n1 a 10 0 1 0 1\n2 b 8,0 0 1 0 1\n3 c 10 0 1 0 1\n");
    CTaskTableWindow* table = OpenEditor();
    EXPECT_TRUE(m_ui.messages.empty()) << "the start stays silent";
    EXPECT_EQ(table->Model()->rowCount(), 1);
    ASSERT_TRUE(table->Notice()->isVisibleTo(table));
    const QString notice = table->Notice()->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("line 3, field 4 (deadline), at \u201c,0\u201d")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("1 record(s) were kept"))) << notice.toStdString();
}

TEST_F(TaskEditor, CtrlOOpensTheChosenFile)
{
    const std::string other = WriteFile(QStringLiteral("second.txt"), "CPU9\n1 Alone 10 0 2 0 1\n");
    CChronalisDlg dlg(nullptr, m_path);
    dlg.OnInitDialog();
    dlg.m_chooseTaskFile = [&] { return QFile::decodeName(other.c_str()); };
    QShortcut* ctrlO = EditorShortcut(dlg, QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_NE(ctrlO, nullptr);
    emit ctrlO->activated();
    EXPECT_EQ(dlg.TaskFile(), other);
    EXPECT_EQ(dlg.m_processorLabel, QStringLiteral("CPU9"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Chronalis \u2014 second.txt"));
    EXPECT_EQ(PlotWindow()->m_Chart.GetTaskCount(0), 1);
    EXPECT_EQ(RecentTaskFiles().value(0), QFile::decodeName(other.c_str()));
    // Ctrl+E opens the table on it.
    QShortcut* ctrlE = EditorShortcut(dlg, QKeySequence(Qt::CTRL | Qt::Key_E));
    ASSERT_NE(ctrlE, nullptr);
    emit ctrlE->activated();
    ASSERT_NE(dlg.TaskTable(), nullptr);
    EXPECT_EQ(dlg.TaskTable()->Model()->Record(0).name, "Alone");
}

TEST_F(TaskEditor, ADroppedTaskFileOpens)
{
    const std::string other = WriteFile(QStringLiteral("dropped.txt"), "CPU3\n1 X 10 0 2 0 1\n2 Y 20 0 2 0 2\n");
    CChronalisDlg dlg(nullptr, m_path);
    dlg.OnInitDialog();
    dlg.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QFile::decodeName(other.c_str()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &drop);
    EXPECT_EQ(dlg.TaskFile(), other);
    EXPECT_EQ(dlg.m_processorLabel, QStringLiteral("CPU3"));
    EXPECT_EQ(PlotWindow()->m_Chart.GetTaskCount(0), 2);
    // Text that is no file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(TaskEditor, TheChangesAgainstTheSavedFileAreShownAndMarkedInTheReport)
{
    CTaskTableWindow* table = OpenEditor();
    CReportWindow* report = PlotWindow()->findChild<CReportKey*>()->Open();
    report->SetInlineWait(5000);
    auto waitBoth = [table] {
        QElapsedTimer timer;
        timer.start();
        while ((table->IsComputing() || table->SavedWorker()->IsRunning()) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    waitBoth();
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    waitBoth();
    ASSERT_EQ(table->TaskChanges().size(), 1u);
    EXPECT_TRUE(table->Changes()->isVisibleTo(table));
    EXPECT_TRUE(
        table->Changes()->text().contains(QStringLiteral("Telemetry: wcrt 28 -> 8 (-20), schedulable no -> yes")))
        << table->Changes()->text().toStdString();
    bool marked = false;
    for (int row = 0; row < report->Table()->rowCount(); ++row) {
        QTableWidgetItem* name = report->Table()->item(row, 1);
        if (!name)
            continue;
        if (name->text() == QStringLiteral("Telemetry")) {
            marked = name->toolTip().contains(QStringLiteral("wcrt 28 -> 8"));
        } else {
            EXPECT_TRUE(name->toolTip().isEmpty()) << name->text().toStdString();
        }
    }
    EXPECT_TRUE(marked);
    // Saved, the edit is what later edits are measured against.
    ASSERT_TRUE(table->Save());
    waitBoth();
    EXPECT_TRUE(table->TaskChanges().empty());
    EXPECT_FALSE(table->Changes()->isVisibleTo(table));
}

TEST_F(TaskEditor, TheOutlineOfTheSavedScheduleIsAToggle)
{
    CTaskTableWindow* table = OpenEditor();
    m_dlg->show();
    auto waitBoth = [table] {
        QElapsedTimer timer;
        timer.start();
        while ((table->IsComputing() || table->SavedWorker()->IsRunning()) && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    };
    waitBoth();
    EXPECT_EQ(table->Outline(), nullptr) << "off until asked for";
    table->OutlineToggle()->setChecked(true);
    ASSERT_NE(table->Outline(), nullptr);
    // One rectangle for each stretch of execution of the saved schedule.
    const std::vector<QRectF> saved = table->Outline()->Rectangles();
    size_t stretches = 0;
    for (int i = 0; i < PlotWindow()->m_Chart.GetTaskCount(0); ++i)
        stretches += ExecutionIntervals(*PlotWindow()->m_Chart.m_TaskScreens.GetAt(0, i)).size();
    EXPECT_EQ(saved.size(), stretches);
    EXPECT_GT(stretches, 4u);
    // An edit leaves the outlines on the saved schedule.
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    waitBoth();
    ASSERT_NE(table->Outline(), nullptr);
    EXPECT_EQ(table->Outline()->Rectangles().size(), stretches);
    size_t now = 0;
    for (int i = 0; i < PlotWindow()->m_Chart.GetTaskCount(0); ++i)
        now += ExecutionIntervals(*PlotWindow()->m_Chart.m_TaskScreens.GetAt(0, i)).size();
    EXPECT_NE(now, stretches) << "the edited chart runs otherwise";
    table->OutlineToggle()->setChecked(false);
    EXPECT_EQ(table->Outline(), nullptr);
}

TEST_F(TaskEditor, AChangeOnDiskWithEditsAsksWhichToKeep)
{
    CTaskTableWindow* table = OpenEditor();
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PERIOD, QStringLiteral("6")));
    WriteFile(QStringLiteral("tasks.txt"), "CPU7\n1 Only 10 0 2 0 1\n");
    // Keep the edits: they are saved over the file that changed.
    m_answer = CChronalisDlg::UnsavedAnswer::Save;
    m_dlg->ReloadTaskFile(true);
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_TRUE(m_questions.front().contains(QStringLiteral("changed on disk")));
    std::list<TaskInfo> read;
    EXPECT_EQ(LoadTaskFile(m_path, read), "CPU0");
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read.front().period, 6.0);
    EXPECT_EQ(m_dlg->TaskTable()->Model()->rowCount(), 4);
    // Load the file: the edits go.
    ASSERT_TRUE(SetCell(table, 0, CTaskTableModel::PERIOD, QStringLiteral("7")));
    WriteFile(QStringLiteral("tasks.txt"), "CPU7\n1 Only 10 0 2 0 1\n");
    m_answer = CChronalisDlg::UnsavedAnswer::Discard;
    m_dlg->ReloadTaskFile(true);
    EXPECT_EQ(m_questions.size(), 2);
    ASSERT_EQ(table->Model()->rowCount(), 1);
    EXPECT_EQ(table->Model()->Record(0).name, "Only");
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(PlotWindow()->m_Chart.GetTaskCount(0), 1);
}

TEST_F(TaskEditor, AReportOpenedAfterTheEditIsMarkedToo)
{
    CTaskTableWindow* table = OpenEditor();
    ASSERT_TRUE(SetCell(table, TELEMETRY, CTaskTableModel::COMPUTATION, QStringLiteral("1")));
    QElapsedTimer timer;
    timer.start();
    while ((table->IsComputing() || table->SavedWorker()->IsRunning()) && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(table->TaskChanges().size(), 1u);
    CReportWindow* report = PlotWindow()->findChild<CReportKey*>()->Open();
    timer.restart();
    while (report->IsAnalysing() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QTableWidgetItem* telemetry = nullptr;
    for (int row = 0; row < report->Table()->rowCount(); ++row)
        if (report->Table()->item(row, 1) && report->Table()->item(row, 1)->text() == QStringLiteral("Telemetry"))
            telemetry = report->Table()->item(row, 1);
    ASSERT_NE(telemetry, nullptr);
    EXPECT_TRUE(telemetry->toolTip().contains(QStringLiteral("wcrt 28 -> 8"))) << telemetry->toolTip().toStdString();
}
