// The main window's load (settings, lists, the link's start) in its order, its first activation
// with the command-line switches, and ShowMainWindow.
#include <exception>
#include <string>

#include "utility/link/value_routines.h"
#include "utility/windows/cursor_visibility.h"
#include "utility/windows/display_page.h"
#include "utility/windows/f_main.h"
#include "utility/windows/logo.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

void FMain::Create(const std::string& commandLine) {
    commandLine_ = commandLine;
    form_->SetShowInTaskbar(false);
    form_->SetWindowState(forms::WindowState::Minimized);
    form_->Show();
    // The system activates a window it has just created, minimised or not.
    Activate();
}

void FMain::Load() {
    try {
        loadSteps();
    } catch (const std::exception& error) {
        link_.DebugLog(std::string("f_main Form_Load error: ") + error.what(), -1);
    }
}

void FMain::loadSteps() {
    link_.settings().ActivateDevice();
    form_->SetCaption(kMainCaption);
    DrawLogo(controls_.logo.canvas());
    LoadSecuFile(*this);
    // The device list's columns are part of the window's description.
    controls_.tabs.SetValue(kPageInfo);

    ShowComList();
    options_.SetRotationCaptions();
    PrepareCursorPreview(*this);

    Init_DisplayDeviceEx(*this);

    link_.settings().LoadDefaultSettings();
    options_.ShowDefaultSettings();
    link_.settings().LoadDeviceSettings();
    options_.ShowDeviceSettings();

    controls_.autoLaunch.SetValue(link_.settings().LoadAutoStart() ? 1 : 0);
    link_.settings().ResetWorkingOptions();
    link_.frames().ForgetTouchEnableState();
    controls_.calibrate.SetEnabled(false);
    controls_.diagnostic.SetEnabled(false);
    controls_.detail.SetEnabled(false);
    ControlOnOff(false);
    link_.Start_DriverTalk();
    ClearChanged();
    AddTrayIcon(*this);
    RefreshTrayChecks(*this);
    link_.queue().StartTimer(kTimerSecurity, 3000);

    if (ContainsNoCase(commandLine_, "/security")) {
        form_->SetTopMost(true);
        const forms::Bounds b = form_->bounds();
        form_->SetBounds(forms::Bounds{0, 0, b.width, b.height});
    }
}

void FMain::Activate() {
    const std::string switches = Trim(commandLine_);
    if (!switches.empty()) {
        if (ContainsNoCase(switches, "/mouse")) {
            ShowButtonWindow(*this, true);
            form_->Hide();
        }
        if (ContainsNoCase(switches, "/logon")) {
            form_->Hide();
            SetBackgroundMode();
        }
        if (ContainsNoCase(switches, "/security")) {
            form_->Hide();
            SetBackgroundMode();
        }
        if (ContainsNoCase(switches, "/o1")) {
            link_.settings().RunKeyDelete(kRunValue, kRunOnceKey);
        }
        commandLine_.clear();
    } else if (form_->windowState() == forms::WindowState::Minimized) {
        ShowMainWindow();
    }
}

void FMain::ShowMainWindow() {
    form_->SetWindowState(forms::WindowState::Normal);
    form_->Show();
    app_.Activate(*form_);
    shown = true;
}

}  // namespace orv::utility::windows
