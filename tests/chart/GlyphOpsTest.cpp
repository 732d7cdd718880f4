// A row's list of drawings keeps, of identical drawings at one chart x, only
// the last, in the order of their last times: the order in which they decide
// the pixels they share with the drawings between them.
#include "chart/GlyphOps.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

GlyphOp OpAt(int x, int from, uint8_t kind, uint8_t part, int low = 0)
{
    return GlyphOp{x, from, low, kind, part};
}

void PrintOps(const std::vector<GlyphOp>& ops, std::ostream* os)
{
    for (const GlyphOp& op : ops)
        *os << "(" << op.x << " " << op.from << " " << op.low << " " << int(op.kind) << " " << int(op.part) << ")";
}

struct GlyphOpsCase {
    const char* name;
    std::vector<GlyphOp> added;
    std::vector<GlyphOp> kept; // compared with low included
};

void PrintTo(const GlyphOpsCase& c, std::ostream* os)
{
    *os << c.name;
}

class GlyphOpsAdd : public ::testing::TestWithParam<GlyphOpsCase> {};

TEST_P(GlyphOpsAdd, KeepsTheLastOfIdenticalOpsAtOneX)
{
    GlyphOpList list;
    for (const GlyphOp& op : GetParam().added)
        list.Add(op);
    const std::vector<GlyphOp>& ops = list.Ops();
    bool same = ops.size() == GetParam().kept.size();
    for (size_t k = 0; same && k < ops.size(); ++k)
        same = ops[k] == GetParam().kept[k] && ops[k].low == GetParam().kept[k].low;
    std::ostringstream got;
    PrintOps(ops, &got);
    EXPECT_TRUE(same) << "kept " << got.str();
    EXPECT_EQ(list.Size(), GetParam().kept.size());
}

// Ops of a job at one x, as the walk makes them: a release marker, a wait,
// a bar and a completion marker; then the next job at the same x.
const GlyphOp kMarker = OpAt(10, 10, 1, GlyphOp::MARKER_BASE, 8);
const GlyphOp kWait = OpAt(10, 10, 2, GlyphOp::WAIT, 8);
const GlyphOp kBar = OpAt(10, 10, 3, GlyphOp::BAR, 8);
const GlyphOp kTop = OpAt(10, 10, 3, GlyphOp::MARKER_TOP, 8);

GlyphOp WithLow(GlyphOp op, int low)
{
    op.low = low;
    return op;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GlyphOpsAdd,
    ::testing::Values(
        GlyphOpsCase{"DistinctOpsStayInOrder", {kMarker, kWait, kBar, kTop}, {kMarker, kWait, kBar, kTop}},
        GlyphOpsCase{"ARepeatedJobKeepsOneOfEach",
                     {kMarker, kWait, kBar, kTop, kMarker, kWait, kBar, kTop},
                     {kMarker, kWait, kBar, kTop}},
        // The first marker is drawn over by the wait and the bar; its last
        // time comes after them and decides those pixels.
        GlyphOpsCase{"AnOpRepeatedAfterOthersMovesBehindThem",
                     {kMarker, kWait, kBar, kMarker, kTop},
                     {kWait, kBar, kMarker, kTop}},
        GlyphOpsCase{
            "TheFirstOfARunMovesToItsEnd", {kMarker, kWait, kBar, kTop, kMarker}, {kWait, kBar, kTop, kMarker}},
        GlyphOpsCase{"TheLastOfARunStaysThere", {kMarker, kWait, kBar, kTop, kTop}, {kMarker, kWait, kBar, kTop}},
        GlyphOpsCase{
            "TheKeptOpTakesTheLastLow", {kMarker, kWait, WithLow(kMarker, 9)}, {kWait, WithLow(kMarker, 9)}},
        // A bar from another start, another kind or another part is
        // another drawing.
        GlyphOpsCase{
            "OpsThatDifferInFromKindOrPartAreKept",
            {kBar, OpAt(10, 7, 3, GlyphOp::BAR), OpAt(10, 10, 4, GlyphOp::BAR), OpAt(10, 10, 3, GlyphOp::WAIT),
             kBar},
            {OpAt(10, 7, 3, GlyphOp::BAR), OpAt(10, 10, 4, GlyphOp::BAR), OpAt(10, 10, 3, GlyphOp::WAIT), kBar}},
        // Identical ops at another x in between belong to another run: the
        // earlier one is not looked at again.
        GlyphOpsCase{"IdenticalOpsInDifferentRunsAreBothKept",
                     {kMarker, OpAt(11, 10, 1, GlyphOp::MARKER_BASE), kMarker},
                     {kMarker, OpAt(11, 10, 1, GlyphOp::MARKER_BASE), kMarker}},
        GlyphOpsCase{"RunsAtSuccessiveXEachKeepTheirLast",
                     {kMarker, kBar, kMarker, OpAt(12, 10, 3, GlyphOp::BAR), OpAt(12, 12, 1, GlyphOp::MARKER_BASE),
                      OpAt(12, 10, 3, GlyphOp::BAR)},
                     {kBar, kMarker, OpAt(12, 12, 1, GlyphOp::MARKER_BASE), OpAt(12, 10, 3, GlyphOp::BAR)}}),
    [](const ::testing::TestParamInfo<GlyphOpsCase>& info) { return CaseName(info.index, info.param.name); });

TEST(GlyphOpsList, ClearStartsAnEmptyListWhoseFirstRunIsNew)
{
    GlyphOpList list;
    list.Add(kMarker);
    list.Add(kBar);
    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    list.Add(kBar);
    list.Add(kMarker);
    list.Add(kBar);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_TRUE(list.Ops()[0] == kMarker);
    EXPECT_TRUE(list.Ops()[1] == kBar);
}

} // namespace
