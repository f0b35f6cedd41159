/*
 * Runs the button's state machine from mouse events. MouseMove sets hot and starts or stops
 * tracking with capture, and LeftDown presses the button or runs its pop-up menu. LeftUp turns a
 * press that ends over the button into a click and a change of down, while SetDown and
 * ButtonPressed keep a group to one button down.
 */
#include "controls/BitmapButtonLogic.h"

namespace pixlor::kit {

void BitmapButtonLogic::MouseMove(int x, int y, int width, int height)
{
    // A point on x = width or y = height still counts as inside.
    const bool outside = x < 0 || x > width || y < 0 || y > height;
    // Leaving while pressed keeps the capture, so the release still arrives here, but it clears
    // hot so that the release does not click.
    if (tracking == 1 && outside) {
        if (pressed == 0) {
            Capture(false);
            tracking = 0;
            hot = 0;
        } else {
            hot = 0;
        }
        Paint();
        return;
    }
    if (outside)
        return; // not tracking: a move outside means nothing
    tracking = 1;
    Capture(true);
    hot = 1;
    Paint();
}

void BitmapButtonLogic::LeftDown(int x, int y, int width, int height)
{
    const bool popup = hooks.HasPopup && hooks.HasPopup();
    if (buttonType == vbbNormal && popup) {
        pressed = 1;
        Paint();
        if (hooks.PopupMenu)
            hooks.PopupMenu();
        pressed = 0;
        Paint();
        return;
    }
    // A toggle that is up releases itself once its menu closes; LeftUp clicks only if hot is still
    // 1.
    if (buttonType == vbbToggle && popup && !down) {
        pressed = 1;
        Paint();
        if (hooks.PopupMenu)
            hooks.PopupMenu();
        LeftUp(x, y, width, height);
        return;
    }
    pressed = 1;
    Paint();
}

void BitmapButtonLogic::LeftUp(int, int, int, int)
{
    if (hot == 1 && pressed == 1) {
        if (buttonType == vbbNormal) {
            if (groupIndex == 0)
                SetDown(false);
        } else {
            SetDown(!down);
        }
        if (hooks.Clicked)
            hooks.Clicked();
    }
    hot = 0;
    pressed = 0;
    Paint();
    tracking = 0;
    Capture(false);
}

void BitmapButtonLogic::SetDown(bool v)
{
    if (v == down)
        return;
    // With allowAllUp false, a button that is down cannot be raised here, only by ButtonPressed
    // from a sibling.
    if (down && !allowAllUp)
        return;
    down = v;
    Paint();
    if (down && groupIndex != 0 && hooks.UpdateExclusive)
        hooks.UpdateExclusive();
}

void BitmapButtonLogic::ButtonPressed(int group, const BitmapButtonLogic* sender)
{
    if (group != groupIndex || !sender || sender == this)
        return;
    if (sender->down && down)
        down = false;
    Paint();
    allowAllUp = sender->allowAllUp;
}

} // namespace pixlor::kit
