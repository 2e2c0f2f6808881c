// The driver's serial channel to the touch controller.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Writes bytes to the open port synchronously and returns the write's status.
NtStatus WritePort(DeviceContext* context, const uint8_t* bytes, uint32_t length);

}  // namespace orv::driver
