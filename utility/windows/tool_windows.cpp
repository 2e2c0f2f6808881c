// The tools wired to the main window: what each asks of the window, and the driver's 0xF2 frame
// handed to them (the inspection timer reaches them through the main window).
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

ToolWindows::ToolWindows(FMain& main)
    : security(main.link()),
      securityAdvance(main.app(), security),
      buttonWindow(main.app(), main.link().monitors()),
      tray(main.link(), main.form(), buttonWindow) {
    Link& link = main.link();
    security.mainWindowShown = [&main] { return main.shown; };
    security.deviceCount = [&link] { return link.deviceList().count(); };
    security.markChanged = [&main] { main.MarkChanged(); };

    buttonWindow.mainWindowVisible = [&main] { return main.form().visible(); };
    buttonWindow.setAppEndTimer = [&main] { main.Set_AppEndTimer(); };

    tray.showMainWindow = [&main] { main.ShowMainWindow(); };
    tray.exitRequested = [&main] {
        main.ExitRequested = true;
        main.form().RequestClose(forms::CloseOrigin::Code);
    };
    tray.setSoundQuick = [&main](bool on) { main.options().Set_SoundQuick(on); };
    FrameSubscriber buttonBack;
    buttonBack.frame = [this](const std::vector<uint8_t>&) { tray.ButtonBackToLeft(); };
    buttonBack_ = link.router().Subscribe(FrameKind::ButtonBack, std::move(buttonBack));
}

ToolWindows& FMain::tools() {
    if (!tools_) {
        tools_ = std::make_unique<ToolWindows>(*this);
    }
    return *tools_;
}

}  // namespace orv::utility::windows
