// The worker threads of the task editor. The passes keep their scratch room
// per thread and report through the platform UI, which a worker thread
// overrides for itself: its boxes are gathered, its progress answers the
// request's cancel token. Charts are built on the user-interface thread (a
// chart's construction fills the shared event styles) and only scheduled on
// the worker.
#include "app/RecomputeWorker.h"

#include "chart/ChartScheduleTarget.h"

#include "platform/PlatformUi.h"

#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <mutex>

bool ScheduleRecords(CScheduleChart& chart, const std::list<TaskInfo>& tasks, const HorizonChoice& horizon,
                     int policy, CancelToken& cancel)
{
    chart.m_horizonChoice = horizon;
    ChartScheduleTarget target(chart, &cancel);
    return ScheduleTaskList(target, tasks, DEFAULT_PROCESSOR, policy);
}

namespace {

// The platform UI of one worker thread.
class GatheringUi : public IPlatformUi {
public:
    GatheringUi(CancelToken& cancel, QStringList& messages) : m_cancel(cancel), m_messages(messages) {}
    void MessageBox(const std::string& text, const std::string& caption) override
    {
        m_messages << QString::fromStdString(caption + ": " + text);
    }
    MessageAnswer ComputationMessageBox(const std::string& text, const std::string& caption) override
    {
        MessageBox(text, caption);
        return m_cancel.StopRequested() ? MessageAnswer::StopComputing : MessageAnswer::Ok;
    }
    bool ComputationProgress(const std::string&, double, double) override { return m_cancel.StopRequested(); }
    // The passes' progress lines go to stderr, as the window's do.
    void DebugOutput(const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void WarningSound() override {}
    void AssertionFailed(const std::string& condition, const std::string& module, int line) override
    {
        m_messages << QStringLiteral("Assertion failed: %1, %2, line %3")
                          .arg(QString::fromStdString(condition), QString::fromStdString(module))
                          .arg(line);
    }

private:
    CancelToken& m_cancel;
    QStringList& m_messages;
};

} // namespace

struct CRecomputeWorker::Request {
    CancelToken cancel;
    std::list<TaskInfo> tasks;
    HorizonChoice horizon;
    int policy = 0;
    std::shared_ptr<RecomputeResult> result = std::make_shared<RecomputeResult>();
    std::thread thread;
};

CRecomputeWorker::CRecomputeWorker(QObject* parent) : QObject(parent) {}

CRecomputeWorker::~CRecomputeWorker()
{
    for (auto& [generation, request] : m_running)
        request->cancel.RequestStop();
    for (auto& [generation, request] : m_running)
        if (request->thread.joinable())
            request->thread.join();
}

int CRecomputeWorker::Start(const std::list<TaskInfo>& tasks, const HorizonChoice& horizon, int policy)
{
    for (auto& [generation, request] : m_running)
        request->cancel.RequestStop();
    auto request = std::make_shared<Request>();
    const int generation = ++m_generation;
    request->tasks = tasks;
    request->horizon = horizon;
    request->policy = policy;
    request->result->generation = generation;
    request->result->chart = std::make_unique<CScheduleChart>();
    m_running[generation] = request;
    const std::function<void(int)> before = m_beforeSchedule;
    Request* const work = request.get();
    request->thread = std::thread([this, work, generation, before] {
        RecomputeResult& result = *work->result;
        GatheringUi ui(work->cancel, result.messages);
        InstallThreadPlatformUi(&ui);
        if (before)
            before(generation);
        if (!work->cancel.StopRequested())
            result.scheduled =
                ScheduleRecords(*result.chart, work->tasks, work->horizon, work->policy, work->cancel);
        if (!work->cancel.StopRequested()) {
            result.report = ProcessorReport(result.chart->m_TaskScreens, DEFAULT_PROCESSOR,
                                            result.chart->m_DataScale[DEFAULT_PROCESSOR].xmax, result.scheduled);
        }
        InstallThreadPlatformUi(nullptr);
        // The worker outlives every thread it started (its destructor joins
        // them), so the call reaches it or is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, generation] { OnRequestDone(generation); }, Qt::QueuedConnection);
    });
    return generation;
}

void CRecomputeWorker::OnRequestDone(int generation)
{
    const auto it = m_running.find(generation);
    if (it == m_running.end())
        return;
    std::shared_ptr<Request> request = it->second;
    m_running.erase(it);
    request->thread.join();
    if (generation == m_generation && !request->cancel.StopRequested())
        emit Finished(request->result);
}
