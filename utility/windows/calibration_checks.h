// The checks a touch of the calibration screen passes before it counts: a frame laid straight
// over the monitor reports the four targets at the corners of a rectangle in its own units, so a
// touch that cannot lie on that rectangle (beside where the touches before it place its target,
// on the spot of the touch before, or a finger that slid) is refused while the user is still at
// the screen, and its target is asked for again.
#pragma once

#include <array>
#include <cstdint>

#include "utility/windows/calib_point.h"

namespace orv::utility::windows {

// Two touches of one screen edge may disagree across it by this share of the distance between
// their targets. Two touches that each land within 15 pixels of their targets (the misclick bound
// of xinput_calibrator) disagree by up to 30 pixels: 1/24 of the 720 pixels between the top and
// the bottom targets of a 1080-pixel monitor, the shortest distance the targets of a common
// monitor have. A frame mounted up to 2 degrees crooked (tan 2 degrees = 1/29) stays inside too.
inline constexpr double kFarShare = 1.0 / 24.0;
// A touch within this many pixels of the touch before, on both axes, touched that spot again (a
// second tap on the last target, a bounce). xinput_calibrator takes 7 pixels for a double click;
// a finger that comes back to a target it has just left lands within about a fingertip's half,
// 5 mm or 19 pixels at 96 dots per inch, of where it was.
inline constexpr double kSameSpotPixels = 19.0;
// A press and a release farther apart than this, on either axis, are a slide: the measured
// point is their average, so the slide would shift it by half as much, which is what a careful
// touch's own aim (about 10 pixels) allows.
inline constexpr double kSlidePixels = 20.0;
// Before the second touch nothing shows the frame's scale: the same-spot bound is then taken at
// the finest frame served, 4 controller units per pixel (a 4096-unit controller over a 1024-pixel
// monitor), the widest in units. A genuine second target still lies far beyond it: hundreds of
// pixels away, so hundreds of units even on a frame of one unit per pixel.
inline constexpr double kFinestUnitsPerPixel = 4.0;

enum class Refusal { None, Far, SameSpot, Slide };

// The reason as the trace names it: "far", "same-spot", "slide" (empty for none).
const char* RefusalName(Refusal refusal);

// One touch of a target in controller units: where the finger came down, where it left, and the
// measured point (their average).
struct TargetTouch {
    CalibPoint press;
    CalibPoint release;
    CalibPoint point;
};

using TargetTouches = std::array<TargetTouch, 4>;

// A refusal and the target asked for again: the touch's own, or the first target when the slide
// of the first touch shows only once the second touch gives the frame's scale.
struct TouchVerdict {
    Refusal refusal = Refusal::None;
    int16_t target = 0;
    bool operator==(const TouchVerdict&) const = default;
};

class TouchChecks {
public:
    // The targets in pixels (left-top, right-top, right-bottom, left-bottom) and the rotation:
    // 1 and 3 swap the controller's axes before anything is compared.
    TouchChecks(const FourPoints& targets, int32_t rotation);

    // Touch `index` (0..3) given the touches before it, all as the frame reported them.
    TouchVerdict Judge(const TargetTouches& touches, int16_t index) const;

private:
    // Controller units per pixel on each axis, from the first `known` touches; 0 while unknown.
    struct Scale {
        double x = 0;
        double y = 0;
    };
    Scale ScaleOf(const TargetTouches& touches, int known) const;
    bool Slid(const TargetTouch& touch, const Scale& scale) const;
    bool Far(const TargetTouches& touches, int16_t index, const Scale& scale) const;

    double targetsX_;  // pixels between the left and the right targets
    double targetsY_;  // between the top and the bottom targets
    bool swapAxes_;
};

}  // namespace orv::utility::windows
