// The control states of the main window that the link reads and sets: the status line, the
// device list and the active-device label, the COM list, the device-dependent controls, the
// auto-launch box, the button window's "Show" button, the search's busy state, the sensor counts
// and the window's state. The link keeps its own copy of each here, so it runs without a window;
// the main window (and the simulated desktop's trace) is told of every change through an
// observer, and writes back what the user chose (the COM list's text, the auto-launch box).
#pragma once

#include <string>
#include <vector>

namespace orv::utility {

struct DeviceListEntry {
    std::string number;  // "01"
    std::string device;  // "Serial/COM3"
    std::string model;
    std::string version;   // two characters
    std::string checksum;  // four hexadecimal digits
};

class LinkFormObserver {
public:
    virtual ~LinkFormObserver() = default;
    virtual void StatusChanged(const std::string& /*text*/) {}
    virtual void ActiveDeviceChanged(const std::string& /*label*/) {}
    // Only when the state changed.
    virtual void DeviceControlsChanged(bool /*enabled*/) {}
    // Every ControlOnOff of the link, changed or not.
    virtual void ControlOnOff(bool /*on*/) {}
    virtual void DeviceListChanged() {}
    virtual void AutoLaunchChanged() {}
    virtual void ShowButtonChanged() {}
    virtual void SearchStateChanged() {}
    virtual void SensorCountsChanged() {}
    // The link wants the window out of its minimised state.
    virtual void RestoreRequested() {}
};

class LinkForm {
public:
    // The simulated desktop's trace.
    void SetObserver(LinkFormObserver* observer) { observer_ = observer; }
    // The main window.
    void SetWindow(LinkFormObserver* window) { window_ = window; }

    // la_status.
    const std::string& status() const { return status_; }
    void SetStatus(const std::string& text);

    // lv_DeviceList and la_ActiveDevice ("..." when there is none).
    const std::vector<DeviceListEntry>& devices() const { return devices_; }
    void AddDevice(const DeviceListEntry& entry);
    void ClearDevices();
    const std::string& activeDevice() const { return activeDevice_; }
    void SetActiveDevice(const std::string& label);

    // cbo_ComList: its entries (sorted) and its text (the window writes back the user's choice).
    std::vector<std::string> comList;
    std::string comText;

    // The device-dependent controls (ControlOnOff) and the two check boxes of the calibration
    // page that the information reply enables.
    bool deviceControls() const { return deviceControls_; }
    void SetDeviceControls(bool enabled);
    bool autoCalibration = false;
    bool autoCalibrationEnabled = false;
    bool predefinedOffset = false;
    bool predefinedOffsetEnabled = false;

    // The invisible "&Auto Launch after Booting" box (the window writes back the user's clicks).
    bool autoLaunch = false;
    bool autoLaunchEnabled = true;
    void SetAutoLaunch(bool checked, bool enabled);
    // The button window's "Show" button.
    bool showButtonEnabled = true;
    void SetShowButtonEnabled(bool enabled);
    // "&Apply".
    bool applyEnabled = false;
    // "&Search" and the window's busy state while a search runs (disabled, hourglass).
    bool searchEnabled = true;
    bool busy = false;
    void SetSearchState(bool searchButtonEnabled, bool windowBusy);

    // The main window's state.
    bool minimised = true;
    bool visible = false;
    void Restore();

    // The four "Number of Sensors" boxes: Left, Top, Right, Bottom.
    std::string sensors[4] = {"", "", "", ""};
    void SetSensors(int x, int y);

private:
    template <typename Call>
    void tell(Call call);

    LinkFormObserver* observer_ = nullptr;
    LinkFormObserver* window_ = nullptr;
    std::string status_;
    std::vector<DeviceListEntry> devices_;
    std::string activeDevice_ = "...";
    bool deviceControls_ = false;
};

}  // namespace orv::utility
