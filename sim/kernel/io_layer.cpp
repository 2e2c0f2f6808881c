// The I/O manager of the simulated kernel: driver and device objects, names and symbolic links,
// file objects, and requests with their completion and cancellation.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "driver/kernel/io.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/object_names.h"
#include "sim/kernel/sim_io.h"
#include "sim/kernel/sim_objects.h"

namespace orv::kernel {

namespace {

using sim::CurrentImpl;
using sim::DosDeviceKey;
using sim::Narrow;
using sim::TopOfStack;
using sim::Upper;

// Called with the lock held and returns with it held, but lets go of it in between, because
// FreePool takes the same non-recursive mutex. A caller must not rely on kernel state it read
// before this call. The device object itself stays in k.devices; ForgetDeletedDevices removes it
// later.
void ReleaseDeviceIfGone(sim::Kernel::Impl& k, DeviceObject* device) {
    if (!device->Deleted || device->References > 0) {
        return;
    }
    if (device->OwnsExtension && device->Extension != nullptr) {
        void* extension = device->Extension;
        // Cleared before the lock is dropped, so that another thread coming through here during
        // the gap finds no extension and does not free it a second time.
        device->Extension = nullptr;
        k.lock.unlock();
        FreePool(extension);
        k.lock.lock();
    }
}

// With the lock held: the device objects deleted that nothing can reach any more (no file object
// open on them, no registration naming them, nothing attached, their extension given back) are
// freed, so that devices that come and go without end (COM ports unplugged and plugged in again)
// keep the same memory. Done as a device is created, where no caller is inside a deleted one.
void ForgetDeletedDevices(sim::Kernel::Impl& k) {
    std::erase_if(k.devices, [](const std::unique_ptr<DeviceObject>& device) {
        // The counts and links are what others may still follow to this object. A device deleted
        // while one file is open on it has References 1 and survives the sweep; once that drops to
        // 0 and its owned extension is gone, the next CreateDevice frees it.
        return device->Deleted && device->References == 0 && device->Registrations == 0 &&
               device->AttachedDevice == nullptr && device->LowerDevice == nullptr &&
               (!device->OwnsExtension || device->Extension == nullptr);
    });
}

}  // namespace

// ---- Driver object --------------------------------------------------------------------------

void SetDispatchRoutine(DriverObject* driver, uint8_t majorFunction, DispatchRoutine routine) {
    // Codes past the end of the table are dropped silently, so the write stays inside
    // MajorFunction.
    if (majorFunction <= IRP_MJ_MAXIMUM_FUNCTION) {
        driver->MajorFunction[majorFunction] = routine;
    }
}
void SetAddDeviceRoutine(DriverObject* driver, AddDeviceRoutine routine) {
    driver->AddDevice = routine;
}
void SetUnloadRoutine(DriverObject* driver, UnloadRoutine routine) {
    driver->Unload = routine;
}

bool IsWdmVersionAvailable(uint8_t major, uint8_t minor) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // With WDM present, a version up to 1.30 hexadecimal is available: 1.20 and 1.30 give true,
    // 1.31 and 2.0 give false, and a major of 0 passes whatever its minor.
    return k.wdmAvailable && (major < 1 || (major == 1 && minor <= 0x30));
}

// ---- Device objects -------------------------------------------------------------------------

