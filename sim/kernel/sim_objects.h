// The simulated kernel's drivers, device objects, file objects and requests: complete here and
// opaque to the driver core.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/kernel/io.h"
#include "driver/kernel/kernel.h"

namespace orv::kernel {

struct DriverObject {
    std::string Name;
    DispatchRoutine MajorFunction[IRP_MJ_MAXIMUM_FUNCTION + 1] = {};
    AddDeviceRoutine AddDevice = nullptr;
    UnloadRoutine Unload = nullptr;
};

struct DeviceObject {
    std::string Name;  // kernel name, empty for an unnamed device
    DriverObject* Driver = nullptr;
    void* Extension = nullptr;
    uint32_t DeviceType = 0;
    uint32_t Characteristics = 0;
    uint32_t Flags = 0;
    DeviceAccess Access = DeviceAccess::Default;
    DeviceObject* AttachedDevice = nullptr;  // the device on top of this one
    DeviceObject* LowerDevice = nullptr;     // the device this one is attached to
    int8_t StackSize = 1;
    bool Deleted = false;
    int32_t References = 0;  // file objects open on it
    // Target-device registrations not yet ended that name it: while there are, its address
    // must not be given to another device object.
    int32_t Registrations = 0;
    bool OwnsExtension = false;
};

struct Notification {
    DeviceObject* Target = nullptr;  // a target-device registration: the device of its file
    TargetDeviceChangeRoutine TargetRoutine = nullptr;
    InterfaceArrivalRoutine ArrivalRoutine = nullptr;  // a COM port interface registration
    void* Context = nullptr;
    bool Active = true;
};

// The caller on whose behalf a file object was opened.
struct Caller {
    std::string Account = "Administrator";
    bool IsSystem = false;
    bool IsAdministrator = true;
};

struct FileObject {
    DeviceObject* Device = nullptr;
    Caller Opener;
    int32_t References = 0;  // the handle (or kernel reference) and each request in flight
    bool HandleClosed = false;
    bool CloseSent = false;
};

struct CompletionEntry {
    CompletionRoutine Routine = nullptr;
    void* Context = nullptr;
    bool OnSuccess = false;
    bool OnError = false;
    bool OnCancel = false;
};

// A request. The parameters are those of the driver now handling it; a sender's completion
// routines are kept on a stack and run, last set first, when the request completes.
struct Request {
    enum class Origin { Local, Built, Allocated };

    uint8_t MajorFunction = IRP_MJ_INTERNAL_DEVICE_CONTROL;
    uint8_t MinorFunction = 0;
    DeviceObject* Device = nullptr;  // the device the request was last sent to
    FileObject* File = nullptr;
    // Device control: buffered codes use InputBuffer as the system buffer for input and output;
    // method-neither codes pass the caller's own pointers.
    uint32_t ControlCode = 0;
    void* InputBuffer = nullptr;
    uint32_t InputLength = 0;
    void* OutputBuffer = nullptr;
    uint32_t OutputLength = 0;
    // Read and write.
    void* TransferBuffer = nullptr;
    // The memory the request's MDL describes (a read or write to a direct-I/O device), or null.
    void* MdlBuffer = nullptr;
    uint32_t TransferLength = 0;
    int64_t Offset = 0;
    // Power and Plug and Play parameters.
    int32_t PowerType = 0;   // 0: system state, 1: device state
    int32_t PowerState = 0;  // the state asked for
    int32_t Extra = 0;       // minor-function specific (for a stop: the turn-off flag)

    NtStatus Status = STATUS_PENDING;
    uintptr_t Information = 0;
    bool Completed = false;
    bool MarkedPending = false;
    bool Cancel = false;
    // Cancels of this request under way (CancelRequest called and not yet returned).
    int32_t Cancelling = 0;
    // A built request whose completion came while a cancel of it was under way: freed by that
    // cancel (as the I/O manager frees it on the sender's thread, which the cancel holds).
    bool FreeAfterCancel = false;
    CancelRoutine CancelHandler = nullptr;
    Irql CancelIrql = 0;
    int8_t StackSize = 1;
    std::vector<CompletionEntry> Completions;

    Origin Kind = Origin::Local;
    // A built request: where its completion reports.
    Event* UserEvent = nullptr;
    IoStatusBlock* UserIoStatus = nullptr;
    void* UserOutput = nullptr;
    uint32_t UserOutputLength = 0;
    std::vector<uint8_t> SystemBuffer;
    // Called when the request has completed through every completion routine.
    std::function<void(Request*)> OnCompleted;
    // Slots the driver holding the request may use (RequestDriverContext).
    void* DriverContext[kRequestDriverContextSlots] = {};
    // Whether the request holds a reference on File: taken when it is first sent, given back when
    // it has completed, however many drivers it passed on the way.
    bool HoldsFileReference = false;
};

}  // namespace orv::kernel
