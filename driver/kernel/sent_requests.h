// Requests (I/O request packets) the driver sends to another driver's device: built for one
// exchange and completed into an event, or allocated once and reused with a completion routine.
//
// A request the driver sends is the lower driver's until it completes; the driver frees or
// reuses its own requests only once they have come back.
#pragma once

#include <stdint.h>

#include "driver/kernel/kernel.h"
#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

struct IoStatusBlock {
    NtStatus Status;
    uintptr_t Information;
};

// Builds a device-control (or internal device-control) request whose completion copies the
// output, fills *ioStatus and signals *event. Null when no memory is available. Passive level;
// the caller waits for the event when CallDriver returns STATUS_PENDING.
Request* BuildDeviceControlRequest(uint32_t controlCode, DeviceObject* target, const void* input,
                                   uint32_t inputLength, void* output, uint32_t outputLength,
                                   bool internal, Event* event, IoStatusBlock* ioStatus);
// Builds a synchronous write of `length` bytes at `offset`; completes like the request above.
// Passive level.
Request* BuildSynchronousWrite(DeviceObject* target, const void* buffer, uint32_t length,
                               int64_t offset, Event* event, IoStatusBlock* ioStatus);
// Sends the request to `target`. At most dispatch level.
NtStatus CallDriver(DeviceObject* target, Request* request);

// A request of the driver's own, reused for many reads; null without memory.
Request* AllocateRequest(int8_t stackSize);
// Frees a request of AllocateRequest that is not at another driver.
void FreeRequest(Request* request);
// Makes a completed request ready to be sent again (its cancel state cleared); it must not be
// at another driver.
void ReuseRequest(Request* request, NtStatus status);
// Sets the request up as a read of `length` bytes at `offset` into `buffer`, for `target`.
void PrepareReadRequest(Request* request, DeviceObject* target, void* buffer, uint32_t length,
                        int64_t offset);

// Called, at most at dispatch level, when the lower driver completes the request; returning
// STATUS_MORE_PROCESSING_REQUIRED keeps the request for the caller (a request of the driver's
// own must be kept so).
using CompletionRoutine = NtStatus (*)(DeviceObject* device, Request* request, void* context);
void SetCompletionRoutine(Request* request, CompletionRoutine routine, void* context,
                          bool onSuccess, bool onError, bool onCancel);
// Asks the driver holding the request to cancel it; returns whether a cancel routine was called.
// At most dispatch level.
bool CancelRequest(Request* request);

}  // namespace orv::kernel
