// Coordinate mapping: ranges and spans with their fallbacks, the window test, the order of the
// double-precision operations and their truncation, rotation, the user shift, and where MapTouch
// sends each report.
#include <gtest/gtest.h>

#include <climits>

#include "driver/core/coordinate_mapping.h"
#include "driver/core/motion_smoothing.h"
#include "driver/core/tests/touch_test_support.h"

namespace orv::driver::testing {
namespace {

// Raw X 100..3995 and raw Y 200..3800 onto the full absolute range.
MappingSettings Base() {
    MappingSettings s{};
    s.CalibX0 = 100;
    s.CalibX1 = 3995;
    s.CalibY0 = 200;
    s.CalibY1 = 3800;
    s.ScrMaxResX = 65535;
    s.ScrMaxResY = 65535;
    return s;
}

struct MapCase {
    const char* name;
    MappingSettings settings;
    int16_t rawX, rawY;
    bool inside;
    int32_t x, y;
};

template <typename Fn>
MappingSettings With(Fn change) {
    MappingSettings s = Base();
    change(s);
    return s;
}

TEST(ComputeMapping, ScalesTruncatesAndFallsBack) {
    const MapCase cases[] = {
        {"window edges", Base(), 100, 200, true, 0, 0},
        // 65535 / 3896 × 3895 and 65535 / 3601 × 3500, truncated.
        {"far edge", Base(), 3995, 3700, true, 65518, 63696},
        // Outside the window an axis keeps its own calibration and is held at the window's edge.
        {"outside before the window", Base(), 99, 200, false, 0, 0},
        {"negative raw outside", Base(), -1, 3700, false, 0, 63696},
        {"outside beyond the window", Base(), 4000, 3900, false, 65535, 65535},
        {"held at an offset edge", With([](auto& s) { s.OffsetX = 1000, s.ScrMaxResX = 61000; }),
         4095, 199, false, 61000, 0},
        // An axis calibrated backwards: 65535 / −3894 × −3895.
        {"inverted axis start", With([](auto& s) { s.CalibX0 = 3995, s.CalibX1 = 100; }), 3995, 200,
         true, 0, 0},
        // 65551 is beyond the range's edge: held there.
        {"inverted axis end", With([](auto& s) { s.CalibX0 = 3995, s.CalibX1 = 100; }), 100, 200,
         true, 65535, 0},
        {"inverted axis beyond its end", With([](auto& s) { s.CalibX0 = 3995, s.CalibX1 = 100; }),
         50, 200, false, 65535, 0},
        // 65535 / 115 × 23 is 13106.99999...: the quotient is formed first. (65535 × 23 / 115
        // would be exactly 13107.)
        {"quotient before product", With([](auto& s) { s.CalibX0 = 0, s.CalibX1 = 114; }), 23, 200,
         true, 13106, 0},
        {"offset added last", With([](auto& s) { s.OffsetX = 1000, s.ScrMaxResX = 61000; }), 100,
         200, true, 1000, 0},
        // A range under 1000 is the full range; 1000 itself is kept.
        {"range 999 falls back", With([](auto& s) { s.OffsetY = 1, s.ScrMaxResY = 1000; }), 100,
         300, true, 0, 1820},
        {"range 1000 kept", With([](auto& s) { s.OffsetY = 0, s.ScrMaxResY = 1000; }), 100, 300,
         true, 0, 27},
        // A span of −99..99 becomes 300, keeping the window's edges.
        {"short span", With([](auto& s) { s.CalibX0 = 0, s.CalibX1 = 98; }), 50, 200, true, 10922,
         0},
        // No calibration at all: spans of 300 from raw 0 over the full range, held at its edge.
        {"no calibration", MappingSettings{}, 0, 0, true, 0, 0},
        {"no calibration, off the point", MappingSettings{}, 1, 150, false, 218, 32767},
        {"no calibration, far off", MappingSettings{}, 4095, -5, false, 65535, 0},
        // An unset maximum with an offset: the range 65535 from the offset on.
        {"fallback range from its offset", With([](auto& s) { s.OffsetX = 500, s.ScrMaxResX = 0; }),
         4095, 200, false, 66035, 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MappedPoint p = ComputeMapping(c.settings, c.rawX, c.rawY);
        EXPECT_EQ(p.InsideWindow, c.inside);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
    }
}

TEST(ComputeMapping, RangeIsA32BitDifference) {
    // INT32_MIN − 1 wraps to INT32_MAX: a huge range rather than a fallback.
    MappingSettings s = Base();
    s.OffsetX = 1;
    s.ScrMaxResX = INT32_MIN;
    s.CalibX0 = 0;
    s.CalibX1 = 999;
    const MappedPoint p = ComputeMapping(s, 1, 200);
    EXPECT_EQ(p.X, 2147484);  // trunc(2147483647 / 1000 × 1 + 1)
}

TEST(ComputeMapping, RotationSwapsAxesForQuarterTurnsOnly) {
    const struct {
        int32_t rotation;
        bool swapped;
    } cases[] = {{0, false},    {1, true},  {2, false}, {3, true},
                 {0x105, true}, {-1, true}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        MappingSettings s = Base();
        s.Rotation = c.rotation;
        const MappedPoint p = ComputeMapping(s, 500, 1000);
        EXPECT_EQ(p.Sx, c.swapped ? 1000 : 500);
        EXPECT_EQ(p.Sy, c.swapped ? 500 : 1000);
        EXPECT_EQ(p.X, c.swapped ? 15138 : 6728);  // 65535 / 3896 × (Sx − 100)
        EXPECT_EQ(p.Y, c.swapped ? 5459 : 14559);  // 65535 / 3601 × (Sy − 200)
    }
}

TEST(ComputeMapping, UserShiftOfEachAxisIsHeldAtItsOwnEdge) {
    MappingSettings s = Base();
    s.uOffsetX = 500;
    s.uOffsetY = -100;
    const struct {
        int16_t rawX, rawY;
        int32_t x, y;
    } cases[] = {
        {500, 1000, 6728 + 500, 14559 - 100},
        // X would pass the maximum: held there, and Y keeps its shift.
        {3990, 1000, 65535, 14559 - 100},
        // Y would fall below the offset: held there, and X keeps its shift.
        {500, 200, 6728 + 500, 0},
        // Outside the window the point is held at the edge first and then shifted like one
        // inside: a finger sliding over the edge does not jump.
        {99, 3000, 500, 50957 - 100},
        {100, 3000, 500, 50957 - 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rawX << " " << c.rawY);
        const MappedPoint p = ComputeMapping(s, c.rawX, c.rawY);
        EXPECT_EQ(p.X, c.x);
        EXPECT_EQ(p.Y, c.y);
    }
}

// ---- where MapTouch sends a report ---------------------------------------------------------

class MapTouchTest : public TouchTest {
protected:
    MapTouchTest() { Calibrate(settings()); }

    struct QueuedEvent {
        uint32_t kind;
        int32_t x, y;
        bool operator==(const QueuedEvent&) const = default;
    };
    // The events queued for smoothing, oldest first, without their times.
    std::vector<QueuedEvent> Queued() {
        std::vector<QueuedEvent> events;
        OnThread([&] {
            TouchEvent event;
            while (TakeTouchEvent(&context()->SmoothingQueue, &event)) {
                events.push_back({event.Kind, event.X, event.Y});
            }
        });
        return events;
    }
    size_t SmoothingQueueLength() { return Queued().size(); }
};

TEST_F(MapTouchTest, InsideTheWindowGoesToSmoothingAndLongPress) {
    settings().LongP_RClick.Store(1);
    settings().LongP_Time.Store(1000);
    settings().Rotation.Store(1);
    Parse(Press(100, 200));
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(SmoothingQueueLength(), 1u);
    EXPECT_EQ(context()->LongPressArmed.Load(), 1);
    // The long press keeps the raw position after the swap, and the mapped one.
    EXPECT_EQ(context()->PressRawX.Load(), 200);
    EXPECT_EQ(context()->PressRawY.Load(), 100);
    EXPECT_EQ(context()->PressX.Load(), 3200);
    EXPECT_EQ(context()->PressY.Load(), 1600);
}

TEST_F(MapTouchTest, OutsideTheWindowTakesTheNormalPathAtTheEdge) {
    settings().CalibX0.Store(100);
    settings().LongP_RClick.Store(1);
    settings().LongP_Time.Store(1000);
    Parse(Join({Press(50, 10), Release(50, 10)}));
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(Queued(), (std::vector<QueuedEvent>{{kTouchPress, 0, 160}, {kTouchRelease, 0, 160}}));
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);  // armed by the press, ended by the release
    EXPECT_EQ(context()->PressX.Load(), 0);
}

// Presses only or releases only: the one report kept is a click where it was, and no long press
// waits for a release that never comes.
TEST_F(MapTouchTest, ModesOneAndTwoMakeAClickOfTheReportTheyKeep) {
    settings().LongP_RClick.Store(1);
    settings().LongP_Time.Store(1000);
    for (int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        settings().TouchMode.Store(mode);
        Parse(Join({Press(100, 200), Move(150, 250), Release(300, 400)}));
        const int32_t x = mode == 1 ? 1600 : 4800;
        const int32_t y = mode == 1 ? 3200 : 6400;
        EXPECT_EQ(Queued(), (std::vector<QueuedEvent>{{kTouchPress, x, y}, {kTouchRelease, x, y}}));
        EXPECT_EQ(context()->LongPressArmed.Load(), 0);
    }
}

TEST_F(MapTouchTest, ModeSixReportsDirectlyAndIgnoresTheControllersRelease) {
    settings().TouchMode.Store(6);
    settings().LongP_RClick.Store(1);  // no long press in mode 6
    settings().LongP_Time.Store(1);
    const sim::Time start = kernel.Now();
    Parse(Join({Press(100, 200), Release(100, 200)}));
    kernel.RunFor(50 * kMs);
    const std::vector<Record> expected = {
        {start, kLeftDown, 0, 1600, 3200},
        {start + 11 * kMs, kLeftUp, 0, 1600, 3200},  // 10 ms, ended on the next 1 ms tick
    };
    EXPECT_EQ(Records(), expected);
    EXPECT_EQ(SmoothingQueueLength(), 0u);
    EXPECT_EQ(context()->LongPressArmed.Load(), 0);
}

}  // namespace
}  // namespace orv::driver::testing
