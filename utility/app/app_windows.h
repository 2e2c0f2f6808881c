// The program's windows, made once at start-up on the window thread: the main window f_main
// (which opens every other window). What is returned keeps them until the program ends.
#pragma once

#include <memory>

#include "utility/link/utility.h"
#include "utility/windows/application.h"

namespace orv::utility::app {

std::shared_ptr<void> CreateAppWindows(Utility& link, forms::Application& app);

}  // namespace orv::utility::app
