// The times of one kind of event of a channel, as far as the chart's walk
// goes: up to the horizon, in list order.
#pragma once

#include "model/TaskChannel.h"

#include <vector>

std::vector<double> EventTimesWithin(const CTaskChannel& channel, int kind, double horizon);
