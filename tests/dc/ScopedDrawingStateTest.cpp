// The scoped drawing state: pens, brushes, fonts, the text colour and the
// background mode changed through it come back when its scope ends, and
// nothing else is touched.
#include "platform/ScopedDrawingState.h"
#include "platform/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

// The context holds pointers to these objects, not copies, so they must outlive the time they are
// selected.
struct Objects {
    GdiObject red = PenObject(PS_DOT, 3, RGB(255, 0, 0));
    GdiObject blue = PenObject(PS_SOLID, 0, RGB(0, 0, 255));
    GdiObject green = SolidBrushObject(RGB(0, 255, 0));
    GdiObject font{GdiObject::Font};
    Objects() { font.font.lfHeight = 40; }
};

// The state a context is in, to compare before and after a scope.
struct Snapshot {
    // The three handles are compared by identity: an equal-looking copy of a pen would not pass as
    // the same pen.
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    int bkMode;
    COLORREF textColor;
    explicit Snapshot(const CDC& dc)
        : pen(dc.GetCurrentPen()), brush(dc.GetCurrentBrush()), font(dc.GetCurrentFont()), bkMode(dc.GetBkMode()),
          textColor(dc.GetTextColor())
    {}
    void ExpectSameAs(const CDC& dc) const
    {
        EXPECT_EQ(dc.GetCurrentPen(), pen);
        EXPECT_EQ(dc.GetCurrentBrush(), brush);
        EXPECT_EQ(dc.GetCurrentFont(), font);
        EXPECT_EQ(dc.GetBkMode(), bkMode);
        EXPECT_EQ(dc.GetTextColor(), textColor);
    }
};

TEST(ScopedDrawingState, GivesBackEverythingChangedThroughIt)
{
    CRecordingDC dc;
    Objects o;
    // A colour other than the default, set before the snapshot, so that a scope which merely reset
    // the colour to black would fail.
    dc.SetTextColor(RGB(1, 2, 3));
    const Snapshot before(dc);
    {
        ScopedDrawingState state(dc);
        state.SetBkMode(TRANSPARENT);
        // One Select serves pens, brushes and fonts; the object's own kind settles which of the
        // three selections changes.
        state.Select(&o.red);
        state.Select(&o.green);
        state.Select(&o.font);
        state.SetTextColor(RGB(9, 8, 7));
        EXPECT_EQ(dc.GetCurrentPen(), &o.red);
        EXPECT_EQ(dc.GetCurrentBrush(), &o.green);
        EXPECT_EQ(dc.GetCurrentFont(), &o.font);
        EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(dc.GetTextColor(), RGB(9, 8, 7));
    }
    // This must stand after the closing brace, since the guard's destructor does the giving back.
    before.ExpectSameAs(dc);
}

// Selects the font, and for an empty text leaves before drawing anything.
void DrawLabel(CDC& dc, GdiObject* font, const char* text)
{
    ScopedDrawingState state(dc);
    state.SetBkMode(TRANSPARENT);
    state.Select(font);
    // By now the mode and the font have changed, so this return relies on the destructor to undo
    // both.
    if (!*text)
        return;
    dc.TextOut(0, 0, text, 1);
}

TEST(ScopedDrawingState, GivesBackOnAnEarlyReturnToo)
{
    CRecordingDC dc;
    Objects o;
    const Snapshot before(dc);
    DrawLabel(dc, &o.font, "");
    before.ExpectSameAs(dc);
    // No record shows that the first call took the early return; the second call then covers the
    // path that draws.
    EXPECT_TRUE(dc.m_calls.empty());
    DrawLabel(dc, &o.font, "A");
    before.ExpectSameAs(dc);
    ASSERT_EQ(dc.m_calls.size(), 1u);
}

TEST(ScopedDrawingState, LeavesAloneWhatWasChangedDirectly)
{
    CRecordingDC dc;
    Objects o;
    const HPEN defaultPen = dc.GetCurrentPen();
    const HBRUSH defaultBrush = dc.GetCurrentBrush();
    {
        ScopedDrawingState state(dc);
        // The brush is the only thing changed through the guard, so it is the only one that comes
        // back below.
        state.Select(&o.green);
        dc.SelectObject(&o.red);       // not through the guard: stays
        dc.SetTextColor(RGB(5, 5, 5)); // as the chart's text operations leave it
        dc.SetBkMode(TRANSPARENT);
    }
    EXPECT_EQ(dc.GetCurrentBrush(), defaultBrush);
    EXPECT_EQ(dc.GetCurrentPen(), &o.red);
    EXPECT_EQ(dc.GetTextColor(), RGB(5, 5, 5));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    // The objects are destroyed before the context, being declared after it, so the red pen is
    // deselected by hand or the context would be left pointing at a dead one.
    dc.SelectObject(defaultPen);
}

