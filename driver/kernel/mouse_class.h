// The mouse port interface between the driver's port device and the system's mouse class driver:
// the records the class consumes, the attributes it may query, and the connect data it hands the
// port with its service callback. Layouts are the system's own.
#pragma once

#include <stdint.h>

#include "orv/kernel_backend_types.h"

namespace orv::kernel {

// Record flag: the position is absolute (0..65535 on each axis).
inline constexpr uint16_t MOUSE_MOVE_ABSOLUTE = 0x0001;
// Button flags.
inline constexpr uint16_t MOUSE_LEFT_BUTTON_DOWN = 0x0001;
inline constexpr uint16_t MOUSE_LEFT_BUTTON_UP = 0x0002;
inline constexpr uint16_t MOUSE_RIGHT_BUTTON_DOWN = 0x0004;
inline constexpr uint16_t MOUSE_RIGHT_BUTTON_UP = 0x0008;
inline constexpr uint16_t MOUSE_WHEEL = 0x0400;

struct MouseInputData {
    uint16_t UnitId;
    uint16_t Flags;
    uint16_t ButtonFlags;
    uint16_t ButtonData;  // wheel delta, a signed 16-bit value
    uint32_t RawButtons;
    int32_t LastX;
    int32_t LastY;
    uint32_t ExtraInformation;
};
static_assert(sizeof(MouseInputData) == 24);

struct MouseAttributes {
    uint16_t MouseIdentifier;
    uint16_t NumberOfButtons;
    uint16_t SampleRate;
    uint32_t InputDataQueueLength;
};
static_assert(sizeof(MouseAttributes) == 12);

// The class's service callback: consumes records [start, end) and reports how many it took.
// The class expects to be called at dispatch level.
using MouseServiceCallback = void (*)(DeviceObject* classDevice, MouseInputData* start,
                                      MouseInputData* end, uint32_t* consumed);

// Input of IOCTL_INTERNAL_MOUSE_CONNECT.
struct ConnectData {
    DeviceObject* ClassDeviceObject;
    MouseServiceCallback ClassService;
};
static_assert(sizeof(ConnectData) == 2 * sizeof(void*));

}  // namespace orv::kernel