NtStatus CreateDevice(DriverObject* driver, uint32_t extensionSize, const UnicodeString* name,
                      uint32_t deviceType, uint32_t characteristics, DeviceAccess access,
                      DeviceObject** device) {
    sim::Kernel::Impl& k = CurrentImpl();
    const std::string kernelName = Narrow(name);
    void* extension = nullptr;
    if (extensionSize > 0) {
        // Allocated before the lock is taken, since AllocatePool locks the kernel itself. Each
        // later failure path therefore has to give the extension back.
        extension = AllocatePool(PoolType::NonPaged, extensionSize);
        if (extension == nullptr) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        // Pool memory arrives filled with a non-zero pattern, while a driver counts on a new
        // device extension being zeroed.
        std::memset(extension, 0, extensionSize);
    }
    std::unique_lock<std::mutex> held(k.lock);
    ForgetDeletedDevices(k);
    // Names are compared in upper case, so two that differ only in case collide. A device without
    // a name skips the check and is never entered in deviceNames.
    if (!kernelName.empty() && k.deviceNames.count(Upper(kernelName)) != 0) {
        // FreePool takes the lock again, so it has to be released first or this thread would
        // deadlock on itself.
        held.unlock();
        if (extension != nullptr) {
            FreePool(extension);
        }
        return STATUS_OBJECT_NAME_COLLISION;
    }
    auto owned = std::make_unique<DeviceObject>();
    DeviceObject* created = owned.get();
    created->Name = kernelName;
    created->Driver = driver;
    created->Extension = extension;
    // A device created with an extension size of 0 owns none, and both the release and the sweep
    // then pass over that step.
    created->OwnsExtension = extension != nullptr;
    created->DeviceType = deviceType;
    created->Characteristics = characteristics;
    created->Access = access;
    // A new device starts out marked as initializing; the driver takes the flag off through
    // SetDeviceFlags when the device is ready.
    created->Flags = DO_DEVICE_INITIALIZING;
    k.devices.push_back(std::move(owned));
    if (!kernelName.empty()) {
        k.deviceNames[Upper(kernelName)] = created;
    }
    *device = created;
    return STATUS_SUCCESS;
}

// Deletion is in two stages: the device is marked and its name freed for reuse at once, while the
// extension goes when no reference is left and the object itself at a later CreateDevice. Pointers
// held by open files thus stay valid meanwhile.
void DeleteDevice(DeviceObject* device) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (device->Deleted) {
        k.Fault("device object '" + device->Name + "' deleted twice");
        return;
    }
    // The broken rule is reported, but the deletion still goes on. LowerDevice stays set, which
    // keeps the object out of the sweep until DetachDevice clears it.
    if (device->LowerDevice != nullptr) {
        k.Fault("device object deleted while still attached to a lower device");
    }
    device->Deleted = true;
    if (!device->Name.empty()) {
        k.deviceNames.erase(Upper(device->Name));
    }
    ReleaseDeviceIfGone(k, device);
}

void* DeviceExtension(DeviceObject* device) {
    return device->Extension;
}

void SetDeviceFlags(DeviceObject* device, uint32_t set, uint32_t clear) {
    // Bits are set first and cleared second, so a bit named in both ends up clear: flags 0101 with
    // set 0010 and clear 0110 become 0111, then 0001.
    device->Flags = (device->Flags | set) & ~clear;
}

int8_t DeviceStackSize(DeviceObject* device) {
    return device->StackSize;
}

// The target is stored as text and not looked up, so a link may be made before its device exists.
// A link already there is kept and the new one refused, not replaced.
NtStatus CreateSymbolicLink(const UnicodeString* link, const UnicodeString* deviceName) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    const std::string key = DosDeviceKey(Narrow(link));
    if (k.links.count(key) != 0) {
        return STATUS_OBJECT_NAME_COLLISION;
    }
    k.links[key] = Narrow(deviceName);
    return STATUS_SUCCESS;
}

NtStatus DeleteSymbolicLink(const UnicodeString* link) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // The erase returns how many entries it removed, so 0 means that there was no such link.
    return k.links.erase(DosDeviceKey(Narrow(link))) != 0 ? STATUS_SUCCESS
                                                          : STATUS_OBJECT_NAME_NOT_FOUND;
}

// Puts device above whatever is now on top of target's stack, which need not be target itself. The
// result is the device directly below, the one to pass requests to and later to hand to
// DetachDevice; null means that nothing was changed.
DeviceObject* AttachDeviceToDeviceStack(DeviceObject* device, DeviceObject* target) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (target == nullptr || target->Deleted) {
        return nullptr;
    }
    DeviceObject* top = TopOfStack(target);
    top->AttachedDevice = device;
    device->LowerDevice = top;
    // One more than the device below, so that a request sized for this device has room for each
    // layer under it: on top of a device of size 2 this one gets 3.
    device->StackSize = static_cast<int8_t>(top->StackSize + 1);
    return top;
}

// Takes the lower device, as returned by AttachDeviceToDeviceStack, not the one being removed.
// Both directions of the link are cleared, which ForgetDeletedDevices needs before it can free
// either device once deleted.
void DetachDevice(DeviceObject* lower) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    DeviceObject* upper = lower->AttachedDevice;
    if (upper == nullptr) {
        k.Fault("detach from a device that has nothing attached");
        return;
    }
    upper->LowerDevice = nullptr;
    lower->AttachedDevice = nullptr;
}

