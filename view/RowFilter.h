// Which rows the plot window shows: all of them by default; a user may hide
// rows one by one, or show only the rows whose task name matches the find
// bar's text, or only the rows with a missed deadline. A view only: the
// chart is given a row map and keeps the schedule of the whole set.
#pragma once

#include <set>
#include <string>
#include <vector>

class CScheduleChart;

// Whether a task name is found by the find bar's text: a text with "*" or
// "?" is a pattern for the whole name, as the string class's Match reads it
// (case-sensitive); any other text is found inside the name. An empty text
// finds nothing.
bool NameMatches(const char* name, const std::string& text);

struct RowFilter {
    std::set<int> hidden; // channels hidden by hand
    bool onlyMatching = false;
    std::string text; // what onlyMatching matches
    bool onlyMisses = false;

    // Nothing is left out.
    bool ShowsAll() const { return hidden.empty() && !onlyMatching && !onlyMisses; }
};

// The channels of plot p the filter shows, in channel order.
std::vector<int> ShownChannels(const CScheduleChart& chart, int p, const RowFilter& filter);

// Whether channel c of plot p misses a deadline the chart marks as missed.
bool ChannelMissesDeadline(const CScheduleChart& chart, int p, int c);
