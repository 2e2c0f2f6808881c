// The I/O manager as the driver core uses it: the driver object and its dispatch table, device
// objects and their names, device stacks, getting another driver's device by name, and requests
// (I/O request packets) on both sides: the ones the driver serves and the ones it sends.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver/kernel/kernel.h"
#include "driver/kernel/requests.h"
#include "driver/kernel/strings.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// ---- Major and minor functions --------------------------------------------------------------

inline constexpr uint8_t IRP_MJ_CREATE = 0x00;
inline constexpr uint8_t IRP_MJ_CLOSE = 0x02;
inline constexpr uint8_t IRP_MJ_READ = 0x03;
inline constexpr uint8_t IRP_MJ_WRITE = 0x04;
inline constexpr uint8_t IRP_MJ_DEVICE_CONTROL = 0x0E;
inline constexpr uint8_t IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
inline constexpr uint8_t IRP_MJ_CLEANUP = 0x12;
inline constexpr uint8_t IRP_MJ_POWER = 0x16;
inline constexpr uint8_t IRP_MJ_SYSTEM_CONTROL = 0x17;
inline constexpr uint8_t IRP_MJ_PNP = 0x1B;
inline constexpr uint8_t IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

// ---- Driver object --------------------------------------------------------------------------

using DispatchRoutine = NtStatus (*)(DeviceObject* device, Request* request);
using AddDeviceRoutine = NtStatus (*)(DriverObject* driver, DeviceObject* physicalDevice);
using UnloadRoutine = void (*)(DriverObject* driver);

void SetDispatchRoutine(DriverObject* driver, uint8_t majorFunction, DispatchRoutine routine);
void SetAddDeviceRoutine(DriverObject* driver, AddDeviceRoutine routine);
void SetUnloadRoutine(DriverObject* driver, UnloadRoutine routine);

// Whether the system supports the given version of the driver model.
bool IsWdmVersionAvailable(uint8_t major, uint8_t minor);

// ---- Device objects -------------------------------------------------------------------------

inline constexpr uint32_t FILE_DEVICE_UNKNOWN = 0x22;
inline constexpr uint32_t FILE_DEVICE_SERIAL_MOUSE_PORT = 0x1A;
inline constexpr uint32_t FILE_DEVICE_SECURE_OPEN = 0x100;

inline constexpr uint32_t DO_BUFFERED_IO = 0x0004;
inline constexpr uint32_t DO_DIRECT_IO = 0x0010;
inline constexpr uint32_t DO_DEVICE_INITIALIZING = 0x0080;
inline constexpr uint32_t DO_POWER_PAGABLE = 0x2000;

// Who may open a named device.
enum class DeviceAccess {
    Default,                 // the system's default rules for the device type
    SystemAndAdministrators  // only the local system and the Administrators group
};

// Creates a device object with a zeroed extension of `extensionSize` bytes; `name` may be null.
NtStatus CreateDevice(DriverObject* driver, uint32_t extensionSize, const UnicodeString* name,
                      uint32_t deviceType, uint32_t characteristics, DeviceAccess access,
                      DeviceObject** device);
void DeleteDevice(DeviceObject* device);
void* DeviceExtension(DeviceObject* device);
void SetDeviceFlags(DeviceObject* device, uint32_t set, uint32_t clear);
// Stack locations a request sent to this device needs.
int8_t DeviceStackSize(DeviceObject* device);

NtStatus CreateSymbolicLink(const UnicodeString* link, const UnicodeString* deviceName);
NtStatus DeleteSymbolicLink(const UnicodeString* link);

// Attaches `device` on top of the stack that `target` belongs to; returns the device it was
// attached to, or nullptr.
DeviceObject* AttachDeviceToDeviceStack(DeviceObject* device, DeviceObject* target);
void DetachDevice(DeviceObject* lower);

// ---- Another driver's device by name ----------------------------------------------------------

inline constexpr uint32_t FILE_READ_DATA = 0x0001;
inline constexpr uint32_t FILE_WRITE_DATA = 0x0002;

// Opens the named device: a referenced file object and the device object to send requests to.
NtStatus GetDeviceObjectPointer(const UnicodeString* name, uint32_t access, FileObject** file,
                                DeviceObject** device);
