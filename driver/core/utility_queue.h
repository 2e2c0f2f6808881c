// Frames for the configuration utility: stored in arrival order while the utility reads, and
// delivered one per completed read.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Stores a frame for the utility and completes its parked read with the oldest stored frame.
// Dropped while the forwarding gate is closed (before the utility's first read) or without memory.
void QueueForUtility(DeviceContext* context, const uint8_t* frame, uint32_t length);
// Completes a parked read with STATUS_CANCELLED and discards every stored frame.
void CancelUtilityRead(DeviceContext* context);
// Completes `request` (a read, or a device-control request with an output buffer) with the oldest
// stored frame; false, leaving the request alone, when nothing is stored.
bool CompleteFromQueue(DeviceContext* context, kernel::Request* request);
// Takes the oldest stored frame: copies at most `capacity` bytes into `buffer`, sets *length to
// the bytes copied and returns true; false when nothing is stored.
bool TakeUtilityFrame(DeviceContext* context, uint8_t* buffer, uint32_t capacity, uint32_t* length);
// Parks `request` with the support library until a frame comes: STATUS_PENDING, and the library
// or a frame completes it. Any other status: the library did not take it, and the caller
// completes it with that status.
NtStatus ParkUtilityRequest(DeviceContext* context, kernel::Request* request);

}  // namespace orv::driver
