// Waiting on the real clock for what the simulated world's threads bring about. On the real clock
// the world runs on real threads that a loaded machine may hold back far behind their schedule,
// so a test waits for the state it needs, never for a time it guesses that state takes.
#pragma once

#include <chrono>
#include <thread>

namespace orv::sim {

// Polls `done` every millisecond until it holds; false when `bound` passes first. The bound only
// guards against a hang: it is no measure of how long the world should take.
template <typename Done>
bool WaitOnRealClock(Done&& done, std::chrono::milliseconds bound = std::chrono::minutes(2)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace orv::sim
