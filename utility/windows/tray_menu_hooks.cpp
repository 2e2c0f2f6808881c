// The main window's tray and button-window steps, handed to the tray menu and f_RightBtn.
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

void ShowButtonWindow(FMain& main, bool show) {
    main.tools().tray.ShowButtonWindow(show);
}

bool ButtonWindowOpen(FMain& main) {
    return main.tools().buttonWindow.IsOpen();
}

void ButtonWindowClick(FMain& main) {
    ToolWindows& tools = main.tools();
    if (tools.buttonWindow.IsOpen()) {
        tools.buttonWindow.Close();
    } else {
        tools.buttonWindow.Open();
        main.controls().buttonWindow.SetFocus();
    }
}

void AddTrayIcon(FMain& main) {
    main.tools().tray.AddTrayIcon();
}

void RefreshTrayChecks(FMain& main) {
    main.tools().tray.RefreshTrayChecks();
}

void DeleteTrayIcon(FMain& main) {
    main.tools().tray.DeleteTrayIcon();
}

void EnableTrayEntries(FMain& main, bool on) {
    main.tools().tray.EnableEntries(on);
}

void SetTraySoundChecks(FMain& main, bool on) {
    main.tools().tray.SetSoundChecks(on);
}

}  // namespace orv::utility::windows
