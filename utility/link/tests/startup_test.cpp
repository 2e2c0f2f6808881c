// Start-up and shutdown: one running copy, the system check, the monitor list at start, the end
// of the process with the calibration mode still on, the reader ended inside its hand-off.
#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

TEST(Startup, ASecondStartHandsItsKeyToTheRunningCopyAndEnds) {
    UtilityWorld w(3);
    UtilityApp& first = w.Start("/logon");
    w.RunUntilMs(1000);
    EXPECT_FALSE(first.link().bareMainWindow().visible());
    EXPECT_TRUE(first.link().BackgroundMode());

    UtilityApp& second = w.Start();
    w.RunUntilMs(1100);
    EXPECT_TRUE(second.ended());
    EXPECT_EQ(w.exits, (std::vector<int>{0}));
    EXPECT_EQ(w.secondStarts, (std::vector<int>{116}));
    // F5 shows the running copy's window.
    EXPECT_TRUE(first.link().bareMainWindow().visible());
    EXPECT_FALSE(first.ended());

    UtilityApp& third = w.Start("/MOUSE");
    w.RunUntilMs(1200);
    EXPECT_TRUE(third.ended());
    EXPECT_EQ(w.secondStarts, (std::vector<int>{116, 117}));
}

TEST(Startup, AnOldSystemIsRefused) {
    UtilityWorld w(3, false);
    DesktopSettings settings;
    settings.version = {utility::platform::kPlatformWindows, 4, 10, 2222, ""};
    Desktop desktop(w.kernel(), w.world().registry(), settings, &w);
    UtilityApp app(desktop);
    app.Start();
    w.RunUntilMs(100);
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0].text,
              "Run only in Windows 2000/XP. Unable to advance this process anymore.");
    EXPECT_EQ(w.messages[0].title, "Orvanta Serial Configuration");
    EXPECT_TRUE(app.ended());
    EXPECT_EQ(desktop.FindWindow("Orvanta Serial Configuration"), 0);
}

TEST(Startup, VersionAndMonitorsAtStart) {
    UtilityWorld w(3);
    w.desktop().SetMonitors({MonitorSpec{1920, 1080, 0, 0, true},
                             MonitorSpec{1280, 1024, 1920, 0, false},
                             MonitorSpec{800, 600, 0, 0, false, 32, /*mirroring=*/true},
                             MonitorSpec{800, 600, 0, 0, false, 32, false, /*detached=*/true}});
    w.Start();
    w.RunUntilMs(100);
    const utility::Link& u = w.link();
    EXPECT_EQ(u.OsPlatform(), "WIN32_NT");
    EXPECT_EQ(u.OsVersionNumber(), 6029200);
    EXPECT_EQ(u.monitors().count, 2);
    EXPECT_EQ(u.monitors().primary, 0);
    EXPECT_EQ(u.monitors().entries[1].normalised,
              (utility::platform::Rect{65535, 0, 109225, 62137}));
    EXPECT_EQ(u.monitors().entries[0].work.bottom, 1040);
}

TEST(Startup, ADisplayChangeRefillsTheMonitorList) {
    UtilityWorld w(3);
    UtilityApp& app = w.Start();
    w.RunUntilMs(1500);
    ASSERT_EQ(w.link().monitors().count, 1);
    // A second monitor left of the primary, and the primary larger.
    w.desktop().SetMonitors(
        {MonitorSpec{2560, 1440, 0, 0, true}, MonitorSpec{1280, 1024, -1280, 0, false}});
    // Nothing changes until the system tells the window.
    w.RunUntilMs(1600);
    EXPECT_EQ(w.link().monitors().count, 1);
    app.DisplayChange();
    w.RunUntilMs(1700);
    const utility::Link& u = w.link();
    ASSERT_EQ(u.monitors().count, 2);
    EXPECT_EQ(u.monitors().primary, 0);
    EXPECT_EQ(u.monitors().entries[0].monitor, (utility::platform::Rect{0, 0, 2560, 1440}));
    EXPECT_EQ(u.monitors().entries[0].normalised, (utility::platform::Rect{0, 0, 65535, 65535}));
    EXPECT_EQ(u.monitors().entries[1].monitor, (utility::platform::Rect{-1280, 0, 0, 1024}));
    EXPECT_LT(u.monitors().entries[1].normalised.left, 0);
    // The link goes on.
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);

    // Back to one: the second entry goes from the count.
    w.desktop().SetMonitors({MonitorSpec{}});
    app.DisplayChange();
    w.RunUntilMs(1800);
    EXPECT_EQ(w.link().monitors().count, 1);
    EXPECT_EQ(w.link().monitors().entries[0].monitor, (utility::platform::Rect{0, 0, 1920, 1080}));
}

TEST(Startup, ClosingInCalibrationModeEndsTheCalibrationFirst) {
    UtilityWorld w(3);
    UtilityApp& app = w.Start();
    w.RunUntilMs(3000);
    app.link().queue().SetMode(utility::kModeCalibration);
    w.requests.clear();
    app.Close();
    w.RunUntilMs(4000);
    ASSERT_FALSE(w.requests.empty());
    EXPECT_EQ(w.requests.back().code, IOCTL_CALIB_END);
    EXPECT_EQ(w.requests.back().input, (std::vector<uint8_t>{0}));
    EXPECT_EQ(w.requests.back().error, 0u);
    EXPECT_EQ(w.exits, (std::vector<int>{0}));
    EXPECT_TRUE(app.ended());
}

// The reader thread is inside its synchronous hand-off to the window thread while the window
// thread is ending it (the close's pause after StopListen): ending it must not wait for it.
TEST(Startup, ClosingWhileTheReaderHandsOverAFrameDoesNotHang) {
    UtilityWorld w(3);
    UtilityApp& app = w.Start();
    w.RunUntilMs(3000);
    app.Close();
    // StopListen holds and releases the reader (10 ms each), then pauses 100 ms: a one-byte
    // acknowledgement arrives meanwhile and the reader sends it to the busy window thread.
    w.kernel().At(3050 * kMillisecond, [&w] { w.world().comPort()->Inject({0xD1}); });
    w.RunUntilMs(4000);
    EXPECT_EQ(w.exits, (std::vector<int>{0}));
    EXPECT_TRUE(app.ended());
}

}  // namespace
}  // namespace orv::sim::testing
