/*
 * Turns Win32-style calls into requests on simulated devices and turns their NT statuses back into
 * Win32 outcomes. Open files a kernel file object under a new handle; later calls look the handle
 * up, send a request to the top of the device's stack and let Finish build the result. Device
 * control waits for the end of its request, while a read lives in its handle's entry until
 * ReadCompleted stores the outcome. The mutex guards the handle table and the observer, and is
 * released before any call into the kernel because a completion may take it again on the same
 * thread.
 */
#include "sim/client/control_client.h"

#include <algorithm>
#include <cstring>

#include "driver/kernel/io.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/object_names.h"

namespace orv::sim {

namespace {

// Runs a call on the calling simulated thread, or on a new one from the host.
template <typename Fn>
void OnSimulatedThread(const char* name, Fn&& fn) {
    if (CurrentThread() != nullptr) {
        fn();
        return;
    }
    Kernel::Current().RunOnThread(name, std::forward<Fn>(fn));
}

// An error status (severity bits 11): the system copies no output back.
bool IsError(NtStatus status) {
    // The unsigned cast keeps the shift from copying the sign bit. 0xC000000D gives 3, an error;
    // the warning 0x80000011 gives 2, so its output is still copied although the call reports
    // failure.
    return (static_cast<uint32_t>(status) >> 30) == 3;
}

void Finish(ControlClient::Result& result, NtStatus status, uintptr_t information,
            const uint8_t* buffer, uint32_t capacity) {
    result.status = status;
    // STATUS_PENDING passes NtSuccess, yet the caller must see FALSE with ERROR_IO_PENDING, hence
    // the separate test.
    result.ok = NtSuccess(status) && status != STATUS_PENDING;
    result.error = result.ok ? ERROR_SUCCESS : Win32ErrorFromStatus(status);
    if (IsError(status) || buffer == nullptr) {
        return;
    }
    // The count a driver reports may exceed the caller's buffer, so it is capped: 4 reported bytes
    // with a capacity of 1 yield 1.
    result.bytes = static_cast<uint32_t>(std::min<uintptr_t>(information, capacity));
    result.output.assign(buffer, buffer + result.bytes);
}

}  // namespace

// The two flags are positional and a swap would still compile: the first is set for SYSTEM, the
// second for an administrator, and a standard user has neither.
Caller AdministratorCaller() {
    return Caller{"Administrator", false, true};
}

Caller SystemCaller() {
    return Caller{"SYSTEM", true, false};
}

Caller StandardUserCaller(const std::string& account) {
    return Caller{account, false, false};
}

ControlClient::ControlClient(Caller caller) : caller_(std::move(caller)) {}

// The returned pointer outlives the lock because entries are held by unique_ptr and are not erased
// when a handle closes. A closed handle is treated like an unknown one.
ControlClient::OpenHandle* ControlClient::Find(Handle handle) const {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = handles_.find(handle);
    if (found == handles_.end() || found->second->closed) {
        return nullptr;
    }
    return found->second.get();
}

ControlClient::Handle ControlClient::Open(const std::string& path, uint32_t* error) {
    kernel::FileObject* file = nullptr;
    NtStatus status = STATUS_PENDING;
    OnSimulatedThread("client open", [&] { status = OpenFile(path, caller_, &file); });
    if (error != nullptr) {
        *error = NtSuccess(status) ? ERROR_SUCCESS : Win32ErrorFromStatus(status);
    }
    if (!NtSuccess(status)) {
        return 0;
    }
    std::lock_guard<std::mutex> held(lock_);
    // Numbering starts at 1, which leaves 0 to mean failure, and a closed handle's number is not
    // given out again.
    const Handle handle = next_++;
    handles_[handle] = std::make_unique<OpenHandle>();
    handles_[handle]->file = file;
    return handle;
}

ControlClient::Result ControlClient::DeviceIoControl(Handle handle, uint32_t code,
                                                     const std::vector<uint8_t>& input,
                                                     uint32_t outputLength) {
    Result result;
    OpenHandle* open = Find(handle);
    if (open == nullptr) {
        Finish(result, STATUS_INVALID_HANDLE, 0, nullptr, 0);
        return result;
    }
    kernel::FileObject* file = open->file;
    OnSimulatedThread("client device control", [&] {
        // The request and its event can live on this stack because the lambda does not return
        // before the request has ended.
        kernel::Request request;
        request.MajorFunction = kernel::IRP_MJ_DEVICE_CONTROL;
        request.File = file;
        request.ControlCode = code;
        request.InputLength = static_cast<uint32_t>(input.size());
        request.OutputLength = outputLength;
        // Sized for the larger direction and zero-filled: 3 input bytes with an output length of
        // 101 make a 101-byte buffer. If both lengths are zero, the driver gets a null pointer.
        request.SystemBuffer.assign(std::max<size_t>(input.size(), outputLength), 0);
        std::copy(input.begin(), input.end(), request.SystemBuffer.begin());
        request.InputBuffer = request.SystemBuffer.empty() ? nullptr : request.SystemBuffer.data();
        request.OutputBuffer = request.InputBuffer;
        kernel::Event done;
        kernel::InitializeEvent(&done, kernel::EventType::Notification, false);
        // Set before the request is sent, as the driver may complete it inside CallDriver. The
        // event then stays signalled and the wait returns at once.
        request.OnCompleted = [&done](kernel::Request*) { kernel::SetEvent(&done); };
        kernel::CallDriver(CurrentTopOfStack(file->Device), &request);
        // A handle without overlapped I/O: the call waits for the request's end.
        kernel::WaitForEvent(&done, kernel::kWaitForever);
        Finish(result, request.Status, request.Information, request.SystemBuffer.data(),
               outputLength);
    });
    return result;
}

ControlClient::Result ControlClient::ReadFile(Handle handle, uint32_t length) {
    Result result;
    OpenHandle* open = Find(handle);
    if (open == nullptr) {
        Finish(result, STATUS_INVALID_HANDLE, 0, nullptr, 0);
        return result;
    }
    kernel::Request* request = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        // A second read would replace the request and the buffer that the driver is still using.
        if (open->pending) {
            Finish(result, STATUS_INVALID_PARAMETER, 0, nullptr, 0);
            return result;
        }
        // Marked pending before the send: a completion inside CallDriver clears the flag, and
        // setting it afterwards would leave the handle pending for good.
        open->pending = true;
        open->done.reset();
        open->readBuffer.assign(length, 0);
        open->read = std::make_unique<kernel::Request>();
        request = open->read.get();
        request->MajorFunction = kernel::IRP_MJ_READ;
        request->File = open->file;
        // The driver holds this raw pointer until the read ends, so readBuffer must not be resized
        // while pending is set.
        request->TransferBuffer = open->readBuffer.empty() ? nullptr : open->readBuffer.data();
        request->TransferLength = length;
        // The callback captures this client, which therefore has to outlive its pending reads.
        request->OnCompleted = [this, handle](kernel::Request* ended) {
            ReadCompleted(handle, ended);
        };
    }
    kernel::FileObject* file = open->file;
    OnSimulatedThread("client read",
                      [&] { kernel::CallDriver(CurrentTopOfStack(file->Device), request); });
    std::lock_guard<std::mutex> held(lock_);
    // The flag tells the two cases apart after the send: still set means the outcome comes later,
    // cleared means ReadCompleted has already filled done.
    if (open->pending) {
        Finish(result, STATUS_PENDING, 0, nullptr, 0);
        return result;
    }
    // Completed before the call returned: ReadFile reports it at once.
    return *open->done;
}

