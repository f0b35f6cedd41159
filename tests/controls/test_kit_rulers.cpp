// The text ruler and the value ruler: tick tables, mapping, painting, tabs and drags.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "controls/RulerLogic.h"

using namespace pixlor::kit;

namespace {

// Text of 5 pixels per character, written as a record instead of pixels.
struct FakeText : KitText {
    struct Out {
        int x, y;
        std::u16string text;
    };
    std::vector<Out> outs;
    int TextWidth(const std::u16string& t) override { return 5 * int(t.size()); }
    int TextHeight(const std::u16string&) override { return 8; }
    void TextOut(Canvas32&, int x, int y, const std::u16string& t) override { outs.push_back({x, y, t}); }
    const Out* Find(const std::u16string& t) const
    {
        for (const Out& o : outs)
            if (o.text == t)
                return &o;
        return nullptr;
    }
};

struct StepCase {
    double zoom;
    int step;
};
const StepCase TickSteps[] = {
    {3, 5000},   {3.01, 1000}, {13, 1000},  {13.5, 500}, {35, 500}, {36, 200},  {70, 200}, {71, 100},
    {100, 100},  {138, 100},   {138.5, 50}, {346, 50},   {347, 20}, {400, 20},  {0, 5000}, {-5, 5000},
};

TEST(KitRulerTicks, TextRulerStepTable)
{
    for (const auto& c : TickSteps)
        EXPECT_EQ(RulerTickStep(c.zoom), c.step) << c.zoom;
}

TEST(KitRulerTicks, ValueRulerBigTickTable)
{
    const StepCase cases[] = {{0.03, 5000}, {0.031, 1000}, {0.13, 1000}, {0.35, 500}, {0.7, 200},
                              {1.38, 100},  {1.39, 50},    {3.46, 50},   {4, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(ValueRulerBigTick(c.zoom), c.step) << c.zoom;
}

TEST(KitTextRuler, ZoomSetterRefusesNonFiniteAndEqual)
{
    HorizontalRulerLogic r;
    EXPECT_FALSE(r.SetZoom(100.0));
    EXPECT_TRUE(r.SetZoom(138.5));
    EXPECT_EQ(r.TickStep, 50);
    EXPECT_FALSE(r.SetZoom(std::nan("")));
    EXPECT_FALSE(r.SetZoom(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(r.Zoom, 138.5);
    EXPECT_EQ(r.TickStep, 50);
}

// A long tick covers rows H-3 up to H-9 (the line leaves out row H-10).
bool LongTickAt(const Canvas32& c, int col)
{
    const int h = c.Height();
    for (int y = h - 9; y <= h - 3; ++y)
        if (c.Pixel(col, y) != clBlack)
            return false;
    return true;
}

TEST(KitTextRuler, DefaultScale)
{
    HorizontalRulerLogic r;
    Canvas32 c(400, 20);
    FakeText t;
    r.Paint(c, t, 0xF0F0F0);
    EXPECT_TRUE(LongTickAt(c, 120));
    EXPECT_TRUE(LongTickAt(c, 220));
    EXPECT_EQ(c.Pixel(70, 16), clBlack);  // half tick at 50
    EXPECT_NE(c.Pixel(70, 13), clBlack);  // only 4 rows long
    EXPECT_EQ(c.Pixel(30, 16), clBlack);  // short tick at 10
    ASSERT_NE(t.Find(u"0"), nullptr);
    EXPECT_EQ(t.Find(u"0")->x, 20 - 2); // centred on pixel 20
    EXPECT_EQ(t.Find(u"-100"), nullptr); // nothing left of logical 0
    ASSERT_NE(t.Find(u"pixels"), nullptr);
    EXPECT_EQ(t.Find(u"pixels")->x, 400 - 30 - 1);
    // Labels start more than ScaleOffset pixels before the caption: 300 at 318 < 348, not 400.
    EXPECT_NE(t.Find(u"300"), nullptr);
    EXPECT_EQ(t.Find(u"400"), nullptr);
    EXPECT_EQ(c.Pixel(100, 18), clGray); // base line from column H - 2
}

TEST(KitTextRuler, ViewPortMovesTheScale)
{
    HorizontalRulerLogic r;
    r.ViewPortX = 50;
    Canvas32 c(300, 20);
    FakeText t;
    r.Paint(c, t, 0xF0F0F0);
    EXPECT_EQ(c.Pixel(20, 16), clBlack); // logical 50 (a half tick) at pixel 20
    EXPECT_TRUE(LongTickAt(c, 70));      // logical 100
    EXPECT_EQ(t.Find(u"0"), nullptr);    // left of the view port
    ASSERT_NE(t.Find(u"100"), nullptr);
    EXPECT_EQ(t.Find(u"100")->x, 70 - 7);
}

TEST(KitTextRuler, HugeRangesPaintOnlyTheVisibleTicks)
{
    HorizontalRulerLogic r;
    r.RulerLeft = INT_MIN;
    r.RulerWidth = INT_MAX;
    r.ViewPortX = INT_MAX - 200;
    r.SetZoom(0.0001); // step 5000: every tick at the same few columns
    Canvas32 c(500, 20);
    FakeText t;
    const auto start = std::chrono::steady_clock::now();
    r.Paint(c, t, 0xF0F0F0);
    r.SetZoom(400);
    r.RulerLeft = INT_MIN;
    r.ViewPortX = INT_MIN;
    r.Paint(c, t, 0xF0F0F0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_LT(t.outs.size(), 200u);
}

TEST(KitTextRuler, EditAreaTabsAndTabMoves)
{
    HorizontalRulerLogic r;
    r.UseEditArea = true;
    Canvas32 c(300, 20);
    FakeText t;
    r.Paint(c, t, 0xF0F0F0);
    // Left tabs at (20 + position, 6): column 45 rows 6..11; the tab at 100 is not drawn.
    EXPECT_EQ(c.Pixel(45, 8), clBlack);
    EXPECT_EQ(c.Pixel(95, 8), clBlack);
    EXPECT_EQ(c.Pixel(121, 8), clWhite); // a tab at 100 would put its second stroke here
    EXPECT_EQ(c.Pixel(50, 10), clWhite);  // the edit area's white field

    // Without a picked tab the three steps do nothing.
    r.StartMoveTab();
    EXPECT_FALSE(r.MoveTab(30));
    r.EndMoveTab();
    EXPECT_EQ(r.Tabs.Get(0)->Position, 25);

    ASSERT_TRUE(r.PickTab(0));
    r.StartMoveTab();
    EXPECT_EQ(r.Tabs.Get(0)->Kind, 10);
    EXPECT_EQ(r.Ghost().Kind, 10);
    EXPECT_TRUE(r.MoveTab(100));  // EditAreaWidth itself
    EXPECT_FALSE(r.MoveTab(101));
    EXPECT_FALSE(r.MoveTab(-1));
    EXPECT_EQ(r.Ghost().Position, 100);
    EXPECT_TRUE(r.MoveTab(60));
    Canvas32 moving(300, 20);
    r.Paint(moving, t, 0xF0F0F0);
    EXPECT_EQ(moving.Pixel(45, 8), clGray); // the moved tab in grey
    EXPECT_EQ(moving.Pixel(80, 8), clGray); // the ghost at 60
    r.EndMoveTab();
    EXPECT_EQ(r.Tabs.Get(0)->Kind, 0);
    EXPECT_EQ(r.Tabs.Get(0)->Position, 60);
    EXPECT_FALSE(r.Moving());
    EXPECT_FALSE(r.PickTab(7));
}

TEST(KitTextRuler, TabList)
{
    TZRRulerTabList l;
    EXPECT_FALSE(l.Clear());
    EXPECT_EQ(l.Get(0), nullptr);
    EXPECT_TRUE(l.Add(2, 40));
    EXPECT_EQ(l.Get(0)->Kind, 2);
    EXPECT_EQ(l.Get(-1), nullptr);
    EXPECT_EQ(l.Get(1), nullptr);
    EXPECT_TRUE(l.Clear());
    EXPECT_EQ(l.Count(), 0);
}

TEST(KitValueRuler, MappingAndLabels)
{
    ValueRulerLogic r;
    Canvas32 c(400, 20);
    FakeText t;
    r.Paint(c, t);
    EXPECT_EQ(r.Column(0), 20);
    EXPECT_EQ(c.Pixel(120, 14), 0x808080u); // long tick at 100 in MarksColor
    ASSERT_NE(t.Find(u"0"), nullptr);
    EXPECT_EQ(t.Find(u"-100"), nullptr); // below EditScreenStart
    EXPECT_NE(t.Find(u"300"), nullptr);   // ends at 327.5 < 349
    EXPECT_EQ(t.Find(u"400"), nullptr);
    r.BigTickValue = 7;
    r.Zoom = 1.39;
    r.Paint(c, t);
    EXPECT_EQ(r.BigTickValue, 50); // replaced at the paint
    r.EditScreenStart = 50;
    EXPECT_EQ(r.Column(50), 20);
    EXPECT_FALSE(r.SetZoom(std::nan("")));
    EXPECT_TRUE(r.SetZoom(4));
}

TEST(KitValueRuler, GradientRowsAndCornerStayInside)
{
    ValueRulerLogic r;
    r.NewColorDrawMode = true;
    r.GradientHeight = 5;
    Canvas32 c(200, 20);
    FakeText t;
    r.Paint(c, t);
    EXPECT_EQ(c.Pixel(100, 0), 0xC0C0C0u);
    EXPECT_EQ(c.Pixel(100, 5), 0x808080u); // rows 5..19 the end colour
    EXPECT_EQ(c.Pixel(100, 12), 0x808080u);
    EXPECT_NE(c.Pixel(100, 4), 0x808080u);
    r.GradientHeight = INT_MAX; // bounded by the control's size
    const auto start = std::chrono::steady_clock::now();
    r.Paint(c, t);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(KitValueRuler, PlainBackground)
{
    ValueRulerLogic r;
    Canvas32 c(100, 20);
    FakeText t;
    r.Paint(c, t);
    EXPECT_EQ(c.Pixel(60, 0), BlendColors(0xC0C0C0, clWhite, 75));
    EXPECT_EQ(c.Pixel(60, 12), 0xC0C0C0u);
    Canvas32 tiny(100, 1);
    r.Paint(tiny, t); // a band of no rows, no division by zero
}

struct DragLog {
    std::vector<std::string> events;
    bool acceptStart = true, acceptDrag = true;
    void Attach(ValueRulerLogic& r)
    {
        r.OnStartDragging = [this](int x, int y, bool& a) {
            EXPECT_FALSE(a);
            events.push_back("start " + std::to_string(x) + "," + std::to_string(y));
            a = acceptStart;
        };
        r.OnDragging = [this](int x, int y, bool& a) {
            events.push_back("drag " + std::to_string(x) + "," + std::to_string(y));
            a = acceptDrag;
        };
        r.OnStopDragging = [this](int x, int y, bool&) {
            events.push_back("stop " + std::to_string(x) + "," + std::to_string(y));
        };
    }
};

TEST(KitValueRuler, DragStates)
{
    {
        ValueRulerLogic r;
        DragLog log;
        log.Attach(r);
        r.MouseDown(true, 10, 5);
        r.MouseUp(10, 5); // press and release: no drag event
        EXPECT_TRUE(log.events.empty());
        r.MouseDown(false, 10, 5);
        r.MouseMove(20, 5); // right button: nothing armed
        EXPECT_TRUE(log.events.empty());
    }
    {
        ValueRulerLogic r;
        DragLog log;
        log.Attach(r);
        r.MouseDown(true, 10, 5);
        EXPECT_TRUE(r.Pressed());
        r.MouseMove(30, 6); // the start gets the press position
        EXPECT_TRUE(r.Dragging());
        r.MouseMove(40, 7);
        r.MouseUp(45, 8);
        EXPECT_FALSE(r.Dragging());
        const std::vector<std::string> expected = {"start 10,5", "drag 40,7", "stop 45,8"};
        EXPECT_EQ(log.events, expected);
    }
    {
        ValueRulerLogic r;
        DragLog log;
        log.Attach(r);
        r.MouseDown(true, 10, 5);
        r.MouseMove(30, 6);
        log.acceptDrag = false;
        r.MouseMove(40, 7); // refused: the drag ends without a stop
        EXPECT_FALSE(r.Dragging());
        EXPECT_FALSE(r.Pressed());
        r.MouseUp(41, 7);
        const std::vector<std::string> expected = {"start 10,5", "drag 40,7"};
        EXPECT_EQ(log.events, expected);
    }
    {
        ValueRulerLogic r;
        DragLog log;
        log.acceptStart = false;
        log.Attach(r);
        r.MouseDown(true, 10, 5);
        r.MouseMove(30, 6);
        EXPECT_FALSE(r.Dragging());
        EXPECT_FALSE(r.Pressed());
    }
    {
        ValueRulerLogic r; // no handlers: the drag starts silently and lasts to the release
        r.MouseDown(true, 1, 1);
        r.MouseMove(2, 2);
        EXPECT_TRUE(r.Dragging());
        r.MouseMove(3, 3);
        EXPECT_TRUE(r.Dragging());
        r.MouseUp(3, 3);
        EXPECT_FALSE(r.Dragging());
    }
}

} // namespace
