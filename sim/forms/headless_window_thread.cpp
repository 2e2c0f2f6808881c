/*
 * Runs work in a fixed order on a clock that moves only in Step, Sleep and RunUntil. Step takes
 * posted tasks first, then the earliest entry of queue_, sorted by due time and then by scheduling
 * number. timers_ holds the queue_ key of a timer's next tick, so the two maps must change
 * together.
 */
#include "sim/forms/headless_window_thread.h"

#include <algorithm>
#include <utility>

namespace orv::sim::forms {

HeadlessWindowThread::TimerId HeadlessWindowThread::StartTimer(std::uint32_t intervalMs,
                                                               std::function<void()> tick) {
    const TimerId id = nextTimer_++;
    // With an interval of 0 a timer would be due again at the same moment, and RunUntil would
    // never end.
    intervalMs = std::max<std::uint32_t>(intervalMs, 1);
    const Key key{now_ + intervalMs, nextSeq_++};
    queue_.emplace(key, Event{std::move(tick), intervalMs, id});
    timers_.emplace(id, key);
    return id;
}

void HeadlessWindowThread::StopTimer(TimerId id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) {
        return;
    }
    queue_.erase(found->second);
    timers_.erase(found);
}

void HeadlessWindowThread::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
}

void HeadlessWindowThread::At(std::uint64_t ms, std::function<void()> action) {
    // Timer id 0 marks a single event; real ids start at 1.
    queue_.emplace(Key{std::max(ms, now_), nextSeq_++}, Event{std::move(action), 0, 0});
}

bool HeadlessWindowThread::Step(std::uint64_t horizon) {
    if (!posted_.empty()) {
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
        return true;
    }
    if (queue_.empty() || queue_.begin()->first.first > horizon) {
        return false;
    }
    // Taken out by value rather than as a node handle: GCC (12, optimising) warns of a null
    // dereference through the handle it cannot see is never empty here.
    const auto first = queue_.begin();
    // After a Sleep the clock may be past the due time and must not go back: due at 100 with the
    // clock at 150, it stays 150.
    now_ = std::max(now_, first->first.first);
    Event event = std::move(first->second);
    queue_.erase(first);
    if (event.timer != 0) {
        // The next tick is due one interval after this one; the tick may stop its timer.
        const Key next{now_ + event.interval, nextSeq_++};
        timers_[event.timer] = next;
        // The queue gets a copy, so a tick that stops its timer does not destroy the function
        // being run.
        queue_.emplace(next, Event{event.run, event.interval, event.timer});
    }
    event.run();
    return true;
}

bool HeadlessWindowThread::RunModalLoop(const std::function<bool()>& done) {
    ++modalDepth_;
    bool ended = true;
    while (!done()) {
        if (!Step(horizon_)) {
            ended = false;
            break;
        }
    }
    --modalDepth_;
    return ended;
}

void HeadlessWindowThread::DoEvents() {
    auto pending = posted_.size();
    while (pending-- > 0 && !posted_.empty()) {
        auto task = std::move(posted_.front());
        posted_.pop_front();
        task();
    }
    while (!queue_.empty() && queue_.begin()->first.first <= now_) {
        Step(now_);
    }
}

void HeadlessWindowThread::RunUntil(std::uint64_t ms) {
    const auto outer = horizon_;
    // A nested call with an earlier time must not shorten the outer run: 500 inside 1000 keeps
    // 1000.
    horizon_ = std::max(horizon_, ms);
    while (Step(ms)) {
    }
    now_ = std::max(now_, ms);
    horizon_ = std::max(outer, now_);
}

}  // namespace orv::sim::forms