// ---- Another driver's device by name ----------------------------------------------------------

NtStatus GetDeviceObjectPointer(const UnicodeString* name, uint32_t access, FileObject** file,
                                DeviceObject** device) {
    // The requested access plays no part here: the open below is made as the system account.
    static_cast<void>(access);
    sim::Caller system;
    system.Account = "SYSTEM";
    system.IsSystem = true;
    FileObject* opened = nullptr;
    const NtStatus status = sim::OpenFile(Narrow(name), system, &opened);
    if (!NtSuccess(status)) {
        return status;
    }
    // The handle the open made is closed at once; the kernel reference keeps the file open.
    {
        sim::Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        // Has to come before CloseHandle, which might otherwise give up the last reference and
        // leave the caller with a dead file object.
        ++opened->References;
    }
    sim::CloseHandle(opened);
    *file = opened;
    *device = TopOfStack(opened->Device);
    // The device handed out is the top of the stack, so requests sent to it pass through the
    // filters attached above the named device. No count is taken on that device; the caller holds
    // the file object and gives it back with DereferenceFileObject.
    return STATUS_SUCCESS;
}

void DereferenceFileObject(FileObject* file) {
    sim::ReleaseFileReference(file);
}

// ---- Plug and Play notifications ------------------------------------------------------------

namespace {

// Shared end of both registrations. The list takes ownership and the caller gets a plain pointer
// as its handle, read before the move, which empties the unique_ptr. On an injected allocation
// failure the notification is destroyed on return and registration is left unwritten.
NtStatus Register(std::unique_ptr<Notification> notification, Notification** registration) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (sim::AllocationMustFailLocked()) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *registration = notification.get();
    k.notifications.push_back(std::move(notification));
    return STATUS_SUCCESS;
}

}  // namespace

NtStatus RegisterTargetDeviceChange(FileObject* file, DriverObject* /*driver*/,
                                    TargetDeviceChangeRoutine routine, void* context,
                                    Notification** registration) {
    auto notification = std::make_unique<Notification>();
    notification->Target = file->Device;
    notification->TargetRoutine = routine;
    notification->Context = context;
    // Kept apart because the notification is moved away by Register and can no longer be asked for
    // its target.
    DeviceObject* target = file->Device;
    const NtStatus status = Register(std::move(notification), registration);
    if (NtSuccess(status)) {
        sim::Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        // This count keeps a deleted device from being freed while a registration still names it;
        // UnregisterNotification takes it back. It is raised after success alone, so a failed
        // registration leaves nothing to undo.
        ++target->Registrations;
    }
    return status;
}

NtStatus RegisterComPortArrival(DriverObject* /*driver*/, InterfaceArrivalRoutine routine,
                                void* context, Notification** registration) {
    // Target stays null here, since an arrival concerns no particular device, and
    // UnregisterNotification then has no device count to lower.
    auto notification = std::make_unique<Notification>();
    notification->ArrivalRoutine = routine;
    notification->Context = context;
    return Register(std::move(notification), registration);
}

void UnregisterNotification(Notification* registration) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // The handle is searched for by address and not followed until it is found, so a registration
    // that has already been dropped is reported instead of being read.
    const auto found = std::find_if(
        k.notifications.begin(), k.notifications.end(),
        [registration](const std::unique_ptr<Notification>& n) { return n.get() == registration; });
    if (found == k.notifications.end() || !(*found)->Active) {
        k.Fault("a notification registration ended twice");
        return;
    }
    // Marked ended first, and the target's count lowered, before DropEndedNotifications runs: that
    // call may free the registration, so nothing here reads it afterwards.
    registration->Active = false;
    if (registration->Target != nullptr) {
        --registration->Target->Registrations;
    }
    k.DropEndedNotifications();
}

// ---- Requests the driver serves -------------------------------------------------------------

uint32_t RequestControlCode(Request* request) {
    return request->ControlCode;
}
void* RequestInputBuffer(Request* request) {
    // For a request from BuildDeviceControlRequest this is the same memory as the output buffer. A
    // driver must read what it needs of the input before it writes output.
    return request->InputBuffer;
}
uint32_t RequestInputLength(Request* request) {
    return request->InputLength;
}
void* RequestOutputBuffer(Request* request) {
    return request->OutputBuffer;
}
uint32_t RequestOutputLength(Request* request) {
    return request->OutputLength;
}

