/*
 * Checks the picture drawn of where a finger and the pointer went, from capture text down to
 * single pixels. Report, Drag and LongPress write captures and Settings builds the registry; Draw
 * replays the two into a PointerScene and draws it. The picture tests then map desktop positions
 * through the picture's ToPicture and compare colours there. Two further tests take the parts
 * alone: AbsoluteToDesktop, which turns absolute mouse units into desktop pixels, and
 * TouchReportScanner, which picks touch reports out of a byte stream.
 */
#include "tools/orvsim/report/pointer_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "sim/world/driver_world.h"
#include "tools/orvsim/replay/replay_command.h"
#include "tools/orvsim/report/touch_report_scan.h"

namespace orv::tools {
namespace {

using forms::Color;
using sim::kDefaultKey;
using sim::kMode1Key;
using sim::registry::Registry;
using sim::registry::Value;
namespace colors = picture_colors;

// One touch report as a capture line: kind, raw X and raw Y as four hex digits each, CR.
std::string Report(int at, int kind, int rawX, int rawY) {
    // Eight digits and the terminating zero fit exactly, so raw values must lie in 0..65535; a
    // wider one would lose digits at the end.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%04X%04X", rawX, rawY);
    std::string line = std::to_string(at) + " " + (kind == 0 ? "c0" : kind == 1 ? "c1" : "c2");
    // The digits travel as ASCII characters, not as packed values: raw X 1024 is "0400" and
    // becomes the bytes 30 34 30 30. Report(100, 0, 1024, 2048) gives "100 c0 30 34 30 30 30 38 30
    // 30 0d".
    for (const char c : std::string(digits)) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned>(c));
        line += hex;
    }
    return line + " 0d\n";
}

// Raw 0..4095 spans the absolute 0..65535 (raw 2048 lands on 32767), every report goes
// through the smoothing, a long press after a second within 20 raw units.
Registry Settings(std::vector<std::pair<const char*, uint32_t>> more = {}) {
    Registry reg;
    sim::registry::Key* defaults = reg.CreateKey(kDefaultKey);
    for (auto [name, value] : {std::pair<const char*, uint32_t>{"Port", 1},
                               {"LongP_RClick", 1},
                               {"LongP_Time", 1000},
                               {"LongP_Area", 20}}) {
        defaults->SetValue(Value::Dword(name, value));
    }
    sim::registry::Key* mode1 = reg.CreateKey(kMode1Key);
    for (auto [name, value] : {std::pair<const char*, uint32_t>{"CalibX0", 0},
                               {"CalibX1", 4095},
                               {"CalibY0", 0},
                               {"CalibY1", 4095},
                               {"OffsetX", 0},
                               {"OffsetY", 0},
                               {"ScrMaxResX", 65535},
                               {"ScrMaxResY", 65535},
                               {"uOffsetX", 0},
                               {"uOffsetY", 0},
                               {"TouchMode", 3}}) {
        mode1->SetValue(Value::Dword(name, value));
    }
    // A case's extra values go under the mode1 key, not the default key, and are set after the
    // base ones.
    for (auto [name, value] : more) {
        mode1->SetValue(Value::Dword(name, value));
    }
    return reg;
}

// Runs the whole replay for its effect on the scene; the trace text is thrown away. The capture
// must parse, or the InputError ends the test.
PointerPicture Draw(const Registry& registry, const std::string& capture) {
    PointerScene scene;
    std::ostringstream trace;
    Replay(registry, ParseCapture(capture, "test.capture"), ReplayParameters{}, trace, {}, &scene);
    return DrawPointerPicture(scene);
}

// A pixel expected at a desktop position, moved by a few pixels of the picture.
struct Expected {
    // The position goes through ToPicture first and dx, dy are added afterwards, so the offsets
    // are picture pixels and do not shrink with the desktop's scale.
    DesktopPoint at;
    int dx = 0;
    int dy = 0;
    Color color;
    const char* what;
};

struct PictureCase {
    const char* name;
    std::vector<std::pair<const char*, uint32_t>> settings;
    std::string capture;
    std::vector<Expected> pixels;
};

// A press at raw X 1024, eight moves 12 ms apart from 1280 to 3072 in steps of 256, and a release
// at 208 ms where the last move ended. Y stays at 2048, so the path is a level line.
std::string Drag() {
    std::string capture = Report(100, 0, 1024, 2048);
    int at = 112;
    for (int x = 1280; x <= 3072; x += 256, at += 12) {
        capture += Report(at, 1, x, 2048);
    }
    return capture + Report(at, 2, 3072, 2048);
}

// The finger rests on one spot from 100 to 1500 ms, longer than the 1000 ms of LongP_Time, and
// never leaves LongP_Area. Reports keep coming every 12 ms until the release.
std::string LongPress() {
    std::string capture = Report(100, 0, 2048, 2048);
    for (int at = 112; at < 1500; at += 12) {
        capture += Report(at, 1, 2048, 2048);
    }
    return capture + Report(1500, 2, 2048, 2048);
}

// Stands at time 0 so that it can be put before any of the touches, since a capture's times may
// not go back.
const char kTwoMonitors[] = "0 desktop monitors 1920x1080+0+0* 1920x1080+1920+0\n";

