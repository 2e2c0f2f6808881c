#include "driver/core/thread_pace.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace orv::driver {
namespace {

constexpr int64_t kMs = 10'000;

// Where a wait of `ms` started at `now` ends when it ends on the first 1 ms tick after its due
// time, plus `late` (the thread got the processor later still).
int64_t WaitEnd(int64_t now, int64_t ms, int64_t late) {
    if (ms == 0) {
        return now + late;
    }
    return ((now + ms * kMs) / kMs + 1) * kMs + late;
}

// The smoothing's 1 ms steps and the output's 5 ms records: a plain wait of either lasts a tick
// longer (2 and 6 ms), so without the grid the smoothing would step at half its pace.
TEST(ThreadPace, KeepsThePeriodOnAverageHoweverTheWaitsOvershoot) {
    struct Case {
        const char* name;
        int64_t periodMs;
        int64_t start;      // system time at the start
        int64_t lateEvery;  // every lateEvery-th wait ends `late` later still (0: never)
        int64_t late;
    };
    const Case cases[] = {
        {"5 ms on the tick", 5, 0, 0, 0},
        {"5 ms between ticks", 5, 3'700, 0, 0},
        {"5 ms, every third 3 ms late", 5, 0, 3, 3 * kMs},
        {"5 ms, every wait 0.9 ms late", 5, 1'234, 1, 9'000},
        {"1 ms on the tick", 1, 0, 0, 0},
        {"1 ms between ticks", 1, 3'700, 0, 0},
        {"1 ms, every tenth 0.6 ms late", 1, 0, 10, 6'000},
    };
    for (const Case& c : cases) {
        ThreadPace pace;
        StartThreadPace(&pace, c.start, c.periodMs);
        int64_t now = c.start;
        const int periods = 10'000;
        for (int i = 1; i <= periods; ++i) {
            const int64_t ms = NextWaitMs(&pace, now);
            ASSERT_GE(ms, 0) << c.name;
            ASSERT_LE(ms, c.periodMs) << c.name;
            const int64_t late = c.lateEvery != 0 && i % c.lateEvery == 0 ? c.late : 0;
            now = WaitEnd(now, ms, late);
        }
        // No drift: the last period ends within the rounding to whole milliseconds, a tick and
        // the lateness of one wait of its grid point.
        EXPECT_GE(now - c.start, periods * c.periodMs * kMs) << c.name;
        EXPECT_LE(now - c.start, periods * c.periodMs * kMs + 2 * kMs + c.late) << c.name;
    }
}

TEST(ThreadPace, AClockSetOrAStallStartsTheGridAfresh) {
    ThreadPace pace;
    StartThreadPace(&pace, 100 * kMs, 5);
    EXPECT_EQ(NextWaitMs(&pace, 100 * kMs), 5);
    // Set back an hour: no wait for an hour, one period.
    EXPECT_EQ(NextWaitMs(&pace, 100 * kMs - 3600'000 * kMs), 5);
    // Set forward, or the thread held up for a second: no burst of 200 records, one period.
    EXPECT_EQ(NextWaitMs(&pace, 1000'000 * kMs), 5);
    // One period late: caught up at once, then the grid goes on.
    EXPECT_EQ(NextWaitMs(&pace, 1000'010 * kMs), 0);
    EXPECT_EQ(NextWaitMs(&pace, 1000'010 * kMs), 5);
}

TEST(ThreadPace, OutputLagsWhenARecordWaitedLongerThanASegmentsTwoSamples) {
    EXPECT_FALSE(OutputLags(1000, 1010 * kMs));
    EXPECT_TRUE(OutputLags(1000, 1011 * kMs));
    // Stamps are the low 32 bits of the time in milliseconds.
    EXPECT_FALSE(OutputLags(0xFFFF'FFF0u, int64_t{0x1'0000'0000} * kMs - 6 * kMs));
    EXPECT_TRUE(OutputLags(0xFFFF'FFF0u, int64_t{0x1'0000'0000} * kMs + 2 * kMs));
}

}  // namespace
}  // namespace orv::driver