uint8_t RequestMajorFunction(Request* request) {
    return request->MajorFunction;
}
uint8_t RequestMinorFunction(Request* request) {
    return request->MinorFunction;
}
FileObject* RequestFileObject(Request* request) {
    return request->File;
}
uint32_t RequestTransferLength(Request* request) {
    return request->TransferLength;
}
void* RequestTransferBuffer(Request* request) {
    return request->TransferBuffer;
}

void MarkRequestPending(Request* request) {
    request->MarkedPending = true;
}

NtStatus PassRequestDown(DeviceObject* lower, Request* request) {
    // Like CallDriver, this returns whatever the dispatch returns and does not wait for
    // completion; ForwardRequestAndWait is the form that does.
    return sim::Dispatch(lower, request);
}

CancelRoutine SetCancelRoutine(Request* request, CancelRoutine routine) {
    // The exchange decides who owns the request when a completion and a cancel meet. A driver that
    // passes null and gets its routine back may complete the request; if it gets null back,
    // CancelRequestNow has taken the routine and the cancel routine will run.
    return __atomic_exchange_n(&request->CancelHandler, routine, __ATOMIC_SEQ_CST);
}

bool RequestCancelled(Request* request) {
    // Read atomically because CancelRequestNow sets the flag from another thread, perhaps while
    // the driver is queuing the request.
    return __atomic_load_n(&request->Cancel, __ATOMIC_SEQ_CST);
}

// One lock in the kernel state serves the cancels of all requests. The level handed back in
// previous has to go to the matching release.
void AcquireCancelSpinLock(Irql* previous) {
    *previous = AcquireSpinLock(&CurrentImpl().cancelLock);
}

void ReleaseCancelSpinLock(Irql previous) {
    ReleaseSpinLock(&CurrentImpl().cancelLock, previous);
}

Irql RequestCancelIrql(Request* request) {
    // The level from before the cancel lock was taken, stored by CancelRequestNow. The cancel
    // routine passes it to ReleaseCancelSpinLock, as it ends a lock that it did not acquire
    // itself.
    return request->CancelIrql;
}

// ---- Requests the driver sends --------------------------------------------------------------

namespace {

bool CancelRequestNow(Request* request);

bool UnderCancel(Request* request) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // True from the moment CancelRequest or CancelBuiltRequest has raised the count until it
    // lowers it again; freeing or reusing the request in that time would pull it from under the
    // canceller.
    return request->Cancelling > 0;
}

// Common start of the two Build functions. The event and status block are stored as pointers, not
// copied, so they must outlive the request. The Built kind makes FreeRequest refuse it.
Request* NewBuiltRequest(DeviceObject* target, Event* event, IoStatusBlock* ioStatus) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (sim::AllocationMustFailLocked()) {
        return nullptr;
    }
    auto* request = new Request;
    request->Kind = Request::Origin::Built;
    request->StackSize = target->StackSize;
    request->UserEvent = event;
    request->UserIoStatus = ioStatus;
    return request;
}

}  // namespace

Request* BuildDeviceControlRequest(uint32_t controlCode, DeviceObject* target, const void* input,
                                   uint32_t inputLength, void* output, uint32_t outputLength,
                                   bool internal, Event* event, IoStatusBlock* ioStatus) {
    Request* request = NewBuiltRequest(target, event, ioStatus);
    if (request == nullptr) {
        return nullptr;
    }
    request->MajorFunction = internal ? IRP_MJ_INTERNAL_DEVICE_CONTROL : IRP_MJ_DEVICE_CONTROL;
    request->ControlCode = controlCode;
    request->InputLength = inputLength;
    request->OutputLength = outputLength;
    // Buffered transfer: one system buffer holds the input and receives the output.
    request->SystemBuffer.assign(std::max(inputLength, outputLength), 0);
    // The buffer has the larger of the two lengths: 16 bytes in and 64 out give 64 bytes, the
    // input in the first 16 and zeroes in the other 48.
    if (inputLength > 0) {
        std::memcpy(request->SystemBuffer.data(), input, inputLength);
    }
    // With both lengths 0 the driver is given null, not the unspecified pointer that an empty
    // vector may return.
    request->InputBuffer = request->SystemBuffer.empty() ? nullptr : request->SystemBuffer.data();
    request->OutputBuffer = request->InputBuffer;
    // The caller's own output memory is just noted here. The driver writes to the system buffer,
    // so the result still has to be copied across at completion.
    request->UserOutput = output;
    request->UserOutputLength = outputLength;
    return request;
}

