// The TOML task file: what each key gives, and for each kind of mistake the
// exact message, which names the file, the line, the key and what was expected.
#include "model/TomlTaskFile.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TomlTaskFile, ReadsEveryKey)
{
    // Sensor gives just the three required keys and so shows the defaults; Logger gives all of
    // them. Periods 5 and 20.0 show that a number may be a TOML integer or a float.
    const std::string text = R"(policy = "priority"
[[processor]]
name = "core A"
[[processor]]
name = "core B"
[[resource]]
name = "bus"
[[resource]]
name = "buffer"
[[task]]
name = "Sensor"
period = 5
computation = 1.5
[[task]]
name = "Logger"
period = 20.0
computation = 3
deadline = 15
priority = 7
offset = 2
jitter = 0.5
blocking = 0.25
processor = "core B"
sections = [{ resource = "buffer", length = 0.5, at = 0 }, { resource = "bus", length = 1, at = 2 }]
)";
    TaskModel model;
    std::string error;
    ASSERT_TRUE(ReadTomlTaskText(text, "set.toml", model, error)) << error;
    EXPECT_EQ(model.policy, ModelPolicy::Priority);
    EXPECT_EQ(model.processors, (std::vector<std::string>{"core A", "core B"}));
    EXPECT_EQ(model.resources, (std::vector<std::string>{"bus", "buffer"}));
    ASSERT_EQ(model.tasks.size(), 2u);
    const ModelTask& a = model.tasks[0];
    EXPECT_EQ(a.name, "Sensor");
    EXPECT_EQ(a.period, 5.0);
    EXPECT_EQ(a.computation, 1.5);
    // A task without a deadline gets its period, here 5, rather than 0.
    EXPECT_EQ(a.deadline, 5.0); // the period
    EXPECT_EQ(a.priority, 0);
    EXPECT_EQ(a.offset, 0.0);
    EXPECT_EQ(a.jitter, 0.0);
    EXPECT_EQ(a.blocking, 0.0);
    // Processors are held as indexes into model.processors; a task that names none goes to the
    // first, "core A".
    EXPECT_EQ(a.processor, 0);
    EXPECT_TRUE(a.sections.empty());
    EXPECT_EQ(a.line, 10);
    const ModelTask& b = model.tasks[1];
    EXPECT_EQ(b.deadline, 15.0);
    EXPECT_EQ(b.priority, 7);
    EXPECT_EQ(b.offset, 2.0);
    EXPECT_EQ(b.jitter, 0.5);
    EXPECT_EQ(b.blocking, 0.25);
    EXPECT_EQ(b.processor, 1);
    ASSERT_EQ(b.sections.size(), 2u);
    // The index follows the order of the [[resource]] tables, not the order of use: buffer is
    // declared second and so is 1, although Logger's first section uses it.
    EXPECT_EQ(b.sections[0].resource, 1);
    EXPECT_EQ(b.sections[0].length, 0.5);
    EXPECT_EQ(b.sections[0].at, 0.0);
    EXPECT_EQ(b.sections[1].resource, 0);
    EXPECT_EQ(b.sections[1].at, 2.0);
    // Processor 1 carries Logger, with its offset, jitter, blocking and sections; processor 0
    // carries only Sensor, which has none of these.
    EXPECT_FALSE(ProcessorIsPlain(model, 1));
    EXPECT_TRUE(ProcessorIsPlain(model, 0));
    EXPECT_FALSE(ProcessorSchedulesByPasses(model, 1));
    EXPECT_TRUE(ProcessorSchedulesByPasses(model, 0));
    // A blocking time given directly changes the analysis, not the schedule.
    TaskModel blocked = model;
    // Sensor is on processor 0, the one that was plain a moment ago, so this single value is what
    // turns the first answer and leaves the second.
    blocked.tasks[0].blocking = 1;
    EXPECT_FALSE(ProcessorIsPlain(blocked, 0));
    EXPECT_TRUE(ProcessorSchedulesByPasses(blocked, 0));
}

