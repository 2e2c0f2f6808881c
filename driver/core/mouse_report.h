// Mouse event synthesis: the mouse class connection, ReportTouch, the long-press right click and
// the touch mode 6 release.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"
#include "driver/kernel/requests.h"

namespace orv::driver {

// The port device's internal device-control requests from the mouse class; completes the request
// and returns its status.
NtStatus MouseClassRequest(DeviceContext* context, kernel::Request* request);

// One mouse input record for a press (0xC0), move (0xC1) or release (0xC2) at (x, y).
NtStatus ReportTouch(DeviceContext* context, uint8_t kind, int32_t x, int32_t y);

// Arms, keeps or cancels the long-press right click after each normally mapped report.
void TrackLongPress(DeviceContext* context, uint8_t kind, int32_t sx, int32_t sy, int32_t x,
                    int32_t y);

// Kernel timer callbacks (context: the DeviceContext).
void ReleaseTimerRoutine(void* context);
void LongPressTimerRoutine(void* context);

}  // namespace orv::driver
