// What makes the configuration utility's windows: called once on the window thread when the
// start-up has made the program's window, with the program's forms application (the Win32 or
// the headless backend behind it). The main window it makes becomes the link's main window;
// what it returns keeps the windows alive until the program ends.
#pragma once

#include <memory>

#include "utility/forms/application.h"
#include "utility/link/link.h"

namespace orv::utility::windows {

std::shared_ptr<void> MakeWindows(Link& link, orv::forms::Application& forms);

}  // namespace orv::utility::windows
