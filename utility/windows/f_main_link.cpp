// What the link shows on the main window: the status line, the device list and the active
// device, the COM list, the auto-launch box, the button window's "Show", the busy state of a
// search, the sensor counts, and the window coming out of its minimised state. The user's
// choices in the COM list and the auto-launch box go back to the link, which reads them.
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

void FMain::StatusChanged(const std::string& text) {
    controls_.status.setCaption(text);
}

void FMain::ActiveDeviceChanged(const std::string& label) {
    controls_.activeDevice.setCaption(label);
}

void FMain::DeviceListChanged() {
    forms::Control& list = controls_.deviceList;
    list.clearRows();
    for (const DeviceListEntry& e : link_.form.devices())
        list.addRow(
            forms::ListRow::of(e.number, {e.number, e.device, e.model, e.version, e.checksum}));
}

void FMain::ShowComList() {
    forms::Control& list = controls_.comList;
    list.clearItems();
    for (const std::string& port : link_.form.comList)
        list.addItem(port);
}

void FMain::AutoLaunchChanged() {
    forms::Control& box = controls_.autoLaunch;
    box.setValue(link_.form.autoLaunch ? 1 : 0);
    box.setEnabled(link_.form.autoLaunchEnabled);
}

void FMain::ShowButtonChanged() {
    controls_.buttonWindow.setEnabled(link_.form.showButtonEnabled);
}

void FMain::SearchStateChanged() {
    controls_.search.setEnabled(link_.form.searchEnabled);
    if (link_.form.busy && !busy_)
        busy_ = std::make_unique<forms::BusyScope>(*form_);
    else if (!link_.form.busy)
        busy_.reset();
}

void FMain::SensorCountsChanged() {
    for (int i = 0; i < 4; ++i)
        controls_.sensorCounts[i].setText(link_.form.sensors[i]);
    options_.SensorCountsArrived();
}

void FMain::RestoreRequested() {
    if (form_->windowState() == forms::WindowState::Minimized)
        form_->setWindowState(forms::WindowState::Normal);
}

}  // namespace orv::utility::windows
