/*
 * Carries requests through the simulated I/O manager: a path leads to a device, an open makes a
 * file object and sends a create request to the top of the device's stack, and closing the handle
 * sends cleanup. Close follows when the file's last reference goes. Dispatch can take a file
 * reference for a request and FinishCompletion gives it back, so a file outlives its handle while
 * such requests are under way. Driver and notification routines run with the kernel's lock
 * released, because the lock is not recursive and a routine that calls back in would block on it.
 */
#include "sim/kernel/sim_io.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "sim/kernel/kernel_state.h"
#include "sim/kernel/object_names.h"

namespace orv::sim {

namespace {

// The device a path names: a kernel device name, or a link in the "\??\" directory (a user
// path "\\.\X" is the link "\??\X").
kernel::DeviceObject* Resolve(Kernel::Impl& k, const std::string& path) {
    std::string name = DosDeviceKey(path);
    const kernel::Thread* self = CurrentThread();
    const bool global = Upper(path).rfind("\\GLOBAL??\\", 0) == 0;
    // Host context has no thread and so sees the global links only. A thread with an empty session
    // does too, since CreateSessionLink refuses an empty session name.
    const auto session =
        self != nullptr && !global ? k.sessionLinks.find(self->Session) : k.sessionLinks.end();
    const auto sessionLink = session != k.sessionLinks.end()
                                 ? session->second.find(name)
                                 : std::map<std::string, std::string>::const_iterator{};
    const auto link = k.links.find(name);
    if (session != k.sessionLinks.end() && sessionLink != session->second.end()) {
        // Links are followed one step: the target is looked up as a device name, not as another
        // link. It is upper-cased because the keys of deviceNames are.
        name = Upper(sessionLink->second);
    } else if (link != k.links.end()) {
        name = Upper(link->second);
    }
    const auto device = k.deviceNames.find(name);
    return device == k.deviceNames.end() ? nullptr : device->second;
}

// Calls the routine directly instead of through Dispatch, which could take a reference on a file
// whose count has already reached zero. What the routine returns is ignored, as a close cannot be
// refused.
void SendClose(kernel::FileObject* file) {
    kernel::Request close;
    close.MajorFunction = kernel::IRP_MJ_CLOSE;
    close.File = file;
    kernel::DeviceObject* device = TopOfStack(file->Device);
    auto* routine = device->Driver->MajorFunction[kernel::IRP_MJ_CLOSE];
    if (routine != nullptr) {
        close.Device = device;
        routine(device, &close);
    }
}

}  // namespace

// Changes the failure counters without locking, so the caller must hold the kernel's lock. With
// failSkip 2 and failCount 1, two calls return false, the third returns true and later ones return
// false again.
bool AllocationMustFailLocked() {
    Kernel::Impl& k = CurrentImpl();
    if (k.failSkip > 0) {
        --k.failSkip;
        return false;
    }
    if (k.failCount == 0) {
        return false;
    }
    // A negative count is not lowered, so it never reaches zero and every further call fails until
    // the counters are set anew.
    if (k.failCount > 0) {
        --k.failCount;
    }
    return true;
}

NtStatus CreateSessionLink(const std::string& session, const std::string& link,
                           const std::string& deviceName) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (session.empty()) {
        return STATUS_INVALID_PARAMETER;
    }
    // Replaces a link of the same name in this session. The device name is stored as given and
    // only looked up on open, so the device may be created later.
    k.sessionLinks[session][DosDeviceKey(link)] = deviceName;
    return STATUS_SUCCESS;
}

void SetCurrentThreadSession(const std::string& session) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (kernel::Thread* self = CurrentThread()) {
        self->Session = session;
    }
}

// The list owns the object. The returned pointer stays valid when the list grows, because only the
// owning pointers move.
kernel::DriverObject* CreateDriverObject(const std::string& name) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    k.drivers.push_back(std::make_unique<kernel::DriverObject>());
    k.drivers.back()->Name = name;
    return k.drivers.back().get();
}

// The inner scope gives the lock up before CreateDriverObject takes it again; holding it across
// the call would deadlock. Names are compared exactly, with regard to case.
kernel::DriverObject* SharedDriverObject(const std::string& name) {
    {
        Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        for (const auto& driver : k.drivers) {
            if (driver->Name == name) {
                return driver.get();
            }
        }
    }
    return CreateDriverObject(name);
}