TEST(ScopedDrawingState, ASecondChangeOfOneKindStillGivesBackTheFirstState)
{
    CRecordingDC dc;
    Objects o;
    const Snapshot before(dc);
    {
        ScopedDrawingState state(dc);
        state.Select(&o.red);
        // The guard must keep the pen it found at the first Select. If this call replaced the
        // saved one, the scope would give back red instead of the default.
        state.Select(&o.blue);
        state.SetBkMode(TRANSPARENT);
        // Ends on the mode the context began with, yet a guard that saved again here would restore
        // TRANSPARENT and fail the check.
        state.SetBkMode(OPAQUE);
        state.SetTextColor(RGB(1, 1, 1));
        state.SetTextColor(RGB(2, 2, 2));
        EXPECT_EQ(dc.GetCurrentPen(), &o.blue);
    }
    before.ExpectSameAs(dc);
}

TEST(ScopedDrawingState, NullAndUnknownSettingsChangeNothing)
{
    CRecordingDC dc;
    const Snapshot before(dc);
    {
        ScopedDrawingState state(dc);
        state.Select(nullptr);
        state.SetBkMode(99); // refused by the context, which reports 0
        // Checked inside the scope, to show that nothing changed, and again after it, to show that
        // the destructor does not restore a null object or the reported 0.
        before.ExpectSameAs(dc);
    }
    before.ExpectSameAs(dc);
}

TEST(ScopedDrawingState, NestedScopesUnwindInTurn)
{
    CRecordingDC dc;
    Objects o;
    const HPEN defaultPen = dc.GetCurrentPen();
    {
        ScopedDrawingState outer(dc);
        outer.Select(&o.red);
        {
            ScopedDrawingState inner(dc);
            inner.Select(&o.blue);
            inner.Select(&o.font);
            EXPECT_EQ(dc.GetCurrentPen(), &o.blue);
        }
        // The inner scope gives back the pen it found, which is the outer scope's red, not the
        // context's default.
        EXPECT_EQ(dc.GetCurrentPen(), &o.red);
        // The outer scope never selected a font, so the default is back as soon as the inner one
        // ends.
        EXPECT_EQ(dc.GetCurrentFont(), GetStockObject(SYSTEM_FONT));
    }
    EXPECT_EQ(dc.GetCurrentPen(), defaultPen);
}

TEST(ScopedDrawingState, DrawingCallsSeeTheStateOfTheirScope)
{
    CRecordingDC dc;
    Objects o;
    {
        ScopedDrawingState state(dc);
        state.Select(&o.red);
        state.Select(&o.green);
        state.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 0);
        dc.LineTo(10, 0);
        // The brush is passed explicitly because FillRect ignores the selected one.
        dc.FillRect(CRect(0, 0, 5, 5), dc.GetCurrentBrush());
    }
    dc.MoveTo(0, 0);
    dc.LineTo(0, 10);

    // Two lines and one fill; the MoveTo calls leave no record.
    ASSERT_EQ(dc.m_calls.size(), 3u);
    const DrawCall& inside = dc.m_calls[0];
    EXPECT_EQ(inside.kind, DrawCall::Line);
    EXPECT_EQ(inside.pen.penStyle, PS_DOT);
    EXPECT_EQ(inside.pen.penWidth, 3);
    EXPECT_EQ(inside.pen.color, RGB(255, 0, 0));
    EXPECT_EQ(inside.bkMode, TRANSPARENT);
    EXPECT_EQ(dc.m_calls[1].kind, DrawCall::FillRect);
    EXPECT_EQ(dc.m_calls[1].brush.color, RGB(0, 255, 0));
    // Each record copies the state at the time of its call, so this one has the defaults while the
    // first still shows the red dotted pen.
    const DrawCall& after = dc.m_calls[2];
    EXPECT_EQ(after.pen.penStyle, PS_SOLID);
    EXPECT_EQ(after.pen.color, RGB(0, 0, 0));
    EXPECT_EQ(after.brush.color, RGB(255, 255, 255));
    EXPECT_EQ(after.bkMode, OPAQUE);
}

} // namespace
