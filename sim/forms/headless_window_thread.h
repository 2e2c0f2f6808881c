// The window thread of the headless windows on a clock of its own: timers, posted work, scheduled
// user actions and nested modal loops run in a fixed order, so a run is exactly repeatable and
// takes no real waiting. Events due at the same time run in the order they were scheduled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "utility/forms/window_thread.h"

namespace orv::sim::forms {

class HeadlessWindowThread final : public orv::forms::WindowThread {
public:
    TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> tick) override;
    void StopTimer(TimerId id) override;
    void Post(std::function<void()> task) override;
    // Runs events up to the time the outer `RunUntil` aims at; false when nothing left before
    // then can end the loop.
    bool RunModalLoop(const std::function<bool()>& done) override;
    void DoEvents() override;
    void Sleep(std::uint32_t ms) override { now_ += ms; }
    std::uint64_t tickCount() const override { return now_; }

    // Something that happens at a time (a user's action in a test or a replay).
    void At(std::uint64_t ms, std::function<void()> action);
    // Runs every event due up to `ms`, then sets the clock to it (when it is not past it already).
    void RunUntil(std::uint64_t ms);

    std::size_t timerCount() const { return timers_.size(); }
    int modalDepth() const { return modalDepth_; }

private:
    struct Event {
        std::function<void()> run;
        std::uint32_t interval = 0;  // 0: once
        TimerId timer = 0;
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // due time, order of scheduling

    // Runs one pending event due by the horizon; false when there is none.
    bool Step(std::uint64_t horizon);

    std::uint64_t now_ = 0;
    std::uint64_t horizon_ = 0;
    std::uint64_t nextSeq_ = 0;
    TimerId nextTimer_ = 1;
    int modalDepth_ = 0;
    std::deque<std::function<void()>> posted_;
    std::map<Key, Event> queue_;
    std::map<TimerId, Key> timers_;
};

}  // namespace orv::sim::forms
