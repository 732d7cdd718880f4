// The README's picture of the window is what the build draws now: a change
// to the drawing that leaves it stale fails here, and
// scripts/readme-picture.sh draws it again.
#include "TaskFileFixture.h"
#include "ToolRun.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

using ReadmePicture = TaskFileFixture;

TEST_F(ReadmePicture, IsTheChartOfTheExampleAsDrawnNow)
{
    const std::string drawn = m_dir + "/example.png";
    const ToolRun r = RunExportTool("--png " + drawn + " " + ExampleTaskFile());
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage now(QString::fromStdString(drawn));
    const QImage kept(QString::fromStdString(std::string(CHRONALIS_SOURCE_DIR) + "/docs/chronalis-example.png"));
    std::remove(drawn.c_str());
    ASSERT_FALSE(now.isNull());
    ASSERT_FALSE(kept.isNull()) << "docs/chronalis-example.png is missing";
    EXPECT_EQ(now.convertToFormat(QImage::Format_RGB32), kept.convertToFormat(QImage::Format_RGB32))
        << "the README's picture is stale: run bash scripts/readme-picture.sh";
}
