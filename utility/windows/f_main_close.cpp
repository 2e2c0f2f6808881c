// The main window's close rules: a close request hides the window into the tray while something
// needs the utility to stay (logon security, background mode, the button window); otherwise the
// touch mode is sent once more, the send queue drains and the program ends.
#include "utility/windows/f_main.h"
#include "utility/windows/tool_windows.h"

namespace orv::utility::windows {

namespace {

constexpr uint32_t kEndCheckMs = 1000;

}  // namespace

void FMain::CloseRequest(forms::CloseRequest& request) {
    if (closedForReal_) {
        return;
    }
    const bool system = request.origin == forms::CloseOrigin::AppWindows ||
                        request.origin == forms::CloseOrigin::TaskManager;
    if (system || ExitRequested) {
        CloseForReal();
        return;
    }
    if (link_.settings().applied().LogonSecurity != 1 && !BackgroundMode() &&
        !ButtonWindowOpen(*this)) {
        if (link_.driver().IsDriverOpen() && link_.settings().HasActiveDevice()) {
            link_.frames().SendTouchMode(0);
            link_.queue().StartClosing();
            // The send timer goes on running meanwhile; the queue drains, or the link leaves
            // its linked mode (a lost device), or nothing is left that could end the wait.
            const CommandQueue& queue = link_.queue();
            app_.thread().RunModalLoop(
                [&queue] { return queue.SendList().empty() || queue.gappMode() != kModeLinked; });
            link_.queue().KillTimer(kTimerSend);
        }
        CloseForReal();
        return;
    }
    request.refuse = true;
    form_->Hide();
    shown = false;
}

void FMain::CloseForReal() {
    closedForReal_ = true;
    controls_.endCheck.SetEnabled(false);
    link_.driver().StopListen();
    link_.driver().UnhookMessages();
    DeleteTrayIcon(*this);
    link_.AllTerminate();
}

void FMain::Set_AppEndTimer() {
    forms::Control& timer = controls_.endCheck;
    timer.SetInterval(kEndCheckMs);
    timer.SetEnabled(true);
}

}  // namespace orv::utility::windows
