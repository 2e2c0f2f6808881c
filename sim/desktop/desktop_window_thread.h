// The forms' window thread on the simulated desktop: the utility's own window thread, with the
// main window's queue, the kernel's virtual clock and the clock tick in force. A form's timer, a
// posted task, a modal loop, the link's window timers and its registered message sent from the
// reader thread all meet in that one queue, so they interleave as they do on Windows.
#pragma once

#include "sim/desktop/sim_platform.h"
#include "utility/forms/window_thread.h"

namespace orv::sim {

class DesktopWindowThread final : public orv::forms::WindowThread {
public:
    explicit DesktopWindowThread(SimPlatform& platform) : platform_(platform) {}

    // Window thread only, as the forms call them.
    TimerId StartTimer(std::uint32_t intervalMs, std::function<void()> tick) override;
    void StopTimer(TimerId id) override;
    // Any context (the user's hands post their acts from outside).
    void Post(std::function<void()> task) override;
    bool RunModalLoop(const std::function<bool()>& done) override;
    void DoEvents() override { platform_.DoEvents(); }
    void Sleep(std::uint32_t ms) override { platform_.Sleep(ms); }
    std::uint64_t tickCount() const override { return platform_.GetTickCount(); }

private:
    SimPlatform& platform_;
};

}  // namespace orv::sim
