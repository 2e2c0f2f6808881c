/*
 * Keeps at most one connected device and its label, and passes changes to the link's observers.
 */
#include "utility/link/device_list.h"

#include "utility/link/link_report.h"

namespace orv::utility {

void DeviceList::ShowDevice(const DeviceListEntry& entry) {
    if (!entries_.empty()) {
        return;
    }
    entries_.push_back(entry);
    report_.DeviceListChanged(entries_);
    SetActiveDevice("[" + entry.number + "] " + entry.device + "/" + entry.model + " V" +
                    entry.version);
}

void DeviceList::Clear() {
    entries_.clear();
    // Reported even if the list was already empty.
    report_.DeviceListChanged(entries_);
    SetActiveDevice("...");
}

void DeviceList::SetActiveDevice(const std::string& label) {
    // Clearing twice therefore reports the "..." label only once.
    if (label == activeDevice_) {
        return;
    }
    activeDevice_ = label;
    report_.ActiveDeviceChanged(label);
}

}  // namespace orv::utility