namespace {

// A copy of the registrations to deliver to: the routines run without the lock and may end
// registrations, theirs or others', which stay until the last delivery is over.
class Delivery {
public:
    Delivery() {
        Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        // Raised in the same hold of the lock as the copy, so no registration in the copy can be
        // freed before the count protects it. One added later misses this delivery.
        ++k.deliveringNotifications;
        for (const auto& notification : k.notifications) {
            list_.push_back(notification.get());
        }
    }
    ~Delivery() {
        Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        // Deliveries may nest when a routine starts another. The inner one lowers the count from 2
        // to 1 and frees nothing, as the outer one still walks its copy.
        --k.deliveringNotifications;
        k.DropEndedNotifications();
    }
    // A copy would lower the count a second time for a single raise.
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    const std::vector<kernel::Notification*>& list() const { return list_; }

private:
    std::vector<kernel::Notification*> list_;
};

// Asked just before each routine is called, since an earlier routine of the same delivery may have
// ended this registration.
bool StillActive(kernel::Notification* notification) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    return notification->Active;
}

}  // namespace

// Every matching registration is told, even after one has refused. If three routines answer a
// QueryRemove with success, error A and error B, the result is A. For other changes their answers
// are ignored and the result is success.
NtStatus NotifyTargetDeviceChange(kernel::DeviceObject* device, kernel::TargetDeviceChange change) {
    NtStatus result = STATUS_SUCCESS;
    const Delivery delivery;
    for (kernel::Notification* notification : delivery.list()) {
        if (notification->Target != device || notification->TargetRoutine == nullptr ||
            !StillActive(notification)) {
            continue;
        }
        const NtStatus status = notification->TargetRoutine(change, notification->Context);
        if (change == kernel::TargetDeviceChange::QueryRemove && !NtSuccess(status) &&
            NtSuccess(result)) {
            result = status;
        }
    }
    return result;
}

void NotifyComPortArrival() {
    const Delivery delivery;
    for (kernel::Notification* notification : delivery.list()) {
        if (notification->ArrivalRoutine != nullptr && StillActive(notification)) {
            notification->ArrivalRoutine(notification->Context);
        }
    }
}

// OpenDevice counts each file against the device that was named, not the top of its stack. The
// count falls only after close has been sent, so a device can remain held after its last handle is
// closed.
bool DeviceHeldOpen(kernel::DeviceObject* device) {
    Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    return device->References > 0;
}

bool AccessAllowed(const kernel::DeviceObject* device, const Caller& caller) {
    switch (device->Access) {
        case kernel::DeviceAccess::Default:
            return true;
        case kernel::DeviceAccess::SystemAndAdministrators:
            return caller.IsSystem || caller.IsAdministrator;
    }
    // Reached only by a value outside the enumeration, which is refused.
    return false;
}

namespace {

// With the kernel's lock held.
void ForgetFile(Kernel::Impl& k, kernel::FileObject* file) {
    // Erasing destroys the file object, so callers must not use the pointer afterwards.
    const auto found = std::find_if(
        k.files.begin(), k.files.end(),
        [file](const std::unique_ptr<kernel::FileObject>& f) { return f.get() == file; });
    if (found != k.files.end()) {
        k.files.erase(found);
    }
}

}  // namespace

NtStatus OpenFile(const std::string& path, const Caller& caller, kernel::FileObject** file) {
    kernel::DeviceObject* device = nullptr;
    {
        Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        device = Resolve(k, path);
    }
    // An unresolved path arrives as null, which OpenDevice answers with
    // STATUS_OBJECT_NAME_NOT_FOUND.
    return OpenDevice(device, caller, file);
}

