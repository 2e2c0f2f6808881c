// The main window's load (settings, lists, the link's start) in its order, its first activation
// with the command-line switches, and ShowMainWindow.
#include <exception>
#include <string>

#include "utility/link/value_routines.h"
#include "utility/windows/f_main.h"
#include "utility/windows/logo.h"
#include "utility/windows/window_hooks.h"

namespace orv::utility::windows {

namespace {

constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr char kRunValue[] = "Orvirsrmon";

}  // namespace

void FMain::Create(const std::string& commandLine) {
    link_.commandLine = commandLine;
    form_->setShowInTaskbar(false);
    form_->setWindowState(forms::WindowState::Minimized);
    form_->show();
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
    if (link_.mActiveDevice < 0)
        link_.mActiveDevice = 0;
    form_->setCaption(kMainCaption);
    DrawLogo(controls_.logo.canvas());
    LoadSecuFile(*this);
    // The device list's columns are part of the window's description.
    controls_.tabs.setValue(kPageInfo);

    link_.FillComList();
    ShowComList();
    link_.mActiveDevice = 0;
    link_.mCurDevice = 0;
    options_.SetRotationCaptions();
    PrepareCursorPreview(*this);

    Init_DisplayDeviceEx(*this);

    link_.LoadDefaultSettings();
    options_.ShowDefaultSettings();
    link_.LoadDeviceSettings();
    options_.ShowDeviceSettings();

    link_.LoadAutoStart();
    controls_.autoLaunch.setValue(link_.form.autoLaunch ? 1 : 0);
    link_.working = link_.applied;
    link_.TouchEnableState = -1;
    controls_.calibrate.setEnabled(false);
    controls_.diagnostic.setEnabled(false);
    controls_.detail.setEnabled(false);
    ControlOnOff(false);
    link_.Start_DriverTalk();
    ClearChanged();
    AddTrayIcon(*this);
    RefreshTrayChecks(*this);
    link_.StartTimer(kTimerSecurity, 3000);

    if (ContainsNoCase(link_.commandLine, "/security")) {
        form_->setTopMost(true);
        const forms::Bounds b = form_->bounds();
        form_->setBounds(forms::Bounds{0, 0, b.width, b.height});
    }
}

void FMain::Activate() {
    const std::string switches = Trim(link_.commandLine);
    if (!switches.empty()) {
        if (ContainsNoCase(switches, "/mouse")) {
            ShowButtonWindow(*this, true);
            form_->hide();
        }
        if (ContainsNoCase(switches, "/logon")) {
            form_->hide();
            SetBackgroundMode();
        }
        if (ContainsNoCase(switches, "/security")) {
            form_->hide();
            SetBackgroundMode();
        }
        if (ContainsNoCase(switches, "/o1"))
            link_.RunKeyDelete(kRunValue, kRunOnceKey);
        link_.commandLine.clear();
    } else if (form_->windowState() == forms::WindowState::Minimized) {
        ShowMainWindow();
    }
}

void FMain::ShowMainWindow() {
    form_->setWindowState(forms::WindowState::Normal);
    form_->show();
    app_.activate(*form_);
    shown = true;
}

}  // namespace orv::utility::windows