struct GoodPolicyCase {
    const char* text;
    ModelPolicy policy;
};

class TomlPolicy : public testing::TestWithParam<GoodPolicyCase> {};

TEST_P(TomlPolicy, NamesItsPolicy)
{
    TaskModel model;
    std::string error;
    ASSERT_TRUE(ReadTomlTaskText(GetParam().text, "p.toml", model, error)) << error;
    EXPECT_EQ(model.policy, GetParam().policy);
    // A file without any [[processor]] still gets one, named CPU0, so the default index 0 of a
    // task has something to refer to.
    EXPECT_EQ(model.processors, std::vector<std::string>{"CPU0"});
    // A file without tasks is accepted; it is not a mistake by itself.
    EXPECT_TRUE(model.tasks.empty());
}

// The empty text stands for a file that gives no policy: rate-monotonic is the default.
const GoodPolicyCase GOOD_POLICIES[] = {
    {"", ModelPolicy::RateMonotonic},
    {"policy = \"rate-monotonic\"", ModelPolicy::RateMonotonic},
    {"policy = \"deadline-monotonic\"", ModelPolicy::DeadlineMonotonic},
    {"policy = \"priority\"", ModelPolicy::Priority},
    {"policy = \"optimal\"", ModelPolicy::Optimal},
};

// gtest allows only letters, digits and underscores in these names and wants them unique, whereas
// the texts hold quotes and spaces, so they go through CaseName together with their index.
INSTANTIATE_TEST_SUITE_P(Files, TomlPolicy, testing::ValuesIn(GOOD_POLICIES),
                         [](const auto& info) { return CaseName(info.index, info.param.text); });

// The message is compared whole, so a change to the wording, the order of the listed keys or the
// line number in the reader needs the same change here.
struct BadTomlCase {
    const char* name;
    const char* text;
    const char* message;
};

class TomlRefused : public testing::TestWithParam<BadTomlCase> {};

TEST_P(TomlRefused, SaysWhereAndWhat)
{
    TaskModel model;
    // Gives the model some content beforehand, so the check at the end can tell whether a refused
    // file wrote into the caller's model.
    model.resources = {"kept"};
    std::string error;
    EXPECT_FALSE(ReadTomlTaskText(GetParam().text, "bad.toml", model, error));
    EXPECT_EQ(error, GetParam().message);
    EXPECT_EQ(model.resources, std::vector<std::string>{"kept"}); // left as it was
}

#define TASK "[[task]]\nname = \"A\"\nperiod = 10\ncomputation = 2\n"

