#include "sim/desktop/utility_app.h"

namespace orv::sim {

UtilityApp::UtilityApp(Desktop& desktop, WindowsFactory windows)
    : desktop_(desktop), platform_(desktop), link_(platform_), factory_(std::move(windows)) {
    link_.Watch(*this);
    // What a popped-up menu offers, entry by entry, as the user sees it.
    backend_.SetMenuWatcher([this](orv::forms::Control& menu) {
        if (desktop_.observer() == nullptr) {
            return;
        }
        for (const auto& entry : menu.form().controls()) {
            if (entry->container() == &menu && entry->kind() == orv::forms::ControlKind::Menu) {
                desktop_.observer()->MenuEntry(desktop_.kernel().Now(), entry->index(),
                                               entry->value() != 0, entry->enabled());
            }
        }
    });
}

UtilityApp::~UtilityApp() {
    // The windows go with the process, silently.
    backend_.SetWindowWatcher({});
    backend_.SetMenuWatcher({});
    windows_.reset();
}

void UtilityApp::Start(const std::string& commandLine) {
    platform_.Start([this, commandLine] {
        link_.Main(commandLine, [this] {
            if (factory_) {
                windows_ = factory_(link_, forms_);
            }
        });
    });
}

void UtilityApp::Close() {
    platform_.PostToMainWindow(utility::platform::kWmClose, 0, 0);
}

void UtilityApp::DisplayChange() {
    platform_.PostToMainWindow(utility::platform::kWmDisplayChange, 32, 0);
}

void UtilityApp::Kill() {
    platform_.Kill();
}

void UtilityApp::ModeChanged(int16_t mode) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Mode(desktop_.kernel().Now(), mode);
    }
}

void UtilityApp::FrameTaken(const std::vector<uint8_t>& frame) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Frame(desktop_.kernel().Now(), frame);
    }
}

void UtilityApp::StatusChanged(const std::string& text) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Status(desktop_.kernel().Now(), text);
    }
}

void UtilityApp::ActiveDeviceChanged(const std::string& label) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->Device(desktop_.kernel().Now(), label);
    }
}

void UtilityApp::CalibrationRefused(int16_t target, const std::string& reason) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->CalibrationRefused(desktop_.kernel().Now(), target, reason);
    }
}

void UtilityApp::CalibrationFit(double pixels) {
    if (desktop_.observer() != nullptr) {
        desktop_.observer()->CalibrationFit(desktop_.kernel().Now(), pixels);
    }
}

}  // namespace orv::sim
