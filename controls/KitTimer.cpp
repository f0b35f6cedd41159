#include "controls/KitTimer.h"

#include <algorithm>
#include <climits>

namespace pixlor::kit {

class ManualClock::Timer : public KitTimer {
public:
    explicit Timer(ManualClock* clock) : clock_(clock) { clock_->timers_.push_back(this); }
    ~Timer() override
    {
        if (clock_) {
            auto& v = clock_->timers_;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
    }
    void Start(int ms) override
    {
        interval_ = ms;
        active_ = true;
        due_ = (clock_ ? clock_->now_ : 0) + ms;
    }
    void Stop() override { active_ = false; }
    bool Active() const override { return active_; }
    // As on the platform the kit was designed on: a new interval restarts a running countdown.
    void SetInterval(int ms) override
    {
        interval_ = ms;
        if (active_ && clock_)
            due_ = clock_->now_ + ms;
    }
    int Interval() const override { return interval_; }

    ManualClock* clock_;
    bool active_ = false;
    int interval_ = 0;
    int64_t due_ = 0;
};

ManualClock::~ManualClock()
{
    for (Timer* t : timers_)
        t->clock_ = nullptr;
}

std::unique_ptr<KitTimer> ManualClock::MakeTimer() { return std::make_unique<Timer>(this); }

void ManualClock::Advance(int64_t ms)
{
    const int64_t end = now_ + ms;
    for (;;) {
        Timer* next = nullptr;
        for (Timer* t : timers_)
            if (t->active_ && t->due_ <= end && (!next || t->due_ < next->due_))
                next = t;
        if (!next)
            break;
        now_ = next->due_;
        next->due_ = now_ + std::max(next->interval_, 1); // the next tick, at the interval in force
        if (next->OnTimer)
            next->OnTimer(); // may stop, restart or delete the timer
    }
    now_ = end;
}

} // namespace pixlor::kit
