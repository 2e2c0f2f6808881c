// Stands for the display page until it is written: the frame stays empty.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void BuildDisplayPage(FMain& /*main*/, forms::Control& /*frame*/) {}
void Init_DisplayDeviceEx(FMain& /*main*/) {}
void Init_DisplayDevice(FMain& /*main*/) {}
void ShowDisplaySettings(FMain& /*main*/) {}

}  // namespace orv::utility::app
