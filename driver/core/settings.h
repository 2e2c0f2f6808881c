// The driver's settings: the values of `Ser001\Default` and `Ser001\Mode1` under the driver's
// service key, read into the device context. The driver never writes a value; it only creates
// the two subkeys when they are missing.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

// Reads both subkeys into context->Settings, at passive level. A value that cannot be read
// leaves its field as it was. Returns the failure to open the service key or `Ser001\Mode1`,
// else the status of reading `uOffsetY`, the last value: a load without that value fails.
NtStatus LoadSettings(DeviceContext* context);

}  // namespace orv::driver
