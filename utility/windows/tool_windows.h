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
};

}  // namespace orv::utility::windows
