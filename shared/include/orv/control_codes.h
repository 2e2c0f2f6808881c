// Control requests of the driver's control device, as the driver serves them and the utility
// sends them. Every code is built from its function number the way the system builds device
// control codes, so the numbers exist once.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace orv {

// The system's layout of a device control code: device type, required access, function, method.
constexpr uint32_t CtlCode(uint32_t deviceType, uint32_t function, uint32_t method,
                           uint32_t access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

inline constexpr uint32_t kFileDeviceUnknown = 0x22;
inline constexpr uint32_t kFileDeviceMouse = 0x0F;
inline constexpr uint32_t kFileDeviceSerialPort = 0x1B;
inline constexpr uint32_t kMethodBuffered = 0;
inline constexpr uint32_t kMethodNeither = 3;
inline constexpr uint32_t kFileAnyAccess = 0;

// Function numbers of the control device's requests.
enum class ControlFunction : uint32_t {
    MousEvent = 0x809,
    VendorRequest = 0x80F,
    ResetPipe = 0x818,
    WaitInt = 0x819,
    CalibStart = 0x81A,
    CalibEnd = 0x81B,
    StartInt = 0x81C,
    StopInt = 0x81D,
    TouchDisable = 0x81E,
    TouchEnable = 0x81F,
    OpenComport = 0x820,
    CloseComport = 0x821,
    WriteToComport = 0x822,
    ReadFromComport = 0x823,
    InitComport = 0x824,
    TouchDetect = 0x825,
    PortDetect = 0x826,
    ButtonSelect = 0x827,
};

constexpr uint32_t ControlCode(ControlFunction function) {
    return CtlCode(kFileDeviceUnknown, static_cast<uint32_t>(function), kMethodBuffered,
                   kFileAnyAccess);
}

inline constexpr uint32_t IOCTL_MOUS_EVENT = ControlCode(ControlFunction::MousEvent);
inline constexpr uint32_t IOCTL_VENDOR_REQUEST = ControlCode(ControlFunction::VendorRequest);
inline constexpr uint32_t IOCTL_RESET_PIPE = ControlCode(ControlFunction::ResetPipe);
inline constexpr uint32_t IOCTL_WAITINT = ControlCode(ControlFunction::WaitInt);
inline constexpr uint32_t IOCTL_CALIB_START = ControlCode(ControlFunction::CalibStart);
inline constexpr uint32_t IOCTL_CALIB_END = ControlCode(ControlFunction::CalibEnd);
inline constexpr uint32_t IOCTL_START_INT = ControlCode(ControlFunction::StartInt);
inline constexpr uint32_t IOCTL_STOP_INT = ControlCode(ControlFunction::StopInt);
inline constexpr uint32_t IOCTL_TOUCH_DISABLE = ControlCode(ControlFunction::TouchDisable);
inline constexpr uint32_t IOCTL_TOUCH_ENABLE = ControlCode(ControlFunction::TouchEnable);
inline constexpr uint32_t IOCTL_OPEN_COMPORT = ControlCode(ControlFunction::OpenComport);
inline constexpr uint32_t IOCTL_CLOSE_COMPORT = ControlCode(ControlFunction::CloseComport);
inline constexpr uint32_t IOCTL_WRITE_TO_COMPORT = ControlCode(ControlFunction::WriteToComport);
inline constexpr uint32_t IOCTL_READ_FROM_COMPORT = ControlCode(ControlFunction::ReadFromComport);
inline constexpr uint32_t IOCTL_INIT_COMPORT = ControlCode(ControlFunction::InitComport);
inline constexpr uint32_t IOCTL_TOUCH_DETECT = ControlCode(ControlFunction::TouchDetect);
inline constexpr uint32_t IOCTL_PORT_DETECT = ControlCode(ControlFunction::PortDetect);
inline constexpr uint32_t IOCTL_BUTTON_SELECT = ControlCode(ControlFunction::ButtonSelect);

// The input of IOCTL_MOUS_EVENT: a synthetic drag from (X, Y), Steps moves of Step on both axes,
// DelayMs apart. Packed, little-endian, 8 bytes, as the caller lays it out.
#pragma pack(push, 1)
struct MousEventInput {
    uint16_t X;
    uint16_t Y;
    uint8_t DelayMs;
    uint8_t Steps;
    int16_t Step;
};
#pragma pack(pop)
static_assert(sizeof(MousEventInput) == 8, "IOCTL_MOUS_EVENT's input is 8 bytes");
static_assert(offsetof(MousEventInput, Y) == 2 && offsetof(MousEventInput, DelayMs) == 4 &&
                  offsetof(MousEventInput, Steps) == 5 && offsetof(MousEventInput, Step) == 6,
              "IOCTL_MOUS_EVENT's layout: X, Y, delay, steps, step");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the input's words are little-endian");

struct ControlCodeName {
    const char* name;
    uint32_t code;
};

// Every control code by the name the utility knows it by, in function order.
inline constexpr ControlCodeName kControlCodeNames[] = {
    {"IOCTL_MOUS_EVENT", IOCTL_MOUS_EVENT},
    {"IOCTL_VENDOR_REQUEST", IOCTL_VENDOR_REQUEST},
    {"IOCTL_RESET_PIPE", IOCTL_RESET_PIPE},
    {"IOCTL_WAITINT", IOCTL_WAITINT},
    {"IOCTL_CALIB_START", IOCTL_CALIB_START},
    {"IOCTL_CALIB_END", IOCTL_CALIB_END},
    {"IOCTL_START_INT", IOCTL_START_INT},
    {"IOCTL_STOP_INT", IOCTL_STOP_INT},
    {"IOCTL_TOUCH_DISABLE", IOCTL_TOUCH_DISABLE},
    {"IOCTL_TOUCH_ENABLE", IOCTL_TOUCH_ENABLE},
    {"IOCTL_OPEN_COMPORT", IOCTL_OPEN_COMPORT},
    {"IOCTL_CLOSE_COMPORT", IOCTL_CLOSE_COMPORT},
    {"IOCTL_WRITE_TO_COMPORT", IOCTL_WRITE_TO_COMPORT},
    {"IOCTL_READ_FROM_COMPORT", IOCTL_READ_FROM_COMPORT},
    {"IOCTL_INIT_COMPORT", IOCTL_INIT_COMPORT},
    {"IOCTL_TOUCH_DETECT", IOCTL_TOUCH_DETECT},
    {"IOCTL_PORT_DETECT", IOCTL_PORT_DETECT},
    {"IOCTL_BUTTON_SELECT", IOCTL_BUTTON_SELECT},
};

// Requests of the mouse class interface that the port device serves (the system's own codes).
inline constexpr uint32_t IOCTL_MOUSE_QUERY_ATTRIBUTES =
    CtlCode(kFileDeviceMouse, 0, kMethodBuffered, kFileAnyAccess);
inline constexpr uint32_t IOCTL_INTERNAL_MOUSE_CONNECT =
    CtlCode(kFileDeviceMouse, 0x0080, kMethodNeither, kFileAnyAccess);
inline constexpr uint32_t IOCTL_INTERNAL_MOUSE_DISCONNECT =
    CtlCode(kFileDeviceMouse, 0x0100, kMethodNeither, kFileAnyAccess);
inline constexpr uint32_t IOCTL_INTERNAL_MOUSE_ENABLE =
    CtlCode(kFileDeviceMouse, 0x0200, kMethodNeither, kFileAnyAccess);
inline constexpr uint32_t IOCTL_INTERNAL_MOUSE_DISABLE =
    CtlCode(kFileDeviceMouse, 0x0400, kMethodNeither, kFileAnyAccess);

}  // namespace orv
