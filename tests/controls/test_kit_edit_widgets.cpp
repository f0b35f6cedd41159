// The kit's edit widgets: the filtered edit and its paste routes, the edit track bar, the
// rulers' repaint rule, the spin button and the spin edit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QWheelEvent>
#include <climits>
#include <limits>
#include <memory>
#include <vector>

#include "controls/KitQt.h"
#include "controls/ZREditTrackbar.h"
#include "controls/ZREditWrap.h"
#include "controls/ZRHorizontalRuler.h"
#include "controls/ZRHorizontalRuler2.h"
#include "controls/ZRSpinEdit.h"
#include "support/MouseInput.h"

using namespace pixlor::kit;
using pixlor::test::SendMouse;

namespace {

void Wheel(QWidget* w, int delta)
{
    // A vertical angle delta of 120 is one wheel notch; the event goes out at the local point (5,
    // 5) and its mapped global point.
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers at once, so the value can be checked on the next line.
    QApplication::sendEvent(w, &e);
}

// Installs injected time, counted beeps, a clipboard and a menu that picks its paste entry.
struct KitHooksFixture : ::testing::Test {
    ManualClock clock;
    int beeps = 0;
    QString clipboard, selection;
    int menus = 0;
    void SetUp() override
    {
        // Timers the kit makes through its hooks run on the manual clock, so auto-repeat and
        // balloon countdowns move only when a test advances it.
        Hooks().MakeTimer = clock.Factory();
        Hooks().Beep = [this] { ++beeps; };
        // true asks for the selection that a middle click pastes, false for the clipboard.
        Hooks().ClipboardText = [this](bool sel) { return sel ? selection : clipboard; };
        // The menu is never shown; the hook triggers its paste entry, if there is one, so a
        // context-menu paste runs with no one choosing it.
        Hooks().PopupMenu = [this](QMenu* m, QPoint) {
            ++menus;
            if (QAction* paste = FindPasteAction(m))
                paste->trigger();
        };
    }
    // The hooks are global and their lambdas point into this fixture, so they are reset before the
    // fixture is destroyed and cannot reach a later test.
    void TearDown() override { Hooks() = KitHooks{}; }
    void SetClipboard(const QString& t)
    {
        clipboard = t;
        QGuiApplication::clipboard()->setText(t); // the menu enables its paste entry from this
    }
};

using KitEditWrap = KitHooksFixture;

TEST_F(KitEditWrap, TypingTable)
{
    struct Case {
        const char* name;
        bool reverse;
        QString silent;
        QString typed;
        QString text;
        bool balloon;
    } cases[] = {
        {"digits and minus", false, "", "1-2", "1-2", false},
        {"a letter is dropped with the balloon", false, "", "1a2", "12", true},
        {"a silent letter is dropped quietly", false, "a", "1a", "1", false},
        {"reversed: letters in, digits out", true, "", "a1b", "ab", true},
    };
    for (const auto& c : cases) {
        QWidget parent;
        // Owned by the stack parent, so each row of the table starts with a fresh edit and
        // balloon.
        auto* e = new TZREditWrap(&parent);
        e->SetReverseAcceptBehaviour(c.reverse);
        e->SetSilentIgnoreString(c.silent);
        int keyPresses = 0;
        e->OnKeyPress = [&](TZREditWrap*, QChar) { ++keyPresses; };
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.text) << c.name;
        EXPECT_EQ(e->Balloon().WindowExists(), c.balloon) << c.name;
        // One OnKeyPress for each character that got into the text.
        EXPECT_EQ(keyPresses, int(c.text.size())) << c.name << ": refused keys fire no OnKeyPress";
    }
}

