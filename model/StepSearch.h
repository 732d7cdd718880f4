// The search that the passes make where each question is about a time close
// to the one asked about before: from where the last answer was, not from
// the middle of the list.
#pragma once

#include <algorithm>
#include <cstddef>

// The first index in [0, n) at which test(index) holds, or n, for a test that
// fails up to some index and holds from there on. The search steps away from
// the hint (taken as n - 1 when beyond it) in steps that double until the
// test changes, then halves the stretch between the last two steps. The
// answer does not depend on the hint; the work grows with the logarithm of
// the answer's distance from it.
template <typename Test>
size_t FirstFromHint(size_t n, size_t hint, Test test)
{
    if (n == 0)
        return 0;
    const size_t h = std::min(hint, n - 1);
    size_t lo = 0; // the test fails before lo
    size_t hi = n; // and holds from hi on
    if (test(h)) {
        hi = h;
        for (size_t step = 1; step <= h; step *= 2) {
            if (!test(h - step)) {
                lo = h - step + 1;
                break;
            }
            hi = h - step;
        }
    } else {
        lo = h + 1;
        for (size_t step = 1; step < n - h; step *= 2) {
            if (test(h + step)) {
                hi = h + step;
                break;
            }
            lo = h + step + 1;
        }
    }
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (test(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
