#include "utility/link/bare_main_window.h"

#include "utility/link/link.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr int kKeyF5 = 116;
constexpr int kKeyF7 = 118;

}  // namespace

void BareMainWindow::CreateMainWindow(const std::string& commandLine) {
    Load();
    Activate(commandLine);
}

void BareMainWindow::Load() {
    SettingsStore& settings = link_.settings();
    settings.ActivateDevice();
    const std::vector<std::string> ports = link_.search().ComList();
    settings.LoadDefaultSettings();
    settings.LoadDeviceSettings();
    const std::string port = ToLower("COM" + std::to_string(settings.device().Port));
    for (const std::string& entry : ports) {
        if (ToLower(entry) == port) {
            comText_ = entry;
        }
    }
    autoLaunch_ = settings.LoadAutoStart();
    settings.ResetWorkingOptions();
    link_.frames().ForgetTouchEnableState();
    link_.ControlOnOff(false);
    link_.Start_DriverTalk();
    applyEnabled_ = false;
    link_.queue().StartTimer(kTimerSecurity, 3000);
}

// The first activation takes the command line.
void BareMainWindow::Activate(const std::string& commandLine) {
    const std::string switches = Trim(commandLine);
    if (!switches.empty()) {
        if (ContainsNoCase(switches, "/mouse")) {
            visible_ = false;
        }
        if (ContainsNoCase(switches, "/logon") || ContainsNoCase(switches, "/security")) {
            visible_ = false;
            link_.SetBackgroundMode();
        }
        if (ContainsNoCase(switches, "/o1")) {
            link_.settings().RunKeyDelete(kRunValue, kRunOnceKey);
        }
    } else if (minimised_) {
        Show();
    }
}

void BareMainWindow::Show() {
    minimised_ = false;
    visible_ = true;
    link_.system().ShowWindow(link_.programWindow(), true, false);
}

void BareMainWindow::KeyDown(int key) {
    if (key == kKeyF5) {
        Show();
    } else if (key == kKeyF7) {
        link_.SetBackgroundMode();
    }
}

void BareMainWindow::CloseRequested() {
    link_.driver().StopListen();
    link_.driver().UnhookMessages();
    link_.AllTerminate();
}

void BareMainWindow::AutoLaunchEnabled(bool enabled) {
    if (!enabled) {
        autoLaunch_ = false;
    }
    autoLaunchEnabled_ = enabled;
}

void BareMainWindow::SearchStateChanged(bool searchEnabled, bool busy) {
    searchEnabled_ = searchEnabled;
    busy_ = busy;
}

}  // namespace orv::utility