// The balloon's corner is at the middle of the edit box; beside the screen's right or bottom
// edge the balloon turns to the left of that point or above it, and stays whole on the screen.
TEST_F(KitEditWrap, TheBalloonPointsAtTheEditAndStaysOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint at;  // the window's place, from the area's top-left or (negative) its bottom-right
        bool left;  // the balloon lies to the left of the edit's middle
        bool above; // and above it
    } cases[] = {
        {"in the middle", {200, 200}, false, false},
        {"at the right edge", {-70, 200}, true, false},
        {"at the bottom", {200, -30}, false, true},
        {"in the bottom-right corner", {-70, -30}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative offset counts back from one past the area's last pixel, so -70 sets the
        // 70-wide window flush against the right edge and -30 the 30-high window against the
        // bottom.
        const QPoint origin(c.at.x() < 0 ? area.right() + 1 + c.at.x() : area.left() + c.at.x(),
                            c.at.y() < 0 ? area.bottom() + 1 + c.at.y() : area.top() + c.at.y());
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(QRect(origin, QSize(70, 30)));
        auto* e = new TZREditWrap(&window);
        e->move(5, 5);
        // The edit's middle, used below, is (60 / 2, 21 / 2) = (30, 10) with whole-number halves.
        ASSERT_EQ(e->size(), QSize(60, 21));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(e, 'x');
        ASSERT_NE(e->BalloonWindow(), nullptr);
        ASSERT_TRUE(e->BalloonWindow()->isVisible());
        const QRect balloon = e->BalloonWindow()->frameGeometry();
        const QPoint middle = origin + QPoint(5 + 30, 5 + 10); // the edit's middle on the screen
        const QPoint corner(c.left ? middle.x() - balloon.width() : middle.x(),
                            c.above ? middle.y() - balloon.height() : middle.y());
        EXPECT_EQ(balloon.topLeft(), corner) << balloon.x() << "," << balloon.y() << " for " << corner.x() << ","
                                             << corner.y();
        EXPECT_TRUE(area.contains(balloon)) << balloon.x() << "," << balloon.y() << " " << balloon.width() << "x"
                                            << balloon.height();
    }
}

TEST_F(KitEditWrap, BalloonTextsAndTiming)
{
    QWidget parent;
    auto* e = new TZREditWrap(&parent);
    EXPECT_EQ(e->BalloonTitle, "Unacceptable Character");
    // The balloon tells of a refusal: "not allowed", never "now allowed".
    EXPECT_EQ(e->BalloonSubTitle, "You are not allowed to enter that character here.");
    QTest::keyClick(e, 'x');
    ASSERT_NE(e->BalloonWindow(), nullptr);
    QStringList shown;
    for (const QLabel* label : e->BalloonWindow()->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("You are not allowed to enter that character here.")) << shown.join('|').toStdString();
    // The title is shown in bold through rich text, the subtitle as plain text.
    EXPECT_TRUE(shown.contains("<b>Unacceptable Character</b>")) << shown.join('|').toStdString();
    // Three refusals within 600 ms share one window.
    clock.Advance(300);
    QTest::keyClick(e, 'y');
    clock.Advance(300);
    QTest::keyClick(e, 'z');
    EXPECT_EQ(e->BalloonWindowsMade(), 1);
    ASSERT_NE(e->BalloonWindow(), nullptr);
    EXPECT_TRUE(e->BalloonWindow()->isVisible());
    // 2000 ms after the last refusal the balloon hides; 2000 more and the window is gone, so
    // BalloonWindow returns null.
    clock.Advance(2000);
    EXPECT_FALSE(e->BalloonWindow()->isVisible());
    clock.Advance(2000);
    EXPECT_EQ(e->BalloonWindow(), nullptr);
    // The refusal makes a new window and the accepted '5' hides it without destroying it.
    QTest::keyClick(e, 'q');
    QTest::keyClick(e, '5'); // an accepted key hides it at once
    ASSERT_NE(e->BalloonWindow(), nullptr);
    EXPECT_FALSE(e->BalloonWindow()->isVisible());
    delete e; // the balloon goes with the edit, and no tick comes after
    clock.Advance(5000);
}

TEST_F(KitEditWrap, PasteRoutesTable)
{
    // Every route runs the same all-or-nothing check; a refused paste leaves the edit empty and
    // raises the balloon.
    enum Route { CtrlV, ContextMenu, MiddleClick };
    struct Case {
        const char* name;
        Route route;
        bool reverse;
        QString text;
        QString result;
    } cases[] = {
        {"Ctrl+V digits", CtrlV, false, "12", "12"},
        {"Ctrl+V one letter spoils all", CtrlV, false, "12a", ""},
        {"context menu digits", ContextMenu, false, "34", "34"},
        {"context menu letter", ContextMenu, false, "3x", ""},
        {"middle click digits", MiddleClick, false, "56", "56"},
        {"middle click letter", MiddleClick, false, "5y", ""},
        {"Ctrl+V reversed takes letters", CtrlV, true, "ab", "ab"},
        {"Ctrl+V reversed refuses digits", CtrlV, true, "123", ""},
        {"Ctrl+V a line break", CtrlV, false, "1\n2", ""},
    };
    for (const auto& c : cases) {
        QWidget parent;
        auto* e = new TZREditWrap(&parent);
        e->SetReverseAcceptBehaviour(c.reverse);
        // A middle click pastes the selection, the other two routes the clipboard.
        if (c.route == MiddleClick)
            selection = c.text;
        else
            SetClipboard(c.text);
        switch (c.route) {
        case CtrlV: QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier); break;
        case ContextMenu: {
            QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(e, &ev);
            break;
        }
        case MiddleClick:
            SendMouse(e, QEvent::MouseButtonPress, {5, 5}, Qt::MiddleButton);
            SendMouse(e, QEvent::MouseButtonRelease, {5, 5}, Qt::MiddleButton);
            break;
        }
        EXPECT_EQ(e->text(), c.result) << c.name;
        EXPECT_EQ(e->Balloon().WindowExists(), c.result.isEmpty()) << c.name;
    }
}

