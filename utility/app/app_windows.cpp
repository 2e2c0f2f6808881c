// The configuration utility's windows: each window and page lives in its own file beside this one.
#include "utility/app/app_windows.h"

namespace orv::utility::app {

// The main window is made here once it exists; until then the utility runs without windows.
std::shared_ptr<void> MakeWindows(Utility& /*utility*/, orv::forms::Application& /*forms*/) {
    return nullptr;
}

}  // namespace orv::utility::app
