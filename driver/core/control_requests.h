// The control device's requests, served with the port device's context: the utility's handles,
// its reads of controller frames, and the table of control codes.
//
// Every handler here runs on the caller's thread at passive level with the port device's remove
// lock held, and completes nothing itself: it returns what the request is to be completed with,
// and the dispatch routine completes it in one place (ServeControl).
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

// What a handler decided for its request.
struct ControlResult {
    // The status to complete the request with. STATUS_PENDING: the request was parked with the
    // support library, which completes it later; the dispatch routine leaves it alone.
    NtStatus Status;
    // Bytes of output the request returns.
    uintptr_t Information;
    // Work that runs after the request is completed, on the same thread, still under the remove
    // lock; null for none.
    void (*AfterCompletion)(DeviceContext* context);
};

ControlResult ControlCreate(DeviceContext* context, kernel::Request* request);
ControlResult ControlClose(DeviceContext* context, kernel::Request* request);
ControlResult ControlCleanup(DeviceContext* context, kernel::Request* request);
ControlResult ControlRead(DeviceContext* context, kernel::Request* request);
ControlResult ControlWrite(DeviceContext* context, kernel::Request* request);
// Looks the request's control code up in the table of control codes, checks its buffer sizes
// there (too small: STATUS_INVALID_PARAMETER; an unknown code: STATUS_INVALID_DEVICE_REQUEST)
// and runs its handler.
ControlResult ControlDeviceIoControl(DeviceContext* context, kernel::Request* request);

// The synthetic drag of IOCTL_MOUS_EVENT: a move and a press at (x, y), `steps` moves of `step`
// on both axes, and a release, `delayMs` apart.
void SyntheticDrag(DeviceContext* context, uint16_t x, uint16_t y, uint8_t delayMs, uint8_t steps,
                   int16_t step);

}  // namespace orv::driver
