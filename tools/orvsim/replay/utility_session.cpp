/*
 * Acts as a client process on the simulated control device, with requests and reads running side
 * by side. Requests go through a queue and run one after another; reads form a chain, each issued
 * on a thread of its own, and the read observer decides whether a next one follows. lock_ guards
 * the handles, flags and counters, and it is let go before each call into the client, because such
 * a call may run the observer, which takes it too.
 */
#include "tools/orvsim/replay/utility_session.h"

namespace orv::tools {

namespace {

// The utility's output buffer for every request.
constexpr uint32_t kOutputLength = 101;

}  // namespace

UtilitySession::UtilitySession(sim::Kernel& kernel, TraceWriter& trace)
    : kernel_(kernel),
      trace_(trace),
      client_(sim::AdministratorCaller()),
      window_(kernel, "utility window") {
    // Set before a handle exists, so the end of each read is seen; IssueRead relies on ended_
    // counting them.
    client_.SetReadObserver([this](Handle handle, const sim::ControlClient::Result& result) {
        OnReadEnded(handle, result);
    });
}

// The command is copied because the job runs later. quitting_ is tested when the job runs, not
// when it is posted, so a request still waiting at Quit ends up in dropped_.
void UtilitySession::Request(const CaptureCommand& ioctl) {
    window_.Post([this, ioctl] {
        {
            std::lock_guard<std::mutex> held(lock_);
            if (quitting_) {
                dropped_.push_back(ioctl.name);
                return;
            }
        }
        // Without a handle the call fails as one on a handle that is not open does.
        Handle handle = 0;
        if (Connect()) {
            std::lock_guard<std::mutex> held(lock_);
            handle = requests_;
        }
        // After a failed Connect this still runs with handle 0, so the request gets its own trace
        // line behind the open failure.
        const sim::ControlClient::Result result =
            client_.DeviceIoControl(handle, ioctl.code, ioctl.input, kOutputLength);
        trace_.Ioctl(kernel_.Now(), ioctl.name, result.status, result.output);
    });
}

void UtilitySession::StartReading() {
    {
        std::lock_guard<std::mutex> held(lock_);
        if (quitting_ || reading_) {
            return;
        }
        // Stands for the whole chain of reads. Set under the lock that tested it, so two calls
        // cannot start two chains.
        reading_ = true;
    }
    SpawnReader();
}

void UtilitySession::SpawnReader() {
    {
        std::lock_guard<std::mutex> held(lock_);
        // Counted before the thread exists, so idle() cannot report true between the spawn and the
        // thread's first step.
        ++readers_;
    }
    kernel_.Spawn("utility reader", [this] {
        IssueRead();
        std::lock_guard<std::mutex> held(lock_);
        --readers_;
    });
}

// Fills whichever slot is still 0, so a call after a failure tries again for the missing handle
// and keeps the one already open.
bool UtilitySession::Connect() {
    for (Handle UtilitySession::*slot : {&UtilitySession::requests_, &UtilitySession::reads_}) {
        {
            std::lock_guard<std::mutex> held(lock_);
            if (this->*slot != 0) {
                continue;
            }
        }
        uint32_t error = 0;
        const Handle handle = client_.Open(sim::kControlDevicePath, &error);
        if (handle == 0) {
            trace_.OpenFailed(kernel_.Now(), error);
            return false;
        }
        std::lock_guard<std::mutex> held(lock_);
        this->*slot = handle;
    }
    return true;
}

void UtilitySession::IssueRead() {
    {
        std::lock_guard<std::mutex> held(lock_);
        if (quitting_) {
            reading_ = false;
            return;
        }
    }
    if (!Connect()) {
        std::lock_guard<std::mutex> held(lock_);
        reading_ = false;
        return;
    }
    Handle handle = 0;
    uint64_t endedBefore = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        handle = reads_;
        // Taken before the call to tell two failures apart: if ended_ goes from 4 to 5 during
        // ReadFile, the observer has already traced the read and settled reading_; if it is still
        // 4, the read was refused and is traced here.
        endedBefore = ended_;
    }
    const sim::ControlClient::Result started = client_.ReadFile(handle);
    if (!started.ok && started.error == sim::ERROR_IO_PENDING) {
        return;
    }
    {
        std::lock_guard<std::mutex> held(lock_);
        if (ended_ != endedBefore) {
            return;  // it reached the driver and ended at once: OnReadEnded has seen it
        }
        reading_ = false;
    }
    // Refused before it reached the driver.
    trace_.UtilityStatus(kernel_.Now(), started.status);
}

void UtilitySession::OnReadEnded(Handle handle, const sim::ControlClient::Result& result) {
    {
        std::lock_guard<std::mutex> held(lock_);
        ++ended_;
        if (handle != reads_) {
            return;
        }
    }
    // A read that succeeds with no bytes counts as no frame and ends the chain.
    const bool frame = result.ok && !result.output.empty();
    if (frame) {
        trace_.Utility(kernel_.Now(), result.output.data(), result.output.size());
    } else {
        trace_.UtilityStatus(kernel_.Now(), result.status);
    }
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!frame || quitting_) {
            reading_ = false;
            return;
        }
    }
    // Not from here: the read may have completed inside the call that started it.
    SpawnReader();
}

void UtilitySession::Quit() {
    {
        std::lock_guard<std::mutex> held(lock_);
        // Set before the process ends, so that a read ending meanwhile starts no successor.
        quitting_ = true;
    }
    client_.ExitProcess();
}

bool UtilitySession::idle() const {
    std::lock_guard<std::mutex> held(lock_);
    // A read pending in the driver does not count: the thread that issued it is done.
    return readers_ == 0 && window_.idle();
}

std::vector<std::string> UtilitySession::dropped() const {
    std::lock_guard<std::mutex> held(lock_);
    return dropped_;
}

}  // namespace orv::tools