// Drops the reference on the file object (closing the device when it was the last).
void DereferenceFileObject(FileObject* file);

// ---- Plug and Play notifications ------------------------------------------------------------

// What happens to the device behind a file object the driver holds.
enum class TargetDeviceChange {
    QueryRemove,      // the system asks to remove it: close the file object, or veto
    RemoveCancelled,  // the removal asked for did not happen: the device is still there
    RemoveComplete    // the device is gone (also after a surprise removal)
};
// Called at passive level on a thread of the system's; a failure to a query-remove vetoes it.
using TargetDeviceChangeRoutine = NtStatus (*)(TargetDeviceChange change, void* context);
// Called at passive level when a COM port's device interface arrives (a port installed, enabled
// or plugged in).
using InterfaceArrivalRoutine = void (*)(void* context);

// Tells `routine` what happens to the device that `file` is open on.
NtStatus RegisterTargetDeviceChange(FileObject* file, DriverObject* driver,
                                    TargetDeviceChangeRoutine routine, void* context,
                                    Notification** registration);
// Tells `routine` of every COM port interface that arrives from now on.
NtStatus RegisterComPortArrival(DriverObject* driver, InterfaceArrivalRoutine routine,
                                void* context, Notification** registration);
// Ends a registration; allowed from within its own routine. The routine is not called after.
void UnregisterNotification(Notification* registration);

// ---- Requests the driver serves -------------------------------------------------------------

uint8_t RequestMajorFunction(Request* request);
uint8_t RequestMinorFunction(Request* request);
FileObject* RequestFileObject(Request* request);
// Bytes asked for by a read or write request, and the buffer (the system buffer of a
// buffered-I/O device).
uint32_t RequestTransferLength(Request* request);
void* RequestTransferBuffer(Request* request);

// Marks the request as completing later (the dispatch routine then returns STATUS_PENDING).
void MarkRequestPending(Request* request);
// Sends the request to `lower` with the same parameters and no completion routine of ours.
NtStatus PassRequestDown(DeviceObject* lower, Request* request);

// Cancel routines run with the system's cancel spin lock held and must release it.
using CancelRoutine = void (*)(DeviceObject* device, Request* request);
// Sets (or with nullptr clears) the request's cancel routine; returns the previous one.
CancelRoutine SetCancelRoutine(Request* request, CancelRoutine routine);
bool RequestCancelled(Request* request);
void AcquireCancelSpinLock(Irql* previous);
void ReleaseCancelSpinLock(Irql previous);
// The level the cancel spin lock was taken at, for a cancel routine to give back.
Irql RequestCancelIrql(Request* request);

// ---- Requests the driver sends --------------------------------------------------------------

struct IoStatusBlock {
    NtStatus Status;
    uintptr_t Information;
};

// Builds a device-control (or internal device-control) request whose completion copies the
// output, fills *ioStatus and signals *event. Null when no memory is available.
Request* BuildDeviceControlRequest(uint32_t controlCode, DeviceObject* target, const void* input,
                                   uint32_t inputLength, void* output, uint32_t outputLength,
                                   bool internal, Event* event, IoStatusBlock* ioStatus);
// Builds a synchronous write of `length` bytes at `offset`; completes like the request above.
Request* BuildSynchronousWrite(DeviceObject* target, const void* buffer, uint32_t length,
                               int64_t offset, Event* event, IoStatusBlock* ioStatus);
// The file object the next driver sees with the request: a request to another driver's device
// carries the file object of the open it is made on, which that driver may keep its state by.
void SetRequestFileObject(Request* request, FileObject* file);
NtStatus CallDriver(DeviceObject* target, Request* request);
// Cancels a request built above, unless it has completed (its *event is signalled). The I/O
// manager frees such a request once it has completed, on the sender's thread: this keeps that
// from happening while the cancel runs. The sender then still waits for *event.
void CancelBuiltRequest(Request* request, Event* event);

