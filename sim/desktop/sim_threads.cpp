// The simulated process's events and threads: kernel events behind handles, threads that are
// simulated threads of the kernel, held (SuspendThread) and ended (TerminateThread) at their next
// call into the platform.
#include <algorithm>

#include "sim/desktop/process_parts.h"

namespace orv::sim {

namespace plat = utility::platform;

namespace {

// The last error of code on no thread of a process (the host, a test's own simulated thread).
thread_local uint32_t t_lastError = 0;

std::shared_ptr<SimPlatform::EventBox> NewEvent(bool manual, bool initial) {
    auto box = std::make_shared<SimPlatform::EventBox>();
    box->manual = manual;
    kernel::InitializeEvent(
        &box->event, manual ? kernel::EventType::Notification : kernel::EventType::Synchronization,
        initial);
    return box;
}

}  // namespace

// A process's thread finds its box in its simulated thread's own word.
SimPlatform::ThreadBox* SimPlatform::Self() const {
    // Null off the kernel's threads, and on a simulated thread whose word CreateThread has not
    // filled; Checkpoint then does nothing.
    void** local = Kernel::ThreadLocal();
    return local == nullptr ? nullptr : static_cast<ThreadBox*>(*local);
}

void SimPlatform::SetLastError(uint32_t error) {
    ThreadBox* self = Self();
    (self != nullptr ? self->lastError : t_lastError) = error;
}

uint32_t SimPlatform::GetLastError() {
    const ThreadBox* self = Self();
    return self != nullptr ? self->lastError : t_lastError;
}

// Takes lock_ itself, and std::mutex is not recursive, so callers must get the handle before they
// lock the maps.
SimPlatform::Handle SimPlatform::NewHandle() {
    std::lock_guard<std::mutex> held(lock_);
    const Handle handle = next_;
    next_ += 4;
    return handle;
}

// Where a hold or an end takes effect: other threads only set flags, and the thread itself acts on
// them here. The end is thrown, so the stack unwinds through its destructors up to the catch in
// CreateThread.
void SimPlatform::Checkpoint() {
    ThreadBox* self = Self();
    if (self == nullptr) {
        return;
    }
    for (;;) {
        // Tested before the hold, so a thread both held and ended leaves instead of waiting for a
        // resume.
        if (self->terminated.load()) {
            throw ThreadEnded{};
        }
        if (self->suspended.load() <= 0) {
            return;
        }
        // A set made after the flags were read stays in the event, so this wait returns at once
        // and the loop reads them again.
        kernel::WaitForEvent(&self->wake->event, kernel::kWaitForever);
    }
}

bool SimPlatform::Block(EventBox* event, int64_t timeoutMs) {
    ThreadBox* self = Self();
    // Stopping here first keeps a hold already in force from using up the time-out. The deadline
    // is fixed afterwards, so wake-ups during the wait do not lengthen it.
    Checkpoint();
    const Time deadline =
        timeoutMs < 0 ? -1 : kernel_.Now() + static_cast<Time>(timeoutMs) * kMillisecond;
    for (;;) {
        int64_t left = kernel::kWaitForever;
        if (deadline >= 0) {
            const Time remaining = deadline - kernel_.Now();
            // Rounded up to whole milliseconds so the wait does not end early: 2.5 ms left waits 3
            // ms. Past the deadline it is 0, which still polls the events once.
            left = remaining <= 0 ? 0 : (remaining + kMillisecond - 1) / kMillisecond;
        }
        kernel::Event* waits[2] = {};
        uint32_t count = 0;
        if (event != nullptr) {
            // The event goes first, so STATUS_WAIT_0 means the event. Without one the wake event
            // has that index, which is why the test below also checks for null.
            waits[count++] = &event->event;
        }
        if (self != nullptr) {
            waits[count++] = &self->wake->event;
        }
        if (count == 0) {
            kernel::DelayExecution(left < 0 ? 0 : left);
            return false;
        }
        const NtStatus status = kernel::WaitForAnyEvent(waits, count, left);
        if (status == STATUS_TIMEOUT) {
            Checkpoint();
            return false;
        }
        if (event != nullptr && status == STATUS_WAIT_0) {
            // The event is already taken here; a held thread stops before its caller learns of it,
            // and an ended one never returns.
            Checkpoint();
            return true;
        }
        // Woken for a hold or an end: stop there, then wait on for what is left.
        Checkpoint();
    }
}

SimPlatform::Handle SimPlatform::CreateEvent(bool manualReset, bool initialState) {
    const Handle handle = NewHandle();
    std::lock_guard<std::mutex> held(lock_);
    events_[handle] = NewEvent(manualReset, initialState);
    return handle;
}

bool SimPlatform::SetEvent(Handle event) {
    std::shared_ptr<EventBox> box;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = events_.find(event);
        if (found == events_.end()) {
            SetLastError(plat::kErrorInvalidHandle);
            return false;
        }
        box = found->second;
    }
    kernel::SetEvent(&box->event);
    return true;
}

