// The capture's acts of the user on the utility's windows, as words after "app":
//
//   click <form>.<control>[(<index>)]    (a tab control's page: f_main.Tab_Menu(<page>))
//   set <target> <value>                 slider or scroll bar position, check box 0 or 1,
//                                        option 1, list entry #<index> or its text, page, text
//   focus <target>
//   key <form> <key>                     F5, Esc, N, Left, Ctrl+Alt+X
//   dblclick <target> [<x> <y>]          a target may be a window alone
//   mouse <target> down|up [<x> <y>]
//   dump <form>[.<control>]              a control: it and what lies in it (a page too)
//   picture <form>[.<control>] <file.png>
//
// What can be checked before the run is: the words, a target's shape, a key's name, a point's
// numbers. Whether the window and control exist and take the act is known only when it runs.
#pragma once

#include <string>
#include <vector>

#include "tools/orvsim/capture/desktop_command_parse.h"

namespace orv::tools {

// False when args[0] is not an act's word; else true, with `problem` set when the act's words
// are wrong.
bool ParseAppAct(const std::vector<std::string>& args, DesktopCommand* command,
                 std::string* problem);

}  // namespace orv::tools
