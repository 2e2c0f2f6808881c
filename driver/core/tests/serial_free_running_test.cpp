// The serial channel on real threads and the real clock: touch reports at the line's full rate
// while another thread exchanges commands, probes and reloads the settings. Run under
// ThreadSanitizer (the host-tsan preset) it shows the channel's threads sharing state safely.
#include <gtest/gtest.h>

#include "driver/core/serial_channel.h"
#include "driver/core/settings.h"
#include "driver/core/testing/serial_rig.h"
#include "driver/core/testing/touch_rig.h"
#include "driver/core/touch_path.h"
#include "sim/kernel/real_clock_wait.h"

namespace orv::driver {
namespace {

using sim::kMillisecond;

TEST(SerialFreeRunningTest, ReportsFlowWhileCommandsAndReloadsRunBesideThem) {
    sim::Kernel kernel(sim::Clock::Real);
    testing::SerialRig rig(kernel);
    DeviceContext* context = rig.context();
    rig.Run([&] {
        LoadSettings(context);
        testing::StartTouchThreads(context);
    });
    rig.OpenUtilityGate();
    rig.StartReader();

    // A drag across the frame, one report every 11 ms: the line's full rate.
    std::vector<sim::RawPoint> path;
    for (uint16_t i = 0; i < 60; ++i) {
        path.push_back({static_cast<uint16_t>(500 + 50 * i), static_cast<uint16_t>(3000 - 40 * i)});
    }
    const sim::Time end = rig.controller()->Drag(path, kernel.Now() + 50 * kMillisecond, 11);

    rig.Run([&] {
        for (int round = 0; round < 8; ++round) {
            SendCommand(context, kStartCommand);
            LoadSettings(context);
            ProbeController(context, 3);
            // An answer that met a touch report in the stream leaves the read stopped; the
            // utility starts it again (IOCTL_START_INT).
            IssueRead(context);
            kernel::DelayExecution(40);
        }
    });
    // Once the stream is quiet, an exchange is answered. Quiet is the drag's release sent and
    // nothing left to arrive: on a loaded machine the line's deliveries lag behind the drag's
    // schedule, and the answers of the rounds above queue behind its reports.
    kernel.RunUntil(end);
    ASSERT_TRUE(sim::WaitOnRealClock([&] { return rig.controller()->Quiet(); }))
        << "the drag did not end";
    NtStatus quiet = STATUS_PENDING;
    rig.Run([&] { quiet = SendCommand(context, kStartCommand); });
    rig.StopReader();
    rig.Run([&] { StopTouchThreads(context); });

    EXPECT_EQ(quiet, STATUS_SUCCESS);
    EXPECT_FALSE(rig.touch().mouse().records().empty());
}

}  // namespace
}  // namespace orv::driver
