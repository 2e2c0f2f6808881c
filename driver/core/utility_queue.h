// Frames for the configuration utility: stored in arrival order and taken one at a time.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Stores a frame for the utility.
void QueueForUtility(DeviceContext* context, const uint8_t* frame, uint32_t length);
// Ends the utility's pending read and discards every stored frame.
void CancelUtilityRead(DeviceContext* context);
// Takes the oldest stored frame: copies at most `capacity` bytes into `buffer`, sets *length to
// the bytes copied and returns true; false when nothing is stored.
bool TakeUtilityFrame(DeviceContext* context, uint8_t* buffer, uint32_t capacity,
                      uint32_t* length);

}  // namespace orv::driver
