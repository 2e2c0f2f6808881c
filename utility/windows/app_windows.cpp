// The configuration utility's windows: each window and page lives in its own file beside this one.
#include "utility/windows/app_windows.h"

#include "utility/windows/f_main.h"

namespace orv::utility::windows {

// The main window; it opens every other window.
std::shared_ptr<void> MakeWindows(Link& link, orv::forms::Application& forms) {
    return std::make_shared<FMain>(forms, link);
}

}  // namespace orv::utility::windows
