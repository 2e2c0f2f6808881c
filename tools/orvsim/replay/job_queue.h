// Jobs that must not overlap, run one at a time in the order they were posted, each on a
// simulated thread (a job may wait: it calls into the driver). The system's Plug and Play
// manager and the utility's window thread both act this way: one operation or one request after
// the other.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

class JobQueue {
public:
    JobQueue(sim::Kernel& kernel, std::string threadName)
        : kernel_(kernel), threadName_(std::move(threadName)) {}
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // From host context (Kernel::At) or a simulated thread: the job runs after those posted
    // before it, on a simulated thread started for the queue when none is running.
    void Post(std::function<void()> job);
    // Nothing queued and nothing running.
    bool idle() const;

private:
    void Drain();

    sim::Kernel& kernel_;
    const std::string threadName_;
    mutable std::mutex lock_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;
};

}  // namespace orv::tools
