#include "driver/core/testing/touch_rig.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "driver/core/mouse_report.h"
#include "driver/core/touch_frames.h"
#include "driver/core/touch_path.h"
#include "driver/core/utility_queue.h"

namespace orv::driver::testing {

namespace {

// Room for the longest frame the driver can queue for the utility.
constexpr uint32_t kUtilityBufferSize = 65536;
// The port device asks for a 1 ms clock while it exists; the rig stands in for it.
constexpr uint32_t kOneMillisecond = 10'000;

// A failed creation leaves the pointer null, which StopThread takes as nothing to stop.
void StartThread(kernel::ThreadRoutine routine, void* argument, kernel::Thread** thread) {
    const NtStatus status = kernel::CreateSystemThread(routine, argument, thread);
    if (!NtSuccess(status)) {
        *thread = nullptr;
    }
}

// Waits for the thread to end before giving up the reference, then clears the pointer so that a
// second stop does nothing.
void StopThread(kernel::Event* stop, kernel::Thread** thread) {
    if (*thread == nullptr) {
        return;
    }
    kernel::SetEvent(stop);
    kernel::WaitForThread(*thread, kernel::kWaitForever);
    kernel::DereferenceThread(*thread);
    *thread = nullptr;
}

}  // namespace

// The output thread is started only once the smoothing thread has been; the first failure is
// returned.
NtStatus StartTouchThreads(DeviceContext* context) {
    const NtStatus status = StartSmoothingThread(context);
    return NtSuccess(status) ? StartOutputThread(context) : status;
}

TouchRig::TouchRig(sim::Kernel& kernel) : kernel_(kernel) {
    // g_Driver is global, so two rigs alive at once would share it, and the second would wipe what
    // the first had set.
    std::memset(&g_Driver, 0, sizeof(g_Driver));
    NtStatus connected = STATUS_UNSUCCESSFUL;
    kernel_.RunOnThread("device add", [this, &connected] {
        void* memory = kernel::AllocatePool(kernel::PoolType::NonPaged, sizeof(DeviceContext));
        if (memory == nullptr) {
            return;
        }
        // The touch path is initialised on top of zeroed memory, so fields that it does not set
        // start as 0 or null.
        std::memset(memory, 0, sizeof(DeviceContext));
        context_ = static_cast<DeviceContext*>(memory);
        kernel::SetTimerResolution(kOneMillisecond, true);
        InitializeTouchPath(context_);
        // As if the utility had made its first read: frames meant for it are stored.
        context_->ForwardGate.Store(1);
        kernel::InitializeEvent(&readerStop_, kernel::EventType::Notification, false);
        kernel::InitializeEvent(&readerWake_, kernel::EventType::Notification, false);
        kernel::InitializeEvent(&utilityStop_, kernel::EventType::Notification, false);
        kernel::InitializeEvent(&utilityWake_, kernel::EventType::Notification, false);
        // Each frame queued for the utility sets the wake event, so the utility thread needs no
        // polling. The watch is tied to an address inside the context and must be lifted before
        // the context is freed.
        kernel_.WatchListInserts(&context_->UtilityQueue.Head,
                                 [this] { kernel::SetEvent(&utilityWake_); });
        connected = mouse_.Connect(
            [this](kernel::Request* request) { MouseClassRequest(context_, request); });
    });
    // The simulated thread only records a failure; the exception is thrown here, on the caller's
    // own thread.
    if (context_ == nullptr) {
        throw std::runtime_error("touch rig: no memory for the device context");
    }
    if (connected != STATUS_SUCCESS) {
        throw std::runtime_error("touch rig: the mouse class could not connect");
    }
}

TouchRig::~TouchRig() {
    if (started_) {
        Stop();
    }
    // Lifted first, because the list head being watched lies in the memory freed below.
    kernel_.WatchListInserts(&context_->UtilityQueue.Head, nullptr);
    kernel_.RunOnThread("device remove", [this] {
        FreeTouchPath(context_);
        CancelUtilityRead(context_);
        kernel::FreePool(context_);
        // Gives back the 1 ms clock requested in the constructor; the two calls must stay paired.
        kernel::SetTimerResolution(kOneMillisecond, false);
    });
    context_ = nullptr;
}

void TouchRig::Start() {
    if (started_) {
        return;
    }
    kernel_.RunOnThread("device start", [this] {
        // Bytes fed before the start stay waiting for the reader, their wake-up with them.
        kernel::ClearEvent(&readerStop_);
        // Notification events stay set until cleared. Without this, threads started after a Stop
        // would see the old stop signal and end at once.
        kernel::ClearEvent(&utilityStop_);
        StartTouchThreads(context_);
        StartThread(ReaderThread, this, &reader_);
        StartThread(UtilityThread, this, &utility_);
    });
    started_ = true;
}

void TouchRig::Stop() {
    if (!started_) {
        return;
    }
    kernel_.RunOnThread("device stop", [this] {
        // Stopped in the direction the data flows: first no more input is parsed, then the touch
        // threads end, and the utility thread goes last so that it can still collect the frames
        // they queued.
        StopThread(&readerStop_, &reader_);
        StopTouchThreads(context_);
        StopThread(&utilityStop_, &utility_);
    });
    started_ = false;
}

void TouchRig::Feed(const uint8_t* bytes, size_t count) {
    {
        std::lock_guard<std::mutex> held(lock_);
        input_.insert(input_.end(), bytes, bytes + count);
    }
    // Set only after the bytes are in input_, so that a woken reader finds them.
    kernel::SetEvent(&readerWake_);
}

// Returns a copy, since the utility thread may be adding frames while the caller looks through
// them.
std::vector<TouchRig::UtilityFrame> TouchRig::utilityFrames() const {
    std::lock_guard<std::mutex> held(lock_);
    return utilityFrames_;
}

void TouchRig::SetUtilityObserver(std::function<void(const UtilityFrame&)> observer) {
    std::lock_guard<std::mutex> held(lock_);
    utilityObserver_ = std::move(observer);
}

void TouchRig::ReaderThread(void* argument) {
    auto* self = static_cast<TouchRig*>(argument);
    kernel::SetCurrentThreadPriority(kDeviceThreadPriority);
    kernel::Event* const events[] = {&self->readerStop_, &self->readerWake_};
    // The stop event is index 0, so STATUS_WAIT_0 ends the loop and any other result counts as a
    // wake-up.
    while (kernel::WaitForAnyEvent(events, 2, kernel::kWaitForever) != STATUS_WAIT_0) {
        // Cleared before the bytes are taken. A Feed in between costs at most one empty round;
        // clearing afterwards could lose its wake-up and leave the bytes lying.
        kernel::ClearEvent(&self->readerWake_);
        std::vector<uint8_t> chunk;
        {
            std::lock_guard<std::mutex> held(self->lock_);
            chunk.swap(self->input_);
        }
        size_t offset = 0;
        while (offset < chunk.size()) {
            const size_t left = chunk.size() - offset;
            // ParseInput takes a 32-bit count, so a larger chunk goes in pieces: 5 GiB becomes
            // 4294967295 bytes and then 1073741825.
            const auto count = static_cast<uint32_t>(left < UINT32_MAX ? left : UINT32_MAX);
            ParseInput(self->context_, chunk.data() + offset, count);
            offset += count;
        }
    }
}

void TouchRig::UtilityThread(void* argument) {
    auto* self = static_cast<TouchRig*>(argument);
    kernel::Event* const events[] = {&self->utilityStop_, &self->utilityWake_};
    while (kernel::WaitForAnyEvent(events, 2, kernel::kWaitForever) != STATUS_WAIT_0) {
        kernel::ClearEvent(&self->utilityWake_);
        self->TakeUtilityFrames();
    }
    // A last pass for frames queued after the previous one, since the stop may arrive before their
    // wake-up is handled.
    self->TakeUtilityFrames();
}

void TouchRig::TakeUtilityFrames() {
    std::vector<uint8_t> buffer(kUtilityBufferSize);
    uint32_t length = 0;
    while (TakeUtilityFrame(context_, buffer.data(), kUtilityBufferSize, &length)) {
        // The time is when the frame was taken from the queue, not when the driver put it there.
        UtilityFrame frame{kernel_.Now(),
                           std::vector<uint8_t>(buffer.begin(), buffer.begin() + length)};
        std::function<void(const UtilityFrame&)> observer;
        {
            std::lock_guard<std::mutex> held(lock_);
            utilityFrames_.push_back(frame);
            observer = utilityObserver_;
        }
        // Called without the lock, on a copy, so that an observer may itself call utilityFrames or
        // SetUtilityObserver without a deadlock. An observer that has just been replaced can
        // therefore still receive one more frame.
        if (observer) {
            observer(frame);
        }
    }
}

}  // namespace orv::driver::testing