Request* BuildSynchronousWrite(DeviceObject* target, const void* buffer, uint32_t length,
                               int64_t offset, Event* event, IoStatusBlock* ioStatus) {
    Request* request = NewBuiltRequest(target, event, ioStatus);
    if (request == nullptr) {
        return nullptr;
    }
    request->MajorFunction = IRP_MJ_WRITE;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // The bytes are copied, so the caller may change or release its buffer as soon as this
    // returns. A length of 0 leaves the copy empty and TransferBuffer null.
    request->SystemBuffer.assign(bytes, bytes + length);
    request->TransferBuffer =
        request->SystemBuffer.empty() ? nullptr : request->SystemBuffer.data();
    // The I/O manager builds the MDL itself for a direct-I/O device.
    request->MdlBuffer = (target->Flags & DO_DIRECT_IO) != 0 ? request->TransferBuffer : nullptr;
    request->TransferLength = length;
    request->Offset = offset;
    return request;
}

void SetRequestFileObject(Request* request, FileObject* file) {
    // Stores the pointer without taking a reference, so the caller has to keep the file object
    // open while the request uses it.
    request->File = file;
}

NtStatus CallDriver(DeviceObject* target, Request* request) {
    return sim::Dispatch(target, request);
}

void CancelBuiltRequest(Request* request, Event* event) {
    sim::Kernel::Impl& k = CurrentImpl();
    {
        std::unique_lock<std::mutex> held(k.lock);
        // The event stands in for the request, which may no longer exist: it has to be looked at
        // before any field of the request is touched.
        if (event->Signaled != 0) {
            return;  // completed: it may be gone already
        }
        // Raised under the same hold of the lock as the event check, so there is no gap in which
        // the request could complete and be freed between the two.
        ++request->Cancelling;
    }
    CancelRequestNow(request);
    std::unique_lock<std::mutex> held(k.lock);
    // The canceller that brings the count to 0 frees the request if it was marked for that
    // meanwhile. With two cancels under way the first goes from 2 to 1 and leaves it alone, the
    // second reaches 0 and deletes it.
    if (--request->Cancelling == 0 && request->FreeAfterCancel) {
        held.unlock();
        delete request;
    }
}

// The request belongs to the driver, which ends it with FreeRequest. Starting out as Completed
// lets FreeRequest and ReuseRequest accept one that was never sent.
Request* AllocateRequest(int8_t stackSize) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (sim::AllocationMustFailLocked()) {
        return nullptr;
    }
    auto* request = new Request;
    request->Kind = Request::Origin::Allocated;
    request->StackSize = stackSize;
    request->Completed = true;  // nothing in flight until it is sent
    return request;
}

// Each refusal reports the broken rule and leaves the request allocated, since a driver or a
// canceller may still be using it.
void FreeRequest(Request* request) {
    if (request->Kind != Request::Origin::Allocated) {
        CurrentImpl().Fault("freed a request the driver did not allocate");
        return;
    }
    if (!request->Completed) {
        CurrentImpl().Fault("freed a request that is still in a driver");
        return;
    }
    if (UnderCancel(request)) {
        CurrentImpl().Fault("freed a request while a cancel of it is under way");
        return;
    }
    delete request;
}

// Clears what the last trip left behind and keeps the rest: the buffers, function codes, file
// object and driver context slots stay as they were. The two checks report and then carry on with
// the reset.
void ReuseRequest(Request* request, NtStatus status) {
    if (!request->Completed) {
        CurrentImpl().Fault("reused a request that is still in a driver");
    }
    if (UnderCancel(request)) {
        CurrentImpl().Fault("reused a request while a cancel of it is under way");
    }
    // SetCompletionRoutine appends, so a routine left over from the last trip would otherwise run
    // again next to the new one.
    request->Completions.clear();
    // A cancel sets this flag even when it found no routine to call; left set, it would make the
    // next send look cancelled from the start.
    request->Cancel = false;
    request->CancelHandler = nullptr;
    request->MarkedPending = false;
    request->Status = status;
    request->Information = 0;
}

