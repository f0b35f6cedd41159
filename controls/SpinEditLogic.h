// The spin edit without a window: an integer Value within MinValue..MaxValue behind an edit
// text that is kept as typed. Typing follows the text into Value while it is a decimal number
// within the limits; keys, wheel and the spin button step Value; leaving the field settles the
// text (with a beep when it held no acceptable number).
//
// Numbers are read in 64 bits and saturate at the int range; steps saturate before the limits
// clamp them. Only decimal text is a number (an optional "-" and digits).
//
// The model owns the text and the caret. Text writes go out through ShowText; the widget
// reports the user's edits with UserEdited, which runs Change as the platform would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pixlor::kit {

enum class SpinKey { Up, Down, PageUp, PageDown, Other };

class SpinEditLogic {
public:
    struct Hooks {
        std::function<void(const std::u16string& text, int caret)> ShowText;
        std::function<void()> OnChange, OnUpClick, OnDownClick, Beep;
        std::function<void(bool up, bool down)> ArrowsEnabled;
        std::function<void()> TakeFocusAndSelectAll;
    };
    Hooks hooks;

    // Properties.
    int Value() const { return value_; }
    int MaxValue() const { return max_; }
    int MinValue() const { return min_; }
    int Increment = 1;
    int LargeIncrement = 10;
    bool AllowEdit() const { return allowEdit_; }
    bool ReadOnly() const { return readOnly_; }
    bool ValueUndefined() const { return undefined_; }
    bool AutoDisableSpinButtons() const { return autoDisable_; }
    bool EditReadOnly() const { return readOnly_ || !allowEdit_; }
    int LastAccepted() const { return lastAccepted_; }

    void SetValue(int64_t v);
    void SetMaxValue(int v);
    void SetMinValue(int v);
    void SetAllowEdit(bool v) { allowEdit_ = v; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    void SetValueUndefined(bool v);
    void SetAutoDisableSpinButtons(bool v);

    // Loading: values applied unclamped until Loaded settles them.
    bool Loading = false;
    void Loaded();
    // The control has a parent window (Change does nothing without one).
    bool HasParent = true;

    // The edit's state.
    const std::u16string& Text() const { return text_; }
    int Caret() const { return caret_; }
    int SelStart = 0;
    // The window came into being: the first text.
    void Created();
    // The user changed the text (typing, paste, cut); runs Change.
    void UserEdited(const std::u16string& text, int caret);
    // The platform's change notification.
    void Change();

    // Keys. KeyPress answers false when the character is cancelled; KeyDown answers true when
    // the key was a step (Up, Down, Page Up, Page Down) and is used up.
    bool KeyPress(char16_t c) const;
    bool KeyDown(SpinKey key, bool shiftAltCtrlOrButton);
    // One wheel event: delta in 1/120 notches, lines the system's wheel setting.
    void Wheel(int delta, int lines);
    // The spin button.
    void SpinUpClick(double distance);
    void SpinDownClick(double distance);
    void SpinStart(double& initialDistance) { initialDistance = value_; }
    void SpinDrag(double distance);
    // The focus left: the exit check, then the settling.
    void Exit();

private:
    void ShowSteppedValue();
    void WriteText(const std::u16string& t, bool internal);
    void UpdateArrows();
    void Step(int64_t delta, bool up);
    int value_ = 0, max_ = 100, min_ = 0;
    bool allowEdit_ = true, readOnly_ = false, undefined_ = false, autoDisable_ = false;
    int lastAccepted_ = 0;
    std::u16string text_ = u"0";
    int caret_ = 0;
    int savedCaret_ = 0;
    bool internalUpdate_ = false;
    bool suppressChange_ = false;
    int wheelRest_ = 0;
};

} // namespace pixlor::kit