using KitEditTrackbar = KitHooksFixture;

TEST_F(KitEditTrackbar, LayoutAndDefaults)
{
    QWidget parent;
    auto* t = new TZREditTrackbar(&parent);
    parent.resize(300, 100);
    parent.show(); // the layout runs once the control has a window and is sized
    // 133 is the 30-wide edit, a 3-pixel gap and a 100-wide bar; the height is 20 while both parts
    // are 18 high.
    EXPECT_EQ(t->size(), QSize(133, 20));
    EXPECT_EQ(t->Edit()->geometry(), QRect(0, 0, 30, 18));
    EXPECT_EQ(t->TrackBar()->geometry(), QRect(33, 0, 100, 18));
    EXPECT_EQ(t->Edit()->text(), "0");
    EXPECT_EQ(t->AutoValueText(), "Auto");
    EXPECT_EQ(t->AutoValue(), -1);
    // Eleven characters are just enough for "-2147483648".
    EXPECT_EQ(t->Edit()->maxLength(), 11);
    t->resize(200, 30);
    QApplication::processEvents();
    // Only the bar grows: 200 - 33 = 167, and the edit keeps 30 x 18.
    EXPECT_EQ(t->TrackBar()->geometry(), QRect(33, 0, 167, 18));
    EXPECT_EQ(t->Edit()->size(), QSize(30, 18));
    QLabel* label = t->CaptionLabel();
    const QColor text = label->palette().color(label->foregroundRole());
    t->SetEnabled(false);
    EXPECT_FALSE(t->Edit()->isEnabled());
    EXPECT_FALSE(t->TrackBar()->IsEnabled());
    EXPECT_EQ(label->palette().color(QPalette::Disabled, label->foregroundRole()), text); // keeps its look
}

TEST_F(KitEditTrackbar, EditAndSliderInStep)
{
    QWidget parent;
    auto* t = new TZREditTrackbar(&parent);
    int changes = 0;
    t->OnChange = [&](TZREditTrackbar*) { ++changes; };
    // 300 is above the default maximum of 255, so the value is clamped and the edit rewritten with
    // "255".
    t->Edit()->setText("300");
    EXPECT_EQ(t->GetValue(), 255);
    EXPECT_EQ(t->Edit()->text(), "255");
    EXPECT_EQ(changes, 2); // the slider's change and the edit's
    // Empty text reads as 0.
    t->Edit()->setText("");
    EXPECT_EQ(t->GetValue(), 0);
    EXPECT_EQ(t->Edit()->text(), "0");
    // The number is beyond int, so it is held at the limit and then clamped to 255.
    t->Edit()->setText("99999999999"); // saturates
    EXPECT_EQ(t->GetValue(), 255);
    // The minimum must come down first, or INT_MIN would be clamped up.
    t->SetMinValue(INT_MIN);
    t->Edit()->setText("-2147483648");
    EXPECT_EQ(t->GetValue(), INT_MIN);
    changes = 0;
    t->SetValue(17);
    EXPECT_EQ(t->Edit()->text(), "17");
    // A value set in code fires OnChange once.
    EXPECT_EQ(changes, 1);
}

