// Touch frame decoding: turns the controller's byte stream into frames and routes each one.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Runs the parser over one chunk read from the port; HandleFrame for each completed frame.
// Reader thread only.
void ParseInput(DeviceContext* context, const uint8_t* bytes, uint32_t count);

// Routes one complete frame (kind byte at index 0).
void HandleFrame(DeviceContext* context, const uint8_t* frame, uint32_t length);

}  // namespace orv::driver
