// The device list `lv_DeviceList` and the label `la_ActiveDevice`: the connected controller as
// the information reply identified it. The information reply adds the one entry; a lost device
// clears the list (ClearDeviceList). Every change is reported to the link's observers.
#pragma once

#include <string>
#include <vector>

namespace orv::utility {

class LinkReport;

struct DeviceListEntry {
    std::string number;  // "01"
    std::string device;  // "Serial/COM3"
    std::string model;
    std::string version;   // two characters
    std::string checksum;  // four hexadecimal digits
};

class DeviceList {
public:
    explicit DeviceList(LinkReport& report) : report_(report) {}

    const std::vector<DeviceListEntry>& entries() const { return entries_; }
    // mPDeviceCount.
    int count() const { return static_cast<int>(entries_.size()); }
    const std::string& activeDevice() const { return activeDevice_; }

    // The entry, when the list is empty, and the label naming it: "[01] Serial/COM3/RX-TP50 V05".
    // A device already listed keeps its entry.
    void ShowDevice(const DeviceListEntry& entry);
    // No entry, and "..." for the label.
    void Clear();

private:
    void SetActiveDevice(const std::string& label);

    LinkReport& report_;
    std::vector<DeviceListEntry> entries_;
    std::string activeDevice_ = "...";
};

}  // namespace orv::utility