// A request of the driver's own, reused for many reads.
Request* AllocateRequest(int8_t stackSize);
void FreeRequest(Request* request);
// Makes a completed request ready to be sent again (its cancel state cleared).
void ReuseRequest(Request* request, NtStatus status);
// Sets the request up as a read of `length` bytes at `offset` into `buffer` (non-paged memory),
// for `target`: through the system buffer, and for a device that uses direct I/O through an MDL
// describing `buffer` (kept with the request until it is prepared again or freed).
void PrepareReadRequest(Request* request, DeviceObject* target, void* buffer, uint32_t length,
                        int64_t offset);

using CompletionRoutine = NtStatus (*)(DeviceObject* device, Request* request, void* context);
// Called when the next driver completes the request; returning STATUS_MORE_PROCESSING_REQUIRED
// keeps the request for the caller.
void SetCompletionRoutine(Request* request, CompletionRoutine routine, void* context,
                          bool onSuccess, bool onError, bool onCancel);
// Asks the driver holding the request to cancel it; returns whether a cancel routine was called.
bool CancelRequest(Request* request);
NtStatus RequestStatus(Request* request);
uintptr_t RequestInformation(Request* request);

}  // namespace orv::kernel

// ---- Plug and Play and power requests --------------------------------------------------------

namespace orv::kernel {

// Minor functions of Plug and Play requests.
inline constexpr uint8_t IRP_MN_START_DEVICE = 0x00;
inline constexpr uint8_t IRP_MN_QUERY_REMOVE_DEVICE = 0x01;
inline constexpr uint8_t IRP_MN_REMOVE_DEVICE = 0x02;
inline constexpr uint8_t IRP_MN_CANCEL_REMOVE_DEVICE = 0x03;
inline constexpr uint8_t IRP_MN_STOP_DEVICE = 0x04;
inline constexpr uint8_t IRP_MN_QUERY_STOP_DEVICE = 0x05;
inline constexpr uint8_t IRP_MN_CANCEL_STOP_DEVICE = 0x06;
inline constexpr uint8_t IRP_MN_SURPRISE_REMOVAL = 0x17;

// Minor functions of power requests.
inline constexpr uint8_t IRP_MN_WAIT_WAKE = 0x00;
inline constexpr uint8_t IRP_MN_POWER_SEQUENCE = 0x01;
inline constexpr uint8_t IRP_MN_SET_POWER = 0x02;
inline constexpr uint8_t IRP_MN_QUERY_POWER = 0x03;

// Whether a set-power or query-power request is about the system's state or the device's.
enum class PowerStateType : int32_t { System = 0, Device = 1 };

PowerStateType RequestPowerStateType(Request* request);
// The state asked for: a system power state (1 working .. 6 shut down) or a device power state
// (1 = D0 .. 4 = D3), as RequestPowerStateType says.
int32_t RequestPowerState(Request* request);

// Sets the request's status without completing it: a driver that succeeds a Plug and Play or
// power request and passes it down sets the status first (the lower drivers keep it).
void SetRequestStatus(Request* request, NtStatus status);

// Sends the request to `lower` with the current parameters and waits (passive level) until the
// lower drivers have completed it. Returns the status they completed it with; the request is then
// the caller's again, to complete.
NtStatus ForwardRequestAndWait(DeviceObject* lower, Request* request);

// Four pointer-sized slots of a request that the driver holding it may use (e.g. to find its own
// state again in a cancel routine). Undefined once the request has left the driver.
inline constexpr uint32_t kRequestDriverContextSlots = 4;
void* RequestDriverContext(Request* request, uint32_t index);
void SetRequestDriverContext(Request* request, uint32_t index, void* value);

// Called at passive level when a set-power request asked for with RequestDevicePowerChange has
// been completed by the device's stack.
using PowerCompletionRoutine = void (*)(DeviceObject* device, int32_t deviceState, void* context,
                                        NtStatus status);
// Asks the power manager to send a device set-power request for `deviceState` to the top of the
// stack that `device` belongs to. STATUS_PENDING: the request is on its way and `routine` will be
// called; another status: no request is sent.
NtStatus RequestDevicePowerChange(DeviceObject* device, int32_t deviceState,
                                  PowerCompletionRoutine routine, void* context);

}  // namespace orv::kernel
