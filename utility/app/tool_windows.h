// What the main window keeps for the tools of its hidden life: touch security with its program
// list window, the button select window and the tray menu. Made with the main window's first use
// of them (its load) and kept as long as the window.
#pragma once

#include "utility/app/f_main.h"
#include "utility/app/f_right_btn.h"
#include "utility/app/f_security_advance.h"
#include "utility/app/touch_security.h"
#include "utility/app/tray_menu.h"

namespace orv::utility::app {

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

}  // namespace orv::utility::app
