// What the serial channel's files share: the port's device object, the exchange mutex, the
// borrowing of ReadRequest, and the serial device-control call.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// The open port's device object and the file object of our open of it (which every request to
// the port carries), or null.
kernel::DeviceObject* PortDeviceOf(DeviceContext* context);
kernel::FileObject* PortFileOf(DeviceContext* context);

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

// Keeps bytes a probe read (with ReadRequest borrowed) for the reader thread to parse before
// the next read's; false when there were none. Bytes beyond the room left are lost, as in an
// overrun.
bool HandOverProbeBytes(DeviceContext* context, const uint8_t* bytes, uint32_t count);

// Whether the asynchronous read is out at the port.
bool AsyncReadOut(DeviceContext* context);

// Cancels the asynchronous read, waits until it is back (a cancelled read always comes back),
// and keeps IssueRead from sending ReadRequest until ReturnReadRequest.
void BorrowReadRequest(DeviceContext* context);
void ReturnReadRequest(DeviceContext* context);

// Waits for a request sent to the port (its completion signals *done) for at most limitMs, or
// until the reader thread is told to stop; a request still out then is cancelled and waited
// for. STATUS_SUCCESS when it completed in time; STATUS_IO_TIMEOUT when the time ran out (the
// port is marked stalled), STATUS_CANCELLED when the reader stops. `built`: a request of
// BuildDeviceControlRequest or BuildSynchronousWrite, which the I/O manager frees.
NtStatus AwaitPortRequest(DeviceContext* context, kernel::Event* done, kernel::Request* request,
                          bool built, int64_t limitMs);

// How long a request to the port may take beyond its own read time-out: the serial driver
// answers a device-control request at once and sends a command's few bytes within milliseconds;
// a port that takes longer is powered down or gone.
inline constexpr int64_t kPortRequestLimitMs = 500;

// Builds a (possibly internal) device-control request for the port, sends it and waits for it;
// the request's final status. STATUS_INVALID_HANDLE without a port, STATUS_INSUFFICIENT_RESOURCES
// when the request cannot be built.
NtStatus SerialControl(DeviceContext* context, uint32_t code, bool internal, const void* input,
                       uint32_t inputLength, void* output, uint32_t outputLength);

}  // namespace orv::driver
