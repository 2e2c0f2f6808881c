// Pixels of the touch monitor to 0..65535 units and back. The touch monitor is the monitor list's
// entry `DisplayDevice` of device record 0; its width and height less one span the whole range.
//
// Without a touch monitor (`DisplayDevice` outside the list, an empty list) or with one a single
// pixel wide or high there is no span to scale by: every conversion then gives 0, never a
// division by zero. Results beyond the 32-bit range are clamped into it before rounding.
#pragma once

#include <cstdint>

#include "utility/link/link.h"
#include "utility/link/monitor_list.h"

namespace orv::utility {

// The entry `displayDevice` of the list, or an empty one (0 x 0 pixels, a zero rectangle) when
// the list has no such entry.
const MonitorEntry& TouchMonitor(const MonitorList& monitors, int32_t displayDevice);
const MonitorEntry& TouchMonitor(const Link& link);

// On a given touch monitor.
int32_t Px2NormX(const MonitorEntry& touchMonitor, double pixels);
int32_t Px2NormY(const MonitorEntry& touchMonitor, double pixels);
int32_t Norm2PxX(const MonitorEntry& touchMonitor, double units);
int32_t Norm2PxY(const MonitorEntry& touchMonitor, double units);

// On the link's touch monitor.
int32_t Px2NormX(const Link& link, double pixels);
int32_t Px2NormY(const Link& link, double pixels);
int32_t Norm2PxX(const Link& link, double units);
int32_t Norm2PxY(const Link& link, double units);

}  // namespace orv::utility