void PrepareReadRequest(Request* request, DeviceObject* target, void* buffer, uint32_t length,
                        int64_t offset) {
    request->MajorFunction = IRP_MJ_READ;
    request->MinorFunction = 0;
    // CancelRequestNow hands this device to the cancel routine.
    request->Device = target;
    // The driver's own memory is used directly, unlike the copy made by BuildSynchronousWrite, so
    // it must stay valid until the read completes.
    request->TransferBuffer = buffer;
    request->MdlBuffer = (target->Flags & DO_DIRECT_IO) != 0 ? buffer : nullptr;
    request->TransferLength = length;
    request->Offset = offset;
}

void SetCompletionRoutine(Request* request, CompletionRoutine routine, void* context,
                          bool onSuccess, bool onError, bool onCancel) {
    // The three flags choose the outcomes that the routine wants to hear about: success, error and
    // cancel.
    request->Completions.push_back({routine, context, onSuccess, onError, onCancel});
}

// True means that a cancel routine was found and called, not that the request has ended as
// cancelled. On false the request merely carries the cancel flag, for its driver to notice.
bool CancelRequest(Request* request) {
    sim::Kernel::Impl& k = CurrentImpl();
    sim::Time slice = 0;
    {
        std::unique_lock<std::mutex> held(k.lock);
        // Raised before the thread can lose the processor, so that a FreeRequest or ReuseRequest
        // made in the gap is reported.
        ++request->Cancelling;
        // A thread at passive level may lose the processor anywhere; here is where it matters:
        // between a driver's decision to cancel its request and the cancel reaching it, the
        // request may complete and be sent again.
        k.Preempt(held, sim::CurrentThread());
        // Copied out under the lock because the delay has to happen without it: DelayExecution
        // ends in Wait, which takes the lock itself.
        slice = k.cancelPreemption;
    }
    Thread* self = sim::CurrentThread();
    // Sleeping is allowed just for a simulated thread at passive level. A deferred procedure call,
    // a raised level or the host's own thread goes straight on to the cancel.
    if (slice > 0 && self != nullptr && !self->IsDpc && self->Level == kPassiveLevel) {
        DelayExecution(slice / sim::kMillisecond);
    }
    const bool cancelled = CancelRequestNow(request);
    std::unique_lock<std::mutex> held(k.lock);
    --request->Cancelling;
    return cancelled;
}

namespace {

bool CancelRequestNow(Request* request) {
    Irql previous = 0;
    AcquireCancelSpinLock(&previous);
    // Set before the routine is taken. A driver that first sets its routine and then checks
    // RequestCancelled cannot miss the cancel: either the exchange below finds the routine, or the
    // driver sees the flag.
    __atomic_store_n(&request->Cancel, true, __ATOMIC_SEQ_CST);
    CancelRoutine routine = SetCancelRoutine(request, nullptr);
    if (routine == nullptr) {
        ReleaseCancelSpinLock(previous);
        return false;
    }
    // Has to be in place before the call, because the routine reads it to release the lock. After
    // the call this function leaves the request alone, as the routine may have completed it.
    request->CancelIrql = previous;
    routine(request->Device, request);  // releases the cancel spin lock
    return true;
}

}  // namespace

NtStatus RequestStatus(Request* request) {
    return request->Status;
}
uintptr_t RequestInformation(Request* request) {
    return request->Information;
}

// ---- Completion ----------------------------------------------------------------------------

void CompleteRequest(Request* request, NtStatus status, uintptr_t information) {
    // The first completion wins: a second one is reported and changes neither the status nor the
    // information.
    if (request->Completed) {
        CurrentImpl().Fault("request completed twice");
        return;
    }
    // A cancel may race with the completion (the system allows it): read the routine whole.
    if (__atomic_load_n(&request->CancelHandler, __ATOMIC_SEQ_CST) != nullptr) {
        CurrentImpl().Fault("request completed with its cancel routine still set");
    }
    request->Status = status;
    request->Information = information;
    // Set before FinishCompletion, so that code run from there may free or reuse the request
    // without being told that it is still in a driver.
    request->Completed = true;
    sim::FinishCompletion(request);
}

}  // namespace orv::kernel

