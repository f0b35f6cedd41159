// The paint surface and the on-screen text view in a real window.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

#include "ui/FocusPaintBox.h"
#include "machine/Palette.h"
#include "ui/TextViewBox.h"
#include "support/WheelInput.h"

using namespace pixlor;

namespace {

// The tests below read the result as whether the box took the wheel event.
bool Wheel(QWidget* target, int delta) { return test::SendWheel(target, delta); }

class PaintBoxTest : public ::testing::Test {
protected:
    // The line edit is laid out first and is given the focus at the end, so each test starts with
    // the paint box unfocused.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        box = new TFocusPaintBox(&window);
        box->setMinimumSize(100, 80);
        layout->addWidget(other);
        layout->addWidget(box);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        // Activation is awaited so that later setFocus calls give real keyboard focus, as
        // hasFocus() checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }
    QWidget window;
    QLineEdit* other = nullptr;
    TFocusPaintBox* box = nullptr;
};

TEST_F(PaintBoxTest, ClickRunsTheExtraHandlerBeforeTakingTheFocus)
{
    // Records the order of the handlers together with the Focused flag each one sees.
    std::vector<std::pair<std::string, bool>> calls;
    box->OnMouseDownExtra = [&](TFocusPaintBox* s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        calls.emplace_back("extra", s->Focused);
        EXPECT_EQ(b, Qt::RightButton);
        EXPECT_EQ(x, 7);
        EXPECT_EQ(y, 9);
    };
    box->OnMouseDown = [&](TFocusPaintBox* s, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        calls.emplace_back("down", s->Focused);
    };
    ASSERT_FALSE(box->hasFocus());
    ASSERT_FALSE(box->Focused);
    // The test expects (7, 9) to reach the extra handler unchanged, the extra handler to see
    // Focused false, and OnMouseDown to see it true. The focus is therefore taken between the two
    // calls.
    QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, QPoint(7, 9));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(std::string("extra"), false));
    EXPECT_EQ(calls[1], std::make_pair(std::string("down"), true));
    EXPECT_TRUE(box->hasFocus());
}

TEST_F(PaintBoxTest, ArrowsAndTabArriveInTheKeyEvents)
{
    std::vector<int> keys;
    box->OnKeyDown = [&](TFocusPaintBox*, QKeyEvent* e) { keys.push_back(e->key()); };
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    // Arrows and Tab normally serve Qt's focus navigation. Here each is expected to arrive in
    // OnKeyDown, and the box keeps the focus.
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab})
        QTest::keyClick(box, k);
    // QTest presses and releases Shift itself for the modifier, so those key codes are removed
    // before comparing. The tab still arrives as Qt::Key_Tab.
    QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
    std::erase(keys, int(Qt::Key_Shift));
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Tab,
                                      Qt::Key_Tab}));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(box->Focused);
    other->setFocus();
    EXPECT_FALSE(box->Focused);
}

TEST_F(PaintBoxTest, EraseFillsWithColourUnlessIgnored)
{
    box->Color = QColor(10, 20, 30);
    bool painted = false;
    box->OnPaint = [&](TFocusPaintBox*) { painted = true; }; // draws nothing itself
    // Called before Backing() is touched, so that there is an image to fill.
    box->canvas();
    box->Backing().fill(QColor(1, 2, 3));
    // OnPaint draws nothing, so the only thing that could change the pre-filled colour is the
    // erase.
    box->SetIgnoreEraseBackground(true);
    box->repaint();
    EXPECT_TRUE(painted);
    EXPECT_EQ(QColor(box->Backing().pixel(5, 5)), QColor(1, 2, 3));

    painted = false;
    box->SetIgnoreEraseBackground(false);
    box->repaint();
    EXPECT_TRUE(painted);
    EXPECT_EQ(QColor(box->Backing().pixel(5, 5)), QColor(10, 20, 30));
}

// A scrolled picture asks for just the strips that came into view, without a full repaint.
TEST_F(PaintBoxTest, ScrollSendsOnlyTheStripsThatCameIntoView)
{
    int paints = 0;
    box->OnPaint = [&](TFocusPaintBox*) { ++paints; };
    box->repaint();
    paints = 0;
    // The expected counts come from the box's size. Taking w = 100 and h = 80: "right" is a 3 x 80
    // column, which is 240 pixels. "left and down" is a 100 x 2 strip plus a 4 x 78 column without
    // the shared corner, 200 + 312 = 512.
    const int w = box->width(), h = box->height();
    struct Case {
        const char* name;
        int dx, dy;
        long long pixels;
    };
    const Case cases[] = {
        {"right", 3, 0, 3LL * h},
        {"up", 0, -5, 5LL * w},
        {"left and down", -4, 2, 2LL * w + 4LL * (h - 2)},
        {"nowhere", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start with nothing queued; otherwise a full repaint would hide the strip
        // counts.
        EXPECT_FALSE(box->RepaintPending());
        const long long before = box->Updates.Pixels;
        box->ScrollShown(c.dx, c.dy);
        // Lets the queued strip updates run so they are counted in Updates.Pixels.
        QCoreApplication::processEvents();
        EXPECT_EQ(box->Updates.Pixels - before, c.pixels);
    }
    EXPECT_EQ(paints, 0);
    // A full invalidation, unlike a scroll, is expected to leave a repaint pending.
    box->Invalidate();
    EXPECT_TRUE(box->RepaintPending());
}

// Where the platform cannot take pixels past its window buffer, UpdateRectNow is UpdateRect.
TEST_F(PaintBoxTest, UpdateRectNowOffX11GoesThroughThePaintEvent)
{
    // Paints first, so later paint events can only come from UpdateRectNow.
    box->repaint();
    QRegion painted;
    // Returning false lets every paint event still reach the box. The filter only adds up the
    // regions.
    struct Filter : QObject {
        QRegion* region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } filter;
    filter.region = &painted;
    box->installEventFilter(&filter);
    const long long before = box->Updates.Pixels;
    // 16 x 16 gives the 256 pixels expected below.
    box->UpdateRectNow(QRect(4, 5, 16, 16));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->Updates.Pixels - before, 256);
    EXPECT_EQ(box->DirectRects, 0);
    EXPECT_TRUE(painted.contains(QRect(4, 5, 16, 16)));
    box->removeEventFilter(&filter);
}

