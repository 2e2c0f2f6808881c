// Requests (I/O request packets) as the driver core sees them: the parameters of the current
// stack location and their completion.
#pragma once

#include <stdint.h>

#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// Device control code of a device-control or internal device-control request.
uint32_t RequestControlCode(Request* request);
// Input of a device-control request: the system buffer for buffered codes, the caller's input
// pointer for method-neither codes (the mouse class's internal requests).
void* RequestInputBuffer(Request* request);
uint32_t RequestInputLength(Request* request);
// Output of a buffered device-control request (the same system buffer as the input).
void* RequestOutputBuffer(Request* request);
uint32_t RequestOutputLength(Request* request);
// Sets the final status and the bytes transferred, and completes the request.
void CompleteRequest(Request* request, NtStatus status, uintptr_t information);

}  // namespace orv::kernel
