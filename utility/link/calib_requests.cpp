// The two requests that switch the driver's calibration mode. Leaving it is also how the driver
// takes up new settings: on IOCTL_CALIB_END it reads both value sets of its service key again.
#include "orv/control_codes.h"
#include "utility/link/utility.h"

namespace orv::utility {

namespace {

// Queued as a device-control request with no input of its own (it then carries one byte 0), no
// send delay and no reply timer.
constexpr int32_t kDeviceControl = 2;

}  // namespace

void Utility::StartCalib() {
    if (IsDriverOpen()) {
        AddToSendList(kDeviceControl, static_cast<int32_t>(ControlFunction::CalibStart), 0, 0, {},
                      false);
    }
}

void Utility::StopCalib() {
    if (IsDriverOpen()) {
        AddToSendList(kDeviceControl, static_cast<int32_t>(ControlFunction::CalibEnd), 0, 0, {},
                      false);
    }
}

}  // namespace orv::utility
