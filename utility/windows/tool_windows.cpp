// The tools wired to the main window: what each asks of the window, and the link's notices
// (the inspection timer, the driver's 0xF2 frame) handed to them.
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

ToolWindows::ToolWindows(FMain& main)
    : security(main.link()),
      securityAdvance(main.app(), security),
      buttonWindow(main.app(), main.link().monitors),
      tray(main.link(), main.form(), buttonWindow) {
    Utility& link = main.link();
    security.mainWindowShown = [&main] { return main.shown; };
    security.deviceCount = [&link] { return static_cast<int>(link.form.devices().size()); };
    security.markChanged = [&main] { main.MarkChanged(); };
    link.hooks.securityTick = [this] { security.Tm_SecuFileProc(); };

    buttonWindow.mainWindowVisible = [&main] { return main.form().visible(); };
    buttonWindow.setAppEndTimer = [&main] { main.Set_AppEndTimer(); };

    tray.showMainWindow = [&main] { main.ShowMainWindow(); };
    tray.exitRequested = [&main] {
        main.ExitRequested = true;
        main.form().requestClose(forms::CloseOrigin::Code);
    };
    tray.setSoundQuick = [&main](bool on) { main.options().Set_SoundQuick(on); };
    link.hooks.buttonBackToLeft = [this] { tray.ButtonBackToLeft(); };
}

ToolWindows& FMain::tools() {
    if (!tools_) {
        tools_ = std::make_unique<ToolWindows>(*this);
    }
    return *tools_;
}

}  // namespace orv::utility::windows
