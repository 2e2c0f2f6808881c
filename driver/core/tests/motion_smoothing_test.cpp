// Motion smoothing: the curve functions, the smoothing state machine's sequences stepped one poll
// at a time, its long-gap paths, and the queues it reads and writes.
#include <gtest/gtest.h>

#include "driver/core/motion_smoothing.h"
#include "driver/core/tests/touch_test_support.h"

namespace orv::driver::testing {
namespace {

bool operator==(Point a, Point b) {
    return a.X == b.X && a.Y == b.Y;
}

TEST(Bezier, SamplesTheQuadraticCurveAndTruncates) {
    const struct {
        Point a, b, c;
        double t;
        Point expected;
    } cases[] = {
        {{0, 0}, {10, 0}, {10, 10}, 0.4, {6, 1}},
        {{100, 100}, {200, 100}, {300, 100}, 0.4, {180, 100}},
        {{100, 100}, {200, 100}, {300, 100}, 0.8, {260, 100}},
        {{100, 100}, {200, 100}, {300, 100}, 1.0, {300, 100}},
        {{0, 0}, {100, 0}, {100, 100}, 0.8, {96, 64}},
        {{0, 0}, {0, 0}, {-10, -10}, 0.4, {-1, -1}},  // toward zero: −1.6 → −1
        // Twice the control point is formed in 32 bits: 2 × 0x40000000 wraps to −2^31.
        {{0, 0}, {0x40000000, 0}, {0, 0}, 0.5, {-536870912, 0}},
    };
    for (const auto& c : cases) {
        const Point p = Bezier(c.a, c.b, c.c, c.t);
        EXPECT_TRUE(p == c.expected) << p.X << "," << p.Y;
    }
}

TEST(Line, StepsInQuarters) {
    for (int32_t k = 0; k <= 4; ++k) {
        EXPECT_TRUE(Line({0, 0}, {8, 4}, k) == (Point{2 * k, k})) << k;
        // Without a horizontal step only y moves.
        EXPECT_TRUE(Line({5, 0}, {5, -8}, k) == (Point{5, -2 * k})) << k;
    }
    EXPECT_TRUE(Line({0, 0}, {3, 3}, 1) == (Point{0, 0}));  // 0.75 and 0.75 truncated
}

// The machine stepped by hand, one step at a time or as the smoothing thread polls it.
class SmoothingTest : public TouchTest {
protected:
    SmoothingTest() { InitializeSmoothingMachine(&machine_); }

    struct Out {
        uint8_t kind;
        int32_t x, y;
        bool operator==(const Out&) const = default;
    };

    void Push(uint8_t kind, int32_t x, int32_t y) {
        OnThread([&] { PushSmoothing(context(), kind, x, y); });
    }

    // Runs `steps` steps of the machine and returns what they emitted.
    std::vector<Out> Steps(int steps) { return Run(steps, SmoothingStep); }
    // Runs `polls` polls of the smoothing thread and returns what they emitted.
    std::vector<Out> Polls(int polls) { return Run(polls, SmoothingPoll); }

    std::vector<Out> Run(int times, void (*step)(DeviceContext*, SmoothingMachine*)) {
        std::vector<Out> out;
        OnThread([&] {
            for (int i = 0; i < times; ++i) {
                step(context(), &machine_);
            }
            TouchEvent event;
            while (TakeTouchEvent(&context()->OutputQueue, &event)) {
                out.push_back({static_cast<uint8_t>(event.Kind), event.X, event.Y});
            }
        });
        return out;
    }

    SmoothingState state() const { return machine_.State; }

    // The tick count is the virtual time in units of the simulated 15.625 ms clock tick.
    static constexpr sim::Time kTick = 156'250;
    static constexpr sim::Time kLongGap = 240'000'000 * kTick;

