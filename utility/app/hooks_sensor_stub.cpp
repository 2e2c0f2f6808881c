// Stands for the sensor diagnostic until it is written.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void OpenSensorWindow(FMain& /*main*/) {}
void OpenSensorDebug(FMain& /*main*/) {}
void CloseSensorWindow(FMain& /*main*/) {}

}  // namespace orv::utility::app
