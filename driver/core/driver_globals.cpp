#include "driver/core/device_context.h"

namespace orv::driver {

// Zero-initialised storage, no constructor: a driver load starts with every value at 0.
DriverGlobals g_Driver;

}  // namespace orv::driver