    SmoothingMachine machine_;
};

constexpr uint8_t P = kTouchPress, M = kTouchMove, R = kTouchRelease;

TEST_F(SmoothingTest, PressTwoMovesReleaseCompletesTheCurve) {
    Push(P, 100, 100);
    Push(M, 200, 100);
    Push(M, 300, 100);
    Push(R, 300, 100);
    const std::vector<Out> expected = {
        {P, 100, 100}, {M, 180, 100}, {M, 260, 100}, {M, 300, 100}, {R, 300, 100}};
    EXPECT_EQ(Steps(5), expected);  // one poll per state: press, control, end, curve, release
    EXPECT_EQ(state(), SmoothingState::Waiting);
}

TEST_F(SmoothingTest, PressAndReleaseAloneAreEmittedUnchanged) {
    Push(P, 10, 20);
    Push(R, 30, 40);
    EXPECT_EQ(Steps(10), (std::vector<Out>{{P, 10, 20}, {R, 30, 40}}));
}

TEST_F(SmoothingTest, PressOneMoveReleaseSamplesThroughTheMove) {
    Push(P, 0, 0);
    Push(M, 100, 0);
    Push(R, 100, 100);
    const std::vector<Out> expected = {
        {P, 0, 0}, {M, 64, 16}, {M, 96, 64}, {M, 100, 100}, {R, 100, 100}};
    EXPECT_EQ(Steps(10), expected);
}

TEST_F(SmoothingTest, ALoneMoveEmitsNothing) {
    Push(M, 10, 20);
    EXPECT_TRUE(Steps(100).empty());
    EXPECT_EQ(state(), SmoothingState::Started);
}

TEST_F(SmoothingTest, MovesTrailTheFingerTwoSamplesPerMove) {
    Push(P, 0, 0);
    Push(M, 100, 0);
    Push(M, 200, 50);
    Push(M, 300, 0);
    Push(M, 400, 50);
    // Each segment from the last emitted point, through the previous target, toward the newest
    // move, sampled at 0.4 and 0.8: the newest position is never reached.
    const std::vector<Out> expected = {{P, 0, 0},    {M, 80, 8},   {M, 160, 32}, {M, 201, 35},
                                       {M, 262, 17}, {M, 302, 14}, {M, 362, 32}};
    EXPECT_EQ(Steps(50), expected);
    EXPECT_EQ(state(), SmoothingState::AwaitNext);

    // The release ends the waiting segment, which is then completed at its own position.
    Push(R, 450, 60);
    const std::vector<Out> end = {{M, 394, 45}, {M, 430, 55}, {M, 450, 60}, {R, 450, 60}};
    EXPECT_EQ(Steps(50), end);
}

TEST_F(SmoothingTest, MovesWithoutAPressAreSmoothedFromTheirFirst) {
    Push(M, 100, 0);
    Push(M, 200, 50);
    Push(M, 300, 0);
    EXPECT_EQ(Steps(50), (std::vector<Out>{{M, 180, 24}, {M, 260, 15}}));
}

TEST_F(SmoothingTest, AfterALongGapWithoutAThirdEventTheLineIsDrawnStraight) {
    Push(P, 0, 0);
    Push(M, 8, 4);
    EXPECT_EQ(Steps(3), (std::vector<Out>{{P, 0, 0}}));
    EXPECT_EQ(state(), SmoothingState::Second);

    kernel.RunFor(kLongGap - kTick);  // one tick short
    EXPECT_TRUE(Steps(1).empty());
    EXPECT_EQ(state(), SmoothingState::Second);

    kernel.RunFor(kTick);
    const std::vector<Out> line = {{M, 0, 0}, {M, 2, 1}, {M, 4, 2}, {M, 6, 3}, {M, 8, 4}};
    EXPECT_EQ(Steps(2), line);
    // The move becomes the start of what follows.
    Push(R, 9, 9);
    EXPECT_EQ(Steps(5), (std::vector<Out>{{R, 9, 9}}));
}

TEST_F(SmoothingTest, AfterALongGapAWaitingSegmentIsCompleted) {
    Push(P, 0, 0);
    Push(M, 100, 0);
    Push(M, 200, 100);
    EXPECT_EQ(Steps(10), (std::vector<Out>{{P, 0, 0}, {M, 80, 16}, {M, 160, 64}}));
    EXPECT_EQ(state(), SmoothingState::AwaitNext);

    kernel.RunFor(kLongGap);
    // From the last sample through the segment's end toward the same end, completed.
    EXPECT_EQ(Steps(2), (std::vector<Out>{{M, 185, 87}, {M, 198, 98}, {M, 200, 100}}));
}

// A poll that finds the queue empty still sees the long gap of a machine waiting for an event.
TEST_F(SmoothingTest, APollSeesALongGapAsAStepDoes) {
    Push(P, 0, 0);
    Push(M, 8, 4);
    EXPECT_EQ(Polls(3), (std::vector<Out>{{P, 0, 0}}));
    EXPECT_EQ(state(), SmoothingState::Second);
    kernel.RunFor(kLongGap - kTick);
    EXPECT_TRUE(Polls(1).empty());
    EXPECT_EQ(state(), SmoothingState::Second);
    kernel.RunFor(kTick);
    EXPECT_EQ(Polls(2), (std::vector<Out>{{M, 0, 0}, {M, 2, 1}, {M, 4, 2}, {M, 6, 3}, {M, 8, 4}}));

    InitializeSmoothingMachine(&machine_);
    Push(P, 0, 0);
    Push(M, 100, 0);
    Push(M, 200, 100);
    EXPECT_EQ(Polls(10), (std::vector<Out>{{P, 0, 0}, {M, 80, 16}, {M, 160, 64}}));
    EXPECT_EQ(state(), SmoothingState::AwaitNext);
    kernel.RunFor(kLongGap - kTick);
    EXPECT_TRUE(Polls(1).empty());
    kernel.RunFor(kTick);
    EXPECT_EQ(Polls(1), (std::vector<Out>{{M, 185, 87}, {M, 198, 98}, {M, 200, 100}}));
}

TEST_F(SmoothingTest, EventsCarryTheirQueueingTime) {
    kernel.RunFor(1000 * kTick);
    Push(P, 1, 2);
    OnThread([&] {
        TouchEvent event;
        ASSERT_TRUE(TakeTouchEvent(&context()->SmoothingQueue, &event));
        EXPECT_EQ(event.Time, 1000u);  // the tick count
        PushOutput(context(), kTouchMove, 3, 4);
        ASSERT_TRUE(TakeTouchEvent(&context()->OutputQueue, &event));
        // System time in milliseconds, low 32 bits.
        const auto ms = static_cast<uint64_t>(kernel::QuerySystemTime() / 10'000);
        EXPECT_EQ(event.Time, ms & 0xFFFF'FFFFu);
        EXPECT_FALSE(TakeTouchEvent(&context()->OutputQueue, &event));
    });
}

// A poll goes on through the steps that only take an event on, so each event is sampled in the
// poll that takes it, two polls sooner than one step a poll; the samples are the steps' own.
TEST_F(SmoothingTest, APollSamplesEachMoveWhenItTakesIt) {
    const struct {
        Out in;
        std::vector<Out> out;  // what the poll after it emits
    } stream[] = {
        {{P, 0, 0}, {{P, 0, 0}}},
        {{M, 100, 0}, {}},  // the control point
        {{M, 200, 50}, {{M, 80, 8}, {M, 160, 32}}},
        {{M, 300, 0}, {{M, 201, 35}, {M, 262, 17}}},
        {{M, 400, 50}, {{M, 302, 14}, {M, 362, 32}}},
        {{R, 450, 60}, {{M, 394, 45}, {M, 430, 55}, {M, 450, 60}}},
    };
    for (const auto& event : stream) {
        Push(event.in.kind, event.in.x, event.in.y);
        EXPECT_EQ(Polls(1), event.out) << event.in.x;
    }
    EXPECT_EQ(Polls(1), (std::vector<Out>{{R, 450, 60}}));
    EXPECT_TRUE(Polls(10).empty());
    EXPECT_EQ(state(), SmoothingState::Waiting);
}

// Events queued together are still spread over the polls, one step's emission per poll, and
// come out exactly as the steps emit them; a poll with nothing to sample ends.
TEST_F(SmoothingTest, APollEmitsAtMostOneStepsWorth) {
    const std::vector<std::vector<Out>> sequences = {
        {{P, 100, 100}, {M, 200, 100}, {M, 300, 100}, {R, 300, 100}},
        {{P, 10, 20}, {R, 30, 40}},
        {{M, 10, 20}},
        {{M, 100, 0}, {M, 200, 50}, {M, 300, 0}, {M, 400, 50}},
        {{P, 0, 0},
         {M, 10, 0},
         {M, 20, 5},
         {M, 30, 0},
         {M, 40, 5},
         {M, 50, 0},
         {M, 60, 5},
         {M, 70, 0},
         {R, 70, 0}},
        {{P, 0, 0}, {0x42, 5, 5}, {M, 10, 0}, {0x00, 6, 6}, {M, 20, 0}, {R, 20, 0}},
    };
    for (const std::vector<Out>& sequence : sequences) {
        for (const Out& event : sequence) {
            Push(event.kind, event.x, event.y);
        }
        std::vector<Out> polled;
        for (int poll = 0; poll < 30; ++poll) {
            const std::vector<Out> out = Polls(1);
            EXPECT_LE(out.size(), 3u) << poll;
            polled.insert(polled.end(), out.begin(), out.end());
        }
        const SmoothingState afterPolls = state();
        InitializeSmoothingMachine(&machine_);
        for (const Out& event : sequence) {
            Push(event.kind, event.x, event.y);
        }
        EXPECT_EQ(polled, Steps(100)) << sequence.size();
        EXPECT_EQ(afterPolls, state()) << sequence.size();
        InitializeSmoothingMachine(&machine_);
    }
}

// The queues' nodes come from the touch events' lookaside list and go back to it: a steady
// stream of touches allocates nothing from the pool once the list holds enough blocks.
TEST_F(SmoothingTest, TouchEventNodesAreReusedNotAllocated) {
    OnThread([&] {
        TouchEvent event;
        PushOutput(context(), kTouchMove, 0, 0);
        ASSERT_TRUE(TakeTouchEvent(&context()->OutputQueue, &event));
        const size_t live = kernel.LiveAllocations();
        for (int i = 0; i < 100; ++i) {
            PushSmoothing(context(), kTouchMove, i, i);
            PushOutput(context(), kTouchMove, i, i);
            ASSERT_TRUE(TakeTouchEvent(&context()->SmoothingQueue, &event));
            ASSERT_TRUE(TakeTouchEvent(&context()->OutputQueue, &event));
            EXPECT_EQ(event.Y, i);
        }
        EXPECT_LE(kernel.LiveAllocations(), live + 1);
    });
}

}  // namespace
}  // namespace orv::driver::testing
