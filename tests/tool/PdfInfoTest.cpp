// The PDF's document information as pdfinfo reads it: the task file's name
// as the title, the processor label as the subject, Chronalis and its
// version as the creator; and the page still renders after the update that
// adds them.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

struct PdfInfoCase {
    const char* name;
    const char* fileName;
    const char* label; // as written in the file, UTF-8
};

class PdfInfo : public ::testing::TestWithParam<PdfInfoCase> {};

// The value of one field of pdfinfo's output.
std::string PdfInfoField(const std::string& info, const std::string& field)
{
    const std::string key = "\n" + field + ":";
    const size_t at = ("\n" + info).find(key);
    if (at == std::string::npos)
        return "(none)";
    size_t start = at + key.size() - 1;
    while (start < info.size() && info[start] == ' ')
        ++start;
    return info.substr(start, info.find('\n', start) - start);
}

TEST_P(PdfInfo, TitleSubjectAndCreatorAreSet)
{
    const PdfInfoCase& c = GetParam();
    QTemporaryDir dir;
    const std::string taskFile = dir.filePath(QString::fromUtf8(c.fileName)).toStdString();
    {
        QFile file(QString::fromStdString(taskFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(std::string(c.label).append("\n1 A 5 0 1 0 2\n2 B 10 0 3 0 1\n").c_str());
    }
    const std::string pdf = dir.filePath(QStringLiteral("chart.pdf")).toStdString();
    const ToolRun run = RunExportTool("--pdf " + ShellQuote(pdf) + " " + ShellQuote(taskFile));
    ASSERT_EQ(run.status, 0) << run.err;

    const ToolRun info = RunCommand("pdfinfo " + ShellQuote(pdf));
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(PdfInfoField(info.out, "Title"), c.fileName);
    EXPECT_EQ(PdfInfoField(info.out, "Subject"), c.label);
    EXPECT_EQ(PdfInfoField(info.out, "Creator"), std::string("Chronalis ") + CHRONALIS_VERSION);
    EXPECT_EQ(PdfInfoField(info.out, "Pages"), "1");
    EXPECT_EQ(info.err, "") << "pdfinfo found nothing to complain of";

    // The page renders whole: the update left the file's own objects alone.
    const ToolRun render = RunCommand("pdftoppm -r 10 -png " + ShellQuote(pdf) + " "
                                      + ShellQuote(dir.filePath(QStringLiteral("page")).toStdString()));
    EXPECT_EQ(render.status, 0) << render.err;
    EXPECT_EQ(render.err, "");
}

const PdfInfoCase kPdfInfoCases[] = {
    {"Plain", "taskinfo.txt", "CPU0"},
    {"Utf8Label", "r\xc3\xa9seau.txt", "Unit\xc3\xa9-2"},
};

INSTANTIATE_TEST_SUITE_P(Files, PdfInfo, ::testing::ValuesIn(kPdfInfoCases),
                         [](const ::testing::TestParamInfo<PdfInfoCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
