// The serial port driver's interface as a kernel client uses it: its request codes and the layout
// of their data. Values are the serial port interface's own.
#pragma once

#include <stdint.h>

#include "orv/control_codes.h"

namespace orv::kernel {

// Function numbers differ but device type, buffered method and access are shared, so input and
// output use one system buffer. By the standard control code layout, function 1 gives 0x1B0000 |
// (1 << 2) = 0x1B0004.
constexpr uint32_t SerialCode(uint32_t function) {
    return CtlCode(kFileDeviceSerialPort, function, kMethodBuffered, kFileAnyAccess);
}

inline constexpr uint32_t IOCTL_SERIAL_SET_BAUD_RATE = SerialCode(1);
inline constexpr uint32_t IOCTL_SERIAL_SET_QUEUE_SIZE = SerialCode(2);
inline constexpr uint32_t IOCTL_SERIAL_SET_LINE_CONTROL = SerialCode(3);
inline constexpr uint32_t IOCTL_SERIAL_SET_TIMEOUTS = SerialCode(7);
inline constexpr uint32_t IOCTL_SERIAL_GET_TIMEOUTS = SerialCode(8);
inline constexpr uint32_t IOCTL_SERIAL_PURGE = SerialCode(19);
inline constexpr uint32_t IOCTL_SERIAL_GET_BAUD_RATE = SerialCode(20);
inline constexpr uint32_t IOCTL_SERIAL_GET_LINE_CONTROL = SerialCode(21);
inline constexpr uint32_t IOCTL_SERIAL_GET_HANDFLOW = SerialCode(24);
inline constexpr uint32_t IOCTL_SERIAL_SET_HANDFLOW = SerialCode(25);
inline constexpr uint32_t IOCTL_SERIAL_GET_COMMSTATUS = SerialCode(27);
// Internal device control: sets the settings a kernel client needs and returns the old ones.
inline constexpr uint32_t IOCTL_SERIAL_INTERNAL_BASIC_SETTINGS = SerialCode(3);
// Function 3 also encodes IOCTL_SERIAL_SET_LINE_CONTROL, so the two values are equal and only the
// request's major function tells them apart. Send the internal codes with `internal` true in
// BuildDeviceControlRequest.
inline constexpr uint32_t IOCTL_SERIAL_INTERNAL_RESTORE_SETTINGS = SerialCode(4);

// Single bits, combined with OR in one purge: 0x1 | 0x4 = 0x5 aborts pending writes and clears the
// transmit buffer.
inline constexpr uint32_t SERIAL_PURGE_TXABORT = 0x1;
inline constexpr uint32_t SERIAL_PURGE_RXABORT = 0x2;
inline constexpr uint32_t SERIAL_PURGE_TXCLEAR = 0x4;
inline constexpr uint32_t SERIAL_PURGE_RXCLEAR = 0x8;

// An encoding, not a count: 0 means one stop bit.
inline constexpr uint8_t STOP_BIT_1 = 0;
inline constexpr uint8_t NO_PARITY = 0;

inline constexpr uint32_t kMaxUlong = 0xFFFFFFFF;

// Milliseconds. A read's total limit is multiplier * bytes + constant: 10 bytes at 2 with constant
// 50 give 70 ms.
struct SerialTimeouts {
    uint32_t ReadIntervalTimeout;
    uint32_t ReadTotalTimeoutMultiplier;
    uint32_t ReadTotalTimeoutConstant;
    uint32_t WriteTotalTimeoutMultiplier;
    uint32_t WriteTotalTimeoutConstant;
};
static_assert(sizeof(SerialTimeouts) == 20);

struct SerialHandflow {
    uint32_t ControlHandShake;
    uint32_t FlowReplace;
    int32_t XonLimit;
    int32_t XoffLimit;
};
static_assert(sizeof(SerialHandflow) == 16);

// Nested by value, so the size is 20 + 16 + 4 + 4 = 44.
struct SerialBasicSettings {
    SerialTimeouts Timeouts;
    SerialHandflow HandFlow;
    uint32_t RxFifo;
    uint32_t TxFifo;
};
static_assert(sizeof(SerialBasicSettings) == 44);

struct SerialBaudRate {
    uint32_t BaudRate;
};

struct SerialLineControl {
    uint8_t StopBits;
    uint8_t Parity;
    uint8_t WordLength;
};
static_assert(sizeof(SerialLineControl) == 3);

struct SerialQueueSize {
    uint32_t InSize;
    uint32_t OutSize;
};

// The fields take 18 bytes; 4-byte alignment pads the record to 20.
struct SerialStatus {
    uint32_t Errors;
    uint32_t HoldReasons;
    uint32_t AmountInInQueue;
    uint32_t AmountInOutQueue;
    uint8_t EofReceived;
    uint8_t WaitForImmediate;
};
static_assert(sizeof(SerialStatus) == 20);

}  // namespace orv::kernel
