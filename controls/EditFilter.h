// The edit wrapper's character filter and its refusal balloon, without a window.
//
// A typed character is refused when it is not in AcceptString (with ReverseAcceptBehaviour:
// when it is). Control characters below 32 are always let through when typed, so Backspace,
// Enter and the cut, copy and paste keys keep working. A paste, by whatever route, is all or
// nothing: every character must pass the typing rule, and a control character refuses it.
//
// The balloon: shown on a refusal for 2000 ms, then hidden; its window is destroyed 2000 ms
// after that. Later refusals reuse the window and restart the 2000 ms.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controls/KitTimer.h"

namespace pixlor::kit {

struct EditFilter {
    std::u16string AcceptString = u"0123456789-";
    std::u16string SilentIgnoreString;
    bool ReverseAcceptBehaviour = false;

    enum Verdict { Pass, RefuseSilently, RefuseWithBalloon };
    bool Refused(char16_t c) const;
    Verdict Key(char16_t c) const;
    // True when the whole text may be pasted.
    bool CheckPaste(const std::u16string& text) const;
};

class BalloonLogic {
public:
    struct Hooks {
        std::function<bool()> Create;   // makes the balloon window; false when that fails
        std::function<void()> ShowAtAnchor;
        std::function<void()> Hide;
        std::function<void()> Destroy;
    };
    static constexpr int HideDelay = 2000;

    BalloonLogic(Hooks hooks, std::unique_ptr<KitTimer> timer);
    void Show();
    void Hide();
    void OnTimer();
    bool WindowExists() const { return window_; }
    bool Visible() const { return visible_; }
    int Phase() const { return tag_; }
    bool TimerRunning() const { return timer_->Active(); }

private:
    Hooks hooks_;
    std::unique_ptr<KitTimer> timer_;
    bool window_ = false;
    bool visible_ = false;
    int tag_ = 0; // 0: the next tick hides, 1: the next tick destroys
};

} // namespace pixlor::kit
