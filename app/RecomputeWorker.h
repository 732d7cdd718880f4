// Schedules edited task records off the user-interface thread. Each request
// works on its own copy of the records in a chart of its own; a newer request
// cancels the older ones, and only the newest result is delivered. The
// passes' message boxes of a request are gathered into a list that comes
// with its result, never shown as modal boxes.
#pragma once

#include "chart/ScheduleChart.h"
#include "model/CancelToken.h"
#include "model/Horizon.h"
#include "model/ScheduleReport.h"
#include "model/TaskFile.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <thread>

// The one place where the editor turns records into a schedule: every task
// on processor 0 with its start offset, ordered by policy and computed up
// to horizon. False when the order or the computation failed.
bool ScheduleRecords(CScheduleChart& chart, const std::list<TaskInfo>& tasks, const HorizonChoice& horizon,
                     int policy, CancelToken& cancel);

// What one request computed, delivered on the user-interface thread.
struct RecomputeResult {
    int generation = 0;
    std::unique_ptr<CScheduleChart> chart; // processor 0 scheduled when scheduled is true
    bool scheduled = false;
    QStringList messages;  // the passes' message boxes, "caption: text", in order
    ScheduleReport report; // of the chart and by response-time analysis, made on the worker too
};

class CRecomputeWorker : public QObject {
    Q_OBJECT
public:
    explicit CRecomputeWorker(QObject* parent = nullptr);
    // Cancels what still runs and waits for it.
    ~CRecomputeWorker() override;

    // Starts scheduling a copy of tasks; cancels every older request.
    // Returns the request's generation (1, 2, ...).
    int Start(const std::list<TaskInfo>& tasks, const HorizonChoice& horizon, int policy);
    bool IsRunning() const { return !m_running.empty(); }
    int LatestGeneration() const { return m_generation; }

    // Runs on the worker thread before the schedule of a request (tests hold
    // a request there to show that a newer one wins).
    std::function<void(int generation)> m_beforeSchedule;

signals:
    // The newest request finished; older ones are dropped silently.
    void Finished(std::shared_ptr<RecomputeResult> result);

private:
    struct Request;
    void OnRequestDone(int generation);

    int m_generation = 0;
    std::map<int, std::shared_ptr<Request>> m_running;
};
