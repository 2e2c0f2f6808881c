// The whole touch path on real threads and the real clock delivers the stroke the virtual clock
// delivers. Run under ThreadSanitizer (the host-tsan preset) it shows the reader, smoothing and
// output threads sharing the queues safely.
#include <gtest/gtest.h>

#include "driver/core/tests/touch_test_support.h"
#include "sim/kernel/real_clock_wait.h"

namespace orv::driver::testing {
namespace {

TEST(FreeRunning, StrokeReachesTheMouseOnRealThreads) {
    sim::Kernel kernel(sim::Clock::Real);
    kernel.SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
    TouchRig rig(kernel);
    Calibrate(rig.settings());
    rig.Start();
    rig.Feed(Stroke());
    const auto released = [&] {
        const std::vector<sim::MouseRecord> records = rig.mouse().records();
        return !records.empty() && records.back().data.ButtonFlags == kLeftUp;
    };
    EXPECT_TRUE(sim::WaitOnRealClock(released));
    rig.Stop();
    // The real clock decides how the stroke's events fall into smoothing polls, and so how
    // many samples lie between; the press, the moves and the release at the end do not depend
    // on it.
    const std::vector<sim::MouseRecord> records = rig.mouse().records();
    ASSERT_GE(records.size(), 5u);
    EXPECT_EQ(records.front().data.ButtonFlags, kLeftDown);
    EXPECT_EQ(records.front().data.LastX, 1600);
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        EXPECT_EQ(records[i].data.ButtonFlags, 0) << i;
    }
    EXPECT_EQ(records[records.size() - 2].data.LastX, 4800);
    EXPECT_EQ(records.back().data.ButtonFlags, kLeftUp);
    EXPECT_EQ(records.back().data.LastX, 4800);
}

}  // namespace
}  // namespace orv::driver::testing
