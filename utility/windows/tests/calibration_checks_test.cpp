// The checks of a calibration touch, on touch sets worked out by hand for a 1920 x 1080 monitor
// (targets at (240, 180), (1680, 180), (1680, 900), (240, 900)) and a frame that reports
// X = 500 + 2 x and Y = 300 + 3 y for the pixel (x, y): exact touches at (980, 840),
// (3860, 840), (3860, 3000), (980, 3000).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "utility/windows/calc_calibration.h"
#include "utility/windows/calibration_checks.h"
#include "utility/windows/tests/touch_reports.h"

namespace orv::utility::windows::testing {
namespace {

const FourPoints kTargets = InitTargetPos(1920, 1080);

TargetTouch At(int32_t x, int32_t y) {
    return TargetTouch{CalibPoint{x, y}, CalibPoint{x, y}, CalibPoint{x, y}};
}

TargetTouch Slide(CalibPoint press, CalibPoint release) {
    return TargetTouch{press, release,
                       CalibPoint{(press.x + release.x) / 2, (press.y + release.y) / 2}};
}

const TargetTouches kExact{At(980, 840), At(3860, 840), At(3860, 3000), At(980, 3000)};

TargetTouches With(size_t index, TargetTouch touch) {
    TargetTouches touches = kExact;
    touches[index] = touch;
    return touches;
}

// The frame turned by `degrees` about the monitor's centre, 2.5 units per pixel on both axes.
TargetTouches Crooked(double degrees) {
    const double a = degrees * 3.14159265358979 / 180.0;
    TargetTouches touches;
    for (size_t i = 0; i < 4; ++i) {
        const double x = kTargets[i].x - 960.0;
        const double y = kTargets[i].y - 540.0;
        touches[i] =
            At(static_cast<int32_t>(std::lround(2048 + 2.5 * (x * std::cos(a) - y * std::sin(a)))),
               static_cast<int32_t>(std::lround(2048 + 2.5 * (x * std::sin(a) + y * std::cos(a)))));
    }
    return touches;
}

TEST(CalibrationChecks, EachRuleRefusesTheTouchItNamesAndLetsItsNeighbourPass) {
    struct Case {
        const char* what;
        TargetTouches touches;
        int16_t index;
        TouchVerdict verdict;
    };
    const TouchVerdict pass1{Refusal::None, 1};
    const TouchVerdict pass2{Refusal::None, 2};
    const TouchVerdict pass3{Refusal::None, 3};
    const Case cases[] = {
        // Across the top edge the bound is 1/24 of 1440 pixels, 60, at the X scale of 2 units
        // per pixel (the Y scale is not known yet): 120 units.
        {"top edge 130 units apart", With(1, At(3860, 970)), 1, {Refusal::Far, 1}},
        {"top edge 110 units apart", With(1, At(3860, 950)), 1, pass1},
        // Across the right edge 1/24 of 720 pixels, 30, at 2 units per pixel: 60 units.
        {"right edge 70 units apart", With(2, At(3930, 3000)), 2, {Refusal::Far, 2}},
        {"right edge 50 units apart", With(2, At(3910, 3000)), 2, pass2},
        // The fourth corner of the first three: 60 units across the left edge, 60 pixels of 3
        // units (180) across the bottom one.
        {"left edge 70 units off", With(3, At(1050, 3000)), 3, {Refusal::Far, 3}},
        {"bottom edge 190 units off", With(3, At(980, 3190)), 3, {Refusal::Far, 3}},
        {"bottom edge 170 units off", With(3, At(980, 3170)), 3, pass3},
        // The same spot: before the second touch 19 pixels of the finest frame (76 units);
        // then 19 pixels at the scales known (38 units across, and 38, then 57, down).
        {"second touch on the first", With(1, At(1040, 800)), 1, {Refusal::SameSpot, 1}},
        {"third touch on the second", With(2, At(3890, 876)), 2, {Refusal::SameSpot, 2}},
        {"fourth touch on the third", With(3, At(3890, 3050)), 3, {Refusal::SameSpot, 3}},
        // A slide: press and release more than 20 pixels apart.
        {"third touch slid 100 units (33 pixels) down",
         With(2, Slide(CalibPoint{3860, 2950}, CalibPoint{3860, 3050})),
         2,
         {Refusal::Slide, 2}},
        {"third touch moved 50 units (17 pixels)",
         With(2, Slide(CalibPoint{3860, 2975}, CalibPoint{3860, 3025})), 2, pass2},
        {"second touch slid 120 units (60 pixels) across",
         With(1, Slide(CalibPoint{3800, 840}, CalibPoint{3920, 840})),
         1,
         {Refusal::Slide, 1}},
        // The first touch's slide shows once the second gives the scale: the first target again.
        {"first touch slid 80 units (40 pixels)",
         With(0, Slide(CalibPoint{940, 840}, CalibPoint{1020, 840})),
         1,
         {Refusal::Slide, 0}},
        // The first touch is judged by nothing.
        {"a lone first touch", With(0, At(-5000, 9000)), 0, TouchVerdict{Refusal::None, 0}},
    };
    const TouchChecks checks(kTargets, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(checks.Judge(c.touches, c.index), c.verdict) << c.what;
    }
}

TEST(CalibrationChecks, StraightFramesPassWhicheverWayTheirAxesRunOrTurn) {
    const TouchChecks straight(kTargets, 0);
    // X = 4500 - 2 x: the axis runs the other way.
    const TargetTouches mirrored{At(4020, 840), At(1140, 840), At(1140, 3000), At(4020, 3000)};
    // Y = 3600 - 3 y as well.
    const TargetTouches upsideDown{At(980, 3060), At(3860, 3060), At(3860, 900), At(980, 900)};
    const TargetTouches crooked = Crooked(1.5);
    for (int16_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(straight.Judge(kExact, i).refusal, Refusal::None) << i;
        EXPECT_EQ(straight.Judge(mirrored, i).refusal, Refusal::None) << i;
        EXPECT_EQ(straight.Judge(upsideDown, i).refusal, Refusal::None) << i;
        EXPECT_EQ(straight.Judge(crooked, i).refusal, Refusal::None) << i;
    }
    // 3 degrees is 1/19 across every edge.
    EXPECT_EQ(straight.Judge(Crooked(3), 1).refusal, Refusal::Far);

    // A frame whose controller axes lie turned by 90 degrees reports (Y, X): judged as it comes,
    // the top edge's touches differ across it; rotation 1 and 3 swap them back first.
    TargetTouches turned = kExact;
    for (TargetTouch& t : turned) {
        t = At(t.point.y, t.point.x);
    }
    EXPECT_EQ(straight.Judge(turned, 1).refusal, Refusal::Far);
    for (int32_t rotation : {1, 3}) {
        const TouchChecks quarter(kTargets, rotation);
        for (int16_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(quarter.Judge(turned, i).refusal, Refusal::None) << rotation << " " << i;
        }
    }
}

TEST(CalibrationChecks, TheWalkAsksForARefusedTargetAgainAndStartsOverAfterTwoInARow) {
    TouchWalk walk;
    walk.checks.emplace(kTargets, 0);
    std::vector<std::string> refusals;
    int next = 0;
    TouchWalk::Effects effects;
    effects.nextTarget = [&next] { ++next; };
    effects.refused = [&refusals](const TouchVerdict& v, bool startAgain) {
        refusals.push_back(std::string(RefusalName(v.refusal)) + " " + std::to_string(v.target) +
                           (startAgain ? " again from 0" : ""));
    };
    const auto tap = [&walk, &effects](CalibPoint p) {
        const auto x = static_cast<uint16_t>(p.x);
        const auto y = static_cast<uint16_t>(p.y);
        return walk.Update(Joined({Report(kTouchPress, x, y), Report(kTouchRelease, x, y)}),
                           effects);
    };
    tap(kExact[0].point);
    tap(CalibPoint{3860, 1040});  // the top edge 200 units apart
    EXPECT_EQ(refusals, std::vector<std::string>{"far 1"});
    EXPECT_EQ(walk.TargetIndex, 1);
    EXPECT_EQ(walk.CalibPhase, TouchWalk::kWaitPress);
    tap(kExact[1].point);
    EXPECT_EQ(walk.TargetIndex, 2) << "the touch asked for again counts";
    // The third target refused twice in a row: the first two touches are in doubt.
    tap(CalibPoint{3700, 3000});
    tap(CalibPoint{3705, 3002});
    EXPECT_EQ(refusals, (std::vector<std::string>{"far 1", "far 2", "far 2 again from 0"}));
    EXPECT_EQ(walk.TargetIndex, 0);
    for (const TargetTouch& t : kExact) {
        tap(t.point);
    }
    EXPECT_EQ(walk.CalibPhase, TouchWalk::kDone);
    EXPECT_EQ(walk.TouchPos[2], (CalibPoint{3860, 3000}));
    EXPECT_EQ(refusals.size(), 3u);
}

}  // namespace
}  // namespace orv::utility::windows::testing
