/*
 * Holds the window state that the link changes and passes each change on to up to two listeners.
 * Every setter stores the new value before notifying, so a listener that reads the form back sees
 * the current state. Status and active-device texts are announced only when they differ; most
 * other setters notify on each call.
 */
#include "utility/link/link_form.h"

namespace orv::utility {

// Either listener may be null and is then skipped; the observer hears of a change before the
// window does.
template <typename Call>
void LinkForm::tell(Call call) {
    if (observer_ != nullptr) {
        call(*observer_);
    }
    if (window_ != nullptr) {
        call(*window_);
    }
}

void LinkForm::SetStatus(const std::string& text) {
    if (text == status_) {
        return;
    }
    status_ = text;
    tell([&](LinkFormObserver& o) { o.StatusChanged(text); });
}

void LinkForm::AddDevice(const DeviceListEntry& entry) {
    devices_.push_back(entry);
    tell([](LinkFormObserver& o) { o.DeviceListChanged(); });
}

void LinkForm::ClearDevices() {
    devices_.clear();
    tell([](LinkFormObserver& o) { o.DeviceListChanged(); });
}

void LinkForm::SetActiveDevice(const std::string& label) {
    if (label == activeDevice_) {
        return;
    }
    activeDevice_ = label;
    tell([&](LinkFormObserver& o) { o.ActiveDeviceChanged(label); });
}

// A real change produces two notifications, DeviceControlsChanged and then ControlOnOff; a
// repeated value produces only the second.
void LinkForm::SetDeviceControls(bool enabled) {
    const bool changed = enabled != deviceControls_;
    deviceControls_ = enabled;
    if (changed) {
        tell([&](LinkFormObserver& o) { o.DeviceControlsChanged(enabled); });
    }
    tell([&](LinkFormObserver& o) { o.ControlOnOff(enabled); });
}

void LinkForm::SetAutoLaunch(bool checked, bool enabled) {
    autoLaunch = checked;
    autoLaunchEnabled = enabled;
    tell([](LinkFormObserver& o) { o.AutoLaunchChanged(); });
}

void LinkForm::SetShowButtonEnabled(bool enabled) {
    showButtonEnabled = enabled;
    tell([](LinkFormObserver& o) { o.ShowButtonChanged(); });
}

void LinkForm::SetSearchState(bool searchButtonEnabled, bool windowBusy) {
    searchEnabled = searchButtonEnabled;
    busy = windowBusy;
    tell([](LinkFormObserver& o) { o.SearchStateChanged(); });
}

void LinkForm::Restore() {
    minimised = false;
    tell([](LinkFormObserver& o) { o.RestoreRequested(); });
}

// Left and Top are fixed at 1, so counts of 40 and 30 show as 1, 1, 40, 30.
void LinkForm::SetSensors(int x, int y) {
    sensors[0] = "1";
    sensors[1] = "1";
    sensors[2] = std::to_string(x);
    sensors[3] = std::to_string(y);
    tell([](LinkFormObserver& o) { o.SensorCountsChanged(); });
}

}  // namespace orv::utility
