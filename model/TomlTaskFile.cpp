// The TOML reader: toml++ parses, this file checks every key against the
// model's keys and every value against what the model can hold.
#include "model/TomlTaskFile.h"

#include "model/TaskFile.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The first error found ends the reading: it is thrown with its line and
// caught once, at the top.
struct TomlModelError {
    // Copied out as a plain number, because the parsed table is already destroyed when
    // ReadTomlTaskText catches the error and builds the message.
    int line;
    // Dotted path as the message shows it, such as task.sections.at. It carries no index, so only
    // the line tells which of several tasks is meant.
    std::string key;
    // Continues the word "expected" in the final message, so it is worded as a noun phrase, often
    // followed by ", found ..." or ", none given".
    std::string expected;
};

// toml++ counts lines from 1, so the number goes into messages and ModelTask::line unchanged.
int LineOf(const toml::node& node)
{
    return static_cast<int>(node.source().begin.line);
}

// Callers rely on this not returning: they dereference a pointer or optional right after the check
// that calls it, and ReadPolicy ends with it instead of a return.
[[noreturn]] void Fail(const toml::node& at, const std::string& key, const std::string& expected)
{
    throw TomlModelError{LineOf(at), key, expected};
}

// What a value is, for the messages ("a string", "-3").
std::string Described(const toml::node& node)
{
    if (node.is_string())
        return "the string \"" + std::string(*node.value<std::string_view>()) + "\"";
    if (node.is_integer())
        return std::to_string(*node.value<int64_t>());
    if (node.is_boolean())
        return *node.value<bool>() ? "true" : "false";
    if (node.is_floating_point()) {
        // The shortest text that reads back as the value, as the file wrote it.
        const double v = *node.value<double>();
        char text[32];
        // Zero and magnitudes from 1e-4 up to below 1e15 must come out without an exponent;
        // outside that range the exponent form of %g is accepted.
        const bool plain = std::fabs(v) < 1e15 && (v == 0 || std::fabs(v) >= 1e-4); // 20, not 2e+01
        // 17 significant digits are enough to read back any double, so the last pass fits at the
        // latest. For 20 the first pass gives 2e+01, which is turned down for its exponent, and
        // the second gives 20.
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, v);
            // Infinity and nan stop at the first pass: more digits would not change their text,
            // and nan compares unequal even to itself.
            if (!std::isfinite(v) || (std::strtod(text, nullptr) == v && (!plain || !std::strchr(text, 'e'))))
                break;
        }
        return text;
    }
    if (node.is_table())
        return "a table";
    if (node.is_array())
        return "an array";
    // Only TOML's date, time and date-time kinds are left after the tests above.
    return "a date or time";
}

// Checks one table only; nested tables are checked by the function that reads them. The prefix,
// such as "task.", is put before the key in the message and is empty for the root.
void RefuseUnknownKeys(const toml::table& table, const std::string& prefix, std::initializer_list<const char*> keys)
{
    // toml++ keeps a table's keys sorted, so of several unknown keys the alphabetically first is
    // reported, not the one highest in the file.
    for (auto&& [key, value] : table) {
        bool known = false;
        std::string list;
        for (const char* k : keys) {
            known = known || key.str() == k;
            list += list.empty() ? k : std::string(", ") + k;
        }
        if (!known)
            Fail(value, prefix + std::string(key.str()), "one of the keys " + list + " (this key is unknown)");
    }
}

// Positive suits values where zero makes no sense, such as a period; NotNegative suits those where
// zero means none, such as an offset.
enum class Range { Positive, NotNegative };

// A number (an integer or a float), finite and in range.
double NumberAt(const toml::node& node, const std::string& key, Range range)
{
    const char* wanted = range == Range::Positive ? "a number above 0" : "a number of at least 0";
    if (!node.is_integer() && !node.is_floating_point())
        Fail(node, key, std::string(wanted) + ", found " + Described(node));
    const double v = *node.value<double>();
    // TOML can write inf and nan as floats, so the finite test is needed besides the range: inf
    // would pass as a number above 0.
    if (!std::isfinite(v) || (range == Range::Positive ? !(v > 0) : !(v >= 0)))
        Fail(node, key, std::string(wanted) + ", found " + Described(node));
    return v;
}

// The text in wanted names what the string should stand for, so a number given as a task's
// processor is answered with "the name of a [[processor]]" rather than just "a string".
std::string StringAt(const toml::node& node, const std::string& key, const char* wanted)
{
    if (!node.is_string())
        Fail(node, key, std::string(wanted) + ", found " + Described(node));
    return std::string(*node.value<std::string_view>());
}

// The array of tables [[key]], or none when the key is absent.
const toml::array* TablesAt(const toml::table& root, const char* key)
{
    const toml::node* node = root.get(key);
    if (!node)
        return nullptr;
    const toml::array* array = node->as_array();
    // toml++ answers false for an empty array too, so `task = []` is refused. Past this test each
    // element is a table, which lets ReadNames and ReadModel dereference as_table() unchecked.
    if (!array || !array->is_array_of_tables())
        Fail(*node, key, std::string("an array of tables [[") + key + "]], found " + Described(*node));
    return array;
}

