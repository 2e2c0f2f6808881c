// Stands for the touch security by program list until it is written.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void LoadSecuFile(FMain& /*main*/) {}
bool Update_SecuFileStatus(FMain& /*main*/) {
    return false;
}
void SecurityOptionClick(FMain& /*main*/, int /*index*/) {}
void OpenSecurityAdvance(FMain& /*main*/) {}

}  // namespace orv::utility::app
