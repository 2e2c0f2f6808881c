// Shows the calibration screen or the sensor window through the Win32 backend, for a person or a
// screenshot, without a driver: the sensor window gets made-up replies of a 40 x 30 frame.
//   orv_task_windows_sample (--calibration | --sensor) [--seconds S]
// --seconds closes the window after S seconds.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/win32/win32_backend.h"
#include "utility/forms/win32/win32_window_thread.h"
#include "utility/link/link.h"
#include "utility/link/monitor_list.h"
#include "utility/platform/win32/win32_platform.h"
#include "utility/windows/f_calib_t.h"
#include "utility/windows/f_sensor.h"

namespace {

using orv::utility::Link;

// A reply for the range asked for: levels that vary from sensor to sensor, a few in error.
std::vector<uint8_t> MadeUpReply(int first, int last) {
    std::vector<uint8_t> reply{0x22};
    for (int n = first; n <= last; ++n) {
        const bool weak = n % 13 == 0;
        reply.push_back(weak ? 1 : 0);
        reply.push_back(static_cast<uint8_t>(3 + (n * 7) % 6));
        reply.push_back(static_cast<uint8_t>(weak ? 40 + n % 30 : 180 + (n * 29) % 50));
    }
    return reply;
}

}  // namespace

int main(int argc, char** argv) {
    bool sensor = false;
    long seconds = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sensor") == 0)
            sensor = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atol(argv[++i]);
    }
    orv::utility::platform::Win32Platform system;
    Link link(system);
    link.Load_MonitorList(orv::utility::Normalisation::Primary);
    link.settings().SetResolution(40, 30, {100, 0, 10, 0});

    orv::win32::Win32WindowThread thread;
    orv::win32::Win32Backend backend(thread);
    orv::forms::Application app(thread, backend);
    if (seconds > 0) {
        thread.StartTimer(static_cast<std::uint32_t>(seconds * 1000), [&app] {
            const std::vector<orv::forms::Form*> open = app.zOrder();
            for (orv::forms::Form* form : open)
                form->RequestClose(orv::forms::CloseOrigin::Code);
        });
    }
    if (sensor) {
        // The send timer's part: the next range whenever the window has drawn the last reply.
        thread.StartTimer(250, [&link] {
            if (const auto range = link.router().NextSensorRange())
                link.router().Deliver(orv::utility::FrameKind::SensorCheck,
                                      MadeUpReply(range->first, range->last));
        });
        thread.Post([&app, &link] {
            orv::utility::windows::DetailClick(app, link, nullptr);
            PostQuitMessage(0);
        });
    } else {
        thread.Post([&app, &link] {
            orv::utility::windows::CalibClick(app, link, nullptr);
            PostQuitMessage(0);
        });
    }
    return thread.Run();
}
