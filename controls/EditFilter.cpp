/*
 * Applies the accept-list rules to typed keys and pasted text, and runs the balloon's show, hide
 * and destroy sequence on one timer whose next step is held in tag_.
 */
#include "controls/EditFilter.h"

#include <utility>

namespace pixlor::kit {

bool EditFilter::Refused(char16_t c) const
{
    const bool listed = AcceptString.find(c) != std::u16string::npos;
    return ReverseAcceptBehaviour ? listed : !listed;
}

EditFilter::Verdict EditFilter::Key(char16_t c) const
{
    // Control characters pass before either list is consulted; SilentIgnoreString only chooses how
    // an already refused character is refused.
    if (c < 32 || !Refused(c))
        return Pass;
    return SilentIgnoreString.find(c) != std::u16string::npos ? RefuseSilently : RefuseWithBalloon;
}

bool EditFilter::CheckPaste(const std::u16string& text) const
{
    for (char16_t c : text)
        if (c < 32 || Refused(c))
            return false;
    return true;
}

BalloonLogic::BalloonLogic(Hooks hooks, std::unique_ptr<KitTimer> timer)
    : hooks_(std::move(hooks)), timer_(std::move(timer))
{
    // The callback holds this, so the object must keep its address while the timer can fire.
    timer_->OnTimer = [this] { OnTimer(); };
}

void BalloonLogic::Show()
{
    if (!window_)
        window_ = hooks_.Create && hooks_.Create();
    if (window_) {
        if (hooks_.ShowAtAnchor)
            hooks_.ShowAtAnchor();
        visible_ = true;
    }
    timer_->Stop();
    tag_ = 0;
    timer_->Start(HideDelay);
}

void BalloonLogic::Hide()
{
    if (!window_)
        return;
    if (hooks_.Hide)
        hooks_.Hide();
    visible_ = false;
    tag_ = 1;
    // A Hide during the show phase leaves the running timer alone, so its remaining time then
    // leads straight to destruction.
    if (!timer_->Active())
        timer_->Start(HideDelay);
}

void BalloonLogic::OnTimer()
{
    timer_->Stop();
    if (tag_ == 0) {
        Hide();
        return;
    }
    if (window_ && hooks_.Destroy)
        hooks_.Destroy();
    window_ = false;
    visible_ = false;
}

} // namespace pixlor::kit