TEST_F(KitEditTrackbar, AutoValue)
{
    QWidget parent;
    auto* t = new TZREditTrackbar(&parent);
    // The minimum is lowered to -1 so the default AutoValue of -1 is in range.
    t->SetMinValue(-1);
    t->SetValue(-1);
    EXPECT_EQ(t->Edit()->text(), "-1"); // UseAutoValue still off
    t->SetUseAutoValue(true);
    // With UseAutoValue on, a value equal to AutoValue shows AutoValueText instead of the number.
    EXPECT_EQ(t->Edit()->text(), "Auto"); // the display follows; the value stays
    EXPECT_EQ(t->GetValue(), -1);
    t->SetValue(5);
    EXPECT_EQ(t->Edit()->text(), "5");
    t->Edit()->setText("-1");
    EXPECT_EQ(t->Edit()->text(), "Auto");
    EXPECT_EQ(t->GetValue(), -1);
    t->SetAutoValueText("Off");
    EXPECT_EQ(t->Edit()->text(), "Off");
    EXPECT_EQ(t->GetValue(), -1);
    // -1 no longer matches AutoValue, so it shows as a number again.
    t->SetAutoValue(7);
    EXPECT_EQ(t->Edit()->text(), "-1");
}

TEST(KitRulerWidgets, SettersRepaintOnlyOnChange)
{
    QWidget parent;
    auto* r = new TZRHorizontalRuler(&parent);
    EXPECT_EQ(r->height(), 20);
    EXPECT_EQ(r->PaintCount(), 0); // nothing painted in the constructor
    // Each call sets the value the ruler already holds, so nothing is repainted.
    r->SetZoomValue(100.0);
    r->SetViewportXValue(0);
    r->SetUseEditArea(false);
    EXPECT_EQ(r->PaintCount(), 0);
    r->SetZoomValue(138.5);
    EXPECT_EQ(r->TickStep(), 50);
    EXPECT_EQ(r->PaintCount(), 1);
    // NaN is turned away and the zoom keeps 138.5.
    r->SetZoomValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(r->Zoom(), 138.5);
    EXPECT_EQ(r->PaintCount(), 1);
    r->SetHeightValue(50);
    EXPECT_EQ(r->height(), 20);

    auto* v = new TZRHorizontalRuler2(&parent);
    parent.resize(500, 100);
    parent.show();
    QApplication::processEvents();
    // Counted only after the parent is shown and its first paints have run.
    const int painted = v->PaintCount();
    v->SetZoom(1.0);
    v->SetMinValue(-4000);
    v->setEnabled(false);
    QApplication::processEvents();
    const int afterDisable = v->PaintCount();
    EXPECT_GE(afterDisable, painted);
    v->_SetColor(0x0000FF); // disabled: no repaint of its own
    QApplication::processEvents();
    EXPECT_EQ(v->PaintCount(), afterDisable);
    v->setEnabled(true);
    // A NaN position must not stop the face from being composed.
    v->SetCurrentPos(std::numeric_limits<double>::quiet_NaN());
    v->SetShowCurrentPos(true);
    QApplication::processEvents();
    EXPECT_FALSE(v->ComposeFace().isNull());
}

using KitSpinEditWidget = KitHooksFixture;

// A spin edit of 80 x 20 in a shown parent of 200 x 50.
struct ShownSpinEdit {
    ShownSpinEdit()
    {
        Edit->resize(80, 20);
        parent.resize(200, 50);
        parent.show();
    }
    // parent is declared before Edit, so it already exists when Edit's initializer passes its
    // address; the edit is its child and goes with it.
    QWidget parent;
    TZRSpinEdit* const Edit = new TZRSpinEdit(&parent);
};

// Covers typed digits, refused keys, the exit rewrite, the step keys and the wheel.
TEST_F(KitSpinEditWidget, TypingStepsAndExit)
{
    QWidget parent;
    auto* e = new TZRSpinEdit(&parent);
    EXPECT_EQ(e->text(), "0");
    e->selectAll();
    QTest::keyClicks(e, "150");
    EXPECT_EQ(e->text(), "150");
    EXPECT_EQ(e->Value(), 15);
    QTest::keyClick(e, 'a');
    QTest::keyClick(e, '-'); // not at the start
    EXPECT_EQ(e->text(), "150");
    // Leaving the edit rewrites "150" as "15" and beeps once.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
    EXPECT_EQ(e->text(), "15");
    EXPECT_EQ(beeps, 1);
    // Up steps by 1, 15 to 16, and PageUp by 10, 16 to 26.
    QTest::keyClick(e, Qt::Key_Up);
    EXPECT_EQ(e->Value(), 16);
    QTest::keyClick(e, Qt::Key_PageUp);
    EXPECT_EQ(e->Value(), 26);
    EXPECT_EQ(e->text(), "26");
    Wheel(e, 120);
    // 3 x L / 3 is exactly L in whole numbers, so one notch adds the desktop's wheel scroll lines.
    EXPECT_EQ(e->Value(), 26 + 3 * QApplication::wheelScrollLines() / 3);
    const int before = e->Value();
    Wheel(e->SpinButton(), 120); // the button hands the wheel to the edit
    EXPECT_GT(e->Value(), before);
}

