/*
 * Checks the value routines, the version helpers and the monitor normalisation against worked
 * numbers, without needing a Platform object. The cases sit at the edges: text exactly as long as
 * its field, halves when rounding, a version equal to its minimum, a monitor left of the primary
 * one. Version cases run from tables whose failure messages name the input; the monitor cases run
 * two normalisations in turn on one list, each rewriting the same rectangles.
 */
#include <gtest/gtest.h>

#include "utility/link/monitor_list.h"
#include "utility/link/os_version.h"
#include "utility/link/value_routines.h"

namespace orv::utility {
namespace {

using platform::OsVersion;
using platform::Rect;

TEST(ValueRoutines, FitDigitsCutsOrPads) {
    EXPECT_EQ(FitDigits("12345", 4), "2345");
    EXPECT_EQ(FitDigits("7", 2), "07");
    EXPECT_EQ(FitDigits("AB", 2), "AB");
}

// The input is the top half of the square, so clockwise turns put it on the right, at the bottom
// and then on the left.
TEST(ValueRoutines, RotateOffsetRect) {
    const Rect in{0, 0, 65535, 32767};
    EXPECT_EQ(RotateOffsetRect(90, in), (Rect{32768, 0, 65535, 65535}));
    EXPECT_EQ(RotateOffsetRect(180, in), (Rect{0, 32768, 65535, 65535}));
    EXPECT_EQ(RotateOffsetRect(270, in), (Rect{0, 0, 32767, 65535}));
    EXPECT_EQ(RotateOffsetRect(45, in), in);
}

TEST(ValueRoutines, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-65535.0), -65535);
}

// The expected numbers hold one major digit, two minor and four build digits: 6.2.9200 gives
// 6029200, while 10.0.19041 keeps 0, 00 and 9041, hence 9041. Its class is still 6, so the class
// cannot follow from the size of that number.
TEST(OsVersionTest, NumberAndClass) {
    struct Case {
        OsVersion version;
        int32_t number;
        int osClass;
    };
    const Case cases[] = {
        {{platform::kPlatformNt, 5, 1, 2600, ""}, 5012600, 6},
        {{platform::kPlatformNt, 6, 2, 9200, ""}, 6029200, 6},
        {{platform::kPlatformNt, 10, 0, 19041, ""}, 9041, 6},
        {{platform::kPlatformNt, 4, 0, 1381, ""}, 4001381, 5},
        {{platform::kPlatformWindows, 4, 10, 2222, "A"}, 4102222, 3},
        {{platform::kPlatformWindows, 4, 10, 1998, ""}, 4101998, 2},
        {{platform::kPlatformWindows, 4, 0, 950, ""}, 4000950, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OsVersionNumber(c.version), c.number)
            << c.version.major << "." << c.version.minor;
        EXPECT_EQ(OsClass(c.version), c.osClass) << c.version.major << "." << c.version.minor;
    }
}

// An equal version is not newer. A minimum of -1 differs by platform: the NT case expects false,
// the 4.10.1998 case true.
TEST(ValueRoutines, IsOsNewerComparesWithThePlatformsOwnMinimum) {
    const OsVersion nt{platform::kPlatformNt, 6, 2, 9200, ""};           // 6029200
    const OsVersion win98{platform::kPlatformWindows, 4, 10, 1998, ""};  // 4101998
    const OsVersion win32s{platform::kPlatformWin32s, 3, 10, 0, ""};
    struct Case {
        // A reference, so the version objects above must outlive the table.
        const OsVersion& version;
        int32_t win9xMinimum;
        int32_t ntMinimum;
        bool newer;
    };
    const Case cases[] = {
        {nt, -1, 5010000, true},    {nt, -1, 6029199, true},     {nt, -1, 6029200, false},
        {nt, 0, -1, false},         {nt, -1, 9999999, false},    {win98, -1, 0, true},
        {win98, 4101997, -1, true}, {win98, 4101998, -1, false}, {win98, 4102222, 0, false},
        {win32s, -1, -1, false},    {win32s, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOsNewer(c.version, c.win9xMinimum, c.ntMinimum), c.newer)
            << OsVersionNumber(c.version) << " 9x " << c.win9xMinimum << " nt " << c.ntMinimum;
    }
}

// The list's count is not set here; the tests pass the number of monitors themselves.
MonitorList TwoMonitors(int32_t secondaryLeft) {
    MonitorList list;
    list.primary = 0;
    list.entries[0].monitor = {0, 0, 1920, 1080};
    list.entries[1].monitor = {secondaryLeft, 0, secondaryLeft + 1920, 1080};
    return list;
}

TEST(MonitorListTest, NormalisationsOfTwoMonitorsSideBySide) {
    MonitorList right = TwoMonitors(1920);
    NormaliseToPrimary(right, 2);
    EXPECT_EQ(right.entries[0].normalised, (Rect{0, 0, 65535, 65535}));
    EXPECT_EQ(right.entries[1].normalised, (Rect{65535, 0, 131070, 65535}));
    NormaliseToVirtualDesktop(right, 2, 3840, 1080);
    // Half of 65535 is 32767.5, which rounds to the even 32768.
    EXPECT_EQ(right.entries[0].normalised, (Rect{0, 0, 32768, 65535}));
    EXPECT_EQ(right.entries[1].normalised, (Rect{32768, 0, 65535, 65535}));

    // A monitor left of the primary one gets negative units at first; the desktop-wide scaling
    // then puts the leftmost edge at 0.
    MonitorList left = TwoMonitors(-1920);
    NormaliseToPrimary(left, 2);
    EXPECT_EQ(left.entries[1].normalised, (Rect{-65535, 0, 0, 65535}));
    NormaliseToVirtualDesktop(left, 2, 3840, 1080);
    EXPECT_EQ(left.entries[1].normalised, (Rect{0, 0, 32768, 65535}));
    EXPECT_EQ(left.entries[0].normalised, (Rect{32768, 0, 65535, 65535}));
}

}  // namespace
}  // namespace orv::utility
