// "&Apply" (Apply_Settings): the edits of the window go to the records, the registry and, while
// the driver link is open, the controller and the driver, in this order.
#include <exception>

#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

constexpr uint32_t kTouchModeWaitMs = 1000;

}  // namespace

void FMain::Apply_Settings() {
    try {
        // Nothing queued before the Apply goes out after it: pending window events run after
        // each entry taken off the queue.
        link_.HoldQueueForApply([this] { app_.thread().DoEvents(); });
        ClearChanged();

        if (controls_.autoCalibration.value() == 1) {
            options_.ApplyAutoCalibration();
        }
        options_.ApplyMappingRect();

        link_.settings().ApplyAutoStart(controls_.autoLaunch.value() == 1);
        link_.ApplyComPort(controls_.comList.text());

        if (link_.ApplyTouchMode(options_.Get_TouchModeSel())) {
            // The controller takes its time to switch: the whole screen shows the hourglass
            // and the window thread waits without handling events.
            app_.SetScreenPointer(forms::Pointer::Hourglass);
            app_.thread().Sleep(kTouchModeWaitMs);
            app_.SetScreenPointer(forms::Pointer::Default);
        }

        link_.SaveAppliedSettings();
    } catch (const std::exception& error) {
        link_.DebugLog(std::string("cb_Ok_Click error: ") + error.what(), -1);
    }
}

}  // namespace orv::utility::windows
