// Setting up and tearing down the touch path of a port device.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

// Locks, queues and timers of a zeroed context.
void InitializeTouchPath(DeviceContext* context);
// Create the smoothing thread and the output thread (the device start creates the reader between
// them).
NtStatus StartSmoothingThread(DeviceContext* context);
NtStatus StartOutputThread(DeviceContext* context);
// Stops both threads (waiting for each), drops their references and frees every queued event.
void StopTouchThreads(DeviceContext* context);
// Disarms the mode-6 release timer, the long-press timer and the line watch, and waits for any of
// their deferred procedure calls still queued; passive level.
void CancelTouchTimers(DeviceContext* context);
// Before the context's memory is freed, with the touch threads stopped: cancels the timers (an
// armed timer would otherwise run on freed memory) and frees the blocks the touch events' queues
// keep.
void FreeTouchPath(DeviceContext* context);

}  // namespace orv::driver
