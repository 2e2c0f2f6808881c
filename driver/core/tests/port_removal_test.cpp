// The COM port going away under the driver and coming back: a USB-serial adapter unplugged and
// plugged in again, a COM port disabled and enabled.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/core/tests/driver_world_support.h"
#include "orv/control_codes.h"

namespace orv::driver::testing {
namespace {

const Bytes kProbeAndStart = {0x11, 0x11, 0x11, 0x41};

class PortRemovalTest : public DriverWorldTest {
protected:
    void SetUp() override {
        Boot();
        RunFor(100);
    }

    bool TapReachesTheMouse() {
        world->mouse().Clear();
        const sim::Time release =
            world->controller()->Tap(2000, 2000, world->kernel().Now() + Ms(5), 30);
        world->kernel().RunUntil(release + Ms(100));
        return !world->mouse().records().empty();
    }

    // What the driver wrote from `from` on.
    Bytes SentSince(size_t from) const {
        const Bytes sent = SerialOut();
        return Bytes(sent.begin() + static_cast<long>(std::min(from, sent.size())), sent.end());
    }
};

TEST_F(PortRemovalTest, AnUnpluggedAdapterIsLetGoAndTouchComesBackWhenItReturns) {
    world->RemoveComPort(true);
    // Longer than the reader's ten attempts to open a port would last.
    RunFor(60'000);
    const size_t before = SerialOut().size();
    ASSERT_TRUE(world->ArriveComPort());
    RunFor(200);
    EXPECT_EQ(SentSince(before), kProbeAndStart);
    EXPECT_TRUE(world->comPort()->open());
    EXPECT_TRUE(TapReachesTheMouse());
}

TEST_F(PortRemovalTest, ADisabledPortIsNotHeldOnToAndIsReopenedWhenEnabled) {
    // The system asks before it removes a port that is not gone: a file object still open on it
    // vetoes the removal.
    EXPECT_EQ(world->RemoveComPort(false), STATUS_SUCCESS);
    RunFor(1000);
    const size_t before = SerialOut().size();
    ASSERT_TRUE(world->ArriveComPort());
    RunFor(200);
    EXPECT_EQ(SentSince(before), kProbeAndStart);
    EXPECT_TRUE(TapReachesTheMouse());
}

// An adapter that goes away again at any moment after it came back (while the probe awaits its
// echo, during the start command, with the first read out), the utility's reload of the settings
// in between or not: the driver waits for the port, however long it stays away, and opens,
// probes and starts it when it arrives.
TEST(PortRemovalRace, ARemovalAtAnyMomentAfterAnArrivalLeavesThePortAwaited) {
    for (const bool reload : {false, true}) {
        for (int tenths = 0; tenths <= 140; tenths += 5) {
            SCOPED_TRACE(::testing::Message() << tenths / 10.0 << " ms, reload " << reload);
            DriverWorld world(TypicalSettings());
            world.kernel().SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
            ASSERT_EQ(world.Boot(), STATUS_SUCCESS);
            world.kernel().RunFor(100 * sim::kMillisecond);
            world.RemoveComPort(true);
            world.kernel().RunFor(100 * sim::kMillisecond);
            ASSERT_TRUE(world.ArriveComPort());
            const sim::Time arrived = world.kernel().Now();
            sim::ControlClient client;
            if (reload) {
                world.kernel().RunUntil(arrived + tenths * sim::kMillisecond / 20);
                client.DeviceIoControl(client.Open(), IOCTL_CALIB_END, {}, 0);
            }
            world.kernel().RunUntil(arrived + tenths * sim::kMillisecond / 10);
            world.RemoveComPort(true);
            // Longer than the reader's ten attempts to open a port would last.
            world.kernel().RunFor(60 * sim::kSecond);
            const size_t before = world.line().Delivered(sim::SerialLine::End::Device).size();
            ASSERT_TRUE(world.ArriveComPort());
            world.kernel().RunFor(200 * sim::kMillisecond);
            const std::deque<uint8_t> sent = world.line().Delivered(sim::SerialLine::End::Device);
            EXPECT_EQ(Bytes(sent.begin() + static_cast<long>(before), sent.end()), kProbeAndStart);
            world.mouse().Clear();
            world.controller()->Tap(2000, 2000, world.kernel().Now() + 5 * sim::kMillisecond, 30);
            world.kernel().RunFor(200 * sim::kMillisecond);
            EXPECT_FALSE(world.mouse().records().empty());
            client.ExitProcess();
        }
    }
}

TEST_F(PortRemovalTest, AnotherPortArrivingLeavesTheDriverWaitingForItsOwn) {
    world->RemoveComPort(true);
    RunFor(100);
    sim::SerialLine line(world->kernel());
    std::unique_ptr<sim::ComPort> com2 = sim::ComPort::Install(world->kernel(), 2, line);
    RunFor(100);
    EXPECT_FALSE(com2->open());
    ASSERT_TRUE(world->ArriveComPort());
    RunFor(200);
    EXPECT_TRUE(TapReachesTheMouse());
}

}  // namespace
}  // namespace orv::driver::testing
