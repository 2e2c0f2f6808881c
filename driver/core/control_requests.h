// The control device's requests, served with the port device's context: the utility's handles,
// its reads of controller frames, and the table of control codes.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

// Each completes the request (or parks it) and returns the dispatch status.
NtStatus ControlCreate(DeviceContext* context, kernel::Request* request);
NtStatus ControlClose(DeviceContext* context, kernel::Request* request);
NtStatus ControlCleanup(DeviceContext* context, kernel::Request* request);
NtStatus ControlRead(DeviceContext* context, kernel::Request* request);
NtStatus ControlDeviceIoControl(DeviceContext* context, kernel::Request* request);

// The synthetic drag of IOCTL_MOUS_EVENT: a move and a press at (x, y), `steps` moves of `step`
// on both axes, and a release, `delayMs` apart.
void SyntheticDrag(DeviceContext* context, uint16_t x, uint16_t y, uint8_t delayMs, uint8_t steps,
                   int16_t step);

}  // namespace orv::driver
