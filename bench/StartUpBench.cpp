// Start-up with workload (c): the dialog reads the task file, schedules it
// while it initialises, and paints itself with the chart for the first time.
// The time until that first paint is how long the window stays blank.
#include "Workloads.h"

#include "app/ChronalisDlg.h"

#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void StartUp(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taskinfo.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the task file");
        return;
    }
    file.write(TaskFileText(AllWorkloads()[2]).c_str());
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
    benchmark::RegisterBenchmark("Start-up (c): dialog initialisation and first paint", StartUp)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}
