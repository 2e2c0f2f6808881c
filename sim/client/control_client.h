// The configuration utility's view of the driver's control device: a user-mode process of a
// given account that opens "\\.\Orvanta003", makes device-control calls and keeps an overlapped
// read pending, and sees every outcome as the Win32 call returns it (TRUE or FALSE with the error
// the system translates the status into, the bytes returned, the output).
//
// Calls that reach a driver run on simulated threads: called from a simulated thread, a call runs
// on it; called from the host (a test), it runs on a new simulated thread and returns once that
// thread is done (the world runs meanwhile on the virtual clock). A read completes later, on
// whatever thread completes it; ReadResult() then has its outcome and the read observer is told.
// From a host event (Kernel::At), spawn a simulated thread that makes the call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "orv/device_names.h"
#include "sim/client/win32_errors.h"
#include "sim/kernel/sim_io.h"
#include "sim/kernel/sim_objects.h"

namespace orv::sim {

// What the utility opens.
inline constexpr const char* kControlDevicePath = kControlDevicePathA;

Caller AdministratorCaller();
Caller SystemCaller();
Caller StandardUserCaller(const std::string& account = "user");

class ControlClient {
public:
    using Handle = int;  // 0: no handle

    // The outcome of a call as its caller sees it.
    struct Result {
        bool ok = false;     // what the call returned
        uint32_t error = 0;  // the last error after a call that returned FALSE
        NtStatus status = STATUS_SUCCESS;
        uint32_t bytes = 0;  // bytes returned / read
        std::vector<uint8_t> output;
    };

    explicit ControlClient(Caller caller = AdministratorCaller());
    ControlClient(const ControlClient&) = delete;
    ControlClient& operator=(const ControlClient&) = delete;

    // CreateFile for reading and writing of an existing device: a handle, or 0 with *error set.
    Handle Open(const std::string& path = kControlDevicePath, uint32_t* error = nullptr);
    // DeviceIoControl on a handle, without an overlapped record: returns when the request ends.
    // Buffered transfer: input and output share one system buffer of the larger size.
    Result DeviceIoControl(Handle handle, uint32_t code, const std::vector<uint8_t>& input,
                           uint32_t outputLength = 101);
    // ReadFile with the handle's overlapped record: completed at once (ok, or FALSE with its
    // error), or FALSE with ERROR_IO_PENDING and the outcome later. One read per handle at a
    // time: a second while one is pending is refused with ERROR_INVALID_PARAMETER, unsent.
    Result ReadFile(Handle handle, uint32_t length = 2305);
    bool ReadPending(Handle handle) const;
    // The outcome of the handle's last read once it has ended (taken: asked once per read).
    std::optional<Result> ReadResult(Handle handle);
    // Told of every read that ends, on the thread that completed it.
    void SetReadObserver(std::function<void(Handle, const Result&)> observer);
    // Cancels the handle's pending read; false when there is none.
    bool CancelIo(Handle handle);
    // The cleanup request at once; the close once no request refers to the file any more.
    bool CloseHandle(Handle handle);
    // The process ends: its pending reads are cancelled, then its handles are closed.
    void ExitProcess();

    std::vector<Handle> openHandles() const;

private:
    struct OpenHandle {
        kernel::FileObject* file = nullptr;
        bool closed = false;
        std::unique_ptr<kernel::Request> read;
        std::vector<uint8_t> readBuffer;
        bool pending = false;
        std::optional<Result> done;
    };

    OpenHandle* Find(Handle handle) const;
    bool CancelRead(Handle handle, bool closedToo);
    void ReadCompleted(Handle handle, kernel::Request* request);

    Caller caller_;
    mutable std::mutex lock_;
    Handle next_ = 1;
    std::map<Handle, std::unique_ptr<OpenHandle>> handles_;  // closed ones stay: their reads
    std::function<void(Handle, const Result&)> observer_;
};

}  // namespace orv::sim
