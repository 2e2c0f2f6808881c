// The frame router: a frame goes to the newest subscriber of its kind, a subscription ends with
// its holder, and a lost device reaches every window that waits for it even when one window's
// closing ends another's subscription.
#include "utility/link/frame_router.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orv::utility {
namespace {

using Frame = std::vector<uint8_t>;

// The handler logs the name and the frame's first byte, so frame {2} for "page" becomes "page 2".
// It reads frame[0] unchecked, so each frame delivered to it needs at least one byte, and the log
// must outlive the subscription.
FrameSubscriber Taking(std::vector<std::string>* log, const std::string& who) {
    FrameSubscriber s;
    s.frame = [log, who](const Frame& frame) {
        log->push_back(who + " " + std::to_string(frame[0]));
    };
    return s;
}

TEST(FrameRouter, TheNewestSubscriberOfAKindTakesItsFramesUntilItGoes) {
    FrameRouter router;
    std::vector<std::string> log;
    EXPECT_FALSE(router.Deliver(FrameKind::TouchReport, {1}));
    FrameRouter::Subscription page =
        router.Subscribe(FrameKind::SensorSummary, Taking(&log, "page"));
    {
        // Same kind as the page's, subscribed later: the page stays subscribed but hears nothing
        // while this one lives. Leaving the block ends both inner subscriptions with no call to
        // Cancel.
        FrameRouter::Subscription window =
            router.Subscribe(FrameKind::SensorSummary, Taking(&log, "window"));
        FrameRouter::Subscription touches =
            router.Subscribe(FrameKind::TouchReport, Taking(&log, "screen"));
        EXPECT_TRUE(router.Deliver(FrameKind::SensorSummary, {2}));
        EXPECT_TRUE(router.Deliver(FrameKind::TouchReport, {3}));
    }
    EXPECT_TRUE(router.Deliver(FrameKind::SensorSummary, {4}));
    EXPECT_FALSE(router.Deliver(FrameKind::TouchReport, {5}));
    EXPECT_FALSE(router.Subscribed(FrameKind::TouchReport));
    // Each frame has one taker: 2 reached the window and not the page as well, and 1 and 5 reached
    // nobody.
    EXPECT_EQ(log, (std::vector<std::string>{"window 2", "screen 3", "page 4"}));

    // Moved, the subscription is the new holder's; cancelled, it is nobody's.
    FrameRouter::Subscription moved = std::move(page);
    // Emptying the old holder must not end the subscription.
    EXPECT_TRUE(router.Subscribed(FrameKind::SensorSummary));
    moved.Cancel();
    EXPECT_FALSE(router.Subscribed(FrameKind::SensorSummary));
}

TEST(FrameRouter, AHandlerMayEndItsOwnSubscription) {
    FrameRouter router;
    // Declared before the handler, which captures it by reference, and filled in only after the
    // handler is built.
    FrameRouter::Subscription once;
    int frames = 0;
    FrameSubscriber s;
    s.frame = [&](const Frame&) {
        ++frames;
        // This runs inside Deliver, so the router has to survive losing the very subscriber it is
        // calling. That frame still counts as delivered; the next finds nobody.
        once.Cancel();
    };
    once = router.Subscribe(FrameKind::ButtonBack, s);
    EXPECT_TRUE(router.Deliver(FrameKind::ButtonBack, {0xF2}));
    EXPECT_FALSE(router.Deliver(FrameKind::ButtonBack, {0xF2}));
    EXPECT_EQ(frames, 1);
}

TEST(FrameRouter, TheNextSensorRangeIsTheSensorWindowsAsItSaysIt) {
    FrameRouter router;
    EXPECT_EQ(router.NextSensorRange(), std::nullopt);
    bool drawn = false;
    FrameSubscriber s;
    s.frame = [](const Frame&) {};
    s.nextRange = [&drawn]() -> std::optional<SensorRange> {
        return drawn ? std::optional<SensorRange>(SensorRange{1, 64}) : std::nullopt;
    };
    FrameRouter::Subscription window = router.Subscribe(FrameKind::SensorCheck, s);
    // A subscriber with no range to give yet looks the same to the caller as no subscriber at all.
    EXPECT_EQ(router.NextSensorRange(), std::nullopt);
    drawn = true;
    ASSERT_TRUE(router.NextSensorRange().has_value());
    EXPECT_EQ(router.NextSensorRange()->last, 64);
}

TEST(FrameRouter, ALostDeviceClosesEveryWaitingWindowNewestFirst) {
    FrameRouter router;
    std::vector<std::string> closed;
    FrameRouter::Subscription summary =
        router.Subscribe(FrameKind::SensorSummary, FrameSubscriber{});
    // Both holders exist before the handlers, because the screen's handler cancels the sensor's
    // subscription as well as its own.
    FrameRouter::Subscription sensor;
    FrameRouter::Subscription screen;
    FrameSubscriber sensorWindow;
    sensorWindow.deviceLost = [&] {
        closed.push_back("sensor");
        sensor.Cancel();
    };
    sensor = router.Subscribe(FrameKind::SensorCheck, sensorWindow);
    FrameSubscriber calibration;
    // Closing the screen ends the sensor window's subscription too: it is not told again.
    calibration.deviceLost = [&] {
        closed.push_back("screen");
        screen.Cancel();
        sensor.Cancel();
    };
    screen = router.Subscribe(FrameKind::TouchReport, calibration);
    router.DeviceLost();
    // The screen subscribed last, so it is told first and cancels the sensor window before its
    // turn comes.
    EXPECT_EQ(closed, std::vector<std::string>{"screen"});
    EXPECT_TRUE(router.Subscribed(FrameKind::SensorSummary)) << "it does not wait for the device";

    // The screen cancelled itself in the first round, so the second loss adds only "sensor" to the
    // log.
    sensor = router.Subscribe(FrameKind::SensorCheck, sensorWindow);
    router.DeviceLost();
    EXPECT_EQ(closed, (std::vector<std::string>{"screen", "sensor"}));
}

}  // namespace
}  // namespace orv::utility
