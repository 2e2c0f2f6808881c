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
        // Nothing queued before the Apply goes out after it: the queue is emptied with the send
        // timer stopped, pending window events running after each removed entry.
        link_.KillTimer(kTimerSend);
        while (!link_.SendList.empty()) {
            link_.SendList.pop_front();
            app_.thread().doEvents();
        }
        if (link_.mActiveDevice < 0)
            link_.mActiveDevice = 0;
        ClearChanged();

        DeviceRecord& record = link_.devices[0];
        if (controls_.autoCalibration.value() == 1)
            options_.ApplyAutoCalibration(record);
        options_.ApplyMappingRect(record);

        link_.form.autoLaunch = controls_.autoLaunch.value() == 1;
        link_.ApplyAutoStart();

        const int port = link_.GetCurSettedPort();
        if (port > 0 && port != record.Port) {
            link_.Search();
            if (link_.mActiveDevice < 0)
                link_.mActiveDevice = 0;
        }

        if (link_.IsDriverOpen()) {
            link_.StartTimer(kTimerSend, 500);
            const int selected = options_.Get_TouchModeSel();
            if (selected != record.TouchMode) {
                record.TouchMode = selected;
                link_.SendTouchMode(0);
                // The controller takes its time to switch: the whole screen shows the hourglass
                // and the window thread waits without handling events.
                app_.setScreenPointer(forms::Pointer::Hourglass);
                app_.thread().sleep(kTouchModeWaitMs);
                app_.setScreenPointer(forms::Pointer::Default);
            }
        }

        link_.SaveDefaultSettings();
        link_.applied = link_.working;
        link_.SaveDeviceSettings();
        StopCalib();
    } catch (const std::exception& error) {
        link_.DebugLog(std::string("cb_Ok_Click error: ") + error.what(), -1);
    }
}

}  // namespace orv::utility::windows
