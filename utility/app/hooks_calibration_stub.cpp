// Stands for the calibration screen until it is written.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void OpenCalibration(FMain& /*main*/) {}

}  // namespace orv::utility::app
