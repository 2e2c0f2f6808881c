// Requests (I/O request packets) as the driver serves them: the parameters of the current stack
// location, completing, parking (pending and cancel routines), passing down, and the driver's
// own slots in a request. Every request accessor of the layer is here.
//
// The rules the kernel holds a driver to: a request is completed exactly once, and never while a
// cancel routine is set on it (clear it first, or let the cancel routine complete it); a
// dispatch routine that does not complete or pass a request down marks it pending before it
// returns STATUS_PENDING; a request is not touched once it is completed or passed down.
#pragma once

#include <stdint.h>

#include "driver/kernel/kernel.h"
#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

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
inline constexpr uint8_t IRP_MN_SET_POWER = 0x02;
inline constexpr uint8_t IRP_MN_QUERY_POWER = 0x03;

// ---- Parameters (any level, while the driver holds the request) -----------------------------

uint8_t RequestMajorFunction(Request* request);
uint8_t RequestMinorFunction(Request* request);
FileObject* RequestFileObject(Request* request);
// Bytes asked for by a read or write request, and the buffer (the system buffer of a
// buffered-I/O device).
uint32_t RequestTransferLength(Request* request);
void* RequestTransferBuffer(Request* request);
// Device control code of a device-control or internal device-control request.
uint32_t RequestControlCode(Request* request);
// Input of a device-control request: the system buffer for buffered codes, the caller's input
// pointer for method-neither codes (the mouse class's internal requests).
void* RequestInputBuffer(Request* request);
uint32_t RequestInputLength(Request* request);
// Output of a buffered device-control request: the same system buffer as the input, as large as
// the larger of the two lengths.
void* RequestOutputBuffer(Request* request);
uint32_t RequestOutputLength(Request* request);

// Whether a set-power or query-power request is about the system's state or the device's.
enum class PowerStateType : int32_t { System = 0, Device = 1 };
PowerStateType RequestPowerStateType(Request* request);
// The state asked for: a system power state (1 working .. 6 shut down) or a device power state
// (1 = D0 .. 4 = D3), as RequestPowerStateType says.
int32_t RequestPowerState(Request* request);

// ---- Status and completion --------------------------------------------------------------------

// The request's status and bytes transferred as they stand (for a request the driver sent: as
// the lower drivers completed it).
NtStatus RequestStatus(Request* request);
uintptr_t RequestInformation(Request* request);
// Sets the request's status without completing it: a driver that succeeds a Plug and Play or
// power request and passes it down sets the status first (the lower drivers keep it).
void SetRequestStatus(Request* request, NtStatus status);
// Sets the final status and the bytes transferred, and completes the request. At most dispatch
// level; once per request, with no cancel routine set.
void CompleteRequest(Request* request, NtStatus status, uintptr_t information);

// Marks the request as completing later (the dispatch routine then returns STATUS_PENDING).
void MarkRequestPending(Request* request);
// Sends the request to `lower` with the same parameters and no completion routine of ours; the
// request is then the lower driver's. At most dispatch level.
NtStatus PassRequestDown(DeviceObject* lower, Request* request);
// Sends the request to `lower` with the current parameters and waits until the lower drivers
// have completed it. Passive level only. Returns the status they completed it with; the request
// is then the caller's again, to complete.
NtStatus ForwardRequestAndWait(DeviceObject* lower, Request* request);

// ---- Cancel routines --------------------------------------------------------------------------

// Called with the system's cancel spin lock held (at dispatch level); must release it with
// ReleaseCancelSpinLock(RequestCancelIrql(request)), clear nothing else, and complete the request.
using CancelRoutine = void (*)(DeviceObject* device, Request* request);
// Sets (or with nullptr clears) the request's cancel routine; returns the previous one. Clearing
// it and getting null back means the cancel routine has run or is running: the request is then
// its to complete. At most dispatch level.
CancelRoutine SetCancelRoutine(Request* request, CancelRoutine routine);
bool RequestCancelled(Request* request);
// The system's cancel spin lock: raises to dispatch level; *previous receives the level to give
// back.
void AcquireCancelSpinLock(Irql* previous);
void ReleaseCancelSpinLock(Irql previous);
// The level the cancel spin lock was taken at, for a cancel routine to give back.
Irql RequestCancelIrql(Request* request);

// ---- The driver's own slots -------------------------------------------------------------------

// Four pointer-sized slots of a request that the driver holding it may use (e.g. to find its own
// state again in a cancel routine). Undefined once the request has left the driver. An index of
// 4 or more is an error.
inline constexpr uint32_t kRequestDriverContextSlots = 4;
void* RequestDriverContext(Request* request, uint32_t index);
void SetRequestDriverContext(Request* request, uint32_t index, void* value);

}  // namespace orv::kernel
