// What the link reports to the program's windows and to whoever watches them (the simulated
// desktop's trace): one interface for everything that crosses from the link to the windows,
// except the controller's frames, which the frame router (frame_router.h) hands to the window
// that subscribed to their kind.
//
// Every call comes on the window thread. A watcher gets the link's news; the main window gets
// them too (after the watchers), and it alone gets the messages of the program's window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utility/link/device_list.h"

namespace orv::utility {

class LinkObserver {
public:
    virtual ~LinkObserver() = default;

    // ---- The program's main window only
    // The program's window exists: the main window is made, loaded and first activated with the
    // command line.
    virtual void CreateMainWindow(const std::string& /*commandLine*/) {}
    // The messages that reach the program's window: a key (a second start sends F5 or F6), a
    // close request (the close box, the system), a display change (the monitor list has been
    // read again) and the tick of the security inspection's timer.
    virtual void KeyDown(int /*key*/) {}
    virtual void CloseRequested() {}
    virtual void DisplayChanged() {}
    virtual void SecurityTimer() {}

    // ---- Every observer
    // The main window has been made and loaded.
    virtual void MainWindowCreated() {}
    // `gappMode` changed.
    virtual void ModeChanged(int16_t /*mode*/) {}
    // A frame the reader handed over, before the receive timer dispatches it.
    virtual void FrameTaken(const std::vector<uint8_t>& /*frame*/) {}
    // The status line `la_status`, only when its text changes.
    virtual void StatusChanged(const std::string& /*text*/) {}
    // `lv_DeviceList`, and `la_ActiveDevice` (only when its text changes; "..." for none).
    virtual void DeviceListChanged(const std::vector<DeviceListEntry>& /*entries*/) {}
    virtual void ActiveDeviceChanged(const std::string& /*label*/) {}
    // ControlOnOff: the device-dependent controls follow the link (every call, changed or not).
    virtual void ControlOnOff(bool /*on*/) {}
    // "&Auto Launch after Booting": disabled and cleared while the driver cannot be opened,
    // enabled again (its check kept) once it is.
    virtual void AutoLaunchEnabled(bool /*enabled*/) {}
    // The button window's "Show".
    virtual void ShowButtonEnabled(bool /*enabled*/) {}
    // "&Search" and the window's busy state (disabled, hourglass) while a search runs.
    virtual void SearchStateChanged(bool /*searchEnabled*/, bool /*busy*/) {}
    // The resolution reply's sensor counts, for the four "Number of Sensors" boxes.
    virtual void SensorCountsChanged(int /*x*/, int /*y*/) {}
    // The link wants the main window out of its minimised state.
    virtual void RestoreRequested() {}
    // The calibration screen refused a touch and asks for target 0..3 again; the reason as the
    // trace names it ("far", "same-spot", "slide").
    virtual void CalibrationRefused(int16_t /*target*/, const std::string& /*reason*/) {}
    // The calibration's values map the farthest of its four touches this many pixels from its
    // target.
    virtual void CalibrationFit(double /*pixels*/) {}
};

}  // namespace orv::utility
