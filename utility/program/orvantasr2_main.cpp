// OrvantaSr2.exe: the configuration utility on Windows. The utility's entry procedure runs on the
// Win32 platform; its windows (f_main and every window it opens) are forms of the Win32 forms
// backend, whose window thread runs the message loop.
#include <windows.h>

#include <memory>
#include <string>

#include "utility/forms/application.h"
#include "utility/forms/win32/win32_backend.h"
#include "utility/forms/win32/win32_window_thread.h"
#include "utility/link/utility.h"
#include "utility/platform/win32/win32_platform.h"
#include "utility/windows/app_windows.h"
#include "utility/windows/f_main.h"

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
            main->hide();
            return;
        }
        main->setWindowState(minimised ? orv::forms::WindowState::Minimized
                                       : orv::forms::WindowState::Normal);
        main->show();
    };
    host.doEvents = [&] { thread.doEvents(); };
    host.run = [&] { thread.run(); };

    orv::utility::platform::Win32Platform system(host);
    orv::utility::Utility utility(system);
    utility.hooks.createWindows = [&] {
        windows = orv::utility::windows::MakeWindows(utility, app);
        // Once f_main's window exists, a second copy's key sent to it reaches the link too.
        auto create = utility.hooks.createMainWindow;
        utility.hooks.createMainWindow = [&, create](const std::string& line) {
            if (create) {
                create(line);
            }
            if (orv::forms::Form* main = app.find(orv::utility::windows::kMainFormName)) {
                system.ForwardKeys(
                    reinterpret_cast<orv::utility::platform::Handle>(backend.windowOf(*main)));
            }
        };
    };
    utility.Main(commandLine != nullptr ? commandLine : "");
    windows.reset();
    return 0;
}
