// chronalis-export --report: the CSV is a public interface, pinned byte for
// byte on the example, whose schedule is worked by hand in the chart tests.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>

TEST(ReportTool, CsvOfTheExample)
{
    const ToolRun r = RunExportTool("--report --format csv " + ExampleTaskFile());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "rank,name,period,deadline,computation,priority,utilisation,jobs,completed,missed,best_response,"
              "worst_response,wcrt,schedulable,unknown_cause\n"
              "0,Sensor,5,5,1,4,0.20000000000000001,5,5,0,1,1,1,yes,\n"
              "1,Control,8,8,2,3,0.25,3,3,0,2,3,3,yes,\n"
              "2,Logger,10,10,3,2,0.29999999999999999,3,3,0,4,7,7,yes,\n"
              "3,Telemetry,20,12,5,1,0.25,2,2,1,10,25,28,no,\n");
}

TEST(ReportTool, PolicyAppliesAsForEvents)
{
    // By explicit priority the file's order is kept (4, 3, 2, 1 is already
    // highest first); by deadline Telemetry (12) stays last.
    for (int policy : {0, 2}) {
        const ToolRun r =
            RunExportTool("--report --format csv --policy " + std::to_string(policy) + " " + ExampleTaskFile());
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("\n3,Telemetry,20,12,5,1,0.25,2,2,1,10,25,28,no,\n"), std::string::npos) << r.out;
    }
}

