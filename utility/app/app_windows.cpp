// The configuration utility's windows: each window and page lives in its own file beside this one.
#include "utility/app/app_windows.h"

#include "utility/app/f_main.h"

namespace orv::utility::app {

std::shared_ptr<void> CreateAppWindows(Utility& link, forms::Application& app) {
    return std::make_shared<FMain>(app, link);
}

}  // namespace orv::utility::app
