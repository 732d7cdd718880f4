// Fuzz target: any bytes as a task file, through reading, the priority sort,
// the schedule driver and a full paint on the recording device context.
#include "fuzz/QuietUi.h"
#include "fuzz/TaskFilePipeline.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Task sets that fit the event budget but would take more than this are read
// and sorted, not scheduled: the fuzzer's time goes to many small inputs.
// Over the budget, the driver's refusal runs as in the program.
constexpr double kFuzzEvents = 200e3;
constexpr double kFuzzWalkSteps = 20e6;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietUi ui;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TaskFilePipelineResult r = RunTaskFilePipeline(text, kFuzzEvents, kFuzzWalkSteps);
    // The label is cut to the longest token kept.
    if (r.label.size() > static_cast<size_t>(MAX_TOKEN_LENGTH))
        __builtin_trap();
    // A scheduled processor is painted: at least its frame is drawn.
    if (r.scheduled && r.drawCalls == 0)
        __builtin_trap();
    return 0;
}
