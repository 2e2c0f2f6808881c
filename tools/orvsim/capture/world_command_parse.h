// The commands a capture line may give the simulated world ("<time> <word> [args]"):
//
//   ioctl <NAME|number> [hex input]   a control request from the utility's client
//   read                              the client keeps one read pending from then on
//   pnp <start|stop|stop-off|remove>  the Plug and Play manager acts on the device
//   power <D0|D3>                     a device power request
//   unplug, plug                      the serial line's cable
//   port <remove|arrive> COM<n>       the COM port unplugged (a USB-serial adapter) or back
//   controller <silent|answer>        the touch controller stops or resumes answering
//   app, end, desktop, process, port, controller model|resolution: the configuration utility
//                                     and its desktop (desktop_command_parse.h)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/orvsim/capture/desktop_command_parse.h"

namespace orv::tools {

enum class CaptureAction { Ioctl, Read, Pnp, Power, Unplug, Plug, Controller, Port, Desktop };

enum class PnpAction {
    Start,    // start (again, after a stop that turned the device off)
    Stop,     // stop without turning the device off: the hardware went away
    StopOff,  // stop that turns the device off
    Remove,
    Add,  // the device node is back: the driver adds and starts a new port device
};

struct CaptureCommand {
    CaptureAction action = CaptureAction::Read;
    // ioctl: the control code, the name the trace shows (the control code table's name when the
    // code is in it, else the number as written), and the input bytes.
    uint32_t code = 0;
    std::string name;
    std::vector<uint8_t> input;
    // pnp.
    PnpAction pnp = PnpAction::Start;
    // power: 1 = D0, 4 = D3; `name` holds "D0" or "D3".
    int32_t deviceState = 0;
    // controller: true for silent.
    bool silent = false;
    // The utility and its desktop.
    DesktopCommand desktop;
    // port: removed (else arrived), the COM number; `name` holds "remove" or "arrive".
    bool portRemoved = false;
    uint32_t comNumber = 0;
};

struct ParsedCaptureCommand {
    std::optional<CaptureCommand> command;
    std::string problem;  // why the command cannot be run, when `command` is empty
};

ParsedCaptureCommand ParseCaptureCommand(std::string_view word,
                                         const std::vector<std::string>& args);

}  // namespace orv::tools
