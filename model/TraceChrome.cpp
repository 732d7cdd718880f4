// Reading and writing Chrome trace event JSON ("traceEvents": B/E and X
// slices, instant events, M metadata naming threads; ts and dur in
// microseconds), through nlohmann-json.
#include "model/TraceChrome.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <utility>

using nlohmann::json;

namespace {

int64_t LineAt(const std::string& text, size_t offset)
{
    int64_t line = 1;
    for (size_t k = 0; k < offset && k < text.size(); ++k)
        line += text[k] == '\n' ? 1 : 0;
    return line;
}

// Where each element of the events array begins, in bytes: the document's
// own array, or the value of its "traceEvents" key. The JSON library tells
// no positions of what it parsed, and a problem is to name its line.
std::vector<size_t> EventOffsets(const std::string& text, bool topLevelArray)
{
    std::vector<size_t> offsets;
    int depth = 0;
    int eventsDepth = topLevelArray ? 1 : -1; // depth inside the events array
    bool inString = false;
    bool escaped = false;
    bool expectElement = false;
    std::string lastString;
    size_t stringStart = 0;
    std::string keyAtTop; // the last key read at depth 1
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"') {
                inString = false;
                lastString = text.substr(stringStart, k - stringStart);
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (expectElement && depth == eventsDepth && c != ']') {
            offsets.push_back(k);
            expectElement = false;
        }
        switch (c) {
        case '"':
            inString = true;
            stringStart = k + 1;
            break;
        case ':':
            if (depth == 1)
                keyAtTop = lastString;
            break;
        case ',':
            if (depth == eventsDepth)
                expectElement = true;
            break;
        case '{':
        case '[':
            ++depth;
            if (depth == 1 && topLevelArray)
                expectElement = true;
            if (c == '[' && depth == 2 && !topLevelArray && keyAtTop == "traceEvents" && eventsDepth < 0) {
                eventsDepth = 2;
                expectElement = true;
            }
            break;
        case '}':
        case ']':
            if (depth == eventsDepth && c == ']')
                eventsDepth = topLevelArray ? 1 : -2; // read once; later arrays are no events
            --depth;
            break;
        default: break;
        }
    }
    return offsets;
}

bool TimeField(const json& event, const char* key, double& value)
{
    const auto found = event.find(key);
    if (found == event.end() || !found->is_number())
        return false;
    value = found->get<double>();
    return std::isfinite(value);
}

// pid and tid may be numbers or strings: their JSON text tells them apart.
std::string ThreadKey(const json& event)
{
    const auto pid = event.find("pid");
    const auto tid = event.find("tid");
    return (pid == event.end() ? std::string("-") : pid->dump()) + "/"
        + (tid == event.end() ? std::string("-") : tid->dump());
}

// A field that is a string, or "" for one missing or of another type.
std::string StringField(const json& event, const char* key)
{
    const auto found = event.find(key);
    return found != event.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::string TidText(const json& event)
{
    const auto tid = event.find("tid");
    if (tid == event.end())
        return "0";
    return tid->is_string() ? tid->get<std::string>() : tid->dump();
}

} // namespace

