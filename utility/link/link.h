// The configuration utility's link to the touch controller: one object per concern, composed
// here.
//
//   SettingsStore     settings_store.h     the registry, the Run value, the INI file; the
//                                          device record and the options
//   DriverLink        driver_link.h        the control device's handles, the reader thread and
//                                          its hand-shake, the device-control call
//   CommandQueue      command_queue.h      the send list, the send lock, gappMode, the retries,
//                                          the send, receive and reply timers
//   ControllerFrames  controller_frames.h  the controller's requests; the information,
//                                          resolution and touch-enable exchanges
//   DeviceSearch      device_search.h      the connection steps (DriverTalk), the COM ports,
//                                          "&Search"
//   DeviceList        device_list.h        lv_DeviceList and la_ActiveDevice
//
// The seam to the windows: what the link reports goes to LinkObserver (link_observer.h), one
// interface for the program's main window and its watchers (link_report.h fans it out); the
// controller's frames go through FrameRouter (frame_router.h) to the window that subscribed to
// their kind. Without a main window the link's bare main window (bare_main_window.h) loads.
//
// The link itself runs the start-up and the shutdown (startup.cpp), the procedures that span
// its parts (link.cpp: the dispatch of a frame, the loss of the device or the driver) and the
// link's part of the main window's "&Apply".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "utility/link/bare_main_window.h"
#include "utility/link/command_queue.h"
#include "utility/link/controller_frames.h"
#include "utility/link/device_list.h"
#include "utility/link/device_search.h"
#include "utility/link/driver_link.h"
#include "utility/link/frame_router.h"
#include "utility/link/link_observer.h"
#include "utility/link/link_report.h"
#include "utility/link/main_caption.h"
#include "utility/link/monitor_list.h"
#include "utility/link/settings_store.h"
#include "utility/platform/platform.h"

namespace orv::utility {

class Link final : private DriverLink::Client,
                   private CommandQueue::Client,
                   private DeviceSearch::Client {
public:
    explicit Link(platform::Platform& system);
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    platform::Platform& system() { return sys_; }
    SettingsStore& settings() { return settings_; }
    const SettingsStore& settings() const { return settings_; }
    DriverLink& driver() { return driver_; }
    const DriverLink& driver() const { return driver_; }
    CommandQueue& queue() { return queue_; }
    const CommandQueue& queue() const { return queue_; }
    ControllerFrames& frames() { return frames_; }
    const ControllerFrames& frames() const { return frames_; }
    DeviceSearch& search() { return search_; }
    const DeviceList& deviceList() const { return devices_; }
    FrameRouter& router() { return router_; }
    // The main window the link runs when the program has made none.
    BareMainWindow& bareMainWindow() { return bare_; }

    // ---- The seam: who hears what the link reports
    void Watch(LinkObserver& watcher) { report_.Watch(watcher); }
    void Unwatch(LinkObserver& watcher) { report_.Unwatch(watcher); }
    // The program's main window (none: the bare main window again); a main window that goes
    // forgets itself.
    void SetMainWindow(LinkObserver* window) { report_.SetMainWindow(window); }
    void ForgetMainWindow(const LinkObserver& window) { report_.ForgetMainWindow(window); }

    // ---- Start-up and shutdown (startup.cpp)
    // The entry procedure: runs on the thread that becomes the window thread and returns when
    // the program ends without a window (a real close ends the process). `makeWindows` makes
    // the program's windows once the program's window exists, before the main window loads.
    void Main(const std::string& commandLine, const std::function<void()>& makeWindows = {});
    void NotifyRunningInstance(int keyCode);
    void Start_DriverTalk();
    // Ends the process: does not return.
    void AllTerminate();
    void DebugLog(const std::string& text, long code = -1);
    platform::Handle programWindow() const { return programWindow_; }
    const std::string& OsPlatform() const { return OsPlatform_; }
    int32_t OsVersionNumber() const { return OsVersionNumber_; }
    // The utility runs in the background (F7, "/logon", "/security"): touch security is in force.
    bool BackgroundMode() const { return BackgroundMode_; }
    void SetBackgroundMode() { BackgroundMode_ = true; }
    const MonitorList& monitors() const { return monitors_; }
    void Load_MonitorList(Normalisation normalisation);

    // ---- What the link shows
    // The status line; the windows' own texts go there through ShowStatus too.
    const std::string& status() const { return report_.status(); }
    void ShowStatus(const std::string& text) { report_.StatusChanged(text); }
    bool deviceControls() const { return report_.deviceControls(); }
    // The device-dependent controls on or off.
    void ControlOnOff(bool on) { report_.ControlOnOff(on); }
    // What the calibration screen tells of its touches and its result.
    void TellCalibrationRefused(int16_t target, const std::string& reason) {
        report_.CalibrationRefused(target, reason);
    }
    void TellCalibrationFit(double pixels) { report_.CalibrationFit(pixels); }

    // ---- Procedures that span the parts (link.cpp)
    // A device lost: both lists emptied, the device list cleared, the windows waiting for the
    // device closed, mode 3.
    void CloseDevice() override;
    // The driver gone (the reader ended on an aborted read): reopened every 3 s from mode 1.
    void CloseDriver();
    // IOCTL_CALIB_START and IOCTL_CALIB_END, queued behind what is queued already, while the
    // driver is open.
    void StartCalib();
    void StopCalib();

    // ---- The link's part of "&Apply" (link.cpp), in Apply's order
    // The send timer stopped and the queue emptied, `letEventsRun` after each entry taken off;
    // an active device.
    void HoldQueueForApply(const std::function<void()>& letEventsRun);
    // The COM list's port, when it is another: searched and taken.
    void ApplyComPort(const std::string& comListText);
    // With the driver open: the send timer every 500 ms again and, when the touch mode chosen
    // is another, the new mode sent to the controller (true: sent, the controller takes its
    // time to switch).
    bool ApplyTouchMode(int32_t touchMode);
    // Both sets written, the working options applied, and the driver told to reload them.
    void SaveAppliedSettings();

private:
    // DriverLink::Client
    void ReplyWaitEnded() override;
    void FrameArrived(std::vector<uint8_t> frame) override;
    void DriverRemoved() override;
    void DisplayChanged() override;
    // CommandQueue::Client
    void LinkStep() override;
    void Dispatch(const std::vector<uint8_t>& frame) override;
    void NextSensorRequest() override;

    intptr_t ProgramWindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    platform::Platform& sys_;
    MonitorList monitors_;
    BareMainWindow bare_{*this};
    LinkReport report_{bare_};
    FrameRouter router_;
    SettingsStore settings_{sys_, monitors_};
    DriverLink driver_{sys_, *this};
    CommandQueue queue_{sys_, driver_, report_, *this};
    DeviceList devices_{report_};
    ControllerFrames frames_{sys_, settings_, driver_, queue_, devices_, report_};
    DeviceSearch search_{sys_, settings_, driver_, queue_, frames_, devices_, report_, *this};

    platform::Handle programWindow_ = 0;
    std::string OsPlatform_;
    int32_t OsVersionNumber_ = 0;
    bool BackgroundMode_ = false;
};

}  // namespace orv::utility
