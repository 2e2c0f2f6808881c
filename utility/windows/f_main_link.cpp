// What the link shows on the main window: the status line, the device list and the active
// device, the COM list, the auto-launch box, the button window's "Show", the busy state of a
// search, the sensor counts, and the window coming out of its minimised state; and the messages
// of the program's window that the link hands on: a second start's key, the close box and the
// system's close, the display change, the security inspection's timer.
#include "utility/windows/display_page.h"
#include "utility/windows/f_main.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

void FMain::KeyDown(int key) {
    forms::KeyEvent event{static_cast<forms::KeyCode>(key), 0};
    KeyDown(event);
}

void FMain::CloseRequested() {
    form_->RequestClose(forms::CloseOrigin::ControlMenu);
}

void FMain::DisplayChanged() {
    Init_DisplayDevice(*this);
}

void FMain::SecurityTimer() {
    // The tools come with the load, which arms this timer.
    if (tools_) {
        tools_->security.Tm_SecuFileProc();
    }
}

void FMain::StatusChanged(const std::string& text) {
    controls_.status.SetCaption(text);
}

void FMain::ActiveDeviceChanged(const std::string& label) {
    controls_.activeDevice.SetCaption(label);
}

void FMain::DeviceListChanged(const std::vector<DeviceListEntry>& entries) {
    forms::Control& list = controls_.deviceList;
    list.ClearRows();
    for (const DeviceListEntry& e : entries) {
        list.AddRow(
            forms::ListRow::Of(e.number, {e.number, e.device, e.model, e.version, e.checksum}));
    }
}

void FMain::ShowComList() {
    forms::Control& list = controls_.comList;
    list.ClearItems();
    for (const std::string& port : link_.search().ComList()) {
        list.AddItem(port);
    }
}

void FMain::AutoLaunchEnabled(bool enabled) {
    forms::Control& box = controls_.autoLaunch;
    if (!enabled) {
        box.SetValue(0);
    }
    box.SetEnabled(enabled);
}

void FMain::ShowButtonEnabled(bool enabled) {
    controls_.buttonWindow.SetEnabled(enabled);
}

void FMain::SearchStateChanged(bool searchEnabled, bool busy) {
    controls_.search.SetEnabled(searchEnabled);
    if (busy && !busy_) {
        busy_ = std::make_unique<forms::BusyScope>(*form_);
    } else if (!busy) {
        busy_.reset();
    }
}

void FMain::SensorCountsChanged(int x, int y) {
    const std::string counts[4] = {"1", "1", std::to_string(x), std::to_string(y)};
    for (int i = 0; i < 4; ++i) {
        controls_.sensorCounts[i].SetText(counts[i]);
    }
    options_.SensorCountsArrived();
}

void FMain::RestoreRequested() {
    if (form_->windowState() == forms::WindowState::Minimized) {
        form_->SetWindowState(forms::WindowState::Normal);
    }
}

}  // namespace orv::utility::windows