NtStatus OpenDevice(kernel::DeviceObject* device, const Caller& caller, kernel::FileObject** file) {
    Kernel::Impl& k = CurrentImpl();
    kernel::FileObject* opened = nullptr;
    kernel::DeviceObject* top = nullptr;
    {
        std::unique_lock<std::mutex> held(k.lock);
        if (device == nullptr || device->Deleted) {
            return STATUS_OBJECT_NAME_NOT_FOUND;
        }
        if (!AccessAllowed(device, caller)) {
            return STATUS_ACCESS_DENIED;
        }
        if ((device->Flags & kernel::DO_DEVICE_INITIALIZING) != 0) {
            return STATUS_NO_SUCH_DEVICE;
        }
        k.files.push_back(std::make_unique<kernel::FileObject>());
        opened = k.files.back().get();
        opened->Device = device;
        opened->Opener = caller;
        // This reference belongs to the handle; CloseHandle gives it up.
        opened->References = 1;
        ++device->References;
        top = TopOfStack(device);
    }
    kernel::Request create;
    create.MajorFunction = kernel::IRP_MJ_CREATE;
    create.File = opened;
    const NtStatus status = Dispatch(top, &create);
    // A driver can refuse in what it returns or in the status it completes the request with, and
    // the completed status wins. A refused open gets neither cleanup nor close: the file is
    // dropped at once and the caller's pointer is left untouched.
    if (!NtSuccess(status) || (create.Completed && !NtSuccess(create.Status))) {
        std::unique_lock<std::mutex> held(k.lock);
        --opened->Device->References;
        ForgetFile(k, opened);
        return create.Completed ? create.Status : status;
    }
    *file = opened;
    return STATUS_SUCCESS;
}

void CloseHandle(kernel::FileObject* file) {
    Kernel::Impl& k = CurrentImpl();
    {
        std::unique_lock<std::mutex> held(k.lock);
        if (file->HandleClosed) {
            k.Fault("a handle closed twice");
            return;
        }
        // Set under the lock before cleanup goes out, so a second close is reported and does not
        // drop a reference it does not own.
        file->HandleClosed = true;
    }
    kernel::Request cleanup;
    cleanup.MajorFunction = kernel::IRP_MJ_CLEANUP;
    cleanup.File = file;
    kernel::DeviceObject* top = TopOfStack(file->Device);
    auto* routine = top->Driver->MajorFunction[kernel::IRP_MJ_CLEANUP];
    if (routine != nullptr) {
        cleanup.Device = top;
        routine(top, &cleanup);
    }
    // Drops the handle's reference, which may free the file, so nothing may use it after this.
    ReleaseFileReference(file);
}

// With one request holding the file, closing the handle lowers the count from 2 to 1 and sends
// nothing. The request's completion brings it to 0, and only then is close sent and the file
// freed.
void ReleaseFileReference(kernel::FileObject* file) {
    Kernel::Impl& k = CurrentImpl();
    {
        std::unique_lock<std::mutex> held(k.lock);
        if (--file->References > 0 || file->CloseSent) {
            return;
        }
        // Set before the lock is released, so that if the count falls to zero again during the
        // close routine, close is not sent twice.
        file->CloseSent = true;
    }
    SendClose(file);
    std::unique_lock<std::mutex> held(k.lock);
    // Read now because ForgetFile destroys the file object.
    kernel::DeviceObject* device = file->Device;
    // Closed and unreferenced: the file object goes, as the system's does (a long run opens
    // files without end).
    ForgetFile(k, file);
    // The extension of a deleted device is kept while files are open, since their cleanup and
    // close routines may still use it. The last file to go frees it.
    if (--device->References == 0 && device->Deleted && device->OwnsExtension &&
        device->Extension != nullptr) {
        void* extension = device->Extension;
        device->Extension = nullptr;
        held.unlock();
        kernel::FreePool(extension);
    }
}

