/*
 * Keeps an integer value within min..max in step with an edit text that the user types freely.
 * SetValue clamps (except while Loading) and rewrites the text through WriteText, which runs
 * Change. Change feeds typed text back into the value and uses internalUpdate_ and suppressChange_
 * so that the model's own writes are not parsed again. Keys, wheel and the spin button all step
 * through SetValue, then ShowSteppedValue, then Change. Exit puts back the last accepted number
 * when the text holds none in range, and Loaded settles any limits and values that were left
 * unclamped during loading.
 */
#include "controls/SpinEditLogic.h"

#include <cmath>
#include <cstdlib>

#include "controls/KitNumbers.h"

namespace pixlor::kit {

namespace {
// NaN gives 0, values beyond ±9e18 are pinned so the int64 conversion stays defined, and anything
// else is truncated toward zero (-2.7 gives -2).
int64_t FromDouble(double d)
{
    if (std::isnan(d))
        return 0;
    if (d > 9.0e18)
        return INT64_C(9000000000000000000);
    if (d < -9.0e18)
        return -INT64_C(9000000000000000000);
    return int64_t(std::trunc(d));
}
} // namespace

void SpinEditLogic::WriteText(const std::u16string& t, bool internal)
{
    // If the text is unchanged, there is no ShowText and no Change.
    if (t == text_)
        return;
    // The previous flag is restored afterwards, so a nested write hands the caller's state back;
    // an internal write makes Change only fire OnChange.
    const bool was = internalUpdate_;
    if (internal)
        internalUpdate_ = true;
    text_ = t;
    if (caret_ > int(text_.size()))
        caret_ = int(text_.size());
    if (hooks.ShowText)
        hooks.ShowText(text_, caret_);
    Change(); // the platform reports every change of the text
    internalUpdate_ = was;
}

void SpinEditLogic::UpdateArrows()
{
    // Up stays enabled while the value is below max, and down while it is above min.
    if (hooks.ArrowsEnabled)
        hooks.ArrowsEnabled(value_ < max_, value_ > min_);
}

void SpinEditLogic::SetValue(int64_t v64)
{
    const int v = SaturateToInt(v64);
    // The comparison comes before clamping: setting 150 when the value is already at a max of 100
    // continues, and WriteText then skips the identical text. An equal value also leaves
    // undefined_ as it is.
    if (v == value_)
        return;
    if (Loading) {
        value_ = v;
    } else {
        undefined_ = false;
        value_ = v < min_ ? min_ : v > max_ ? max_ : v;
    }
    if (autoDisable_)
        UpdateArrows();
    const bool was = internalUpdate_;
    internalUpdate_ = true;
    // Every value set here becomes the fallback that Exit restores.
    lastAccepted_ = value_;
    // While loading, the text is not written; Loaded writes it.
    if (!Loading)
        WriteText(ToText(value_), true);
    internalUpdate_ = was;
}

void SpinEditLogic::SetMaxValue(int v)
{
    if (v == max_)
        return;
    // Outside loading, a max below min is rejected: with min 10, SetMaxValue(5) is ignored.
    if (!Loading && v < min_)
        return;
    max_ = v;
    // Lowering the max below the value pulls the value down, which rewrites the text.
    if (v < value_)
        SetValue(v);
}

void SpinEditLogic::SetMinValue(int v)
{
    // While loading the maximum may still come: Loaded settles crossed limits.
    if (v == min_ || (!Loading && v > max_))
        return;
    min_ = v;
    if (v > value_)
        SetValue(v);
}

void SpinEditLogic::Loaded()
{
    Loading = false;
    // The max is raised to the min first, then the value is clamped: min 50, max 20, value 10
    // become max 50, value 50.
    if (max_ < min_)
        max_ = min_;
    if (value_ < min_)
        value_ = min_;
    if (value_ > max_)
        value_ = max_;
    if (!undefined_) {
        lastAccepted_ = value_;
        WriteText(ToText(value_), true);
    }
}

void SpinEditLogic::SetValueUndefined(bool v)
{
    if (v == undefined_)
        return;
    undefined_ = v;
    if (!Loading)
        WriteText(v ? std::u16string() : ToText(value_), true);
}

void SpinEditLogic::SetAutoDisableSpinButtons(bool v)
{
    if (v == autoDisable_)
        return;
    autoDisable_ = v;
    // Turning the option off enables both arrows whatever the value.
    if (v)
        UpdateArrows();
    else if (hooks.ArrowsEnabled)
        hooks.ArrowsEnabled(true, true);
}

void SpinEditLogic::Created()
{
    WriteText(undefined_ ? std::u16string() : ToText(value_), true);
    // WriteText skips text that is already stored, so the text is pushed again to reach the new
    // window.
    if (hooks.ShowText)
        hooks.ShowText(text_, caret_);
}

void SpinEditLogic::UserEdited(const std::u16string& text, int caret)
{
    // The user's text is stored directly rather than through WriteText, so Change parses it as a
    // real edit.
    text_ = text;
    caret_ = caret;
    Change();
}

void SpinEditLogic::Change()
{
    auto fire = [this] {
        if (hooks.OnChange)
            hooks.OnChange();
    };
    // suppressChange_ is set while Change pushes its own text out, so a change reported back
    // during that push is ignored.
    if (suppressChange_ || !HasParent || Loading)
        return;
    // Empty text fires OnChange but leaves Value as it is.
    if (internalUpdate_ || text_.empty()) {
        fire();
        return;
    }
    // A lone "-" is a number still being typed: it is not parsed, and the caret is kept.
    if (text_ == u"-") {
        savedCaret_ = caret_;
        fire();
        caret_ = savedCaret_;
        return;
    }
    const std::optional<int> parsed = ParseIntSaturating(text_);
    savedCaret_ = caret_;
    // Only in-range numbers are taken: with limits 0..100, "150" leaves both Value and the text
    // alone.
    if (parsed && *parsed >= min_ && *parsed <= max_) {
        const int v = *parsed;
        std::u16string prefix;
        // Collects the leading zeros and skips any '-': "-007" gives "00".
        for (char16_t c : text_) {
            if (c == u'0')
                prefix += u'0';
            else if (c != u'-')
                break;
        }
        const std::u16string remembered = text_;
        lastAccepted_ = v;
        // SetValue writes the canonical text through an internal WriteText; the lines that follow
        // put the user's form back.
        SetValue(v);
        suppressChange_ = true;
        // "007" is rebuilt as "007", and "-007" as "-"+"00"+"7". A zero value such as "000"
        // restores the typed text unchanged.
        if (!prefix.empty() && value_ != 0) {
            const bool negative = !remembered.empty() && remembered[0] == u'-';
            const std::u16string t = negative ? u"-" + prefix + ToText(std::llabs(int64_t(value_)))
                                              : prefix + ToText(value_);
            text_ = t;
        } else {
            text_ = remembered;
            caret_ = savedCaret_;
        }
        if (hooks.ShowText)
            hooks.ShowText(text_, caret_);
        suppressChange_ = false;
    } else {
        caret_ = savedCaret_; // no number, or out of range: Value and the text stay
    }
    fire();
    // The caret is restored, clamped to the new text length, and shown.
    caret_ = savedCaret_;
    if (caret_ > int(text_.size()))
        caret_ = int(text_.size());
    if (hooks.ShowText)
        hooks.ShowText(text_, caret_);
}

bool SpinEditLogic::KeyPress(char16_t c) const
{
    // Backspace and the Ctrl+X, Ctrl+C and Ctrl+V characters are always let through.
    if (c == 8 || c == 24 || c == 3 || c == 22)
        return true;
    // A minus sign is accepted only at the start of the text.
    if (c == u'-')
        return SelStart == 0;
    return c >= u'0' && c <= u'9';
}

void SpinEditLogic::ShowSteppedValue()
{
    // A step that the limit stops still shows the value: a typed text beyond it goes at once.
    if (!Loading && !undefined_)
        WriteText(ToText(value_), true);
}

void SpinEditLogic::Step(int64_t delta, bool up)
{
    SetValue(int64_t(value_) + delta);
    ShowSteppedValue();
    auto& ev = up ? hooks.OnUpClick : hooks.OnDownClick;
    if (ev)
        ev();
    Change();
    // After a step the caret moves to the end of the text.
    caret_ = int(text_.size());
    if (hooks.ShowText)
        hooks.ShowText(text_, caret_);
}

bool SpinEditLogic::KeyDown(SpinKey key, bool modifiers)
{
    // If the field is read-only or a modifier is held, false is returned so the key is handled
    // elsewhere.
    if (readOnly_ || modifiers || key == SpinKey::Other)
        return false;
    switch (key) {
    case SpinKey::Up: Step(Increment, true); break;
    case SpinKey::Down: Step(-int64_t(Increment), false); break;
    case SpinKey::PageUp: Step(LargeIncrement, true); break;
    case SpinKey::PageDown: Step(-int64_t(LargeIncrement), false); break;
    case SpinKey::Other: break;
    }
    return true;
}

void SpinEditLogic::Wheel(int delta, int lines)
{
    constexpr int Notch = 120;
    int64_t change;
    // wheelRest_ carries partial notches from one event to the next.
    wheelRest_ += delta;
    if (lines <= 0 || lines > Notch) {
        // No usable line count: a whole notch steps by LargeIncrement.
        const int notches = wheelRest_ / Notch;
        wheelRest_ -= notches * Notch;
        change = int64_t(notches) * LargeIncrement;
    } else {
        const int perStep = Notch / lines;
        const int steps = wheelRest_ / perStep;
        wheelRest_ -= steps * perStep;
        change = int64_t(steps) * Increment;
    }
    if (change == 0 && wheelRest_ != 0)
        return;
    if (change != 0) {
        SetValue(int64_t(value_) + change);
        ShowSteppedValue();
        Change();
    }
}

void SpinEditLogic::SpinUpClick(double distance)
{
    if (readOnly_)
        return;
    // The sum is formed in double; FromDouble and SetValue then saturate and clamp it, so a value
    // near INT_MAX plus a distance cannot overflow.
    SetValue(FromDouble(double(value_) + distance));
    ShowSteppedValue();
    if (hooks.TakeFocusAndSelectAll)
        hooks.TakeFocusAndSelectAll();
    if (hooks.OnUpClick)
        hooks.OnUpClick();
    Change();
}

void SpinEditLogic::SpinDownClick(double distance)
{
    if (readOnly_)
        return;
    SetValue(FromDouble(double(value_) - distance));
    ShowSteppedValue();
    if (hooks.TakeFocusAndSelectAll)
        hooks.TakeFocusAndSelectAll();
    if (hooks.OnDownClick)
        hooks.OnDownClick();
    Change();
}

void SpinEditLogic::SpinDrag(double distance)
{
    if (readOnly_)
        return;
    // distance is the drag's absolute target (start plus offset), not a change. A clamped value
    // equal to the current one leaves the typed text in place.
    SetValue(FromDouble(distance));
    Change();
}

void SpinEditLogic::Exit()
{
    // The exit check.
    if (!undefined_) {
        // A valid text is rewritten in canonical form, "007" becoming "7". An invalid one reverts
        // to lastAccepted_ and beeps.
        const std::optional<int> v = ParseIntSaturating(text_);
        savedCaret_ = caret_;
        if (v && *v >= min_ && *v <= max_) {
            lastAccepted_ = *v;
            SetValue(*v);
            WriteText(ToText(value_), false);
        } else {
            WriteText(ToText(lastAccepted_), false);
            caret_ = savedCaret_;
            if (hooks.Beep)
                hooks.Beep();
        }
    }
    // The settling.
    if (undefined_) {
        WriteText(std::u16string(), true);
        return;
    }
    // The settling clamps whatever the check left; text that does not parse sets the min and shows
    // it.
    const std::optional<int> v = ParseIntSaturating(text_);
    if (v) {
        SetValue(*v > max_ ? max_ : *v < min_ ? min_ : *v);
    } else {
        SetValue(min_);
        WriteText(ToText(value_), true);
    }
}

} // namespace pixlor::kit