void ReadChromeTrace(const std::string& text, TraceReading& reading)
{
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        reading.error = "line " + std::to_string(LineAt(text, e.byte == 0 ? 0 : e.byte - 1)) + ": not valid JSON ("
            + e.what() + ")";
        return;
    } catch (const json::exception& e) {
        // A number beyond a double's range: the library names the number,
        // not its place; its first occurrence gives the line.
        const std::string what = e.what();
        const size_t open = what.find('\'');
        const size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
        const size_t at = close == std::string::npos ? 0 : text.find(what.substr(open + 1, close - open - 1));
        reading.error = "line " + std::to_string(LineAt(text, at == std::string::npos ? 0 : at))
            + ": not valid JSON (" + what + ")";
        return;
    }
    const bool topLevelArray = doc.is_array();
    if (!topLevelArray && !(doc.is_object() && doc.contains("traceEvents") && doc["traceEvents"].is_array())) {
        reading.error = "line 1: a JSON document without a \"traceEvents\" array";
        return;
    }
    const json& events = topLevelArray ? doc : doc["traceEvents"];
    const std::vector<size_t> offsets = EventOffsets(text, topLevelArray);
    // Line numbers counted once, forward, for all offsets.
    std::vector<int64_t> lines(offsets.size(), 1);
    {
        int64_t line = 1;
        size_t at = 0;
        for (size_t k = 0; k < offsets.size(); ++k) {
            for (; at < offsets[k]; ++at)
                line += text[at] == '\n' ? 1 : 0;
            lines[k] = line;
        }
    }
    auto lineOf = [&](size_t k) { return k < lines.size() ? lines[k] : int64_t(1); };

    // The names first: metadata may stand anywhere in the array.
    std::map<std::string, std::string> names;
    for (const json& e : events) {
        if (e.is_object() && StringField(e, "ph") == "M" && StringField(e, "name") == "thread_name"
            && e.contains("args") && e["args"].is_object() && !StringField(e["args"], "name").empty())
            names[ThreadKey(e)] = StringField(e["args"], "name");
    }
    auto threadOf = [&](const json& e) -> TraceThread& {
        const auto named = names.find(ThreadKey(e));
        return reading.trace.ThreadNamed(named != names.end() ? named->second : TidText(e));
    };

    // Open B slices of each thread: their starts, outermost first, and lines.
    std::map<std::string, std::vector<std::pair<double, int64_t>>> open;
    for (size_t k = 0; k < events.size(); ++k) {
        const json& e = events[k];
        const int64_t line = lineOf(k);
        if (!e.is_object() || !e.contains("ph") || !e["ph"].is_string()) {
            reading.Problem(line, "an event without its phase \"ph\"");
            continue;
        }
        const std::string ph = e["ph"].get<std::string>();
        if (ph == "M")
            continue;
        double ts = 0.0;
        if (ph == "X" || ph == "B" || ph == "E" || ph == "i" || ph == "I" || ph == "R") {
            if (!TimeField(e, "ts", ts)) {
                reading.Problem(line, "a \"" + ph + "\" event without a number \"ts\"");
                continue;
            }
        }
        if (ph == "X") {
            double dur = 0.0;
            if (!TimeField(e, "dur", dur) || dur < 0) {
                reading.Problem(line, "an \"X\" event without a number \"dur\" of at least 0");
                continue;
            }
            threadOf(e).stretches.push_back({ts, ts + dur});
        } else if (ph == "B") {
            threadOf(e);
            open[ThreadKey(e)].push_back({ts, line});
        } else if (ph == "E") {
            std::vector<std::pair<double, int64_t>>& stack = open[ThreadKey(e)];
            if (stack.empty()) {
                reading.Problem(line, "an \"E\" event without a \"B\" before it on its thread");
                continue;
            }
            // Nested slices lie within the outermost one: only it is a stretch.
            if (stack.size() == 1)
                threadOf(e).stretches.push_back({stack.back().first, ts});
            stack.pop_back();
        } else if (ph == "i" || ph == "I" || ph == "R") {
            const std::string name = StringField(e, "name");
            TraceThread& thread = threadOf(e);
            if (name == "release")
                thread.releases.push_back(ts);
            else if (name == "complete")
                thread.completions.push_back(ts);
            else
                thread.marks.push_back({ts, name});
        } else {
            ++reading.ignoredEvents;
        }
    }
    for (const auto& [key, stack] : open)
        for (const auto& [ts, line] : stack)
            reading.Problem(line, "a \"B\" event without its \"E\": the slice is left out");
}

std::string ChromeTraceJson(const Trace& trace, const std::string& processName, int unitExponent)
{
    // Task file times to microseconds by a whole power of ten.
    const int shift = unitExponent + 6;
    double power = 1.0;
    for (int k = 0; k < (shift < 0 ? -shift : shift); ++k)
        power *= 10.0;
    auto us = [&](double t) { return shift >= 0 ? t * power : t / power; };

    std::vector<json> events;
    events.push_back({{"ph", "M"}, {"name", "process_name"}, {"pid", 1}, {"args", {{"name", processName}}}});
    for (size_t k = 0; k < trace.threads.size(); ++k) {
        const TraceThread& t = trace.threads[k];
        const int tid = static_cast<int>(k) + 1;
        events.push_back(
            {{"ph", "M"}, {"name", "thread_name"}, {"pid", 1}, {"tid", tid}, {"args", {{"name", t.name}}}});
        events.push_back({{"ph", "M"},
                          {"name", "thread_sort_index"},
                          {"pid", 1},
                          {"tid", tid},
                          {"args", {{"sort_index", static_cast<int>(k)}}}});
        auto instant = [&](double time, const std::string& name) {
            events.push_back({{"ph", "i"}, {"s", "t"}, {"name", name}, {"pid", 1}, {"tid", tid}, {"ts", us(time)}});
        };
        for (double r : t.releases)
            instant(r, "release");
        for (const TimeInterval& s : t.stretches)
            events.push_back({{"ph", "X"},
                              {"name", t.name},
                              {"cat", "execution"},
                              {"pid", 1},
                              {"tid", tid},
                              {"ts", us(s.start)},
                              {"dur", us(s.end) - us(s.start)}});
        for (double c : t.completions)
            instant(c, "complete");
        for (const TraceMark& m : t.marks)
            instant(m.time, m.name);
    }
    std::string text = "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
    for (size_t k = 0; k < events.size(); ++k) {
        // Names are bytes; a name that is not UTF-8 is written with
        // replacement characters rather than refused.
        text += events[k].dump(-1, ' ', false, json::error_handler_t::replace);
        text += k + 1 < events.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}