// ---- Plug and Play and power requests --------------------------------------------------------

namespace orv::kernel {

namespace {

NtStatus SignalForwarded(DeviceObject* /*device*/, Request* /*request*/, void* context) {
    SetEvent(static_cast<Event*>(context));
    // This status stops the completion at this point, so the request is not finished behind the
    // back of the thread waiting in ForwardRequestAndWait.
    return STATUS_MORE_PROCESSING_REQUIRED;
}

}  // namespace

PowerStateType RequestPowerStateType(Request* request) {
    return request->PowerType == 1 ? PowerStateType::Device : PowerStateType::System;
}

int32_t RequestPowerState(Request* request) {
    return request->PowerState;
}

void SetRequestStatus(Request* request, NtStatus status) {
    // Records the status without completing the request, for instance before it is passed on to a
    // lower driver.
    request->Status = status;
}

NtStatus ForwardRequestAndWait(DeviceObject* lower, Request* request) {
    if (CurrentIrql() != kPassiveLevel) {
        CurrentImpl().Fault("a request forwarded and waited for above passive level");
        return STATUS_UNSUCCESSFUL;
    }
    Event done;
    InitializeEvent(&done, EventType::Notification, false);
    // Asked for on success, error and cancel alike: the wait below has no time limit, so an
    // outcome that skipped the routine would leave this thread blocked for good.
    SetCompletionRoutine(request, &SignalForwarded, &done, true, true, true);
    sim::Dispatch(lower, request);
    // Waits whatever the dispatch returned. If the request was completed inside the call, the
    // event is already set and the wait ends at once. The event lives on this stack, so the
    // function must not return earlier.
    WaitForEvent(&done, kWaitForever);
    // The completion routine kept the request: it is the caller's again, to complete.
    request->Completed = false;
    // Without the reset above, the caller's own CompleteRequest would be reported as a second
    // completion. The status is the one left by the lower driver.
    return request->Status;
}

void* RequestDriverContext(Request* request, uint32_t index) {
    // Valid slots run from 0 to one less than the limit; reading any other gives null.
    // ReuseRequest does not clear the slots.
    if (index >= kRequestDriverContextSlots) {
        CurrentImpl().Fault("request driver context slot out of range");
        return nullptr;
    }
    return request->DriverContext[index];
}

void SetRequestDriverContext(Request* request, uint32_t index, void* value) {
    if (index >= kRequestDriverContextSlots) {
        CurrentImpl().Fault("request driver context slot out of range");
        return;
    }
    request->DriverContext[index] = value;
}

NtStatus RequestDevicePowerChange(DeviceObject* device, int32_t deviceState,
                                  PowerCompletionRoutine routine, void* context) {
    DeviceObject* top = nullptr;
    {
        sim::Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        if (device == nullptr || device->Deleted) {
            return STATUS_NO_SUCH_DEVICE;
        }
        if (sim::AllocationMustFailLocked()) {
            return STATUS_INSUFFICIENT_RESOURCES;
        }
        // Found now, under the lock, so a filter attached after this call does not see the
        // request.
        top = TopOfStack(device);
    }
    // The power manager sends the request from a thread of its own, at passive level.
    sim::Kernel::Current().Spawn("power manager", [top, device, deviceState, routine, context] {
        // The request and its event live on the new thread's stack, which works because the thread
        // stays in the wait below until the completion has set the event.
        Request request;
        request.MajorFunction = IRP_MJ_POWER;
        request.MinorFunction = IRP_MN_SET_POWER;
        request.PowerType = 1;
        request.PowerState = deviceState;
        // The status that the routine is given if no driver on the stack sets another.
        request.Status = STATUS_NOT_SUPPORTED;
        Event done;
        InitializeEvent(&done, EventType::Notification, false);
        request.OnCompleted = [&done](Request*) { SetEvent(&done); };
        sim::Dispatch(top, &request);
        WaitForEvent(&done, kWaitForever);
        if (routine != nullptr) {
            // Called on the power manager's thread with the device the driver named, not the top
            // of the stack. The requester has long had STATUS_PENDING, so this is where it learns
            // the result.
            routine(device, deviceState, context, request.Status);
        }
    });
    return STATUS_PENDING;
}

}  // namespace orv::kernel
