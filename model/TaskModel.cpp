// Queries on the task-set model that need no analysis.
#include "model/TaskModel.h"

#include <utility>

std::vector<int> TasksOnProcessor(const TaskModel& model, int processor)
{
    std::vector<int> indices;
    for (size_t i = 0; i < model.tasks.size(); ++i)
        if (model.tasks[i].processor == processor)
            indices.push_back(static_cast<int>(i));
    return indices;
}

bool ProcessorIsPlain(const TaskModel& model, int processor)
{
    // A processor that has no tasks counts as plain, since nothing in the loop can refuse it.
    for (const ModelTask& t : model.tasks) {
        if (t.processor != processor)
            continue;
        if (t.offset != 0 || t.jitter != 0 || t.blocking != 0 || !t.sections.empty())
            return false;
    }
    return true;
}

bool ProcessorSchedulesByPasses(const TaskModel& model, int processor)
{
    // A given blocking is left out on purpose: a task whose only extra is blocking 2 fails
    // ProcessorIsPlain but passes here.
    for (const ModelTask& t : model.tasks)
        if (t.processor == processor && (t.offset != 0 || t.jitter != 0 || !t.sections.empty()))
            return false;
    return true;
}

std::vector<int> ExchangeSortOrder(const std::vector<double>& keys)
{
    // Not stable, as the sort of the task channels: equal keys change places
    // the way they do there.
    std::vector<double> k = keys;
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const size_t n = k.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Keys 2, 2, 1 give the order 2, 1, 0: exchanging the first 2 with the 1 puts it
            // behind its equal.
            if (k[i] > k[j]) {
                std::swap(k[i], k[j]);
                // Both arrays must move together, so that order[i] stays the original position of
                // k[i].
                std::swap(order[i], order[j]);
            }
        }
    }
    return order;
}

std::vector<int> ResourceCeilings(const TaskModel& model, const std::vector<int>& order)
{
    // One past the lowest rank, so the first task found using a resource always replaces it.
    const int none = static_cast<int>(order.size());
    std::vector<int> ceilings(model.resources.size(), none);
    // Entries of order index model.tasks, and neither they nor s.resource are range-checked here.
    // With order {2, 0}, a resource used only by task 0 gets ceiling 1.
    for (int rank = 0; rank < none; ++rank)
        for (const ModelSection& s : model.tasks[order[rank]].sections)
            if (rank < ceilings[s.resource])
                ceilings[s.resource] = rank;
    return ceilings;
}
