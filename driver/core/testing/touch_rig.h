// A port device's touch path in the simulated world, for tests, benchmarks and tools: a zeroed
// device context with its touch path initialised, a simulated mouse class connected through the
// mouse class interface, and, once started, the smoothing and output threads, a reader thread
// that parses fed bytes and a utility thread that takes every frame queued for the utility (woken
// by the simulated kernel's watch on the utility's queue, not by any state of the driver).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "driver/core/device_context.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/mouse/mouse_class.h"

namespace orv::driver::testing {

// Creates the smoothing thread and the output thread, as the device start does around its reader;
// a thread that cannot be created stops the creation of the next one.
NtStatus StartTouchThreads(DeviceContext* context);

class TouchRig {
public:
    // Resets g_Driver (a driver load starts zeroed), allocates a zeroed DeviceContext through the
    // layer, initialises its touch path and connects a simulated mouse class. Starts no thread.
    explicit TouchRig(sim::Kernel& kernel);
    // Stops the threads if started, disarms the timers, discards the utility's frames and frees
    // the context.
    ~TouchRig();
    TouchRig(const TouchRig&) = delete;
    TouchRig& operator=(const TouchRig&) = delete;

    DeviceContext* context() { return context_; }
    // Set values with .Store(v), before or while running.
    DriverSettings& settings() { return context_->Settings; }
    sim::MouseClass& mouse() { return mouse_; }

    // StartTouchThreads, then the reader and the utility thread.
    void Start();
    // Stops the reader, the touch threads and the utility thread, in that order; frames still
    // queued for the utility are taken first.
    void Stop();
    bool started() const { return started_; }

    // From host context (inside Kernel::At, or between runs) or from a simulated thread: appends
    // to the reader's input and wakes it. The reader parses everything waiting as one chunk.
    void Feed(const uint8_t* bytes, size_t count);
    void Feed(const std::vector<uint8_t>& bytes) { Feed(bytes.data(), bytes.size()); }

    struct UtilityFrame {
        sim::Time time;
        std::vector<uint8_t> bytes;
    };
    // Every frame the utility thread took so far, with the time it took it (a copy: frames may
    // arrive from other threads meanwhile).
    std::vector<UtilityFrame> utilityFrames() const;
    // Called with each frame the utility thread takes, on that thread.
    void SetUtilityObserver(std::function<void(const UtilityFrame&)> observer);

private:
    static void ReaderThread(void* rig);
    static void UtilityThread(void* rig);
    void TakeUtilityFrames();

    sim::Kernel& kernel_;
    sim::MouseClass mouse_;
    DeviceContext* context_ = nullptr;
    bool started_ = false;

    kernel::Thread* reader_ = nullptr;
    kernel::Event readerStop_{};
    kernel::Event readerWake_{};
    kernel::Thread* utility_ = nullptr;
    kernel::Event utilityStop_{};
    // Set by the simulated kernel whenever the driver stores a frame for the utility.
    kernel::Event utilityWake_{};

    mutable std::mutex lock_;  // guards the members below
    std::vector<uint8_t> input_;
    std::vector<UtilityFrame> utilityFrames_;
    std::function<void(const UtilityFrame&)> utilityObserver_;
};

}  // namespace orv::driver::testing
