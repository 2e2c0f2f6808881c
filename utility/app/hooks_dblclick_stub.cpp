// Stands for the double-click window until it is written.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void OpenDblClickWindow(FMain& /*main*/) {}

}  // namespace orv::utility::app
