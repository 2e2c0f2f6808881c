// Where a tap lands after a calibration by four exact touches: frames whose controller units
// are linear in the pixel (any offset, 1 to 4 units per pixel, either direction on each axis,
// each rotation) calibrated by the calculation, then every pixel of the monitor's edges and a
// grid inside it mapped by the driver core and placed back in pixels as the utility places
// normalised units. Each must land within a pixel of where it was tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "driver/core/coordinate_mapping.h"
#include "utility/link/unit_conversions.h"
#include "utility/windows/calc_calibration.h"

namespace orv::utility::windows::testing {
namespace {

struct Frame {
    const char* what;
    int32_t width;
    int32_t height;
    // Controller units of the pixel (x, y) along the screen's axes: origin + units * pixel.
    int32_t originX;
    int32_t unitsX;
    int32_t originY;
    int32_t unitsY;
    int32_t rotation;

    // What the controller reports: rotation 1 and 3 have its axes turned against the screen's.
    CalibPoint Report(int32_t x, int32_t y) const {
        const int32_t alongX = originX + unitsX * x;
        const int32_t alongY = originY + unitsY * y;
        return rotation == 1 || rotation == 3 ? CalibPoint{alongY, alongX}
                                              : CalibPoint{alongX, alongY};
    }
};

struct Landing {
    int32_t largestError = 0;
    std::string where;
};

// The largest distance on either axis between a tapped pixel and the one it lands on.
Landing Taps(const Frame& f, const CalibrationValues& v) {
    driver::MappingSettings s{};
    s.CalibX0 = v.x0;
    s.CalibX1 = v.x1;
    s.CalibY0 = v.y0;
    s.CalibY1 = v.y1;
    s.ScrMaxResX = 65535;
    s.ScrMaxResY = 65535;
    s.Rotation = f.rotation;
    s.TouchMode = 3;
    MonitorEntry monitor;
    monitor.width = f.width;
    monitor.height = f.height;
    Landing landing;
    const auto tap = [&](int32_t x, int32_t y) {
        const CalibPoint raw = f.Report(x, y);
        const driver::MappedPoint p =
            driver::ComputeMapping(s, static_cast<int16_t>(raw.x), static_cast<int16_t>(raw.y));
        const int32_t error =
            std::max(std::abs(Norm2PxX(monitor, p.X) - x), std::abs(Norm2PxY(monitor, p.Y) - y));
        if (error > landing.largestError) {
            landing.largestError = error;
            landing.where = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    };
    for (int32_t x = 0; x < f.width; ++x) {
        tap(x, 0);
        tap(x, f.height - 1);
    }
    for (int32_t y = 0; y < f.height; ++y) {
        tap(0, y);
        tap(f.width - 1, y);
    }
    for (int32_t y = 1; y < f.height; y += 7) {
        for (int32_t x = 1; x < f.width; x += 7) {
            tap(x, y);
        }
    }
    return landing;
}

TEST(CalibrationAccuracy, EveryTapLandsWithinAPixelAfterFourExactTouches) {
    const Frame frames[] = {
        {"1920 x 1080, 1 unit per pixel", 1920, 1080, 100, 1, 50, 1, 0},
        {"1920 x 1080, X mirrored at 4 units", 1920, 1080, 8000, -4, 200, 3, 0},
        {"1920 x 1080, both mirrored, a half turn", 1920, 1080, 7700, -4, 4400, -4, 2},
        {"1280 x 1024, Y mirrored, a quarter turn", 1280, 1024, 300, 2, 5000, -2, 1},
        {"1366 x 768, three quarters turned", 1366, 768, 12, 3, 40, 4, 3},
        {"1024 x 768, 1 unit per pixel from 0", 1024, 768, 0, 1, 0, 1, 0},
    };
    for (const Frame& f : frames) {
        CalibrationInput input;
        input.targets = InitTargetPos(f.width, f.height);
        for (size_t i = 0; i < 4; ++i) {
            input.touches[i] = f.Report(input.targets[i].x, input.targets[i].y);
        }
        input.width = f.width;
        input.height = f.height;
        input.rotation = f.rotation;
        const CalibrationOutcome outcome = CalcCalibration(input, {});
        ASSERT_TRUE(outcome.values) << f.what;
        const Landing landing = Taps(f, *outcome.values);
        EXPECT_LE(landing.largestError, 1)
            << f.what << ": " << landing.largestError << " pixels off at " << landing.where;
        ASSERT_TRUE(outcome.fit);
        EXPECT_LT(*outcome.fit, 1.5) << f.what;
    }
}

}  // namespace
}  // namespace orv::utility::windows::testing
