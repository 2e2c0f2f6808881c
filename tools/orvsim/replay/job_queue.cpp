/*
 * Runs posted jobs one at a time on a simulated thread that lives only while there are jobs left.
 */
#include "tools/orvsim/replay/job_queue.h"

namespace orv::tools {

void JobQueue::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> held(lock_);
        jobs_.push_back(std::move(job));
        if (running_) {
            return;
        }
        running_ = true;
    }
    kernel_.Spawn(threadName_, [this] { Drain(); });
}

bool JobQueue::idle() const {
    std::lock_guard<std::mutex> held(lock_);
    return !running_ && jobs_.empty();
}

void JobQueue::Drain() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> held(lock_);
            if (jobs_.empty()) {
                // Cleared under the same lock that found the queue empty, so the next Post sees it
                // and starts a new thread.
                running_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace orv::tools
