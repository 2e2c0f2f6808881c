// Capture commands for the configuration utility and its desktop:
//
//   app start [command line]        the utility starts (a second one while it runs: a second start)
//   app close                       a close request from the window's close box
//   app answer <OK|Yes|No|Cancel>   the answer for the next message box (OK or Yes by default)
//   app click <form>.<control>[(<index>)]     the user's hands on the utility's windows (a tab
//   app set <target> <value>                  page: f_main.Tab_Menu(<page>)); see app_act_parse.h
//   app focus <target>
//   app key <form> <key>
//   app dblclick <target> [<x> <y>]
//   app mouse <target> down|up [<x> <y>]
//   app dump <form>[.<control>]
//   app picture <form>[.<control>] <file.png>
//   desktop dblclick <ms> <width> <height>    the user's double-click time and rectangle
//   end                             the run ends here
//   desktop monitors <W>x<H>+<left>+<top>[*] ...   the monitors ('*' the primary)
//   desktop display-change          the display-change notification
//   process start|end <name.exe>    another program starts or ends
//   port busy|free COM<n>           another program holds or lets go of a COM port
//   controller model "<name>" <version char> <checksum>   what the controller reports
//   controller resolution <x> <y> [wide]
//   controller sensors <n>=<error>,<off>,<on> ...   sensors' entries in the sensor status replies
//   controller levels <press> <error>               the press and error levels the resolution
//                                                   reply reports (its first and third extra byte)
//   app tray, app files, desktop language: see shell_command_parse.h
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/controller/controller_frames.h"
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
        ControllerSensors,
        ControllerLevels,
        // The user's hands on the utility's windows.
        AppClick,
        AppSet,
        AppFocus,
        AppKey,
        AppDblClick,
        AppMouse,
        AppDump,
        AppPicture,
        DoubleClick,
        AppTray,
        AppFiles,
        Language,
    };
    Kind kind = Kind::End;
    std::string text;   // command line, program name, model name; an act's target or form
    std::string value;  // app set: the value; app key: the key; app picture: the file
    std::optional<std::pair<int, int>> at;  // app dblclick, app mouse: the point
    bool down = false;                      // app mouse
    int width = 0;                          // desktop dblclick
    int height = 0;
    int line = 0;    // the capture's line, for an act refused when it runs
    int number = 0;  // answer, port, version character
    uint16_t checksum = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    bool wide = false;
    std::vector<sim::MonitorSpec> monitors;
    // controller sensors: sensor numbers and their entries; controller levels: press, error.
    std::vector<std::pair<uint32_t, sim::SensorStatus>> sensors;
    uint8_t pressLevel = 0;
    uint8_t errorLevel = 0;
    std::optional<std::string> files;  // the open-file dialog's answer (none: cancelled)
};

// A command line's words after its time; `problem` says why it is refused.
bool ParseDesktopCommand(const std::string& word, const std::vector<std::string>& args,
                         DesktopCommand* command, std::string* problem);

// Whether `controller <word> ...` sets what the controller reports (model, resolution, sensors,
// levels) rather than how it answers.
bool IsControllerSetting(const std::string& word);

// Whether a command acts on the utility's windows (its outcome known only when it runs).
bool IsWindowAct(DesktopCommand::Kind kind);

// Parses "<W>x<H>+<left>+<top>[*]" (left and top may be negative: "+-1920").
bool ParseMonitor(const std::string& text, sim::MonitorSpec* monitor);

}  // namespace orv::tools