TEST(ReportTool, TextIsATableWithASummary)
{
    const ToolRun r = RunExportTool("--report " + ExampleTaskFile());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("rank  name       period", 0), 0u) << r.out;
    for (const char* line :
         {"   3  Telemetry      20        12  5     1  0.25     2     2       1    10     25    28  no\n",
          "Total utilisation: 1\n",
          "Liu-Layland bound n(2^(1/n) - 1) for n = 4: 0.756828: not decided by this bound\n",
          "Hyperbolic bound, product of (U_i + 1) = 2.4375 against 2: not decided by this bound\n",
          "Missed deadlines in the chart (horizon 20): 1\n",
          "- Telemetry: the worst response in the chart, 25, is below the analysed worst case 28 (job 0 of the busy "
          "period, released at 0): the chart completes that job at 25, after the horizon 20, without the "
          "higher-priority jobs released after the horizon, so the chart's response of that job is a lower "
          "bound.\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
}

TEST(ReportTool, JsonCarriesTheSameFields)
{
    const ToolRun r = RunExportTool("--report --format json " + ExampleTaskFile());
    EXPECT_EQ(r.status, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << r.out;
    const QJsonObject telemetry = doc.object().value("tasks").toArray().at(3).toObject();
    const QJsonObject expected =
        QJsonDocument::fromJson("{\"rank\": 3, \"name\": \"Telemetry\", \"period\": 20, \"deadline\": 12, "
                                "\"computation\": 5, \"priority\": 1, \"utilisation\": 0.25, \"jobs\": 2, "
                                "\"completed\": 2, \"missed\": 1, \"best_response\": 10, \"worst_response\": 25, "
                                "\"wcrt\": 28, \"schedulable\": \"no\", \"unknown_cause\": null, "
                                "\"busy_period\": 40, \"busy_period_jobs\": 2, "
                                "\"worst_job\": {\"q\": 0, \"release\": 0}}")
            .object();
    EXPECT_EQ(telemetry, expected) << r.out;
    EXPECT_EQ(doc.object().value("missed_deadlines"), QJsonValue(1));
    EXPECT_EQ(doc.object().value("analysis_budget_reached"), QJsonValue(false));
}

TEST(ReportTool, OverloadGivesInfAndEmptyResponsesStayEmpty)
{
    char dir[] = "/tmp/chronalis-report-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/tasks.txt";
    // U = 0.5 + 0.667: B's busy period never ends. B's first job ends at 8,
    // and its second (released at 6) waits for it: 8 + 4 = 12, a response of
    // 6. Z's period 0 gives it no job at all, so it has no responses; it
    // takes no part in the others'.
    std::ofstream(path) << "CPU1\n1 A 4 0 2 0 3\n2 B 6 0 4 0 2\n3 Z 0 0 1 0 1\n";
    const ToolRun r = RunExportTool("--report --format csv --policy 0 " + path);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n0,A,4,4,2,3,0.5,2,2,0,2,2,2,yes,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1,B,6,6,4,2,0.66666666666666663,2,2,1,6,8,inf,no,\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2,Z,0,0,1,1,inf,0,0,0,,,inf,no,\n"), std::string::npos) << r.out;
    const ToolRun json = RunExportTool("--report --format json --policy 0 " + path);
    const QJsonObject z = QJsonDocument::fromJson(QByteArray::fromStdString(json.out))
                              .object()
                              .value("tasks")
                              .toArray()
                              .at(2)
                              .toObject();
    EXPECT_EQ(z.value("best_response"), QJsonValue(QJsonValue::Null)) << json.out;
    EXPECT_EQ(z.value("worst_response"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(z.value("wcrt"), QJsonValue("inf"));
    std::remove(path.c_str());
    rmdir(dir);
}

TEST(ReportTool, BadFormatIsRefused)
{
    const ToolRun r = RunExportTool("--report --format xml " + ExampleTaskFile());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--format needs text, csv or json"), std::string::npos);
}

TEST(ReportTool, HelpListsTheReport)
{
    const ToolRun r = RunExportTool("--help");
    EXPECT_NE(r.out.find("--report"), std::string::npos);
    EXPECT_NE(r.out.find("--format F"), std::string::npos);
}

TEST(SnapshotTool, ZoomedSnapshotCentredInTelemetrysPreemption)
{
    char dir[] = "/tmp/chronalis-snap-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/snap.png";
    const std::string pdf = std::string(dir) + "/snap.pdf";
    const ToolRun r = RunExportTool("--png " + png + " --pdf " + pdf + " --zoom 600000 --at 11 --task Telemetry "
                                    + ExampleTaskFile());
    EXPECT_EQ(r.status, 0) << r.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 0));
    EXPECT_EQ(ReadWholeFile(pdf).substr(0, 5), "%PDF-");
    std::remove(png.c_str());
    std::remove(pdf.c_str());

    const ToolRun sized =
        RunExportTool("--png " + png + " --zoom 2000 --at 7.5 --task Telemetry --size 300x200 " + ExampleTaskFile());
    EXPECT_EQ(sized.status, 0) << sized.err;
    const QImage small(QString::fromStdString(png));
    ASSERT_FALSE(small.isNull());
    EXPECT_LE(small.width(), 300);
    EXPECT_GE(small.width(), 280); // the window's scroll bar, if any, is not part of the picture
    EXPECT_EQ(small.pixel(small.width() / 2, small.height() / 2), qRgb(0, 0, 255));
    std::remove(png.c_str());
    rmdir(dir);
}

TEST(SnapshotTool, JobsOnlyLeavesOutHigherWorkBetweenATasksJobs)
{
    char dir[] = "/tmp/chronalis-jobs-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/snap.png";
    // The centre pixel of a snapshot at 600 000 per mille, centred on a time
    // in a task's row.
    auto centre = [&](const std::string& options) {
        const ToolRun r = RunExportTool("--png " + png + " --zoom 600000 " + options + " " + ExampleTaskFile());
        EXPECT_EQ(r.status, 0) << options << ": " << r.err;
        const QImage image(QString::fromStdString(png));
        std::remove(png.c_str());
        return image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2);
    };
    const QRgb yellow = qRgb(255, 255, 0);
    // Control's second job completed at 3 and its third is released at 8:
    // Sensor's work at 5-6 is yellow only in the full view.
    EXPECT_EQ(centre("--at 5.5 --task Control"), yellow);
    EXPECT_EQ(centre("--at 5.5 --task Control --jobs-only"), qRgb(255, 255, 255));
    // Telemetry's first job is pending throughout: its stretch stays.
    EXPECT_EQ(centre("--at 11 --task Telemetry --jobs-only"), yellow);
    // So are Logger's stretches within its jobs, and only they.
    EXPECT_EQ(centre("--at 5.5 --task Logger --jobs-only"), yellow);
    EXPECT_EQ(centre("--at 9 --task Logger --jobs-only"), qRgb(255, 255, 255));
    rmdir(dir);
}

TEST(SnapshotTool, JobsOnlyIsListedInTheHelp)
{
    const ToolRun r = RunExportTool("--help");
    EXPECT_NE(r.out.find("--jobs-only   with --zoom"), std::string::npos) << r.out;
}

TEST(SnapshotTool, BadSnapshotOptionsAreRefused)
{
    const std::string example = " " + ExampleTaskFile();
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--png /tmp/x.png --zoom 0", "--zoom needs a whole number from 1 to 1022611"},
        {"--png /tmp/x.png --zoom 1022612", "--zoom needs a whole number from 1 to 1022611"},
        {"--png /tmp/x.png --zoom 2000 --at soon", "--at needs a time"},
        {"--png /tmp/x.png --zoom 2000 --size 10x", "--size needs WxH"},
        {"--png /tmp/x.png --at 3", "--at, --task and --size need --zoom"},
        {"--png /tmp/x.png --jobs-only", "--jobs-only needs --zoom"},
        // Past 32 bits a side once wrapped round to a tiny window.
        {"--png /tmp/x.png --zoom 2000 --size 4294967297x5", "--size needs WxH, each from 1 to 10000"},
        {"--png /tmp/x.png --zoom 2000 --size 10000x10001", "--size needs WxH, each from 1 to 10000"},
        {"--png /tmp/x.png --zoom 2000 --size -5x5", "--size needs WxH, each from 1 to 10000"},
        {"--png /tmp/x.png --zoom 2000 --size 5x5x5", "--size needs WxH, each from 1 to 10000"},
        {"--png /tmp/x.png --zoom 2000 --task ''", "--task needs a task name"},
    };
    for (const auto& c : cases) {
        const ToolRun r = RunExportTool(std::string(c.args) + example);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    const ToolRun unknown =
        RunExportTool("--png /tmp/chronalis-no-such-dir/x.png --zoom 2000 --task Nobody" + example);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no task named 'Nobody'"), std::string::npos);
}

// Each option that takes a value, given last without one, says what it needs.
TEST(SnapshotTool, AnOptionLeftWithoutItsValueIsExplained)
{
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--png /tmp/x.png --zoom", "--zoom needs a whole number from 1 to 1022611"},
        {"--png /tmp/x.png --zoom 2000 --at", "--at needs a time"},
        {"--png /tmp/x.png --zoom 2000 --task", "--task needs a task name"},
        {"--png /tmp/x.png --zoom 2000 --size", "--size needs WxH, each from 1 to 10000"},
        {"--events --format", "--format needs text, csv or json"},
        {"--events --policy", "--policy needs a whole number"},
        {"--events --dpi", "--dpi needs a whole number from 1 to 2400"},
        {"--events --max-events", "--max-events needs a whole number"},
        {"--events --png", "--png needs a file name"},
    };
    for (const auto& c : cases) {
        const ToolRun r = RunExportTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

// The window takes the size given, side by side: its visible chart, the
// image, grows by what the size grows.
TEST(SnapshotTool, TheSizeSetsTheWindowExactly)
{
    char dir[] = "/tmp/chronalis-size-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string png = std::string(dir) + "/view.png";
    auto imageSize = [&](const char* size) {
        const ToolRun r = RunExportTool("--png " + png + " --zoom 2000 --size " + size + " " + ExampleTaskFile());
        EXPECT_EQ(r.status, 0) << size << ": " << r.err;
        const QSize s = QImage(QString::fromStdString(png)).size();
        std::remove(png.c_str());
        return s;
    };
    const QSize small = imageSize("321x123");
    EXPECT_FALSE(small.isEmpty());
    EXPECT_EQ(imageSize("0321x0123"), small);
    EXPECT_EQ(imageSize("421x323"), small + QSize(100, 200));
    rmdir(dir);
}

// A task file's name reaches the reader byte for byte, whatever its
// encoding, and after "--" it may start with "-".
TEST(ExportToolNames, TaskFileNamesKeepTheirBytes)
{
    char dir[] = "/tmp/chronalis-names-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string latin1 = std::string(dir)
        + "/t\xE9"
          "ches.txt";
    const std::string dashed = std::string(dir) + "/-tasks.txt";
    for (const std::string& path : {latin1, dashed}) {
        std::ofstream(path) << "Board7\n";
    }
    const ToolRun byBytes = RunExportTool("--events " + ShellQuote(latin1));
    EXPECT_EQ(byBytes.status, 0) << byBytes.err;
    EXPECT_EQ(byBytes.out, "processor Board7\n");
    const ToolRun afterDashes =
        RunCommand("cd " + ShellQuote(dir) + " && " + CHRONALIS_EXPORT_TOOL + " --events -- -tasks.txt");
    EXPECT_EQ(afterDashes.status, 0) << afterDashes.err;
    EXPECT_EQ(afterDashes.out, "processor Board7\n");
    std::remove(latin1.c_str());
    std::remove(dashed.c_str());
    rmdir(dir);
}
