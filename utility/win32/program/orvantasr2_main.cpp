// OrvantaSr2.exe: the configuration utility on Windows. The utility's entry procedure runs on the
// Win32 platform, whose main window is the form of the main window made by the Win32 forms
// backend; the forms' window thread runs the message loop.
#include <windows.h>

#include <memory>
#include <string>

#include "utility/link/utility.h"
#include "utility/platform/win32/win32_platform.h"
#include "utility/win32/program/main_window_frame.h"
#include "utility/win32/win32_backend.h"
#include "utility/win32/win32_window_thread.h"
#include "utility/windows/application.h"

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR commandLine,
                   int /*show*/) {
    using orv::utility::platform::Handle;
    orv::win32::Win32WindowThread thread;
    orv::win32::Win32Backend backend(thread);
    orv::forms::Application app(thread, backend);
    std::unique_ptr<orv::win32::MainWindowFrame> window;
    orv::utility::Utility* utility = nullptr;
    bool settingsShown = false;

    orv::utility::platform::MainWindowHost host;
    host.create = [&](const std::string& /*caption*/) -> Handle {
        window = std::make_unique<orv::win32::MainWindowFrame>(app, *utility);
        window->form().load();
        window->LoadDisplays();
        return reinterpret_cast<Handle>(backend.windowOf(window->form()));
    };
    host.show = [&](bool visible, bool minimised) {
        if (!settingsShown) {
            // The settings are loaded by the time the window is first shown.
            settingsShown = true;
            window->ShowLoadedSettings();
        }
        auto& form = window->form();
        if (!visible) {
            form.hide();
            return;
        }
        form.setWindowState(minimised ? orv::forms::WindowState::Minimized
                                      : orv::forms::WindowState::Normal);
        form.show();
        app.activate(form);
    };
    host.doEvents = [&] { thread.doEvents(); };
    host.run = [&] { thread.run(); };

    orv::utility::platform::Win32Platform system(host);
    orv::utility::Utility program(system);
    utility = &program;
    program.Main(commandLine != nullptr ? commandLine : "");
    return 0;
}