TEST(PointerPicture, ShowsWhereTheFingerAndThePointerWent) {
    const std::string tap = Report(100, 0, 2048, 2048) + Report(160, 2, 2048, 2048);
    // Positions follow from raw * 1920 / 4095 across and raw * 1080 / 4095 down: raw 1024 is at
    // 480 across, 1536 at 720 and 2048 at 960. In the drag, 1020 lies halfway between the reports
    // at 960 and 1080, where only the path is drawn. DisplayDevice counts from 0. With
    // Win10OldVer, raw 3072 is three quarters of the 3840 pixels of both monitors, 2880, instead
    // of 1440 on the primary.
    const PictureCase cases[] = {
        {"a tap: a press inside the ring of its release",
         {},
         tap,
         {{{960, 540}, 0, 0, colors::Left, "press"},
          {{960, 540}, 9, 0, colors::Left, "release ring"},
          {{960, 540}, 7, 0, colors::Monitor, "between press and ring"}}},
        {"a drag: the path along it, the touch reports on it",
         {},
         Drag(),
         {{{1020, 540}, 0, 0, colors::Path, "path between two reports"},
          {{1260, 540}, 0, 0, colors::Path, "path further on"},
          {{1020, 600}, 0, 0, colors::Monitor, "nothing beside it"},
          {{720, 540}, 0, 0, colors::TouchReport, "report at raw 1536"},
          {{480, 540}, 0, 0, colors::Left, "press where it started"}}},
        {"a long press: a right click around the touch's press",
         {},
         LongPress(),
         {{{960, 540}, 0, 0, colors::Left, "the touch's left press"},
          {{960, 540}, 5, 5, colors::Right, "the right press around it"},
          {{960, 540}, 9, 0, colors::Right, "the right release's frame"}}},
        {"the touch monitor outlined: the second of two",
         {{"DisplayDevice", 1}},
         kTwoMonitors + tap,
         {{{2880, 0}, 0, 0, colors::TouchMonitor, "second monitor's top edge"},
          {{960, 0}, 0, 0, colors::MonitorOutline, "first monitor's top edge"},
          {{960, 540}, 0, 0, colors::Left, "the tap on the primary"}}},
        {"a display index that names no monitor: the first is the touch monitor",
         {{"DisplayDevice", 7}},
         kTwoMonitors + tap,
         {{{960, 0}, 0, 0, colors::TouchMonitor, "first monitor's top edge"},
          {{2880, 0}, 0, 0, colors::MonitorOutline, "second monitor's top edge"}}},
        {"the old Windows 10 mapping: absolute units across the virtual desktop",
         {{"Win10OldVer", 1}},
         kTwoMonitors + Report(100, 0, 3072, 2048) + Report(160, 2, 3072, 2048),
         {{{2880, 540}, 0, 0, colors::Left, "3/4 across both monitors"},
          {{1440, 540}, 0, 0, colors::Monitor, "not 3/4 across the primary"}}},
        {"calibration: the touch reports shown though the mouse got nothing",
         {},
         "0 ioctl IOCTL_CALIB_START\n" + Report(100, 0, 1024, 1024) + Report(160, 2, 1024, 1024),
         {{{480, 270}, 0, 0, colors::TouchReport, "report"},
          {{480, 270}, 9, 0, colors::Monitor, "no release ring"}}},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PointerPicture picture = Draw(Settings(c.settings), c.capture);
        EXPECT_LE(picture.bitmap.width(), kPointerPictureMaxWidth);
        for (const Expected& e : c.pixels) {
            SCOPED_TRACE(e.what);
            const forms::Point p = picture.ToPicture(e.at);
            const Color got = picture.bitmap.pixel(p.x + e.dx, p.y + e.dy);
            // The channels are cast to int so that a failure prints them as numbers.
            EXPECT_EQ(got, e.color) << "at " << p.x + e.dx << "," << p.y + e.dy << " rgb "
                                    << int(got.r) << "," << int(got.g) << "," << int(got.b);
        }
    }
}

