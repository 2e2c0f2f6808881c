// The capture's acts on the utility's windows carried out by the user's hands, on the utility's
// window thread. An act the windows refuse (no such window or control, hidden, disabled, a
// window that takes no input, a bad value) ends the replay there: the trace stops and the replay
// fails with "FILE:LINE: app <act> <target>: why".
#pragma once

#include <string>
#include <vector>

#include "sim/forms/headless_user.h"
#include "tools/orvsim/capture/desktop_command_parse.h"

namespace orv::tools {

// Carries out one act (IsWindowAct); answers "" when done, else why not. `dump` gets the lines
// of "app dump" ("app control ...").
std::string RunAppAct(const DesktopCommand& act, sim::forms::HeadlessUser& hands,
                      std::vector<std::string>* dump);

// "app click f_main.cb_Ok(1)": the act as the capture wrote it, for its refusal.
std::string AppActText(const DesktopCommand& act);

}  // namespace orv::tools
