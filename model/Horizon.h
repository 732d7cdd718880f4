// The horizon a user may choose instead of the longest period: the longest
// busy period of the set (every task's worst job then lies in the chart), the
// hyperperiod of its periods, or a time of their own. Qt-free.
#pragma once

#include <string>

class CTaskChannel;

struct HorizonChoice {
    enum Kind { Longest, BusyPeriod, Hyperperiod, Fixed };
    Kind kind = Longest;
    double time = 0.0; // the horizon of a Fixed choice
    bool operator==(const HorizonChoice& o) const { return kind == o.kind && (kind != Fixed || time == o.time); }
};

// "longest", "busy", "hyperperiod" or a finite number above the smallest
// usable period (1e-5); false for anything else.
bool ParseHorizonChoice(const std::string& text, HorizonChoice& choice);
// The choice as ParseHorizonChoice reads it ("busy", "100", ...).
std::string HorizonChoiceText(const HorizonChoice& choice);

// The longest level-i busy period of the channels that take part in the
// passes: that of all of them together, the least w > 0 with
// w = sum of ceil-like release counts (k·T < w - 1e-5) times the computation
// times, as the response-time analysis counts. NaN when it never ends (the
// utilisation is above 1) or is too long to walk.
double LongestBusyPeriod(const CTaskChannel* const* channels, int n);

// The least common multiple of the periods that take part, each read as the
// decimal the task file wrote (at most nine decimals); NaN when a period has
// more decimals or the multiple passes 2^53 units of the finest decimal.
double DecimalHyperperiod(const CTaskChannel* const* channels, int n);

// The horizon of a choice other than Longest, or NaN when it has none (the
// text of the reason in `why`).
double ChosenHorizon(const HorizonChoice& choice, const CTaskChannel* const* channels, int n, std::string& why);
