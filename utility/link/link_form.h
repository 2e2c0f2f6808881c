// The few control states of the main window that the link sets: the status line, the device
// list and the active-device label, the COM list, the enabled state of the device-dependent
// controls, the auto-launch box, the button window's "Show" button and the window's state. The
// window that shows them reads them here and is told of each change through the observer, so a
// real window can take this over without the link changing.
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
    virtual void DeviceControlsChanged(bool /*enabled*/) {}
};

class LinkForm {
public:
    void SetObserver(LinkFormObserver* observer) { observer_ = observer; }

    // la_status.
    const std::string& status() const { return status_; }
    void SetStatus(const std::string& text);

    // lv_DeviceList and la_ActiveDevice ("..." when there is none).
    const std::vector<DeviceListEntry>& devices() const { return devices_; }
    void AddDevice(const DeviceListEntry& entry) { devices_.push_back(entry); }
    void ClearDevices() { devices_.clear(); }
    const std::string& activeDevice() const { return activeDevice_; }
    void SetActiveDevice(const std::string& label);

    // cbo_ComList: its entries (sorted) and its text.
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

    // The invisible "&Auto Launch after Booting" box.
    bool autoLaunch = false;
    bool autoLaunchEnabled = true;
    // The button window's "Show" button.
    bool showButtonEnabled = true;
    // "&Apply".
    bool applyEnabled = false;
    // "&Search".
    bool searchEnabled = true;

    // The main window's state.
    bool minimised = true;
    bool visible = false;
    bool busy = false;  // disabled with the hourglass

    // The four "Number of Sensors" boxes: Left, Top, Right, Bottom.
    std::string sensors[4] = {"", "", "", ""};

private:
    LinkFormObserver* observer_ = nullptr;
    std::string status_;
    std::vector<DeviceListEntry> devices_;
    std::string activeDevice_ = "...";
    bool deviceControls_ = false;
};

}  // namespace orv::utility
