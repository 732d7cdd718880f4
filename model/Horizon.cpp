// The horizons a user may choose. The busy period follows the analysis's own
// release count, so that the chart's jobs of every busy period are the
// analysis's jobs; the hyperperiod is taken on the periods' decimal digits,
// since a double like 0.1 is no exact multiple of anything.
#include "model/Horizon.h"

#include "model/ResponseTimeAnalysis.h"
#include "model/TaskChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace {

// Enough for busy periods of some million steps; past it the answer is NaN.
constexpr int kMaxBusySteps = 1'000'000;
// Whole units of the finest decimal a double still counts exactly.
constexpr double kExactUnits = 9007199254740992.0; // 2^53

double Demand(double computation)
{
    return computation < 1e-6 ? 1e-6 : computation;
}

// The period as a whole number of 10^-digits units, with the fewest digits
// (0 to 9) that give it; false when none does.
bool DecimalUnits(double period, int& digits, double& units)
{
    double scale = 1.0;
    for (digits = 0; digits <= 9; ++digits, scale *= 10.0) {
        const double scaled = period * scale;
        const double whole = std::round(scaled);
        if (whole >= 1.0 && whole < kExactUnits && std::fabs(scaled - whole) <= 1e-12 * whole) {
            units = whole;
            return true;
        }
    }
    return false;
}

} // namespace

bool ParseHorizonChoice(const std::string& text, HorizonChoice& choice)
{
    if (text == "longest" || text == "busy" || text == "hyperperiod") {
        choice.kind = text == "longest" ? HorizonChoice::Longest
            : text == "busy"            ? HorizonChoice::BusyPeriod
                                        : HorizonChoice::Hyperperiod;
        choice.time = 0.0;
        return true;
    }
    if (text.empty())
        return false;
    char* end = nullptr;
    const double time = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(time) || !(time >= MIN_PERIOD))
        return false;
    choice.kind = HorizonChoice::Fixed;
    choice.time = time;
    return true;
}

std::string HorizonChoiceText(const HorizonChoice& choice)
{
    switch (choice.kind) {
    case HorizonChoice::Longest: return "longest";
    case HorizonChoice::BusyPeriod: return "busy";
    case HorizonChoice::Hyperperiod: return "hyperperiod";
    default: break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", choice.time);
    return text;
}

double LongestBusyPeriod(const CTaskChannel* const* channels, int n)
{
    double u = 0.0;
    double w = 0.0;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& c = *channels[i];
        if (!c.HasUsablePeriod())
            continue;
        if (!std::isfinite(c.m_period) || !std::isfinite(c.m_computation))
            return NAN;
        u += Demand(c.m_computation) / c.m_period;
        w += Demand(c.m_computation);
    }
    if (w == 0.0 || u > 1 + 1e-9)
        return NAN;
    for (int step = 0; step < kMaxBusySteps; ++step) {
        double next = 0.0;
        for (int i = 0; i < n; ++i) {
            const CTaskChannel& c = *channels[i];
            if (c.HasUsablePeriod())
                next += std::max(ReleasesInWindow(c.m_period, w), 1.0) * Demand(c.m_computation);
        }
        if (next == w)
            return w;
        if (!std::isfinite(next))
            return NAN;
        w = next;
    }
    return NAN;
}

double DecimalHyperperiod(const CTaskChannel* const* channels, int n)
{
    int finest = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& c = *channels[i];
        if (!c.HasUsablePeriod())
            continue;
        int digits = 0;
        double units = 0.0;
        if (!DecimalUnits(c.m_period, digits, units))
            return NAN;
        finest = std::max(finest, digits);
        any = true;
    }
    if (!any)
        return NAN;
    const double scale = std::pow(10.0, finest);
    uint64_t lcm = 1;
    for (int i = 0; i < n; ++i) {
        const CTaskChannel& c = *channels[i];
        if (!c.HasUsablePeriod())
            continue;
        const uint64_t units = static_cast<uint64_t>(std::llround(c.m_period * scale));
        const uint64_t step = units / std::gcd(lcm, units);
        if (static_cast<double>(lcm) * static_cast<double>(step) >= kExactUnits)
            return NAN;
        lcm *= step;
    }
    return static_cast<double>(lcm) / scale;
}

double ChosenHorizon(const HorizonChoice& choice, const CTaskChannel* const* channels, int n, std::string& why)
{
    double horizon = NAN;
    switch (choice.kind) {
    case HorizonChoice::Fixed: return choice.time;
    case HorizonChoice::BusyPeriod:
        horizon = LongestBusyPeriod(channels, n);
        if (std::isnan(horizon))
            why = "The busy period of this task set never ends (its utilisation is above 1) or is too long to "
                  "follow, so it cannot be the horizon. The chart stays empty.";
        return horizon;
    case HorizonChoice::Hyperperiod:
        horizon = DecimalHyperperiod(channels, n);
        if (std::isnan(horizon))
            why = "The hyperperiod of this task set is too large to compute (a period with more than nine "
                  "decimals, or a common multiple beyond 2^53 of its finest unit). The chart stays empty.";
        return horizon;
    default: return NAN;
    }
}
