// Capture commands for the configuration utility and its desktop:
//
//   app start [command line]        the utility starts (a second one while it runs: a second start)
//   app close                       a close request from the window's close box
//   app answer <OK|Yes|No|Cancel>   the answer for the next message box (OK or Yes by default)
//   end                             the run ends here
//   desktop monitors <W>x<H>+<left>+<top>[*] ...   the monitors ('*' the primary)
//   desktop display-change          the display-change notification
//   process start|end <name.exe>    another program starts or ends
//   port busy|free COM<n>           another program holds or lets go of a COM port
//   controller model "<name>" <version char> <checksum>   what the controller reports
//   controller resolution <x> <y> [wide]
//   app tray, app files, desktop language: see shell_command.h
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/desktop/desktop.h"

namespace orv::tools {

struct DesktopCommand {
    enum class Kind {
        AppStart,
        AppClose,
        AppAnswer,
        End,
        Monitors,
        DisplayChange,
        ProcessStart,
        ProcessEnd,
        PortBusy,
        PortFree,
        ControllerModel,
        ControllerResolution,
        AppTray,
        AppFiles,
        Language,
    };
    Kind kind = Kind::End;
    std::string text;  // command line, program name, model name
    int number = 0;    // answer, port, version character
    uint16_t checksum = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    bool wide = false;
    std::vector<sim::MonitorSpec> monitors;
    std::optional<std::string> files;  // the open-file dialog's answer (none: cancelled)
};

// A command line's words after its time; `problem` says why it is refused.
bool ParseDesktopCommand(const std::string& word, const std::vector<std::string>& args,
                         DesktopCommand* command, std::string* problem);

// Parses "<W>x<H>+<left>+<top>[*]" (left and top may be negative: "+-1920").
bool ParseMonitor(const std::string& text, sim::MonitorSpec* monitor);

}  // namespace orv::tools
