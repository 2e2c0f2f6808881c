// The sensor window against the real driver and controller: it asks for its 64 sensors, draws
// the reply, and asks again only once the reply was taken, at the pace the serial line allows.
#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "sim/forms/headless_backend.h"
#include "utility/windows/f_sensor.h"
#include "utility/windows/tests/main_window_world.h"

namespace orv::utility::windows::testing {
namespace {

TEST(SensorPolling, OneRequestAtATimeEachDrawnBeforeTheNext) {
    MainWindowWorld w;
    w.Start("", 3000);
    ASSERT_GT(w.linkedAt, 0);
    w.ShowMainWindow();
    w.user().Do([&w](sim::forms::HeadlessUser&) {
        OpenSensorDebug(*w.main);
        return std::string();
    });
    const double from = static_cast<double>(w.kernel().Now()) / sim::kMillisecond;
    w.RunForMs(10000);
    orv::forms::Form* window = w.form("f_Sensor");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(w.link().queue().gappMode(), kModeSensorCheck);

    // 40 + 30 sensors: 64 bars, asked for with the short request 22 01 40.
    std::vector<double> asked;
    for (const auto& request : w.requests) {
        if (request.code == IOCTL_WRITE_TO_COMPORT &&
            request.input == std::vector<uint8_t>{0x22, 0x01, 0x40}) {
            asked.push_back(static_cast<double>(request.at) / sim::kMillisecond);
        }
    }
    const int drawn = sim::forms::HeadlessPeerOf(*window)->refreshes(&window->control("pic_back"));
    ASSERT_GE(asked.size(), 10u);
    // Each reply is drawn before the next request goes out: never two requests in flight.
    EXPECT_GE(drawn + 1, static_cast<int>(asked.size()));
    EXPECT_LE(drawn, static_cast<int>(asked.size()));
    // A 193-byte reply needs about 201 ms of line time at 9600 baud: no request comes sooner.
    for (size_t i = 1; i < asked.size(); ++i) {
        EXPECT_GT(asked[i] - asked[i - 1], 201.0) << "request " << i;
    }
    const double seconds = (asked.back() - asked.front()) / 1000.0;
    RecordProperty("requests", static_cast<int>(asked.size()));
    RecordProperty("refreshes_per_second_x100",
                   static_cast<int>(100 * (static_cast<double>(asked.size()) - 1) / seconds));
    RecordProperty("first_request_ms_after_open", static_cast<int>(asked.front() - from));

    EXPECT_EQ(w.user().Key("f_Sensor", "Esc"), "");
    w.RunForMs(1000);
    EXPECT_EQ(w.form("f_Sensor"), nullptr);
    EXPECT_EQ(w.link().queue().gappMode(), kModeLinked);
}

}  // namespace
}  // namespace orv::utility::windows::testing
