// What the forms ask of the thread that runs every window: timers, posted work, the nested loop
// of a modal window, letting pending events run, and a blocking wait. The Win32 backend runs them
// on the real message loop; the simulated desktop on its own clock.
#pragma once

#include <cstdint>
#include <functional>

namespace orv::forms {

class WindowThread {
public:
    using TimerId = std::uint32_t;

    virtual ~WindowThread() = default;

    // A repeating timer; the interval has already been raised to the system's minimum.
    virtual TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> tick) = 0;
    virtual void StopTimer(TimerId id) = 0;

    // Work that runs on this thread after what is pending now.
    virtual void Post(std::function<void()> task) = 0;

    // Runs the thread's events until `done` holds. False when it can never hold (the loop has
    // nothing left that could end it, or the thread is ending).
    virtual bool RunModalLoop(const std::function<bool()>& done) = 0;

    // Runs what is pending now, then returns.
    virtual void DoEvents() = 0;

    // Blocks the thread: no event runs meanwhile.
    virtual void Sleep(std::uint32_t ms) = 0;

    // Milliseconds since the system started.
    virtual std::uint64_t tickCount() const = 0;
};

}  // namespace orv::forms