NtStatus Dispatch(kernel::DeviceObject* device, kernel::Request* request) {
    Kernel::Impl& k = CurrentImpl();
    if (device == nullptr || device->Driver == nullptr) {
        k.Fault("a request sent to no device");
        return STATUS_INVALID_DEVICE_REQUEST;
    }
    // A request a driver allocated carries the stack locations it was given: one for each driver
    // of the stack it is sent to, or the system stops (no more stack locations).
    if (request->Kind == kernel::Request::Origin::Allocated &&
        request->StackSize < device->StackSize) {
        k.Fault("a request with " + std::to_string(request->StackSize) +
                " stack locations sent to a stack of " + std::to_string(device->StackSize));
    }
    kernel::DispatchRoutine routine = device->Driver->MajorFunction[request->MajorFunction];
    // A request a driver made references no file object (the driver holds the one it names).
    if (request->File != nullptr && !request->HoldsFileReference &&
        request->Kind == kernel::Request::Origin::Local) {
        std::unique_lock<std::mutex> held(k.lock);
        // The flag keeps the count balanced: a request dispatched again while it is set takes no
        // second reference, and FinishCompletion gives back just one.
        ++request->File->References;
        request->HoldsFileReference = true;
    }
    request->Device = device;
    // Both marks are cleared for each dispatch, because the check after the routine is about this
    // call alone.
    request->Completed = false;
    request->MarkedPending = false;
    NtStatus status = STATUS_INVALID_DEVICE_REQUEST;
    if (routine == nullptr) {
        // Without a routine no driver would complete the request, so it is completed here with the
        // same status that is returned.
        kernel::CompleteRequest(request, STATUS_INVALID_DEVICE_REQUEST, 0);
    } else {
        status = routine(device, request);
        if (status == STATUS_PENDING && !request->MarkedPending && !request->Completed) {
            k.Fault("a dispatch routine returned STATUS_PENDING without marking the request");
        }
    }
    return status;
}

void FinishCompletion(kernel::Request* request) {
    while (!request->Completions.empty()) {
        // The entry added last runs first. It is removed before its routine is called, so if the
        // routine keeps the request and completion is resumed later, the walk goes on with the
        // remaining entries.
        const kernel::CompletionEntry entry = request->Completions.back();
        request->Completions.pop_back();
        // Read anew for each entry, as a routine may change the status. Cancellation is tested
        // first: STATUS_CANCELLED is also an error, yet an entry with only OnError set is not
        // called for it.
        const bool cancelled = request->Status == STATUS_CANCELLED;
        const bool success = NtSuccess(request->Status);
        const bool wanted =
            cancelled ? entry.OnCancel : (success ? entry.OnSuccess : entry.OnError);
        if (!wanted) {
            continue;
        }
        if (entry.Routine(nullptr, request, entry.Context) == STATUS_MORE_PROCESSING_REQUIRED) {
            return;  // the routine keeps the request
        }
    }
    // Requests the I/O manager hands a driver directly (cleanup, close) hold no reference.
    kernel::FileObject* file = request->HoldsFileReference ? request->File : nullptr;
    // The file is noted before the switch because the request may be deleted there, while the
    // reference is dropped after it.
    request->HoldsFileReference = false;
    switch (request->Kind) {
        case kernel::Request::Origin::Built: {
            // With Information 100 and an output length of 64, 64 bytes are copied, but the status
            // block still reports 100.
            const uint32_t copied = static_cast<uint32_t>(
                std::min<uintptr_t>(request->Information, request->UserOutputLength));
            if (request->UserOutput != nullptr && copied > 0 && !request->SystemBuffer.empty()) {
                std::memcpy(request->UserOutput, request->SystemBuffer.data(), copied);
            }
            if (request->UserIoStatus != nullptr) {
                *request->UserIoStatus = {request->Status, request->Information};
            }
            kernel::Event* event = request->UserEvent;
            // The event first: a sender that sees it unsignalled may still cancel the request.
            if (event != nullptr) {
                kernel::SetEvent(event);
            }
            Kernel::Impl& k = CurrentImpl();
            std::unique_lock<std::mutex> held(k.lock);
            // A cancel under way still uses the request, so freeing is left to it through
            // FreeAfterCancel.
            if (request->Cancelling > 0) {
                request->FreeAfterCancel = true;
            } else {
                held.unlock();
                delete request;
            }
            break;
        }
        // The driver owns such a request, so one of its completion routines must keep it by
        // returning STATUS_MORE_PROCESSING_REQUIRED. It is not freed here.
        case kernel::Request::Origin::Allocated:
            CurrentImpl().Fault("a request the driver allocated completed past its owner");
            break;
        case kernel::Request::Origin::Local:
            // The sender owns this request and may let it go in the callback, so nothing below
            // touches it again.
            if (request->OnCompleted) {
                request->OnCompleted(request);
            }
            break;
    }
    if (file != nullptr) {
        // Comes last, because it may send close and free the file.
        ReleaseFileReference(file);
    }
}

}  // namespace orv::sim
