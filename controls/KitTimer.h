// Timers of the kit's state models. A model holds a KitTimer and never asks the clock itself,
// so a test drives it with a ManualClock and the widgets give it a Qt timer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pixlor::kit {

class KitTimer {
public:
    virtual ~KitTimer() = default;
    // Starts a fresh countdown of ms; a running one is restarted.
    virtual void Start(int ms) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    // Changes the interval; a running countdown starts afresh with it.
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    std::function<void()> OnTimer;
};

using TimerFactory = std::function<std::unique_ptr<KitTimer>()>;

// Virtual time for tests: Advance runs every tick that falls due, in order.
class ManualClock {
public:
    ~ManualClock();
    std::unique_ptr<KitTimer> MakeTimer();
    TimerFactory Factory() { return [this] { return MakeTimer(); }; }
    void Advance(int64_t ms);
    int64_t Now() const { return now_; }

private:
    class Timer;
    friend class Timer;
    int64_t now_ = 0;
    std::vector<Timer*> timers_;
};

} // namespace pixlor::kit
