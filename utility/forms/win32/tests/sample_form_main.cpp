// Shows the sample window through the Win32 backend, for a person or a screenshot:
//   orv_forms_sample [--page N] [--seconds S]
// --page selects a page of the tab control; --seconds closes the window after S seconds.
#include <cstdlib>
#include <cstring>

#include "utility/forms/application.h"
#include "utility/forms/testing/sample_form.h"
#include "utility/forms/win32/win32_backend.h"
#include "utility/forms/win32/win32_window_thread.h"

int main(int argc, char** argv) {
    int page = 0;
    long seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--page") == 0) {
            page = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atol(argv[i + 1]);
        }
    }
    orv::win32::Win32WindowThread thread;
    orv::win32::Win32Backend backend(thread);
    orv::forms::Application app(thread, backend);
    orv::forms::Form form(app, "f_sample", "", orv::forms::Bounds{40, 40, 517, 424});
    orv::forms::testing::BuildSampleForm(form);
    form.on.unload = [] { PostQuitMessage(0); };
    auto& end = form.control("Tm_EndChk");
    end.on.timer = [&form] { form.RequestClose(orv::forms::CloseOrigin::Code); };
    if (seconds > 0) {
        end.SetInterval(static_cast<std::uint32_t>(seconds * 1000));
    }
    form.Show();
    form.control("Tab_Menu").SetValue(page);
    return thread.Run();
}