uint32_t SimPlatform::WaitForSingleObject(Handle event, uint32_t milliseconds) {
    // The shared copy keeps the event alive while lock_ is released before blocking; SetEvent
    // needs the same lock to end the wait.
    std::shared_ptr<EventBox> box;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = events_.find(event);
        if (found != events_.end()) {
            box = found->second;
        }
    }
    if (!box) {
        SetLastError(plat::kErrorInvalidHandle);
        return plat::kWaitFailed;
    }
    const int64_t timeout =
        milliseconds == plat::kInfinite ? -1 : static_cast<int64_t>(milliseconds);
    return Block(box.get(), timeout) ? plat::kWaitObject0 : plat::kWaitTimeout;
}

SimPlatform::Handle SimPlatform::CreateThread(std::function<void()> body, bool suspended,
                                              uint32_t* id) {
    auto box = std::make_shared<ThreadBox>();
    box->wake = NewEvent(false, false);
    box->suspended.store(suspended ? 1 : 0);
    const Handle handle = NewHandle();
    {
        std::lock_guard<std::mutex> held(lock_);
        // Handles step by 4, so ids step by 16: handle 8 gives 0x1020.
        box->id = static_cast<uint32_t>(handle * 4 + 0x1000);
        threads_[handle] = box;
        every_.push_back(box);
    }
    if (id != nullptr) {
        *id = box->id;
    }
    // The lambda's copy of the box keeps it alive for the raw pointer in the thread's word.
    kernel_.Spawn(programName_ + " thread", [box, body = std::move(body)] {
        *Kernel::ThreadLocal() = box.get();
        try {
            // A thread created held waits for its release before it runs.
            while (box->suspended.load() > 0 && !box->terminated.load()) {
                kernel::WaitForEvent(&box->wake->event, kernel::kWaitForever);
            }
            if (!box->terminated.load()) {
                body();
            }
        } catch (const ThreadEnded&) {
        }
        box->done.store(true);
        *Kernel::ThreadLocal() = nullptr;
    });
    return handle;
}

bool SimPlatform::ResumeThread(Handle thread) {
    std::shared_ptr<ThreadBox> box;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = threads_.find(thread);
        if (found == threads_.end()) {
            return false;
        }
        box = found->second;
    }
    // Holds are counted: after two SuspendThread calls the first resume lowers the count to 1, and
    // the woken thread finds itself still held. A resume without a hold leaves the count alone.
    if (box->suspended.load() > 0) {
        box->suspended.fetch_sub(1);
    }
    kernel::SetEvent(&box->wake->event);
    return true;
}

bool SimPlatform::SuspendThread(Handle thread) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = threads_.find(thread);
    if (found == threads_.end()) {
        return false;
    }
    // No wake is set: a blocked thread goes on waiting and stops at the Checkpoint after its wait.
    found->second->suspended.fetch_add(1);
    return true;
}

bool SimPlatform::TerminateThread(Handle thread) {
    std::shared_ptr<ThreadBox> box;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = threads_.find(thread);
        if (found == threads_.end()) {
            return false;
        }
        box = found->second;
    }
    box->terminated.store(true);
    // Wakes a blocked or held thread so that it sees the flag; a running one goes on until its
    // next Checkpoint.
    kernel::SetEvent(&box->wake->event);
    return true;
}

int SimPlatform::GetThreadPriority(Handle thread) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = threads_.find(thread);
    return found == threads_.end() ? 0 : found->second->priority;
}

bool SimPlatform::SetThreadPriority(Handle thread, int priority) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = threads_.find(thread);
    if (found == threads_.end()) {
        return false;
    }
    found->second->priority = priority;
    return true;
}

void SimPlatform::Sleep(uint32_t milliseconds) {
    if (milliseconds == 0) {
        Checkpoint();
        kernel::DelayExecution(0);
        Checkpoint();
        return;
    }
    Block(nullptr, milliseconds);
}

uint32_t SimPlatform::GetTickCount() {
    // Unsigned, so the count wraps at 2^32 and differences between readings still hold. With
    // tickAtStart 1000, 2.7 ms gives 1002.
    return desktop_.settings().tickAtStart + static_cast<uint32_t>(kernel_.Now() / kMillisecond);
}

void SimPlatform::EndThreads() {
    std::vector<std::shared_ptr<ThreadBox>> every;
    {
        std::lock_guard<std::mutex> held(lock_);
        // Copied so that the events are set without lock_. Nothing here waits for the threads to
        // finish.
        every = every_;
    }
    for (const auto& box : every) {
        box->terminated.store(true);
        kernel::SetEvent(&box->wake->event);
    }
}

}  // namespace orv::sim
