// Start-up with workloads (c) and (g): the dialog reads the task file,
// schedules it while it initialises, and paints itself with the chart for
// the first time. The time until that first paint is how long the window
// stays blank (with progress shown, on a large set).
#include "Workloads.h"

#include "app/ChronalisDlg.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void StartUp(benchmark::State& state, const Workload& w)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taskinfo.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the task file");
        return;
    }
    file.write(TaskFileText(w).c_str());
    file.close();
    for (auto _ : state) {
        CChronalisDlg dialog(nullptr, path.toStdString());
        dialog.resize(1280, 1024);
        const auto start = std::chrono::steady_clock::now();
        dialog.OnInitDialog();
        const QPixmap firstPaint = dialog.grab();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(firstPaint.width());
    }
}

} // namespace

void RegisterStartUpBenchmarks()
{
    static const Workload c = AllWorkloads()[2];
    static const Workload g = LargeWorkloads()[1];
    benchmark::RegisterBenchmark("Start-up (c): dialog initialisation and first paint", StartUp, c)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Some 72 million events: once, as the machine is shared.
    benchmark::RegisterBenchmark("Start-up (g): dialog initialisation and first paint", StartUp, g)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}
