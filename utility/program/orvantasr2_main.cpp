// OrvantaSr2.exe: the configuration utility on Windows. The utility's entry procedure runs on the
// Win32 platform; its windows (f_main and every window it opens) are forms of the Win32 forms
// backend, whose window thread runs the message loop.
#include <windows.h>

#include <memory>
#include <string>

#include "utility/forms/application.h"
#include "utility/forms/win32/win32_backend.h"
#include "utility/forms/win32/win32_window_thread.h"
#include "utility/link/link.h"
#include "utility/platform/win32/win32_platform.h"
#include "utility/windows/app_windows.h"
#include "utility/windows/f_main.h"

namespace {

// Once f_main's window exists, a second copy's key sent to it reaches the link too.
class KeyForwarding final : public orv::utility::LinkObserver {
public:
    KeyForwarding(orv::utility::platform::Win32Platform& system, orv::win32::Win32Backend& backend,
                  orv::forms::Application& app)
        : system_(system), backend_(backend), app_(app) {}

    void MainWindowCreated() override {
        if (orv::forms::Form* main = app_.find(orv::utility::windows::kMainFormName)) {
            system_.ForwardKeys(
                reinterpret_cast<orv::utility::platform::Handle>(backend_.windowOf(*main)));
        }
    }

private:
    orv::utility::platform::Win32Platform& system_;
    orv::win32::Win32Backend& backend_;
    orv::forms::Application& app_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR commandLine,
                   int /*show*/) {
    orv::win32::Win32WindowThread thread;
    orv::win32::Win32Backend backend(thread);
    orv::forms::Application app(thread, backend);
    std::shared_ptr<void> windows;

    orv::utility::platform::MainWindowHost host;
    host.show = [&](bool visible, bool minimised) {
        orv::forms::Form* main = app.find(orv::utility::windows::kMainFormName);
        if (main == nullptr) {
            return;
        }
        if (!visible) {
            main->Hide();
            return;
        }
        main->SetWindowState(minimised ? orv::forms::WindowState::Minimized
                                       : orv::forms::WindowState::Normal);
        main->Show();
    };
    host.doEvents = [&] { thread.DoEvents(); };
    host.run = [&] { thread.Run(); };

    orv::utility::platform::Win32Platform system(host);
    orv::utility::Link link(system);
    KeyForwarding keys(system, backend, app);
    link.Watch(keys);
    link.Main(commandLine != nullptr ? commandLine : "",
              [&] { windows = orv::utility::windows::MakeWindows(link, app); });
    windows.reset();
    return 0;
}
