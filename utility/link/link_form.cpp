#include "utility/link/link_form.h"

namespace orv::utility {

void LinkForm::SetStatus(const std::string& text) {
    if (text == status_) {
        return;
    }
    status_ = text;
    if (observer_ != nullptr) {
        observer_->StatusChanged(text);
    }
}

void LinkForm::SetActiveDevice(const std::string& label) {
    if (label == activeDevice_) {
        return;
    }
    activeDevice_ = label;
    if (observer_ != nullptr) {
        observer_->ActiveDeviceChanged(label);
    }
}

void LinkForm::SetDeviceControls(bool enabled) {
    const bool changed = enabled != deviceControls_;
    deviceControls_ = enabled;
    if (changed && observer_ != nullptr) {
        observer_->DeviceControlsChanged(enabled);
    }
}

}  // namespace orv::utility
