// What the main window keeps for the tools of its hidden life: touch security with its program
// list window, the button select window and the tray menu. Made with the main window's first use
// of them (its load) and kept as long as the window.
#pragma once

#include "utility/windows/f_main.h"
#include "utility/windows/f_right_btn.h"
#include "utility/windows/f_security_advance.h"
#include "utility/windows/touch_security.h"
#include "utility/windows/tray_menu.h"

namespace orv::utility::windows {

class ToolWindows {
public:
    explicit ToolWindows(FMain& main);
    ToolWindows(const ToolWindows&) = delete;
    ToolWindows& operator=(const ToolWindows&) = delete;

    TouchSecurity security;
    FSecurityAdvance securityAdvance;
    FRightBtn buttonWindow;
    TrayMenu tray;

private:
    // The driver's 0xF2: the button mode is back to left.
    FrameRouter::Subscription buttonBack_;
};

// ---- Touch security by program list (frame "Security (EnableTouch)" on page 1).
// Loading: SecuFile read into the applied SecurityList.
void LoadSecuFile(FMain& main);
// Sets the Running flag of every listed program; true when one of them runs.
bool Update_SecuFileStatus(FMain& main);
// The Click of opt_secu(index): 0 "No Using", 1 "Using".
void SecurityOptionClick(FMain& main, int index);
// The Click of cb_secqadv "Advanced": the window f_securityAdvance, modal.
void OpenSecurityAdvance(FMain& main);

// ---- Right-button window and tray.
// Opens (true) or closes (false) f_RightBtn and sets the tray menu's check mark.
void ShowButtonWindow(FMain& main, bool show);
// True while f_RightBtn is open (a close request of f_main then only hides it).
bool ButtonWindowOpen(FMain& main);
// The Click of cb_ButtonWindow "Show" (frame "Button Select Window", never visible).
void ButtonWindowClick(FMain& main);
// Loading: the tray icon, and the menu's check marks.
void AddTrayIcon(FMain& main);
void RefreshTrayChecks(FMain& main);
// Closing for real: the tray icon goes.
void DeleteTrayIcon(FMain& main);
// ControlOnOff: the tray entries "Sound On(&N)", "Sound Off(&F)", "&Button Select Window",
// "Mouse &Left Button", "Mouse &Right Button" follow the device-dependent controls.
void EnableTrayEntries(FMain& main, bool on);
// Set_SoundQuick: the check marks of "Sound On(&N)" (on) and "Sound Off(&F)".
void SetTraySoundChecks(FMain& main, bool on);

}  // namespace orv::utility::windows
