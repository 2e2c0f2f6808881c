// Capture commands for the shell around the configuration utility:
//
//   app tray left|right              a click (button released) on the utility's tray icon
//   app files [<dir> <name> ...]     what the next open-file dialog returns: one name gives the
//                                    full path, several the folder and the names; none cancels.
//                                    A word with blanks is written in double quotes.
//   desktop language en|ko|<id>      the user-interface language (English by default)
#pragma once

#include <string>
#include <vector>

#include "tools/orvsim/capture/desktop_command_parse.h"

namespace orv::tools {

// `app tray ...` and `app files ...` (args from the word after "app"); false with the problem.
bool ParseShellAppCommand(const std::vector<std::string>& args, DesktopCommand* command,
                          std::string* problem);
// `desktop language ...`.
bool ParseLanguageCommand(const std::vector<std::string>& args, DesktopCommand* command,
                          std::string* problem);

// The dialog's buffer for a folder and its names: "dir\name" for one, "dir\0n1\0n2\0" for more.
std::string FileDialogResult(const std::vector<std::string>& words);

}  // namespace orv::tools
