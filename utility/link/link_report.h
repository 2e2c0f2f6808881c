// Where what the link reports goes out: to every watcher (the simulated desktop's trace), then
// to the main window (the program's f_main, or the link's own bare main window when there is
// none). It keeps the little the link itself must know of what it showed: the status line's
// text (a status is told only when it changes) and whether the device controls are on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "utility/link/link_observer.h"

namespace orv::utility {

class LinkReport {
public:
    explicit LinkReport(LinkObserver& bareMainWindow) : bare_(bareMainWindow) {}
    LinkReport(const LinkReport&) = delete;
    LinkReport& operator=(const LinkReport&) = delete;

    void Watch(LinkObserver& watcher);
    void Unwatch(LinkObserver& watcher);
    // The program's main window; none (nullptr) gives the bare main window back that role.
    void SetMainWindow(LinkObserver* window);
    // The main window goes: the role goes back to the bare main window, unless another window
    // has taken it meanwhile.
    void ForgetMainWindow(const LinkObserver& window);
    LinkObserver& mainWindow() { return main_ != nullptr ? *main_ : bare_; }

    const std::string& status() const { return status_; }
    bool deviceControls() const { return deviceControls_; }

    void MainWindowCreated();
    void ModeChanged(int16_t mode);
    void FrameTaken(const std::vector<uint8_t>& frame);
    void StatusChanged(const std::string& text);
    void DeviceListChanged(const std::vector<DeviceListEntry>& entries);
    void ActiveDeviceChanged(const std::string& label);
    void ControlOnOff(bool on);
    void AutoLaunchEnabled(bool enabled);
    void ShowButtonEnabled(bool enabled);
    void SearchStateChanged(bool searchEnabled, bool busy);
    void SensorCountsChanged(int x, int y);
    void RestoreRequested();
    void CalibrationRefused(int16_t target, const std::string& reason);
    void CalibrationFit(double pixels);

private:
    template <typename Call>
    void tell(Call call);

    LinkObserver& bare_;
    LinkObserver* main_ = nullptr;
    std::vector<LinkObserver*> watchers_;
    std::string status_;
    bool deviceControls_ = false;
};

}  // namespace orv::utility