TEST_F(KitSpinEditWidget, SpinButtonSteps)
{
    ShownSpinEdit shown;
    TZRSpinEdit* const e = shown.Edit;
    TZRSpinButton* const b = e->SpinButton();
    QStyleOptionFrame frame;
    frame.initFrom(e);
    const int fw = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e);
    // The button is 16 wide, flush against the right side inside the edit's frame, and as high as
    // the frame leaves.
    EXPECT_EQ(b->geometry(), QRect(80 - fw - 16, fw, 16, 20 - 2 * fw)); // inside the edit's frame
    int ups = 0;
    e->OnUpClick = [&](TZRSpinEdit*) { ++ups; };
    // A press in the upper half steps up at once; 400 ms later auto-repeat steps again, and the
    // release stops it.
    SendMouse(b, QEvent::MouseButtonPress, {8, 2});
    EXPECT_EQ(e->Value(), 1);
    clock.Advance(400);
    EXPECT_EQ(e->Value(), 2);
    SendMouse(b, QEvent::MouseButtonRelease, {8, 2});
    clock.Advance(400);
    EXPECT_EQ(e->Value(), 2);
    // OnUpClick fires for each step, the repeated one included.
    EXPECT_EQ(ups, 2);
    EXPECT_TRUE(e->hasSelectedText());
    e->SetAllowEdit(false);
    EXPECT_TRUE(e->isReadOnly());
    // y = 17 lies in the lower half and steps down; the read-only edit does not block the arrows.
    SendMouse(b, QEvent::MouseButtonPress, {8, 17});
    SendMouse(b, QEvent::MouseButtonRelease, {8, 17});
    EXPECT_EQ(e->Value(), 1); // the arrows still step
    e->SetAutoDisableSpinButtons(true);
    e->SetValue(0);
    // At 0, with AutoDisable on, the down arrow is turned off.
    EXPECT_FALSE(b->DownArrowEnabled());
    e->setEnabled(false);
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(KitSpinEditWidget, ContextMenuEndsADragFirst)
{
    ShownSpinEdit shown;
    TZRSpinEdit* const e = shown.Edit;
    TZRSpinButton* const b = e->SpinButton();
    e->SetValue(10);
    // A press on the band between the arrows starts a drag instead of a step.
    const int band = b->height() / 2; // the band: rows band and band + 1
    SendMouse(b, QEvent::MouseButtonPress, {8, band});
    ASSERT_TRUE(b->Logic().Dragging());
    // Dragging 5 pixels up adds 5: 10 to 15.
    SendMouse(b, QEvent::MouseMove, {8, band - 5});
    EXPECT_EQ(e->Value(), 15);
    bool draggingWhenShown = true;
    // Records whether the drag is still going at the moment the menu would show.
    Hooks().PopupMenu = [&](QMenu*, QPoint) { draggingWhenShown = b->Logic().Dragging(); };
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(e, &ev);
    EXPECT_FALSE(draggingWhenShown);
    EXPECT_FALSE(b->Logic().Dragging());
}

TEST_F(KitSpinEditWidget, KeyDownHookSeesEveryKey)
{
    QWidget parent;
    auto* e = new TZRSpinEdit(&parent);
    std::vector<int> keys;
    e->OnCNKeyDown = [&](TZRSpinEdit*, int& key, pixlor::ShiftState) { keys.push_back(key); };
    QTest::keyClick(e, Qt::Key_Up);
    QTest::keyClick(e, Qt::Key_5);
    QTest::keyClick(e, Qt::Key_Up, Qt::ShiftModifier); // with Shift the edit gets the key, no step
    // Pressing Shift is reported on its own before the shifted Up.
    EXPECT_EQ(keys, (std::vector<int>{0x26, 0x35, 0x10, 0x26})); // virtual keys Up, '5', Shift, Up
    // The shifted Up does not step, so the value comes from the first step and the typed '5'.
    EXPECT_EQ(e->Value(), 15); // "1" from the step, then "5" typed after it
}

} // namespace
