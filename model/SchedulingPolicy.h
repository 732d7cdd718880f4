// The orders CTaskScreenArray::Sort can put a processor's tasks in. The
// numbers are part of the interfaces that take a bare int (the tool's
// --policy N, PlotSortAndSchedule); any other number makes Sort report an
// error, so the type keeps int as its underlying type.
#pragma once

enum SchedulingPolicy : int {
    SCHEDULE_BY_PRIORITY = 0,
    SCHEDULE_BY_PERIOD = 1,
    SCHEDULE_BY_DEADLINE = 2,
};
