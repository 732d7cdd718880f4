// The benchmark program: an offscreen QApplication (the chart needs one for
// its fonts), message boxes and debug lines swallowed, then Google Benchmark.
#include "platform/PlatformUi.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

void RegisterScheduleBenchmarks();
void RegisterPaintBenchmarks();
void RegisterStartUpBenchmarks();
void RegisterOutputBenchmarks();
void RegisterStrMatchBenchmarks();
void RegisterLargeSetBenchmarks();
void RegisterRatioBenchmarks();

namespace {

class SilentUi : public IPlatformUi {
public:
    void MessageBox(const std::string&, const std::string&) override {}
    void DebugOutput(const std::string&) override {}
    void WarningSound() override {}
    void AssertionFailed(const std::string&, const std::string&, int) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    SilentUi ui;
    InstallPlatformUi(&ui);
    RegisterScheduleBenchmarks();
    RegisterPaintBenchmarks();
    RegisterStartUpBenchmarks();
    RegisterOutputBenchmarks();
    RegisterStrMatchBenchmarks();
    RegisterLargeSetBenchmarks();
    RegisterRatioBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    InstallPlatformUi(nullptr);
    return 0;
}
