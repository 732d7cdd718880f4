// The richer task-set model of the TOML task files: processors, shared
// resources, and tasks with offsets, release jitter, blocking and critical
// sections. Qt-free; the whitespace task file knows none of these and keeps
// its own reader (TaskFile.h).
#pragma once

#include <string>
#include <vector>

// How the tasks of one processor are put in priority order.
enum class ModelPolicy {
    RateMonotonic,     // shorter period first
    DeadlineMonotonic, // shorter deadline first
    Priority,          // larger `priority` first
    Optimal,           // Audsley's assignment on the response-time analysis (ModelAnalysis.h)
};

// A critical section: `length` units of the job's execution on `resource`
// (an index into TaskModel::resources), entered after `at` units of its own
// execution.
struct ModelSection {
    int resource = 0;
    double length = 0.0;
    double at = 0.0;
};

struct ModelTask {
    std::string name;
    double period = 0.0;
    double computation = 0.0;
    double deadline = 0.0;              // the period unless given
    int priority = 0;                   // larger is higher; read for ModelPolicy::Priority
    double offset = 0.0;                // first release
    double jitter = 0.0;                // release jitter, for the analysis
    double blocking = 0.0;              // blocking given directly, added to what the sections imply
    int processor = 0;                  // an index into TaskModel::processors
    std::vector<ModelSection> sections; // in order of `at`, not overlapping
    int line = 0;                       // the line of its [[task]] table in the file, for messages
};

struct TaskModel {
    ModelPolicy policy = ModelPolicy::RateMonotonic;
    std::vector<std::string> processors{"CPU0"};
    std::vector<std::string> resources;
    std::vector<ModelTask> tasks; // in file order
};

// Most processors a model may have: the chart holds ten plots.
constexpr int MAX_MODEL_PROCESSORS = 10;

// The task indices of one processor, in file order.
std::vector<int> TasksOnProcessor(const TaskModel& model, int processor);

// True when no task of the processor has an offset, a jitter, a given
// blocking or a critical section: the model is then the one the channel
// passes and the existing analysis cover, and they are used for it.
bool ProcessorIsPlain(const TaskModel& model, int processor);

// True when no task of the processor has an offset, a jitter or a critical
// section: its schedule is then the channel passes' own (a blocking time
// given directly changes only the analysis).
bool ProcessorSchedulesByPasses(const TaskModel& model, int processor);

// The exchange sort of CTaskScreenArray::Sort on the given keys, smallest
// first; returns the positions in their new order.
std::vector<int> ExchangeSortOrder(const std::vector<double>& keys);

// The ceiling of each resource on one processor: the best (smallest) rank in
// `order` (0 = highest priority) of a task of that order with a section on
// it; the number of tasks when no task of the order uses it.
std::vector<int> ResourceCeilings(const TaskModel& model, const std::vector<int>& order);
