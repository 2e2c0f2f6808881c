// The paced exchange with the controller through the real driver core: retries and the give-up
// of a silent controller, delayed requests, the sensor-request recovery, the send lock.
#include <gtest/gtest.h>

#include "orv/control_codes.h"
#include "utility/testing/utility_world.h"

namespace orv::sim::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Linked, the resolution reply handled.
void Linked(UtilityWorld& w) {
    w.Start();
    w.RunUntilMs(3000);
    ASSERT_EQ(w.link().queue().gappMode(), utility::kModeLinked);
    ASSERT_EQ(w.link().settings().device().SensorCountX, 40);
    w.requests.clear();
    w.modes.clear();
}

TEST(CommandQueue, ASilentControllerIsAskedFourTimesThenGivenUp) {
    UtilityWorld w(3);
    w.Start();
    // Silent after the information reply, before the resolution request leaves.
    w.RunUntilMs(1200);
    ASSERT_EQ(w.link().queue().gappMode(), utility::kModeLinked);
    w.world().controller()->SetSilent(true);
    w.RunUntilMs(11500);

    utility::Link& u = w.link();
    EXPECT_EQ(w.Inputs(IOCTL_WRITE_TO_COMPORT),
              (std::vector<Bytes>{{0x55}, {0x33}, {0x33}, {0x33}, {0x33}}));
    EXPECT_EQ(u.status(), "No Response from Touch Device!");
    EXPECT_EQ(u.queue().gappMode(), utility::kModeDetectTouch);
    EXPECT_TRUE(u.deviceList().entries().empty());
    EXPECT_EQ(u.deviceList().activeDevice(), "...");
    EXPECT_FALSE(u.deviceControls());
    EXPECT_EQ(u.queue().RetryCount(), 0);
    EXPECT_FALSE(u.queue().SendLock());
    // Each retry comes with mode 9, the give-up with mode 3.
    EXPECT_EQ(std::count(w.modes.begin(), w.modes.end(), utility::kModeRetry), 1);
    EXPECT_EQ(w.modes.back(), utility::kModeDetectTouch);

    // The controller answers again: the link step 3 s later finds it.
    w.world().controller()->SetSilent(false);
    w.RunUntilMs(20000);
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
    EXPECT_EQ(u.deviceList().activeDevice(), "[01] Serial/COM3/RX-TP50 V05");
}

TEST(CommandQueue, ADelayedRequestIsNotOvertaken) {
    UtilityWorld w(3);
    Linked(w);
    utility::Link& u = w.link();
    const uint32_t queued = u.system().GetTickCount();
    u.queue().AddToSendList(2, 0x822, 700, 1, {0x55}, false);
    u.queue().AddToSendList(2, 0x822, 0, 1, {0xD1}, false);
    w.RunUntilMs(5000);
    EXPECT_EQ(w.Inputs(IOCTL_WRITE_TO_COMPORT), (std::vector<Bytes>{{0x55}, {0xD1}}));
    ASSERT_EQ(w.requests.size(), 2u);
    // Sent on the first send tick at least 700 ms after queuing.
    const uint32_t sentTick = 123'456'789u + static_cast<uint32_t>(w.requests[0].at / kMillisecond);
    EXPECT_GE(sentTick - queued, 700u);
    EXPECT_LT(sentTick - queued, 700u + 500u + 10u);
    EXPECT_GT(w.requests[1].at, w.requests[0].at);
}

// Apply (and a lost device) empties the queue while its head may be waiting for its delay: the
// next send tick finds no head and must not take one.
TEST(CommandQueue, AQueueEmptiedWhileItsHeadWaitsForItsDelay) {
    UtilityWorld w(3);
    Linked(w);
    utility::Link& u = w.link();
    u.queue().AddToSendList(2, 0x822, 2000, 1, {0x55}, false);
    w.RunUntilMs(3600);
    ASSERT_TRUE(u.queue().DelayPending());
    u.queue().EmptySendList();
    w.RunUntilMs(4100);
    EXPECT_FALSE(u.queue().DelayPending());
    u.queue().AddToSendList(2, 0x822, 0, 1, {0xD1}, false);
    w.RunUntilMs(5000);
    EXPECT_EQ(w.Inputs(IOCTL_WRITE_TO_COMPORT), (std::vector<Bytes>{{0xD1}}));
}

