// OrvantaSr2.exe: the configuration utility on Windows. The utility's entry procedure runs on the
// Win32 platform; its main window f_main is a form of the Win32 forms backend, whose window thread
// runs the message loop.
#include <windows.h>

#include <memory>
#include <string>

#include "utility/app/f_main.h"
#include "utility/link/utility.h"
#include "utility/platform/win32/win32_platform.h"
#include "utility/win32/win32_backend.h"
#include "utility/win32/win32_window_thread.h"
#include "utility/windows/application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR commandLine,
                   int /*show*/) {
    orv::win32::Win32WindowThread thread;
    orv::win32::Win32Backend backend(thread);
    orv::forms::Application app(thread, backend);
    std::unique_ptr<orv::utility::app::FMain> main;

    orv::utility::platform::MainWindowHost host;
    host.show = [&](bool visible, bool /*minimised*/) {
        if (main == nullptr) {
            return;
        }
        if (visible) {
            main->ShowMainWindow();
        } else {
            main->form().hide();
        }
    };
    host.doEvents = [&] { thread.doEvents(); };
    host.run = [&] { thread.run(); };

    orv::utility::platform::Win32Platform system(host);
    orv::utility::Utility utility(system);
    utility.hooks.createMainWindow = [&](const std::string& line) {
        main = std::make_unique<orv::utility::app::FMain>(app, utility);
        // The link's control states show on the window.
        utility.form.SetObserver(main.get());
        main->Create(line);
        system.ForwardKeys(
            reinterpret_cast<orv::utility::platform::Handle>(backend.windowOf(main->form())));
    };
    utility.Main(commandLine != nullptr ? commandLine : "");
    utility.form.SetObserver(nullptr);
    return 0;
}
