// The whole driver on real threads and the real clock: gestures at the line's full rate while the
// utility sends commands, reloads the settings and keeps a read pending. Run under
// ThreadSanitizer (scripts/test.d/10-tsan) it shows every thread of the driver sharing state
// safely: the reader, smoothing and output threads, the timer callbacks, control requests, Plug
// and Play.
#include <gtest/gtest.h>

#include "driver/core/tests/driver_world_support.h"
#include "orv/control_codes.h"
#include "sim/kernel/real_clock_wait.h"

namespace orv::driver::testing {
namespace {

using sim::ControlClient;
using sim::kMillisecond;

TEST(DriverFreeRunningTest, GesturesCommandsAndReloadsTogether) {
    DriverWorldOptions options;
    options.clock = sim::Clock::Real;
    DriverWorld world(TypicalSettings(), options);
    ASSERT_EQ(world.Boot(), STATUS_SUCCESS);

    std::vector<sim::RawPoint> path;
    for (uint16_t i = 0; i < 80; ++i) {
        path.push_back({static_cast<uint16_t>(400 + 40 * i), static_cast<uint16_t>(3500 - 35 * i)});
    }
    // One report every 11 ms: the line's full rate at 9600 baud.
    const sim::Time end =
        world.controller()->Drag(path, world.kernel().Now() + 50 * kMillisecond, 11);
    world.controller()->Hold(2000, 2000, end + 20 * kMillisecond, 1200);

    ControlClient client;
    world.kernel().RunOnThread("utility", [&] {
        const ControlClient::Handle requests = client.Open();
        const ControlClient::Handle reads = client.Open();
        for (int round = 0; round < 12; ++round) {
            if (!client.ReadPending(reads)) {
                client.ReadResult(reads);
                client.ReadFile(reads);
            }
            client.DeviceIoControl(requests, IOCTL_WRITE_TO_COMPORT, {0x55});
            client.DeviceIoControl(requests, IOCTL_TOUCH_ENABLE, {0});
            client.DeviceIoControl(requests, IOCTL_CALIB_END, {0});
            client.DeviceIoControl(requests, IOCTL_START_INT, {});
            client.DeviceIoControl(requests, IOCTL_BUTTON_SELECT,
                                   {static_cast<uint8_t>(round & 1)});
            kernel::DelayExecution(120);
        }
        client.ExitProcess();
    });
    // The gestures reach the mouse however far a loaded machine holds the world's threads back.
    world.kernel().RunUntil(end + 1500 * kMillisecond);
    EXPECT_TRUE(sim::WaitOnRealClock([&] { return !world.mouse().records().empty(); }));
}

}  // namespace
}  // namespace orv::driver::testing
