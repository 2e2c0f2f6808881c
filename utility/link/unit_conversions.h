// Pixels of the touch monitor to 0..65535 units and back. The touch monitor is the monitor list's
// entry `DisplayDevice` of device record 0; its width and height less one span the whole range.
#pragma once

#include <cstdint>

#include "utility/link/utility.h"

namespace orv::utility {

// The touch monitor's entry (an empty one, 0 x 0 pixels, when `DisplayDevice` names none: every
// conversion then gives 0).
const MonitorEntry& TouchMonitor(const Utility& utility);

int32_t Px2NormX(const Utility& utility, int32_t pixels);
int32_t Px2NormY(const Utility& utility, int32_t pixels);
int32_t Norm2PxX(const Utility& utility, int32_t units);
int32_t Norm2PxY(const Utility& utility, int32_t units);

}  // namespace orv::utility
