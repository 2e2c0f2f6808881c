/*
 * Passes the forms' timers, tasks and modal loops straight on to SimPlatform, keeping no state of
 * its own.
 */
#include "sim/desktop/desktop_window_thread.h"

namespace orv::sim {

DesktopWindowThread::TimerId DesktopWindowThread::StartTimer(std::uint32_t intervalMs,
                                                             std::function<void()> tick) {
    // The id is the platform's own, so StopTimer can hand it back unchanged.
    return static_cast<TimerId>(platform_.StartTaskTimer(intervalMs, std::move(tick)));
}

void DesktopWindowThread::StopTimer(TimerId id) {
    platform_.StopTaskTimer(id);
}

void DesktopWindowThread::Post(std::function<void()> task) {
    platform_.PostTask(std::move(task));
}

bool DesktopWindowThread::RunModalLoop(const std::function<bool()>& done) {
    return platform_.RunNestedLoop(done);
}

}  // namespace orv::sim