const BadTomlCase BAD_FILES[] = {
    {"syntax", "policy = = 1\n", "bad.toml:1: Error while parsing value: could not determine value type"},
    {"unknown_top", "polcy = \"priority\"\n",
     "bad.toml:1: key 'polcy': expected one of the keys policy, processor, resource, task (this key is unknown)"},
    {"unknown_task_key", TASK "perod = 3\n",
     "bad.toml:5: key 'task.perod': expected one of the keys name, period, computation, deadline, priority, offset, "
     "jitter, blocking, processor, sections (this key is unknown)"},
    {"policy_name", "policy = \"earliest\"\n",
     "bad.toml:1: key 'policy': expected one of \"rate-monotonic\", \"deadline-monotonic\", \"priority\", "
     "\"optimal\", found the string \"earliest\""},
    {"policy_type", "policy = 2\n",
     "bad.toml:1: key 'policy': expected one of \"rate-monotonic\", \"deadline-monotonic\", \"priority\", "
     "\"optimal\", found 2"},
    {"missing_period", "\n[[task]]\nname = \"A\"\ncomputation = 2\n",
     "bad.toml:2: key 'task.period': expected a value for every task, none given"},
    {"missing_name", "[[task]]\nperiod = 1\ncomputation = 2\n",
     "bad.toml:1: key 'task.name': expected a value for every task, none given"},
    {"period_text", "[[task]]\nname = \"A\"\nperiod = \"ten\"\ncomputation = 2\n",
     "bad.toml:3: key 'task.period': expected a number above 0, found the string \"ten\""},
    {"period_zero", "[[task]]\nname = \"A\"\nperiod = 0\ncomputation = 2\n",
     "bad.toml:3: key 'task.period': expected a number above 0, found 0"},
    {"period_nan", "[[task]]\nname = \"A\"\nperiod = nan\ncomputation = 2\n",
     "bad.toml:3: key 'task.period': expected a number above 0, found nan"},
    {"computation_negative", "[[task]]\nname = \"A\"\nperiod = 3\ncomputation = -2.5\n",
     "bad.toml:4: key 'task.computation': expected a number above 0, found -2.5"},
    {"name_number", "[[task]]\nname = 4\nperiod = 3\ncomputation = 2\n",
     "bad.toml:2: key 'task.name': expected a string, found 4"},
    {"offset_negative", TASK "offset = -1\n",
     "bad.toml:5: key 'task.offset': expected a number of at least 0, found -1"},
    {"jitter_bool", TASK "jitter = true\n",
     "bad.toml:5: key 'task.jitter': expected a number of at least 0, found true"},
    {"blocking_negative", TASK "blocking = -0.5\n",
     "bad.toml:5: key 'task.blocking': expected a number of at least 0, found -0.5"},
    {"deadline_zero", TASK "deadline = 0\n", "bad.toml:5: key 'task.deadline': expected a number above 0, found 0"},
    {"priority_float", TASK "priority = 1.5\n",
     "bad.toml:5: key 'task.priority': expected an integer (larger is higher), found 1.5"},
    {"processor_unknown", "[[processor]]\nname = \"P\"\n" TASK "processor = \"Q\"\n",
     "bad.toml:7: key 'task.processor': expected the name of a [[processor]], found \"Q\""},
    {"processor_twice", "[[processor]]\nname = \"P\"\n[[processor]]\nname = \"P\"\n",
     "bad.toml:4: key 'processor.name': expected a name no other [[processor]] has, found \"P\" again"},
    {"processor_table", "[processor]\nname = \"P\"\n",
     "bad.toml:1: key 'processor': expected an array of tables [[processor]], found a table"},
    {"processor_without_name", "[[processor]]\n", "bad.toml:1: key 'processor.name': expected a string, none given"},
    {"resource_key", "[[resource]]\nname = \"bus\"\nceiling = 3\n",
     "bad.toml:3: key 'resource.ceiling': expected one of the keys name (this key is unknown)"},
    {"section_resource", TASK "sections = [{ resource = \"bus\", length = 1, at = 0 }]\n",
     "bad.toml:5: key 'task.sections.resource': expected the name of a [[resource]], found \"bus\""},
    {"section_key",
     "[[resource]]\nname = \"bus\"\n" TASK "sections = [{ resource = \"bus\", length = 1, at = 0, "
     "lenght = 2 }]\n",
     "bad.toml:7: key 'task.sections.lenght': expected one of the keys resource, length, at (this key is unknown)"},
    {"section_without_at", "[[resource]]\nname = \"bus\"\n" TASK "sections = [{ resource = \"bus\", length = 1 }]\n",
     "bad.toml:7: key 'task.sections.at': expected a value for every section, none given"},
    {"section_too_long",
     "[[resource]]\nname = \"bus\"\n" TASK "sections = [{ resource = \"bus\", length = 1.5, at = 1 }]\n",
     "bad.toml:7: key 'task.sections': expected a section within the job's computation (at + length at most the "
     "computation)"},
    {"section_overlap",
     "[[resource]]\nname = \"bus\"\n" TASK
     "sections = [{ resource = \"bus\", length = 1, at = 0 }, { resource = \"bus\", length = 0.5, at = 0.5 }]\n",
     "bad.toml:7: key 'task.sections': expected sections in order of `at` that do not overlap"},
    {"sections_not_array", "[[resource]]\nname = \"bus\"\n" TASK "sections = \"bus\"\n",
     "bad.toml:7: key 'task.sections': expected an array of inline tables { resource, length, at }, found the "
     "string \"bus\""},
    {"shared_between_processors",
     "[[processor]]\nname = \"P\"\n[[processor]]\nname = \"Q\"\n[[resource]]\nname = \"bus\"\n" TASK
     "sections = [{ resource = \"bus\", length = 1, at = 0 }]\n" TASK "processor = \"Q\"\n"
     "sections = [{ resource = \"bus\", length = 1, at = 0 }]\n",
     "bad.toml:12: key 'task.sections.resource': expected a resource the tasks of one processor share (\"bus\" is "
     "used on P too)"},
    {"eleven_processors",
     "processor = [{name=\"0\"},{name=\"1\"},{name=\"2\"},{name=\"3\"},{name=\"4\"},{name=\"5\"},{name=\"6\"},"
     "{name=\"7\"},{name=\"8\"},{name=\"9\"},{name=\"10\"}]\n",
     "bad.toml:1: key 'processor': expected at most 10 processors"},
};

