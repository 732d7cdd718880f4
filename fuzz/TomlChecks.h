// The properties the TOML fuzz target checks: any bytes as a TOML task file
// are read or refused with a message that names the file; a set that is read
// holds only values the model allows, and its small processors are analysed
// and scheduled with every event list in order, every job completed after
// its release, and the analysis never below a simulated response.
#pragma once

#include "model/ModelAnalysis.h"
#include "model/ModelEngine.h"
#include "model/TomlTaskFile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// Processors above these sizes are read only: the fuzzer's time goes to many
// small inputs.
constexpr size_t kTomlMaxTasks = 16;
constexpr double kTomlMaxEvents = 2e5;

inline const char* CheckModelValues(const TaskModel& model)
{
    for (const ModelTask& t : model.tasks) {
        if (!(t.period > 0) || !(t.computation > 0) || !(t.deadline > 0) || !std::isfinite(t.period)
            || !std::isfinite(t.computation) || !std::isfinite(t.deadline))
            return "a task was read with a period, computation or deadline out of range";
        if (!(t.offset >= 0) || !(t.jitter >= 0) || !(t.blocking >= 0) || !std::isfinite(t.offset)
            || !std::isfinite(t.jitter) || !std::isfinite(t.blocking))
            return "a task was read with an offset, jitter or blocking out of range";
        if (t.processor < 0 || t.processor >= static_cast<int>(model.processors.size()))
            return "a task names a processor the model does not have";
        double end = 0;
        for (const ModelSection& s : t.sections) {
            if (s.resource < 0 || s.resource >= static_cast<int>(model.resources.size()))
                return "a section names a resource the model does not have";
            if (s.at < end || !(s.length > 0) || s.at + s.length > t.computation)
                return "a section overlaps another or leaves the computation";
            end = s.at + s.length;
        }
    }
    return nullptr;
}

inline const char* CheckScheduledProcessor(const TaskModel& model, int processor)
{
    if (TasksOnProcessor(model, processor).size() > kTomlMaxTasks)
        return nullptr;
    const double horizon = DefaultModelHorizon(model, processor);
    const EngineWorkEstimate work = EstimateEngineWork(model, processor, horizon);
    if (!(work.events <= kTomlMaxEvents))
        return nullptr;
    const ProcessorAnalysis a = AnalyseProcessor(model, processor);
    const EngineSchedule s = RunModelEngine(model, processor, a.order, horizon);
    for (size_t r = 0; r < s.channels.size(); ++r) {
        const EngineChannel& c = s.channels[r];
        for (size_t k = 1; k < c.events.size(); ++k)
            if (EventPrecedes(c.events[k], c.events[k - 1]))
                return "an engine list is out of order";
        const ModelTaskResult& result = a.results[r];
        for (const EngineJob& job : c.jobs) {
            if (!(job.completion >= job.release) || !(job.firstRun >= job.release))
                return "a job ran or completed before its release";
            const double response = job.completion - job.release;
            if (result.rta.outcome == RtaOutcome::Bounded
                && response > result.rta.wcrt + 1e-5 + 1e-9 * std::fabs(result.rta.wcrt))
                return "a simulated response is above the analysed worst case";
        }
    }
    return nullptr;
}

inline const char* CheckTomlTaskFile(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TaskModel model;
    std::string error;
    if (!ReadTomlTaskText(text, "fuzz.toml", model, error))
        return error.rfind("fuzz.toml:", 0) == 0 ? nullptr : "a refusal does not name the file";
    if (const char* problem = CheckModelValues(model))
        return problem;
    for (size_t p = 0; p < model.processors.size(); ++p)
        if (const char* problem = CheckScheduledProcessor(model, static_cast<int>(p)))
            return problem;
    return nullptr;
}

} // namespace fuzzcheck
