// ControlOnOff: the controls that depend on an active touch device follow the link (on when an
// infrared controller has identified itself, off while loading and when the device is lost).
// Each step runs even when an earlier one failed.
#include <exception>
#include <functional>

#include "utility/windows/f_main.h"
#include "utility/windows/f_sensor.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

namespace {

void step(Link& link, const std::function<void()>& run) {
    try {
        run();
    } catch (const std::exception& error) {
        link.DebugLog(std::string("ControlOnOff error: ") + error.what(), -1);
    }
}

}  // namespace

void FMain::ControlOnOff(bool on) {
    forms::Control& calib = controls_.autoCalibration;
    forms::Control& offset = controls_.predefinedOffset;
    const bool calibWasOn = calib.value() == 1;
    step(link_, [&] {
        calib.SetEnabled(on);
        offset.SetEnabled(on);
        controls_.diagnostic.SetEnabled(on);
        controls_.detail.SetEnabled(on);
    });
    step(link_, [&] {
        // Clearing the box runs its click behaviour; a box left unchecked while the device
        // comes on runs it too, so that "Cali&b" is judged again.
        if (!on) {
            calib.SetValue(0);
        } else if (!calibWasOn && calib.on.click) {
            calib.on.click();
        }
    });
    step(link_, [&] {
        if (!on) {
            offset.SetValue(0);
        }
    });
    step(link_, [&] {
        calib.SetTag("");
        offset.SetTag("");
    });
    step(link_, [&] { CloseSensorWindow(*this); });
    step(link_, [&] {
        EnableTrayEntries(*this, on);
        for (forms::Control& rotation : controls_.rotations) {
            rotation.SetEnabled(on);
        }
    });
}

}  // namespace orv::utility::windows
