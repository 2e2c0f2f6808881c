// Pixels of the touch monitor to 0..65535 units and back: the monitor the record names, the
// rounding, and one answer (0) wherever there is no span to scale by.
#include "utility/link/unit_conversions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "utility/link/monitor_list.h"
#include "utility/link/value_routines.h"

namespace orv::utility {
namespace {

// The normalised rectangle is the same non-empty one for each size, so the lookup test can tell a
// filled entry from the empty one.
MonitorEntry Monitor(int32_t width, int32_t height) {
    MonitorEntry e;
    e.width = width;
    e.height = height;
    e.normalised = platform::Rect{65535, 0, 131070, 65535};
    return e;
}

// Two monitors: 1920 x 1080 and 1280 x 1024.
MonitorList TwoMonitors() {
    MonitorList list;
    list.count = 2;
    list.entries[0] = Monitor(1920, 1080);
    list.entries[1] = Monitor(1280, 1024);
    return list;
}

// The width identifies the entry: 1920, 1280, or 0 for the empty one. In the last row display 4 is
// below the count of 6 but past the array's last index, 3, so a check against the count alone
// would not catch it.
TEST(TouchMonitorTest, TheEntryTheRecordNamesOrAnEmptyOne) {
    const MonitorList two = TwoMonitors();
    const MonitorList empty;
    MonitorList overfull = TwoMonitors();
    overfull.count = 6;  // more than the list holds: entries beyond four are none
    const struct Case {
        const char* what;
        const MonitorList& list;
        int32_t display;
        int32_t width;
    } cases[] = {
        {"first", two, 0, 1920},         {"second", two, 1, 1280},
        {"beyond the count", two, 2, 0}, {"negative", two, -1, 0},
        {"empty list", empty, 0, 0},     {"beyond the list's four", overfull, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MonitorEntry& e = TouchMonitor(c.list, c.display);
        EXPECT_EQ(e.width, c.width);
        if (c.width == 0) {
            // A width of 0 alone would not show that the rest of the entry is empty too.
            EXPECT_EQ(e.normalised, platform::Rect{});
        }
    }
}

TEST(UnitConversionsTest, ScaleByTheSizeLessOneAndRoundHalvesToEven) {
    // The spans are 1919 and 1079, so pixel 1919 is exactly 65535 across. Down, the same value
    // gives 1919 * 65535 / 1079, rounded to 116554: results past the edge are not cut off there.
    const MonitorEntry fullHd = Monitor(1920, 1080);
    const MonitorEntry tiny = Monitor(3, 3);  // a span of 2 pixels
    const struct Case {
        const char* what;
        const MonitorEntry& monitor;
        double value;
        int32_t x, y;
    } toUnits[] =
        {
            // 65535 / 1919 = 34.15, 65535 / 1079 = 60.74
            {"one pixel", fullHd, 1, 34, 61},
            {"left of and above the monitor", fullHd, -1, -34, -61},
            {"a double-click area of 4 pixels", fullHd, 4, 137, 243},
            {"the far edge", fullHd, 1919, 65535, 116554},
            // 65535 / 2 = 32767.5 goes to the even 32768; 3 x that, 98302.5, to 98302
            {"a half rounds up to even", tiny, 1, 32768, 32768},
            {"a half rounds down to even", tiny, 3, 98302, 98302},
        },
      toPixels[] = {
          {"one unit", fullHd, 1, 0, 0},
          {"the middle", fullHd, 32767, 959, 539},
          {"the far edge", fullHd, 65535, 1919, 1079},
          {"beyond the far edge", fullHd, 131070, 3838, 2158},
          {"left of and above the monitor", fullHd, -65535, -1919, -1079},
      };
    for (const Case& c : toUnits) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Px2NormX(c.monitor, c.value), c.x);
        EXPECT_EQ(Px2NormY(c.monitor, c.value), c.y);
    }
    // In the middle row 32767 * 1919 / 65535 is 959.49 and goes to 959, and 539.49 goes to 539.
    // One unit is about 0.03 pixels and becomes 0.
    for (const Case& c : toPixels) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Norm2PxX(c.monitor, c.value), c.x);
        EXPECT_EQ(Norm2PxY(c.monitor, c.value), c.y);
    }
}

// No touch monitor, or one without a span: every conversion answers 0, whatever the value.
TEST(UnitConversionsTest, NoSpanToScaleByGivesZero) {
    // The size less one is -1, 0 and -6 in these rows, so both a zero and a negative span must
    // give 0.
    const struct Case {
        const char* what;
        MonitorEntry monitor;
    } cases[] = {
        {"no touch monitor", MonitorEntry{}},
        {"one pixel wide and high", Monitor(1, 1)},
        {"a negative size", Monitor(-5, -5)},
    };
    for (const Case& c : cases) {
        // Scaled, 1e12 would run into the 32-bit limits, so a 0 for it shows that the span decides
        // before the clamp does.
        for (const double value : {1.0, -1.0, 65535.0, 1e12}) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(value));
            EXPECT_EQ(Px2NormX(c.monitor, value), 0);
            EXPECT_EQ(Px2NormY(c.monitor, value), 0);
            EXPECT_EQ(Norm2PxX(c.monitor, value), 0);
            EXPECT_EQ(Norm2PxY(c.monitor, value), 0);
        }
    }
}

TEST(UnitConversionsTest, ResultsBeyondThirtyTwoBitsAreClamped) {
    const MonitorEntry monitor = Monitor(2, 2);  // 65535 units per pixel
    // 1e9 pixels make about 6.55e13 units, far past 2147483647; the sign of the value picks the
    // limit.
    EXPECT_EQ(Px2NormX(monitor, 1e9), INT32_MAX);
    EXPECT_EQ(Px2NormY(monitor, -1e9), INT32_MIN);
    // NaN compares false with both limits, so clamping alone would not settle it; the expected
    // answer is 0.
    EXPECT_EQ(RoundClamped(std::nan("")), 0);
}

}  // namespace
}  // namespace orv::utility