void ControlClient::ReadCompleted(Handle handle, kernel::Request* request) {
    std::function<void(Handle, const Result&)> observer;
    Result result;
    {
        std::lock_guard<std::mutex> held(lock_);
        // The lookup also succeeds for a handle closed in the meantime, because its entry stays in
        // the map.
        OpenHandle* open = handles_.at(handle).get();
        Finish(result, request->Status, request->Information, open->readBuffer.data(),
               static_cast<uint32_t>(open->readBuffer.size()));
        open->pending = false;
        open->done = result;
        // Copied under the lock and called after its release, so the observer may itself call
        // ReadResult or ReadPending without deadlock.
        observer = observer_;
    }
    if (observer) {
        observer(handle, result);
    }
}

bool ControlClient::ReadPending(Handle handle) const {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = handles_.find(handle);
    return found != handles_.end() && found->second->pending;
}

// Taking the outcome clears it, so a second call returns nothing. A read that completed at once
// leaves its outcome here too, besides returning it from ReadFile.
std::optional<ControlClient::Result> ControlClient::ReadResult(Handle handle) {
    std::lock_guard<std::mutex> held(lock_);
    const auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return std::nullopt;
    }
    std::optional<Result> result = found->second->done;
    found->second->done.reset();
    return result;
}

void ControlClient::SetReadObserver(std::function<void(Handle, const Result&)> observer) {
    std::lock_guard<std::mutex> held(lock_);
    observer_ = std::move(observer);
}

bool ControlClient::CancelIo(Handle handle) {
    return CancelRead(handle, false);
}

// closedToo admits handles already closed, whose reads may still be pending; CancelIo refuses
// those. True means that a cancel was issued, not that the read ended as cancelled, since the
// request may complete in another way first.
bool ControlClient::CancelRead(Handle handle, bool closedToo) {
    kernel::Request* request = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = handles_.find(handle);
        if (found == handles_.end() || (found->second->closed && !closedToo) ||
            !found->second->pending) {
            return false;
        }
        request = found->second->read.get();
    }
    // Issued without the lock: a cancel routine can complete the request right here, which enters
    // ReadCompleted and locks again.
    OnSimulatedThread("client cancel", [request] { kernel::CancelRequest(request); });
    return true;
}

bool ControlClient::CloseHandle(Handle handle) {
    kernel::FileObject* file = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        const auto found = handles_.find(handle);
        if (found == handles_.end() || found->second->closed) {
            return false;
        }
        // Set before the kernel call, so a second close fails at once. The entry remains for a
        // read that is still pending.
        found->second->closed = true;
        file = found->second->file;
    }
    // The qualifier is needed, as the plain name would find this class's own CloseHandle.
    OnSimulatedThread("client close", [file] { sim::CloseHandle(file); });
    return true;
}

void ControlClient::ExitProcess() {
    // Handles are collected first because CancelRead takes the same non-recursive lock.
    std::vector<Handle> every;
    {
        std::lock_guard<std::mutex> held(lock_);
        for (const auto& [handle, state] : handles_) {
            every.push_back(handle);
        }
    }
    // Every request of the process ends, also the reads on handles closed before.
    for (const Handle handle : every) {
        CancelRead(handle, true);
    }
    // Closing comes after the cancels, so that a cancelled read no longer holds its file and the
    // close request can follow the cleanup directly.
    const std::vector<Handle> open = openHandles();
    for (const Handle handle : open) {
        CloseHandle(handle);
    }
}

std::vector<ControlClient::Handle> ControlClient::openHandles() const {
    std::lock_guard<std::mutex> held(lock_);
    std::vector<Handle> open;
    for (const auto& [handle, state] : handles_) {
        if (!state->closed) {
            open.push_back(handle);
        }
    }
    return open;
}

}  // namespace orv::sim
