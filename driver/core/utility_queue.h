// Frames for the configuration utility: stored in arrival order and taken one at a time.
//
// For now the utility's reader takes stored frames itself when UtilityFrameQueued is set; the
// control device's read (which parks the utility's request and completes it with a frame) is
// built on top of these operations.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Stores a copy of a frame for the utility and sets UtilityFrameQueued; a frame that cannot be
// allocated is dropped.
void QueueForUtility(DeviceContext* context, const uint8_t* frame, uint32_t length);
// Ends the utility's pending read and discards every stored frame.
void CancelUtilityRead(DeviceContext* context);
// Takes the oldest stored frame: copies at most `capacity` bytes into `buffer`, sets *length to
// the bytes copied and returns true; false when nothing is stored. The bytes of a frame beyond
// `capacity` are lost.
bool TakeUtilityFrame(DeviceContext* context, uint8_t* buffer, uint32_t capacity, uint32_t* length);

}  // namespace orv::driver
