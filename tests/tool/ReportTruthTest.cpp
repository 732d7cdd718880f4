// chronalis-export --report on hostile and boundary sets: every JSON output
// parses strictly, names survive CSV and JSON whatever their bytes, the text
// keeps control bytes off the terminal, and each summary sentence is said
// only where it is true.
#include "CaseName.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// A task file in a directory of its own, removed with the object.
class ReportTaskFile {
public:
    explicit ReportTaskFile(const std::string& content)
    {
        char dir[] = "/tmp/chronalis-truth-XXXXXX";
        if (mkdtemp(dir))
            m_dir = dir;
        m_path = m_dir + "/tasks.txt";
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~ReportTaskFile()
    {
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

QJsonObject StrictJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    return doc.object();
}

// The fields of one CSV record, with RFC 4180 quoting.
std::vector<std::string> CsvRecord(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t k = 0; k < line.size(); ++k) {
        const char ch = line[k];
        if (quoted && ch == '"' && k + 1 < line.size() && line[k + 1] == '"') {
            fields.back() += '"';
            ++k;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

struct HostileSet {
    const char* name;
    std::string file;
};

class EveryJsonParses : public ::testing::TestWithParam<HostileSet> {};

TEST_P(EveryJsonParses, StrictlyAndWithPython)
{
    const ReportTaskFile file(GetParam().file);
    const ToolRun r = RunExportTool("--report --format json " + file.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const QJsonObject root = StrictJson(r.out);
    EXPECT_FALSE(root.value("tasks").toArray().isEmpty());
    if (RunCommand("python3 -c 1").status == 0) {
        const ToolRun py = RunCommand("sh -c '" + std::string(CHRONALIS_EXPORT_TOOL) + " --report --format json "
                                      + file.Path() + " | python3 -m json.tool > /dev/null'");
        EXPECT_EQ(py.status, 0) << py.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, EveryJsonParses,
    ::testing::Values(HostileSet{"Latin1Name", "CPU\n1 caf\xe9 10 0 2 0 1\n"},
                      HostileSet{"Overflow", "CPU\n1 a 1.7e308 0 8.4e307 0 1\n2 b 1.6e308 0 7.9e307 0 2\n"},
                      HostileSet{"QuotesAndBackslash", "CPU\n1 a\"b,c\\d 10 0 2 0 1\n"},
                      HostileSet{"ControlBytes", "CPU\n1 x\x1b[31my\x01 10 0 2 0 1\n"},
                      HostileSet{"Overload", "CPU1\n1 A 4 0 2 0 3\n2 B 6 0 4 0 2\n3 Z 0 0 1 0 1\n"},
                      HostileSet{"NegativeValues", "CPU\n1 A -10 0 2 0 1\n2 B 10 0 -2 0 2\n"}),
    [](const ::testing::TestParamInfo<HostileSet>& info) { return CaseName(info.index, info.param.name); });

TEST(ReportNames, ALatin1NameIsWrittenAsTheWindowShowsIt)
{
    const ReportTaskFile file("CPU\n1 caf\xe9 10 0 2 0 1\n");
    const QJsonObject root = StrictJson(RunExportTool("--report --format json " + file.Path()).out);
    EXPECT_EQ(root.value("tasks").toArray().at(0).toObject().value("name").toString(), QStringLiteral("caf\u00e9"));
}

TEST(ReportNames, QuotesCommasAndBackslashesRoundTripThroughCsvAndJson)
{
    const std::string name = "a\"b,c\\d";
    const ReportTaskFile file("CPU\n1 " + name + " 10 0 2 0 1\n");
    const ToolRun csv = RunExportTool("--report --format csv " + file.Path());
    const std::string record = csv.out.substr(csv.out.find('\n') + 1);
    const std::vector<std::string> fields = CsvRecord(record.substr(0, record.find('\n')));
    ASSERT_EQ(fields.size(), 15u) << csv.out;
    EXPECT_EQ(fields[1], name);
    EXPECT_EQ(fields[2], "10");
    const QJsonObject root = StrictJson(RunExportTool("--report --format json " + file.Path()).out);
    EXPECT_EQ(root.value("tasks").toArray().at(0).toObject().value("name").toString().toStdString(), name);
}

TEST(ReportNames, TheTextReportEscapesControlBytes)
{
    const ReportTaskFile file("CPU\n1 x\x1b[31my 10 0 20 0 1\n");
    const ToolRun r = RunExportTool("--report " + file.Path());
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x\\x1b[31my"), std::string::npos) << r.out;
}

TEST(ReportNumbers, SeventeenDigitsReadBackExactly)
{
    const ReportTaskFile file("CPU\n1 a 0.30000000000000004 0 0.1 0 1\n2 b 3.0000000000000004 0 1e-300 0 2\n");
    const QJsonObject root = StrictJson(RunExportTool("--report --format json " + file.Path()).out);
    const QJsonArray tasks = root.value("tasks").toArray();
    EXPECT_EQ(tasks.at(0).toObject().value("period").toDouble(), 0.30000000000000004);
    EXPECT_EQ(tasks.at(0).toObject().value("utilisation").toDouble(), 0.1 / 0.30000000000000004);
    EXPECT_EQ(tasks.at(1).toObject().value("period").toDouble(), 3.0000000000000004);
    EXPECT_EQ(tasks.at(1).toObject().value("computation").toDouble(), 1e-300);
}

TEST(ReportOverflow, ABusyPeriodPastTheLargestNumberIsUnknownInEveryFormat)
{
    const ReportTaskFile file("CPU\n1 a 1.7e308 0 8.4e307 0 1\n2 b 1.6e308 0 7.9e307 0 2\n");
    const ToolRun csv = RunExportTool("--report --format csv " + file.Path());
    EXPECT_NE(csv.out.find(",unknown,unknown,overflow\n"), std::string::npos) << csv.out;
    const ToolRun text = RunExportTool("--report " + file.Path());
    EXPECT_EQ(text.out.find("inf"), std::string::npos) << text.out;
    const QJsonObject b = StrictJson(RunExportTool("--report --format json " + file.Path()).out)
                              .value("tasks")
                              .toArray()
                              .at(1)
                              .toObject();
    EXPECT_EQ(b.value("wcrt"), QJsonValue("unknown"));
    EXPECT_EQ(b.value("unknown_cause"), QJsonValue("overflow"));
}

struct SentenceCase {
    const char* name;
    std::string file;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::string options = "";
};

class SummarySentences : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(SummarySentences, AreSaidOnlyWhereTheyAreTrue)
{
    const SentenceCase& c = GetParam();
    const ReportTaskFile file(c.file);
    const ToolRun r = RunExportTool("--report " + c.options + " " + file.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    for (const std::string& line : c.present)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    for (const std::string& line : c.absent)
        EXPECT_EQ(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

const char* const RM_SCHEDULABLE = "schedulable under rate-monotonic priorities";

INSTANTIATE_TEST_SUITE_P(
    Sets, SummarySentences,
    ::testing::Values(
        // U equals the bound of one task, 1: the bound holds with equality.
        SentenceCase{"LiuLaylandAtTheBound",
                     "CPU\n1 A 10 0 10 0 1\n",
                     {"Liu-Layland bound n(2^(1/n) - 1) for n = 1: 1: " + std::string(RM_SCHEDULABLE),
                      "Response-time analysis: every task meets its deadline\n"},
                     {"does not apply"}},
        // A deadline below the period: the bounds say nothing, and the task misses.
        SentenceCase{"ShortDeadline",
                     "CPU\n1 A 10 1 2 0 1\n",
                     {"Liu-Layland bound n(2^(1/n) - 1) for n = 1: 1: does not apply: a deadline differs from its "
                      "period\n",
                      "Response-time analysis: 1 of 1 task(s) can miss a deadline\n"},
                     {RM_SCHEDULABLE}},
        // Priorities against the periods (by explicit priority, the file's order).
        SentenceCase{"NotRateMonotonic",
                     "CPU\n1 A 20 0 1 0 2\n2 B 10 0 1 0 1\n",
                     {"does not apply: the priorities are not in rate-monotonic order"},
                     {RM_SCHEDULABLE},
                     "--policy 0"},
        // A negative period takes no part; a negative computation counts as 1e-6.
        SentenceCase{"NegativeValues",
                     "CPU\n1 A -10 0 2 0 1\n2 B 10 0 -2 0 2\n",
                     {"Total utilisation: 1e-07\n", "does not apply: a task takes no part in the schedule"},
                     {RM_SCHEDULABLE, "Total utilisation: -"}},
        // The low task's worst case is about 5e7 against 1e9: schedulable.
        SentenceCase{"NearlyFullTopTask",
                     "CPU\n1 top 1 0 0.999999999 0 1\n2 low 1000000000 0 0.05 0 0\n",
                     {"Response-time analysis: every task meets its deadline\n"},
                     {"unknown"}},
        // The second task overflows: one known, one unknown, said apart.
        SentenceCase{"OverflowSaidApart",
                     "CPU\n1 a 1.7e308 0 8.4e307 0 1\n2 b 1.6e308 0 7.9e307 0 2\n",
                     {"Response-time analysis: no task is found to miss a deadline, 1 of 2 unknown (1 with a busy "
                      "period longer than the largest number)\n"},
                     {"can miss", "work budget"}}),
    [](const ::testing::TestParamInfo<SentenceCase>& info) { return CaseName(info.index, info.param.name); });

} // namespace
