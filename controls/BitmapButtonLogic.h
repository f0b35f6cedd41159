// The bitmap button's behaviour without a window: hover, press and release tracking, the toggle
// and push kinds, the down state with AllowAllUp, and the group rule (the latest button to go
// down releases the others of its group). The widget forwards its mouse events here and
// answers the hooks: repaint, capture, click, the group broadcast and the pop-up menu.
#pragma once

#include <functional>

namespace pixlor::kit {

enum TVoskBitmapButtonType : int { vbbNormal = 0, vbbToggle = 1 };
enum TVoskBitmapButtonStyle : int { vbsNormal = 0, vbsBig = 1, vbsColor = 2, vbsColor2 = 3 };

class BitmapButtonLogic {
public:
    struct Hooks {
        std::function<void()> Paint;
        std::function<void(bool)> Capture;   // true: take the mouse, false: release it
        std::function<void()> Clicked;        // OnClick
        std::function<void()> UpdateExclusive; // broadcast "button pressed" to the group
        std::function<bool()> HasPopup;        // a pop-up menu is assigned
        std::function<void()> PopupMenu;       // drops the menu at (0, height) and returns when it closes
    };
    Hooks hooks;

    // State.
    int tracking = 0, hot = 0, pressed = 0;
    bool down = false;
    bool allowAllUp = true;
    int groupIndex = 0;
    TVoskBitmapButtonType buttonType = vbbNormal;

    // Mouse, in button coordinates; width and height are the button's size.
    void MouseMove(int x, int y, int width, int height);
    void LeftDown(int x, int y, int width, int height);
    void LeftUp(int x, int y, int width, int height);
    // The pointer left the widget (the platform tells us instead of a captured move outside).
    void MouseLeft(int width, int height) { MouseMove(-1, -1, width, height); }

    // Down with the AllowAllUp rule; runs the group broadcast when the button goes down.
    void SetDown(bool v);
    // A sibling of the same parent went down.
    void ButtonPressed(int group, const BitmapButtonLogic* sender);

private:
    void Paint() { if (hooks.Paint) hooks.Paint(); }
    void Capture(bool on) { if (hooks.Capture) hooks.Capture(on); }
};

} // namespace pixlor::kit
