// Mouse event synthesis: the mouse class connection, ReportTouch, the long-press right click, the
// touch mode 6 release, and the release of a touch whose line is lost.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"
#include "driver/kernel/requests.h"

namespace orv::driver {

// The port device's internal device-control requests from the mouse class; completes the request
// and returns its status.
NtStatus MouseClassRequest(DeviceContext* context, kernel::Request* request);

// The mouse input records for a press (0xC0), move (0xC1) or release (0xC2) at (x, y): one,
// and before a press the release of a press still held (its release was lost); in scroll mode a
// tap's press waits for its release, and a touch that scrolls presses no button.
NtStatus ReportTouch(DeviceContext* context, uint8_t kind, int32_t x, int32_t y);

// The touch under way is lost (its port or cable gone, the device stopping or powering down,
// calibration taking the reports): the button held at the class is released, once, where the
// pointer was last, and nothing of the touch may click any more (no long press, no held-back
// press; its own release, should it still come, only moves the pointer). Passive or dispatch
// level.
void ReleaseLostTouch(DeviceContext* context);

// Called with each mapped report: a move arms the watch on the touch's line, a press or release
// ends it. A touch that stops reporting while its moves came is released as lost.
void WatchTouch(DeviceContext* context, uint8_t kind);

// Arms, keeps or cancels the long-press right click after each normally mapped report.
void TrackLongPress(DeviceContext* context, uint8_t kind, int32_t sx, int32_t sy, int32_t x,
                    int32_t y);

// Kernel timer callbacks (context: the DeviceContext).
void ReleaseTimerRoutine(void* context);
void LongPressTimerRoutine(void* context);
void LineWatchTimerRoutine(void* context);

}  // namespace orv::driver