TEST(CommandQueue, AMissedSensorReplyIsAskedOnceMoreAndTheControllerPutBackIntoTouchMode) {
    UtilityWorld w(3);
    Linked(w);
    utility::Link& u = w.link();
    w.world().controller()->SetSilent(true);
    // Sensors 1 to SensorCountX + SensorCountY.
    EXPECT_EQ(u.frames().SendTCheckRequest(1, 0, 0), 0);
    w.RunUntilMs(7000);
    const std::vector<Bytes> sent = w.Inputs(IOCTL_WRITE_TO_COMPORT);
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{0x22, 1, 70}));
    EXPECT_EQ(sent[1], (Bytes{0x22, 1, 70}));
    EXPECT_EQ(sent[2], (Bytes{0xD7}));
    EXPECT_FALSE(u.queue().LastSent().has_value() &&
                 u.queue().LastSent()->Buffer == Bytes({0x22, 1, 70}));
    EXPECT_TRUE(u.queue().SendList().empty());
}

TEST(CommandQueue, SensorRequestForms) {
    UtilityWorld w(3);
    Linked(w);
    utility::Link& u = w.link();
    EXPECT_EQ(u.frames().SendTCheckRequest(5, 4, 0), 2);
    EXPECT_TRUE(u.queue().SendList().empty());
    EXPECT_EQ(u.frames().SendTCheckRequest(1, 64, 0), 0);
    EXPECT_EQ(u.queue().SendList().back().Buffer, (Bytes{0x22, 0x01, 0x40}));
    // After a 0x33 reply whose counts add up to more than 255 the short form cannot name the
    // sensors above 255: a range reaching there ends at 255, one starting there is refused.
    u.frames().OnResolutionFrame({0x33, 200, 100, 0, 0, 0});
    EXPECT_EQ(u.frames().SendTCheckRequest(250, 0, 0), 0);
    EXPECT_EQ(u.queue().SendList().back().Buffer, (Bytes{0x22, 250, 255}));
    EXPECT_EQ(u.frames().SendTCheckRequest(256, 0, 0), 2);
    // After a 0x34 reply the wide form.
    u.frames().OnResolutionFrame({0x34, 0x2C, 0x01, 0x1E, 0x00, 1, 2, 3});
    EXPECT_EQ(u.settings().device().SensorCountX, 300);
    EXPECT_TRUE(u.frames().WideSensorNumbers());
    EXPECT_EQ(u.frames().SendTCheckRequest(1, 300, 0), 0);
    EXPECT_EQ(u.queue().SendList().back().Buffer, (Bytes{0x24, 0x01, 0x00, 0x2C, 0x01}));
    u.queue().EmptySendList();
}

TEST(CommandQueue, ARequestWhileTheDriverIsClosedSendsNothing) {
    UtilityWorld w(3, false);
    SimPlatform platform(w.desktop());
    utility::Link u(platform);
    EXPECT_EQ(u.queue().SendToDevice(2, 0x822, Bytes{0x55}, true), 1);
    EXPECT_FALSE(u.queue().SendLock());
    EXPECT_EQ(u.frames().RequestInformation(0), 1);
    EXPECT_TRUE(u.queue().SendList().empty());
    EXPECT_TRUE(w.requests.empty());
}

TEST(CommandQueue, TheReplyTimeOutHoldsTheSendLockAndDropsOtherFrames) {
    UtilityWorld w(3);
    Linked(w);
    utility::Link& u = w.link();
    w.world().controller()->SetSilent(true);
    u.frames().RequestInformation(0);
    u.queue().AddToSendList(2, 0x822, 0, 1, {0xD1}, false);
    w.RunUntilMs(4700);
    // The information request is in flight: the touch mode waits behind the send lock.
    EXPECT_TRUE(u.queue().SendLock());
    EXPECT_EQ(w.Inputs(IOCTL_WRITE_TO_COMPORT), (std::vector<Bytes>{{0x55}}));
    // A touch report outside calibration is dropped by the receive timer.
    u.queue().ReceiveFrame({0xC1, '0', '1', '2', '3', '0', '4', '5', '6', 0x0D});
    w.RunUntilMs(4800);
    EXPECT_TRUE(u.queue().RecvList().empty());
    EXPECT_EQ(u.queue().gappMode(), utility::kModeLinked);
}

}  // namespace
}  // namespace orv::sim::testing