#undef TASK

INSTANTIATE_TEST_SUITE_P(Files, TomlRefused, testing::ValuesIn(BAD_FILES),
                         [](const auto& info) { return CaseName(info.index, info.param.name); });

TEST(TomlTaskFile, TellsAFileItCannotRead)
{
    TaskModel model;
    std::string error;
    EXPECT_FALSE(LoadTomlTaskFile("/nonexistent/set.toml", model, error));
    // The last part is the system's own text for a missing file, as Linux words it.
    EXPECT_EQ(error, "/nonexistent/set.toml: cannot be read: No such file or directory");
}

TEST(TomlTaskFile, LoadsTheExampleFile)
{
    TaskModel model;
    std::string error;
    // The macro is a string literal that joins with the path at compile time, so the file is found
    // whatever directory the test runs in.
    ASSERT_TRUE(LoadTomlTaskFile(CHRONALIS_SOURCE_DIR "/tasks/example.toml", model, error)) << error;
    EXPECT_EQ(model.processors.size(), 2u);
    EXPECT_FALSE(model.resources.empty());
    bool jitter = false;
    bool offset = false;
    bool section = false;
    // Asks only that some task uses each feature, not which one or with what value. The example
    // can be changed freely as long as jitter, an offset and a section each remain somewhere in
    // it.
    for (const ModelTask& t : model.tasks) {
        jitter = jitter || t.jitter > 0;
        offset = offset || t.offset > 0;
        section = section || !t.sections.empty();
    }
    EXPECT_TRUE(jitter);
    EXPECT_TRUE(offset);
    EXPECT_TRUE(section);
}

TEST(TomlTaskFile, KnowsItsFilesByName)
{
    EXPECT_TRUE(IsTomlTaskFileName("tasks/example.toml"));
    EXPECT_FALSE(IsTomlTaskFileName("tasks/example.txt"));
    // The ending alone is not enough: a name must come before it.
    EXPECT_FALSE(IsTomlTaskFileName(".toml"));
    EXPECT_FALSE(IsTomlTaskFileName("/tmp/taskinfo.txt"));
}

TEST(TaskModelOrder, ExchangeSortMovesEqualKeysAsTheChannelSortDoes)
{
    // 3 1 2 1: the first 1 swaps with 3, then the second 1 with 3 again;
    // the two equal keys stay in file order here, but 2 2 1 reverses them.
    EXPECT_EQ(ExchangeSortOrder({3, 1, 2, 1}), (std::vector<int>{1, 3, 2, 0}));
    // Each entry of the result is a position in the input. The first 2 stays put against its
    // equal, then changes places with the 1, which gives 1 2 2 from positions 2, 1, 0; the equal
    // pair is left as it is. A stable sort would give 2, 0, 1.
    EXPECT_EQ(ExchangeSortOrder({2, 2, 1}), (std::vector<int>{2, 1, 0}));
}

} // namespace
