// What makes the configuration utility's windows: called once on the window thread when the
// start-up has made the main window (WindowHooks::createWindows), with the program's forms
// application (the Win32 or the headless backend behind it). What it returns keeps the windows
// alive until the program ends.
#pragma once

#include <memory>

#include "utility/forms/application.h"
#include "utility/link/utility.h"

namespace orv::utility::windows {

std::shared_ptr<void> MakeWindows(Utility& utility, orv::forms::Application& forms);

}  // namespace orv::utility::windows
