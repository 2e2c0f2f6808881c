// What the serial channel's files share: the port's device object, the exchange mutex, the
// borrowing of ReadRequest, and the serial device-control call.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// The open port's device object, or null.
kernel::DeviceObject* PortDeviceOf(DeviceContext* context);

// Command exchanges, port changes and configuration run one at a time: they share ReadRequest
// and the port's time-outs.
void AcquireExchange(DeviceContext* context);
void ReleaseExchange(DeviceContext* context);

// With the exchange held.
NtStatus OpenPortLocked(DeviceContext* context, int32_t n);
void ReleasePortLocked(DeviceContext* context);
NtStatus ConfigurePortLocked(DeviceContext* context);

// After a probe or a switch to another number released the working port and left none open:
// wakes the reader thread, which then goes back to its attempts to open Port (a number that
// does not exist must not leave touch dead until the utility probes the right one). A port
// closed on purpose (IOCTL_CLOSE_COMPORT) stays closed: that path does not call this.
void WakeReaderIfNoPort(DeviceContext* context);

// Whether the asynchronous read is out at the port.
bool AsyncReadOut(DeviceContext* context);

// Cancels the asynchronous read, waits until it is back, and keeps IssueRead from sending
// ReadRequest until ReturnReadRequest. False when the read did not come back within a second.
bool BorrowReadRequest(DeviceContext* context);
void ReturnReadRequest(DeviceContext* context);

// Builds a (possibly internal) device-control request for the port, sends it and waits for it;
// the request's final status. STATUS_INVALID_HANDLE without a port, STATUS_INSUFFICIENT_RESOURCES
// when the request cannot be built.
NtStatus SerialControl(DeviceContext* context, uint32_t code, bool internal, const void* input,
                       uint32_t inputLength, void* output, uint32_t outputLength);

}  // namespace orv::driver
