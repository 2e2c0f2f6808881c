// Stands for the right-button window and the tray until they are written: no button window is
// ever open.
#include "utility/app/window_hooks.h"

namespace orv::utility::app {

void ShowButtonWindow(FMain& /*main*/, bool /*show*/) {}
bool ButtonWindowOpen(FMain& /*main*/) {
    return false;
}
void ButtonWindowClick(FMain& /*main*/) {}
void AddTrayIcon(FMain& /*main*/) {}
void RefreshTrayChecks(FMain& /*main*/) {}
void DeleteTrayIcon(FMain& /*main*/) {}
void EnableTrayEntries(FMain& /*main*/, bool /*on*/) {}
void SetTraySoundChecks(FMain& /*main*/, bool /*on*/) {}

}  // namespace orv::utility::app
