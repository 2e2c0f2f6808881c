// The whole road of a calibration: the utility links to the controller, "Cali&b" opens the
// screen, four touches on the frame are measured, the values go to Mode1 before
// IOCTL_CALIB_END makes the driver reload them, and the next touch reaches the mouse mapped with
// the new calibration.
#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "utility/windows/f_main.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows::testing {
namespace {

uint32_t Dword(sim::registry::Registry& registry, const char* name) {
    const sim::registry::Value* value = registry.FindValue(sim::kMode1Key, name);
    return value == nullptr ? 0xFFFFFFFF
                            : sim::SettingAsTheDriverReadsIt(*value).value_or(0xFFFFFFFF);
}

TEST(CalibrationRoad, FourTouchesOnTheFrameCalibrateTheDriver) {
    MainWindowWorld w;
    w.Start("", 3000);
    ASSERT_GT(w.linkedAt, 0) << "the utility links to the controller";
    ASSERT_NE(w.form("f_main"), nullptr);
    // The user opens the window from the tray and goes to the calibration page.
    w.ShowMainWindow();
    EXPECT_EQ(w.user().Set("f_main.Tab_Menu", "3"), "");
    EXPECT_EQ(w.user().Click("f_main.cb_Calib(0)"), "");
    w.RunForMs(100);
    ASSERT_NE(w.form("f_CalibT"), nullptr);
    EXPECT_EQ(w.link().queue().gappMode(), kModeCalibration);

    // The frame's controller units at the four targets of the 1920 x 1080 monitor: a frame whose
    // 0..4095 run lies over the screen with 200 units to spare at each end.
    sim::TouchController& controller = *w.world().controller();
    const uint16_t xs[] = {712, 3578, 3578, 712};
    const uint16_t ys[] = {790, 790, 3200, 3200};
    sim::Time at = w.kernel().Now() + 200 * sim::kMillisecond;
    for (size_t i = 0; i < 4; ++i) {
        at = controller.Tap(xs[i], ys[i], at, 100) + 500 * sim::kMillisecond;
    }
    w.RunUntilMs(static_cast<double>(at) / sim::kMillisecond + 1000);
    EXPECT_EQ(w.form("f_CalibT"), nullptr);
    ASSERT_FALSE(w.messages.empty());
    EXPECT_EQ(w.messages.back().title, "Calibraton Information");
    EXPECT_EQ(w.messages.back().text.rfind("Calibration is successful!(", 0), 0u)
        << w.messages.back().text;

    sim::registry::Registry& registry = w.world().registry();
    const int32_t x0 = static_cast<int32_t>(Dword(registry, "CalibX0"));
    const int32_t x1 = static_cast<int32_t>(Dword(registry, "CalibX1"));
    EXPECT_EQ(w.messages.back().text,
              "Calibration is successful!(" + std::to_string(x0) + "," +
                  std::to_string(static_cast<int32_t>(Dword(registry, "CalibY0"))) + "," +
                  std::to_string(x1) + "," +
                  std::to_string(static_cast<int32_t>(Dword(registry, "CalibY1"))) + ")");
    // The end of calibration mode went to the driver after the values were written.
    const auto ends = w.Inputs(IOCTL_CALIB_END);
    ASSERT_FALSE(ends.empty());

    // A touch at the left-top target now lands where that target was drawn: 240 x 180 pixels
    // of 1919 x 1079 are about 8196 x 10933 of 65535.
    const size_t before = w.world().mouse().records().size();
    const sim::Time tap = w.kernel().Now() + 100 * sim::kMillisecond;
    controller.Tap(xs[0], ys[0], tap, 50);
    w.RunForMs(1000);
    const auto records = w.world().mouse().records();
    ASSERT_GT(records.size(), before) << "touch reaches the mouse again";
    const auto& press = records[before].data;
    EXPECT_NEAR(press.LastX, 8196, 100);
    EXPECT_NEAR(press.LastY, 10933, 100);
}

}  // namespace
}  // namespace orv::utility::windows::testing
