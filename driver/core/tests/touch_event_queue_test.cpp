// The smoothing and output queues: events in order, their blocks kept for the next ones (at most
// 64 a queue), an event dropped only when neither a kept block nor memory is to be had.
#include "driver/core/touch_event_queue.h"

#include <gtest/gtest.h>

#include "driver/core/tests/touch_test_support.h"

namespace orv::driver::testing {
namespace {

class TouchEventQueueTest : public TouchTest {
protected:
    // Runs `fn` on a simulated thread with a fresh queue, freed afterwards.
    template <typename Fn>
    void WithQueue(Fn fn) {
        OnThread([&] {
            TouchEventQueue queue;
            InitializeTouchEventQueue(&queue);
            fn(&queue);
            FreeTouchEventQueue(&queue);
        });
    }

    static TouchEvent Event(int32_t n) { return TouchEvent{kTouchMove, n, -n, uint64_t(n)}; }
};

TEST_F(TouchEventQueueTest, EventsComeOutInOrderAndTheirBlocksCarryTheNext) {
    const size_t before = kernel.LiveAllocations();
    WithQueue([&](TouchEventQueue* queue) {
        for (int round = 0; round < 3; ++round) {
            for (int32_t n = 1; n <= 3; ++n) {
                ASSERT_EQ(AppendTouchEvent(queue, Event(n)), STATUS_SUCCESS);
            }
            EXPECT_FALSE(TouchEventQueueLooksEmpty(queue));
            for (int32_t n = 1; n <= 3; ++n) {
                TouchEvent event{};
                ASSERT_TRUE(TakeTouchEvent(queue, &event));
                EXPECT_EQ(event.X, n);
                EXPECT_EQ(event.Y, -n);
                EXPECT_EQ(event.Time, uint64_t(n));
            }
            TouchEvent event{};
            EXPECT_FALSE(TakeTouchEvent(queue, &event));
            EXPECT_TRUE(TouchEventQueueLooksEmpty(queue));
            // The first round's three blocks carry every later round.
            EXPECT_EQ(kernel.LiveAllocations(), before + 3) << round;
        }
    });
    EXPECT_EQ(kernel.LiveAllocations(), before);
}

TEST_F(TouchEventQueueTest, ABurstsBlocksBeyondSixtyFourGoBackAndAllAreFreedAtTheEnd) {
    const size_t before = kernel.LiveAllocations();
    WithQueue([&](TouchEventQueue* queue) {
        for (int32_t n = 0; n < 100; ++n) {
            ASSERT_EQ(AppendTouchEvent(queue, Event(n)), STATUS_SUCCESS);
        }
        TouchEvent event{};
        for (int32_t n = 0; n < 100; ++n) {
            ASSERT_TRUE(TakeTouchEvent(queue, &event));
            ASSERT_EQ(event.X, n);
        }
        EXPECT_EQ(kernel.LiveAllocations(), before + 64);
        // Events still queued are freed with the kept blocks.
        for (int32_t n = 0; n < 70; ++n) {
            ASSERT_EQ(AppendTouchEvent(queue, Event(n)), STATUS_SUCCESS);
        }
        EXPECT_EQ(kernel.LiveAllocations(), before + 70);
    });
    EXPECT_EQ(kernel.LiveAllocations(), before);
}

TEST_F(TouchEventQueueTest, WithoutMemoryOnlyAKeptBlockCarriesAnEvent) {
    WithQueue([&](TouchEventQueue* queue) {
        TouchEvent event{};
        kernel.FailAllocations(0, -1);
        EXPECT_EQ(AppendTouchEvent(queue, Event(1)), STATUS_INSUFFICIENT_RESOURCES);
        EXPECT_TRUE(TouchEventQueueLooksEmpty(queue));
        EXPECT_FALSE(TakeTouchEvent(queue, &event));

        kernel.FailAllocations(0, 0);
        ASSERT_EQ(AppendTouchEvent(queue, Event(2)), STATUS_SUCCESS);
        ASSERT_TRUE(TakeTouchEvent(queue, &event));

        kernel.FailAllocations(0, -1);
        EXPECT_EQ(AppendTouchEvent(queue, Event(3)), STATUS_SUCCESS);
        EXPECT_EQ(AppendTouchEvent(queue, Event(4)), STATUS_INSUFFICIENT_RESOURCES);
        ASSERT_TRUE(TakeTouchEvent(queue, &event));
        EXPECT_EQ(event.X, 3);
        EXPECT_FALSE(TakeTouchEvent(queue, &event));
        kernel.FailAllocations(0, 0);
    });
}

// A step's events go in together; one without memory is dropped, the others keep their order.
TEST_F(TouchEventQueueTest, EventsAppendedTogetherLoseOnlyTheOneWithoutMemory) {
    WithQueue([&](TouchEventQueue* queue) {
        const TouchEvent events[] = {Event(1), Event(2), Event(3)};
        kernel.FailAllocations(1, 1);
        EXPECT_EQ(AppendTouchEvents(queue, events, 3), 2u);
        kernel.FailAllocations(0, 0);
        TouchEvent event{};
        ASSERT_TRUE(TakeTouchEvent(queue, &event));
        EXPECT_EQ(event.X, 1);
        ASSERT_TRUE(TakeTouchEvent(queue, &event));
        EXPECT_EQ(event.X, 3);
        EXPECT_FALSE(TakeTouchEvent(queue, &event));
    });
}

}  // namespace
}  // namespace orv::driver::testing
