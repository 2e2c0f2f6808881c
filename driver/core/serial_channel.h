// The driver's serial channel to the touch controller: the COM port opened by name as a client of
// the system's serial port driver, the asynchronous read that feeds the frame parser from the
// reader thread, the synchronous exchanges of commands with the controller, and the reconnect
// attempts while no port is open.
//
// Port numbers are the COM numbers n of "\??\COM<n>". Everything here runs at passive level
// except the read's completion routine.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// Tries the reader thread makes to open and probe the port before it gives up.
inline constexpr uint16_t kReconnectAttempts = 10;

// ---- set-up and tear-down (the lifecycle's part)

// Locks and events of a zeroed context (ExchangeLock free), and ReadRequest with `stackSize`
// stack locations (the stack size of the device the port device sits on, plus one).
// STATUS_INSUFFICIENT_RESOURCES without memory for the request.
NtStatus InitializeSerialChannel(DeviceContext* context, int8_t stackSize);
// Cancels the asynchronous read if it is out and frees ReadRequest. The port must be released
// and the reader thread stopped.
void FreeSerialChannel(DeviceContext* context);
// Clears DataReady and ReaderStop and creates the reader thread.
NtStatus StartReaderThread(DeviceContext* context);
// Sets ReaderStop, waits up to one second for the reader thread, and drops its reference.
void StopReaderThread(DeviceContext* context);

// ---- the port

bool PortOpen(DeviceContext* context);
// Opens "\??\COM<n>" and configures it. n = 0: STATUS_INVALID_PARAMETER. With a port already
// open: success at once, and nothing changes, even for another n.
NtStatus OpenPort(DeviceContext* context, int32_t n);
// Cancels the asynchronous read and closes the port (nothing happens without one).
void ReleasePort(DeviceContext* context);
// Sets the open port to 9600 baud 8N1, no time-outs, no flow control, queues of 127 and 255
// bytes, and empties its receive queue; the requests' own statuses are ignored.
// STATUS_INVALID_HANDLE without a port.
NtStatus ConfigurePort(DeviceContext* context);
// Releases the open port if its number is not n (by its low byte), then OpenPort(n); on success
// Port := n.
NtStatus SwitchPort(DeviceContext* context, int32_t n);

// ---- requests to the port

// Remembers up to 8 bytes in LastCommand (the parser matches replies against them), then writes.
NtStatus SendBytes(DeviceContext* context, const uint8_t* bytes, uint32_t length);
// Writes bytes to the open port synchronously and returns the write's status.
NtStatus WritePort(DeviceContext* context, const uint8_t* bytes, uint32_t length);
// Reads one byte per request with ReadRequest until `length` bytes have come, a read fails or
// one times out; returns the last status, the bytes read in *received. The asynchronous read
// must be out of the way.
NtStatus ReadExact(DeviceContext* context, uint8_t* buffer, uint32_t length, uint32_t* received);
// ms != 0: a read returns what is waiting, or waits up to ms for the first byte and then times
// out; ms = 0: a read waits for its full length. Write time-outs are always 0.
void SetReadTimeouts(DeviceContext* context, uint32_t ms);
// Empties the port's receive queue.
void PurgeReceive(DeviceContext* context);
// Bytes waiting in the port's receive queue (0 when that cannot be asked).
uint32_t QueuedCount(DeviceContext* context);

// ---- the asynchronous read and the controller

// Starts the asynchronous read of the bytes waiting (at least 1; at most 10, or 255 in
// calibration mode) into ReadBuffer. STATUS_DEVICE_OFF_LINE without a running reader thread or
// an open port, STATUS_DEVICE_BUSY while a read is out, its bytes are not yet parsed, or
// ReadRequest is in use by an exchange.
NtStatus IssueRead(DeviceContext* context);
// Cancels the asynchronous read if it is out.
void CancelRead(DeviceContext* context);
// Opens port n if needed (releasing another open port first) and checks that the controller
// echoes 0x11 0x11; a matching echo starts the asynchronous read. Returns the status of reading
// the echo: success when two bytes came (whatever they were), STATUS_TIMEOUT when they did not.
NtStatus ProbeController(DeviceContext* context, int32_t n);
// Sends 0x11 code up to three times until the controller acknowledges with 0x11 code 0x06; an
// acknowledged start command (0x41) starts the asynchronous read. Returns success,
// STATUS_UNSUCCESSFUL without a port or for a wrong acknowledgement, or the failed read's status.
NtStatus SendCommand(DeviceContext* context, uint8_t code);

}  // namespace orv::driver