TEST(PointerPicture, KeepsTheDesktopInsideAndFarPointsFromShrinkingIt) {
    PointerScene scene;
    scene.desktop.monitors = {sim::MonitorSpec{}};
    // Settings whose mapping reaches far beyond the monitors put touches far off the desktop.
    scene.track.touches = {{-2'000'000'000, 32767}, {2'000'000'000, 2'000'000'000}};
    // The press and the release share one spot on the desktop, with a move far off it between
    // them, so the path has to leave the picture and come back.
    scene.track.records = {
        {32767, 32767, 0x0001}, {2'000'000'000, -2'000'000'000, 0}, {32767, 32767, 0x0002}};
    const PointerPicture picture = DrawPointerPicture(scene);
    EXPECT_LE(picture.bitmap.width(), kPointerPictureMaxWidth);
    const forms::Point topLeft = picture.ToPicture({0, 0});
    const forms::Point bottomRight = picture.ToPicture({1920, 1080});
    EXPECT_GE(topLeft.x, 0);
    EXPECT_GE(topLeft.y, 0);
    EXPECT_LT(bottomRight.x, picture.bitmap.width());
    EXPECT_LT(bottomRight.y, picture.bitmap.height());
    // At most a quarter of the desktop's width is added on either side.
    EXPECT_GE(bottomRight.x - topLeft.x, picture.bitmap.width() * 2 / 3 - 24);
    // The outline must still be on the desktop's top edge. The 480 subtracted here are picture
    // pixels, not desktop ones, counted from the right edge.
    EXPECT_EQ(picture.bitmap.pixel(bottomRight.x - 960 / 2, topLeft.y), colors::TouchMonitor);
}

// Absolute units land where the utility aims them: each monitor's normalised rectangle spans
// its pixels from the first to the last (the primary's 65535 is its last pixel, not one beyond
// it, which the account would call off the monitors).
TEST(PointerPicture, AbsoluteUnitsLandOnThePixelsTheUtilityAimsAt) {
    const sim::MonitorSpec primary{};
    sim::MonitorSpec right{};
    right.left = 1920;
    right.primary = false;
    // The desktop is given as its monitors, the touch monitor's index from 0, and whether units
    // span the whole virtual desktop; px and py are the desktop pixel expected.
    struct Case {
        const char* what;
        PointerDesktop desktop;
        int32_t x;
        int32_t y;
        double px;
        double py;
    };
    // A monitor's last pixel is its width less one, so 65535 lands on 1919 and not 1920. Monitor 2
    // spans 65535 to 131070, which makes 65535 belong to both monitors, and the index settles
    // which one gets it. Past all monitors the full width counts instead: 131070 is twice 65535
    // and lands on 2 * 1920 = 3840.
    const Case cases[] = {
        {"the first pixel", PointerDesktop{{primary}, 0, false}, 0, 0, 0, 0},
        {"the last pixel", PointerDesktop{{primary}, 0, false}, 65535, 65535, 1919, 1079},
        // The edge the two monitors share: the touch monitor's.
        {"the shared edge, touch monitor 1", PointerDesktop{{primary, right}, 0, false}, 65535, 0,
         1919, 0},
        {"the shared edge, touch monitor 2", PointerDesktop{{primary, right}, 1, false}, 65535, 0,
         1920, 0},
        {"monitor 2's last pixel", PointerDesktop{{primary, right}, 1, false}, 131070, 65535, 3839,
         1079},
        // The virtual desktop: monitor 2 spans 32768..65535.
        {"monitor 2 of the virtual desktop", PointerDesktop{{primary, right}, 1, true}, 32768,
         65535, 1920, 1079},
        {"the virtual desktop's last pixel", PointerDesktop{{primary, right}, 1, true}, 65535, 0,
         3839, 0},
        // Off every monitor, at the primary monitor's scale.
        {"beyond the desktop", PointerDesktop{{primary}, 0, false}, 131070, -65535, 3840, -1080},
    };
    for (const Case& c : cases) {
        const DesktopPoint at = AbsoluteToDesktop(c.desktop, c.x, c.y);
        // The tolerance covers floating-point rounding only; being off by even a fraction of a
        // pixel fails.
        EXPECT_NEAR(at.x, c.px, 1e-9) << c.what;
        EXPECT_NEAR(at.y, c.py, 1e-9) << c.what;
    }
}

TEST(TouchReportScanner, FindsWholeReportsOnly) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::vector<int>> reports;  // kind, raw X, raw Y
    };
    // Coordinates are four hex digits read as a signed 16-bit number: "0A1F" is 2591 and "FFFF" is
    // -1. A report counts only if its tenth byte is 0x0D, so the one ending in 0x0A is dropped and
    // the next is found from its own kind byte. In "0G1F" the G counts as 0, which leaves 0x001F,
    // or 31.
    const Case cases[] = {
        {"a press", {0xC0, '0', 'A', '1', 'F', '0', '0', '1', '0', 0x0D}, {{0xC0, 2591, 16}}},
        {"noise before it skipped",
         {0x11, 0x42, 0x55, 0xC2, '0', '0', '0', '1', 'F', 'F', 'F', 'F', 0x0D},
         {{0xC2, 1, -1}}},
        {"a bad end drops the whole report",
         {0xC1, '0', '0', '0', '1', '0', '0', '0', '1', 0x0A,  //
          0xC1, '0', '0', '0', '2', '0', '0', '0', '2', 0x0D},
         {{0xC1, 2, 2}}},
        {"a character that is no digit counts as 0",
         {0xC1, '0', 'G', '1', 'F', 'z', 'z', 'z', '1', 0x0D},
         {{0xC1, 31, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Byte by byte, as a paced line delivers them.
        TouchReportScanner scanner;
        std::vector<std::vector<int>> found;
        for (uint8_t byte : c.bytes) {
            // Feed gives a report only on the byte that completes it. Collecting them all makes a
            // surplus report fail the comparison as surely as a missing one.
            if (const auto report = scanner.Feed(byte)) {
                found.push_back({report->kind, report->rawX, report->rawY});
            }
        }
        EXPECT_EQ(found, c.reports);
    }
}

}  // namespace
}  // namespace orv::tools
