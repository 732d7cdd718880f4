// chronalis-export --report --margins: slack, computation and period margins
// and the critical scaling factor, in each format; without the option the
// report stays as it was.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using MarginsFile = TaskFileFixture;

// The worked example of a deadline beyond the period: B's worst case is its
// deadline, so its slack is 0 and the set has no room to scale.
const char* const kWorkedExample = "CPU\n1 A 70 0 26 0 2\n2 B 100 118 62 0 1\n";

std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

} // namespace

TEST_F(MarginsFile, CsvGainsTheColumnsOnlyWithTheOption)
{
    Write(kWorkedExample);
    const ToolRun plain = RunExportTool("--report --format csv " + m_path);
    EXPECT_EQ(plain.out.find("slack"), std::string::npos);
    const ToolRun r = RunExportTool("--report --margins --format csv " + m_path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::stringstream lines(r.out);
    std::string header, a, b;
    std::getline(lines, header);
    std::getline(lines, a);
    std::getline(lines, b);
    const std::string added = ",slack,c_margin,t_margin,critical_scaling,breakdown_utilisation";
    ASSERT_GT(header.size(), added.size());
    EXPECT_EQ(header.substr(header.size() - added.size()), added);
    const std::vector<std::string> fa = CsvFields(a);
    const std::vector<std::string> fb = CsvFields(b);
    ASSERT_EQ(fa.size(), 20u) << a;
    ASSERT_EQ(fb.size(), 20u) << b;
    EXPECT_EQ(fa[15], "44");
    EXPECT_EQ(fb[15], "0");
    EXPECT_NEAR(std::strtod(fb[16].c_str(), nullptr), 62, 1e-4);
    EXPECT_NEAR(std::strtod(fb[18].c_str(), nullptr), 1, 1e-6);
    EXPECT_NEAR(std::strtod(fb[19].c_str(), nullptr), 26.0 / 70 + 0.62, 1e-6);
}

TEST_F(MarginsFile, JsonAndTextCarryTheSameFigures)
{
    Write(kWorkedExample);
    const ToolRun json = RunExportTool("--report --margins --format json " + m_path);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out;
    const QJsonObject root = doc.object();
    EXPECT_NEAR(root.value(QStringLiteral("critical_scaling")).toDouble(), 1, 1e-6);
    const QJsonObject b = root.value(QStringLiteral("tasks")).toArray().at(1).toObject();
    EXPECT_EQ(b.value(QStringLiteral("slack")).toDouble(), 0);
    EXPECT_NEAR(b.value(QStringLiteral("c_margin")).toDouble(), 62, 1e-4);

    const ToolRun text = RunExportTool("--report --margins " + m_path);
    EXPECT_NE(text.out.find("\nMargins (each keeps every task schedulable, the others unchanged):\n"
                            "rank  name  slack  C margin  T margin\n"
                            "   0  A        44        26      69.4\n"
                            "   1  B         0        62       100\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Critical scaling factor of the computation times: 1 (breakdown utilisation 0.991429)"),
              std::string::npos);
}

TEST_F(MarginsFile, AnOverloadedSetHasNoneAndTheOptionNeedsTheReport)
{
    Write("CPU\n1 A 4 0 2 0 2\n2 B 6 0 4 0 1\n");
    const ToolRun r = RunExportTool("--report --margins --format csv " + m_path);
    ASSERT_EQ(r.status, 0);
    // B's busy period never ends: its slack is -inf. B meets its deadline
    // again with a computation time of 2 (w = 2 + 2 + 2... = 4), and the set
    // with all times scaled by 0.75 (B's window 3 + 2 * 1.5 = 6); no shorter
    // period of either task helps.
    EXPECT_NE(r.out.find("\n1,B,6,6,4,1,0.66666666666666663,2,2,1,6,8,inf,no,,-inf,2.00000"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(",none,0.7500012"), std::string::npos) << r.out;
    const ToolRun alone = RunExportTool("--margins " + m_path);
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("--margins needs --report"), std::string::npos);
}

TEST_F(MarginsFile, PastFiveHundredTasksTheReportSaysSoAndLeavesThemOut)
{
    std::string text = "CPU\n";
    for (int i = 0; i < 501; ++i)
        text += std::to_string(i) + " t" + std::to_string(i) + " " + std::to_string(1000 + i) + " 0 0.1 0 0\n";
    Write(text);
    const ToolRun r = RunExportTool("--report --margins --format csv " + m_path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("margins are computed for at most 500 tasks"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("slack"), std::string::npos);
}