TEST_F(PaintBoxTest, WheelArrivesInWholeNotches)
{
    // Deltas add up across events to whole notches of 120. The trace: 120 is one up, -240 is two
    // down, 40 + 40 is not yet a notch, and the third 40 completes the second up.
    int up = 0, down = 0;
    bool handle = true;
    box->OnMouseWheelUp = [&](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& h) {
        ++up;
        h = handle;
    };
    box->OnMouseWheelDown = [&](TFocusPaintBox*, Qt::KeyboardModifiers, QPoint, bool& h) {
        ++down;
        h = handle;
    };
    Wheel(box, 120);
    Wheel(box, -240);
    Wheel(box, 40);
    Wheel(box, 40);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 2);
    Wheel(box, 40);
    EXPECT_EQ(up, 2);

    // Unhandled notches are left for the parent.
    handle = false;
    // A handler that leaves `h` false makes the event unhandled, and no handler at all does the
    // same.
    EXPECT_FALSE(Wheel(box, 120));
    handle = true;
    EXPECT_TRUE(Wheel(box, 120));
    box->OnMouseWheelUp = nullptr;
    EXPECT_FALSE(Wheel(box, 120));
}

// A text view in a shown window of its own.
class TextViewBoxTest : public ::testing::Test {
protected:
    void Show(TextViewBox& view, QSize size)
    {
        ApplyPalette(m, PresetPaletteDefault, 0x000000, 0xC0C0C0);
        parent.resize(size);
        // The view is attached through SetParent. The view itself is not a widget, and its paint
        // box is sized to the parent.
        view.SetParent(&parent);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }
    MachineState m;
    QWidget parent;
};

TEST_F(TextViewBoxTest, ClicksReportTheCellAndWheelsReachTheCallbacks)
{
    TextViewBox view(m, 40, 10, 2);
    Show(view, QSize(320, 200));
    EXPECT_EQ(view.PaintBox()->size(), parent.size()); // fills its parent

    // Set before the click, so the reported row is expected to count the scroll in.
    view.ScrollY = 16;
    int column = -1, row = -1;
    TextViewBox* sender = nullptr;
    view.OnMouseDown = [&](TextViewBox* v, Qt::MouseButton, Qt::KeyboardModifiers, int, int, int c, int r) {
        sender = v;
        column = c;
        row = r;
    };
    QTest::mouseClick(view.PaintBox(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(sender, &view);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);

    int downs = 0, ups = 0;
    view.OnWheelDown = [&](TextViewBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        ++downs;
        handled = true;
    };
    view.OnWheelUp = [&](TextViewBox*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        ++ups;
        handled = true;
    };
    // One notch down and two up give the counts below.
    Wheel(view.PaintBox(), -120);
    Wheel(view.PaintBox(), 120);
    Wheel(view.PaintBox(), 120);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 2);
}

TEST_F(TextViewBoxTest, SetColorsPaintsInTheNewColours)
{
    TextViewBox view(m, 8, 2, 1);
    Show(view, QSize(64, 16));
    view.SetColors(1, 17); // spaces: all background
    // Read straight after SetColors with no event processing, so a shown view is expected to
    // repaint synchronously.
    EXPECT_EQ(view.PaintBox()->Backing().pixel(3, 3), ColorRefToPixel(m.PaletteColor[17]));
    view.SetColors(1, 18); // out of range: kept
    EXPECT_EQ(view.Background(), 17);
    view.SetColors(1, 2);
    EXPECT_EQ(view.PaintBox()->Backing().pixel(3, 3), ColorRefToPixel(m.PaletteColor[2]));
}

TEST_F(TextViewBoxTest, AHiddenViewDrawsNothingUntilItIsShown)
{
    TextViewBox view(m, 8, 2, 1);
    ApplyPalette(m, PresetPaletteDefault, 0x000000, 0xC0C0C0);
    parent.resize(64, 16);
    view.SetParent(&parent);
    view.SetColors(1, 2); // paints: a hidden surface keeps no picture yet
    // While hidden, painting leaves no backing image at all.
    EXPECT_TRUE(view.PaintBox()->Backing().isNull());
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Lets the paint queued by showing run, so the first picture shows the colours set while
    // hidden.
    QApplication::processEvents();
    ASSERT_FALSE(view.PaintBox()->Backing().isNull());
    EXPECT_EQ(view.PaintBox()->Backing().pixel(3, 3), ColorRefToPixel(m.PaletteColor[2]));

    // Hidden again, a change shows at the next showing, not the old picture.
    parent.hide();
    view.SetColors(1, 5);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QApplication::processEvents();
    EXPECT_EQ(view.PaintBox()->Backing().pixel(3, 3), ColorRefToPixel(m.PaletteColor[5]));
}

// The parent is destroyed first. PaintBox() must then report nullptr rather than a dangling
// widget, and Paint() must find nothing to draw on.
TEST(TextViewBoxLifetime, OutlivesAParentThatGoesFirst)
{
    MachineState m;
    TextViewBox view(m, 4, 1, 1);
    {
        QWidget parent;
        view.SetParent(&parent);
    }
    EXPECT_EQ(view.PaintBox(), nullptr);
    view.Paint(); // nothing to draw on, and no crash
}

} // namespace
