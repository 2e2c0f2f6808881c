// The configuration utility's windows: each window and page lives in its own file beside this one.
#include "utility/app/app_windows.h"

#include "utility/app/f_main.h"

namespace orv::utility::app {

// The main window; it opens every other window.
std::shared_ptr<void> MakeWindows(Utility& utility, orv::forms::Application& forms) {
    return std::make_shared<FMain>(forms, utility);
}

}  // namespace orv::utility::app