// The position found is what the model stores in place of the name, so the lists must keep their
// order once tasks have been read. -1 means no such name.
int IndexOfName(const std::vector<std::string>& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

// The names of [[processor]] or [[resource]] tables, each given once.
std::vector<std::string> ReadNames(const toml::table& root, const char* key)
{
    std::vector<std::string> names;
    const toml::array* tables = TablesAt(root, key);
    if (!tables)
        return names;
    const std::string prefix = std::string(key) + ".";
    for (const toml::node& element : *tables) {
        const toml::table& table = *element.as_table();
        RefuseUnknownKeys(table, prefix, {"name"});
        const toml::node* name = table.get("name");
        if (!name)
            Fail(table, prefix + "name", "a string, none given");
        const std::string text = StringAt(*name, prefix + "name", "a string");
        // Compares with the names read so far, so the error carries the line of the second use,
        // not of the first.
        if (IndexOfName(names, text) >= 0)
            Fail(*name, prefix + "name",
                 "a name no other [[" + std::string(key) + "]] has, found \"" + text + "\" again");
        names.push_back(text);
    }
    return names;
}

// An absent policy means rate-monotonic; a present one must match a listed name exactly, including
// case.
ModelPolicy ReadPolicy(const toml::table& root)
{
    const toml::node* node = root.get("policy");
    if (!node)
        return ModelPolicy::RateMonotonic;
    const char* wanted = "one of \"rate-monotonic\", \"deadline-monotonic\", \"priority\", \"optimal\"";
    const std::string text = StringAt(*node, "policy", wanted);
    if (text == "rate-monotonic")
        return ModelPolicy::RateMonotonic;
    if (text == "deadline-monotonic")
        return ModelPolicy::DeadlineMonotonic;
    if (text == "priority")
        return ModelPolicy::Priority;
    if (text == "optimal")
        return ModelPolicy::Optimal;
    Fail(*node, "policy", std::string(wanted) + ", found " + Described(*node));
}

// Needs task.computation and model.resources already filled in, as both are checked against here.
// Sections come back ordered by start, without overlap.
std::vector<ModelSection> ReadSections(const toml::node& node, const TaskModel& model, const ModelTask& task)
{
    const std::string key = "task.sections";
    const toml::array* array = node.as_array();
    if (!array)
        Fail(node, key, "an array of inline tables { resource, length, at }, found " + Described(node));
    std::vector<ModelSection> sections;
    for (const toml::node& element : *array) {
        const toml::table* table = element.as_table();
        if (!table)
            Fail(element, key, "inline tables { resource, length, at }, found " + Described(element));
        RefuseUnknownKeys(*table, key + ".", {"resource", "length", "at"});
        // Checking presence first lets the reads below dereference table->get() without a test of
        // their own.
        for (const char* required : {"resource", "length", "at"})
            if (!table->get(required))
                Fail(*table, key + "." + required, "a value for every section, none given");
        ModelSection s;
        const toml::node& resource = *table->get("resource");
        const std::string name = StringAt(resource, key + ".resource", "the name of a [[resource]]");
        s.resource = IndexOfName(model.resources, name);
        if (s.resource < 0)
            Fail(resource, key + ".resource", "the name of a [[resource]], found \"" + name + "\"");
        s.length = NumberAt(*table->get("length"), key + ".length", Range::Positive);
        s.at = NumberAt(*table->get("at"), key + ".at", Range::NotNegative);
        if (s.at + s.length > task.computation)
            Fail(*table, key, "a section within the job's computation (at + length at most the computation)");
        // Comparing with the previous section alone is enough, since that one already passed the
        // same test. Touching is allowed: after at 0.5 with length 0.25, the next may start at
        // 0.75 but not at 0.7.
        if (!sections.empty() && s.at < sections.back().at + sections.back().length)
            Fail(*table, key, "sections in order of `at` that do not overlap");
        sections.push_back(s);
    }
    return sections;
}

// Resolves processor and resource names through the model, so both lists must be complete before
// the first task is read.
ModelTask ReadTask(const toml::table& table, const TaskModel& model)
{
    RefuseUnknownKeys(table, "task.",
                      {"name", "period", "computation", "deadline", "priority", "offset", "jitter", "blocking",
                       "processor", "sections"});
    ModelTask t;
    t.line = LineOf(table);
    for (const char* required : {"name", "period", "computation"})
        if (!table.get(required))
            Fail(table, std::string("task.") + required, "a value for every task, none given");
    t.name = StringAt(*table.get("name"), "task.name", "a string");
    t.period = NumberAt(*table.get("period"), "task.period", Range::Positive);
    t.computation = NumberAt(*table.get("computation"), "task.computation", Range::Positive);
    // The period has to be read before this line, as it is the deadline of a task that gives none.
    t.deadline = t.period;
    if (const toml::node* n = table.get("deadline"))
        t.deadline = NumberAt(*n, "task.deadline", Range::Positive);
    if (const toml::node* n = table.get("priority")) {
        if (!n->is_integer() || std::abs(*n->value<int64_t>()) > 2147483647)
            Fail(*n, "task.priority", "an integer (larger is higher), found " + Described(*n));
        t.priority = static_cast<int>(*n->value<int64_t>());
    }
    if (const toml::node* n = table.get("offset"))
        t.offset = NumberAt(*n, "task.offset", Range::NotNegative);
    if (const toml::node* n = table.get("jitter"))
        t.jitter = NumberAt(*n, "task.jitter", Range::NotNegative);
    if (const toml::node* n = table.get("blocking"))
        t.blocking = NumberAt(*n, "task.blocking", Range::NotNegative);
    if (const toml::node* n = table.get("processor")) {
        const std::string name = StringAt(*n, "task.processor", "the name of a [[processor]]");
        t.processor = IndexOfName(model.processors, name);
        if (t.processor < 0)
            Fail(*n, "task.processor", "the name of a [[processor]], found \"" + name + "\"");
    }
    // Comes after the computation is set, because ReadSections measures each section against it.
    if (const toml::node* n = table.get("sections"))
        t.sections = ReadSections(*n, model, t);
    return t;
}

// The priority ceiling protocol orders a resource's users on one processor;
// a resource shared between processors would need another protocol.
void RefuseSharedResources(const toml::array& tables, const TaskModel& model)
{
    // For each resource, the processor of the first task found using it; -1 until there is one.
    std::vector<int> processorOf(model.resources.size(), -1);
    for (size_t i = 0; i < model.tasks.size(); ++i) {
        const ModelTask& t = model.tasks[i];
        for (const ModelSection& s : t.sections) {
            if (processorOf[s.resource] < 0)
                processorOf[s.resource] = t.processor;
            else if (processorOf[s.resource] != t.processor)
                Fail(*tables.get(i), "task.sections.resource",
                     "a resource the tasks of one processor share (\"" + model.resources[s.resource]
                         + "\" is used on " + model.processors[processorOf[s.resource]] + " too)");
        }
    }
}

// Works on a model of its own and returns it only when everything passed. Processors and resources
// are read before tasks, whatever their order in the file, because tasks refer to them by name.
TaskModel ReadModel(const toml::table& root)
{
    RefuseUnknownKeys(root, "", {"policy", "processor", "resource", "task"});
    TaskModel model;
    model.policy = ReadPolicy(root);
    std::vector<std::string> processors = ReadNames(root, "processor");
    // Indexes start at 0, so element MAX_MODEL_PROCESSORS is the first one too many, and the error
    // points at its line.
    if (static_cast<int>(processors.size()) > MAX_MODEL_PROCESSORS)
        Fail(*root.get("processor")->as_array()->get(MAX_MODEL_PROCESSORS), "processor",
             "at most " + std::to_string(MAX_MODEL_PROCESSORS) + " processors");
    // Without any [[processor]] the list a new TaskModel starts with stays in place.
    if (!processors.empty())
        model.processors = processors;
    model.resources = ReadNames(root, "resource");
    const toml::array* tasks = TablesAt(root, "task");
    if (!tasks)
        return model;
    for (const toml::node& element : *tasks) {
        // Tested before the task is read, so the error names the first task beyond the limit, even
        // if that task has errors of its own.
        if (static_cast<int>(model.tasks.size()) == MAX_TASK_COUNT)
            Fail(element, "task", "at most " + std::to_string(MAX_TASK_COUNT) + " tasks");
        model.tasks.push_back(ReadTask(*element.as_table(), model));
    }
    // Has to wait for all tasks, since a conflict only shows between two of them.
    RefuseSharedResources(*tasks, model);
    return model;
}

} // namespace

// The match is case-sensitive and needs at least one character before the suffix: "a.toml" passes,
// "a.TOML" and ".toml" do not.
bool IsTomlTaskFileName(const std::string& path)
{
    const std::string suffix = ".toml";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool ReadTomlTaskText(const std::string& text, const std::string& fileName, TaskModel& model, std::string& error)
{
    try {
        const toml::table root = toml::parse(std::string_view(text), std::string_view(fileName));
        // The assignment happens only after ReadModel has returned, so an error thrown on the way
        // leaves the caller's model untouched.
        model = ReadModel(root);
        return true;
    } catch (const toml::parse_error& e) {
        error = fileName + ":" + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    } catch (const TomlModelError& e) {
        error = fileName + ":" + std::to_string(e.line) + ": key '" + e.key + "': expected " + e.expected;
    }
    return false;
}

bool LoadTomlTaskFile(const std::string& path, TaskModel& model, std::string& error)
{
    // Binary mode hands the bytes to the parser unchanged, line endings included.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    return ReadTomlTaskText(text, path, model, error);
}
