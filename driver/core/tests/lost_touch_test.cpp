// A finger down when its touch is lost to the mouse (the COM port or the cable gone, the device
// stopping or powering down, the utility taking the reports for a calibration or closing the
// port): the driver releases the button it pressed, once, where the pointer was last, and no
// long press follows.
#include <gtest/gtest.h>

#include <functional>

#include "driver/core/tests/driver_world_support.h"
#include "orv/control_codes.h"

namespace orv::driver::testing {
namespace {

// A record that pressed or released a button, and where the record before it had put the
// pointer.
struct ButtonChange {
    sim::Time time;
    uint16_t buttons;
    int32_t x, y;
    int32_t beforeX, beforeY;
};

class LostTouchTest : public DriverWorldTest {
protected:
    std::vector<ButtonChange> ButtonChanges() {
        std::vector<ButtonChange> out;
        int32_t x = 0, y = 0;
        for (const sim::MouseRecord& r : world->mouse().records()) {
            if (r.data.ButtonFlags != 0) {
                out.push_back({r.time, r.data.ButtonFlags, r.data.LastX, r.data.LastY, x, y});
            }
            x = r.data.LastX;
            y = r.data.LastY;
        }
        return out;
    }

    // A finger that goes down at raw (1000, 1000), drags to (1200, 1100) within 200 ms and rests
    // there until it lifts 3 s after it went down: a report every 12 ms, as the controller sends
    // them, from `start` on.
    void DragAndRest(sim::Time start) {
        sim::TouchController* controller = world->controller();
        for (int i = 0; i * 12 <= 3000; ++i) {
            const int step = i < 16 ? i : 16;
            const auto x = static_cast<uint16_t>(1000 + step * 200 / 16);
            const auto y = static_cast<uint16_t>(1000 + step * 100 / 16);
            const sim::TouchKind kind =
                i == 0 ? sim::TouchKind::Press
                       : (i * 12 + 12 > 3000 ? sim::TouchKind::Release : sim::TouchKind::Move);
            world->kernel().At(start + Ms(i * 12),
                               [controller, kind, x, y] { controller->SendReport(kind, x, y); });
        }
    }
};

TEST_F(LostTouchTest, AFingerDownWhenItsTouchIsLostIsReleasedOnceWhereItWas) {
    sim::ControlClient client;
    const struct {
        const char* name;
        std::function<void()> lose;
    } cases[] = {
        {"COM port unplugged", [&] { world->RemoveComPort(true); }},
        {"COM port disabled", [&] { EXPECT_EQ(world->RemoveComPort(false), STATUS_SUCCESS); }},
        {"cable pulled", [&] { world->controller()->Unplug(); }},
        {"device powered down",
         [&] { EXPECT_EQ(world->pnp().SetDevicePower(kernel::PowerDeviceD3), STATUS_SUCCESS); }},
        {"device stopped", [&] { EXPECT_EQ(world->pnp().Stop(), STATUS_SUCCESS); }},
        {"device's hardware gone", [&] { world->pnp().SurpriseRemove(); }},
        {"calibration started",
         [&] { EXPECT_TRUE(client.DeviceIoControl(client.Open(), IOCTL_CALIB_START, {}, 0).ok); }},
        {"port closed by the utility",
         [&] {
             EXPECT_TRUE(client.DeviceIoControl(client.Open(), IOCTL_CLOSE_COMPORT, {}, 0).ok);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Boot();
        RunFor(100);
        const sim::Time start = world->kernel().Now();
        DragAndRest(start);
        world->kernel().RunUntil(start + Ms(300));
        c.lose();
        // Long enough for the lifted finger's release and a long press had either come.
        RunFor(4000);
        const std::vector<ButtonChange> changes = ButtonChanges();
        EXPECT_EQ(changes.size(), 2u);
        if (changes.size() == 2) {
            EXPECT_EQ(changes[0].buttons, kernel::MOUSE_LEFT_BUTTON_DOWN);
            EXPECT_EQ(changes[1].buttons, kernel::MOUSE_LEFT_BUTTON_UP);
            EXPECT_EQ(changes[1].x, changes[1].beforeX);
            EXPECT_EQ(changes[1].y, changes[1].beforeY);
            // Beyond the start of the drag: released where the finger had taken it, when it was
            // lost (a pulled cable is seen a quarter of a second after its last report), not
            // when the finger lifted or a long press came.
            EXPECT_GT(changes[1].x, changes[0].x);
            EXPECT_LT(changes[1].time, start + Ms(600));
        }
        client.ExitProcess();
        world.reset();
    }
}

}  // namespace
}  // namespace orv::driver::testing
