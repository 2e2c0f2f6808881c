#include "utility/windows/calibration_checks.h"

#include <cmath>
#include <cstdlib>

namespace orv::utility::windows {

namespace {

CalibPoint Swapped(CalibPoint p) {
    return CalibPoint{p.y, p.x};
}

TargetTouches ScreenAxes(TargetTouches touches, bool swap) {
    if (swap) {
        for (TargetTouch& t : touches) {
            t = TargetTouch{Swapped(t.press), Swapped(t.release), Swapped(t.point)};
        }
    }
    return touches;
}

double Apart(int64_t a, int64_t b) {
    return static_cast<double>(std::llabs(a - b));
}

// Whether `units` across an edge, at `scale` units per pixel, exceed the share of the edge's
// `targets` pixels. A scale of 0 (the touches before have not left their spot along that axis)
// leaves no disagreement to allow.
bool Across(double units, double scale, double targets) {
    if (scale <= 0) {
        return units > 0;
    }
    return units / scale > kFarShare * targets;
}

}  // namespace

const char* RefusalName(Refusal refusal) {
    switch (refusal) {
        case Refusal::Far:
            return "far";
        case Refusal::SameSpot:
            return "same-spot";
        case Refusal::Slide:
            return "slide";
        case Refusal::None:
            break;
    }
    return "";
}

TouchChecks::TouchChecks(const FourPoints& targets, int32_t rotation)
    : targetsX_(std::abs(static_cast<double>(targets[1].x) - targets[0].x)),
      targetsY_(std::abs(static_cast<double>(targets[3].y) - targets[0].y)),
      swapAxes_(rotation == 1 || rotation == 3) {}

// The top edge's two touches give the X scale, the right edge's the Y scale; an axis not yet
// known borrows the other's (a frame's units are about as fine on both axes).
TouchChecks::Scale TouchChecks::ScaleOf(const TargetTouches& t, int known) const {
    Scale scale;
    if (known >= 2 && targetsX_ > 0) {
        scale.x = Apart(t[1].point.x, t[0].point.x) / targetsX_;
    }
    if (known >= 3 && targetsY_ > 0) {
        scale.y = Apart(t[2].point.y, t[1].point.y) / targetsY_;
    }
    if (scale.y == 0) {
        scale.y = scale.x;
    }
    return scale;
}

bool TouchChecks::Slid(const TargetTouch& touch, const Scale& scale) const {
    const auto beyond = [](double units, double perPixel) {
        return perPixel > 0 && units / perPixel > kSlidePixels;
    };
    return beyond(Apart(touch.release.x, touch.press.x), scale.x) ||
           beyond(Apart(touch.release.y, touch.press.y), scale.y);
}

// Where the touches before place the target of touch `index`: on the top edge the first
// touch's height, on the right edge the second touch's column, and the fourth corner of the
// parallelogram of the first three (which holds for a frame that is crooked as well).
bool TouchChecks::Far(const TargetTouches& t, int16_t index, const Scale& scale) const {
    switch (index) {
        case 1:
            return Across(Apart(t[1].point.y, t[0].point.y), scale.y, targetsX_);
        case 2:
            return Across(Apart(t[2].point.x, t[1].point.x), scale.x, targetsY_);
        case 3: {
            const int64_t x = int64_t{t[0].point.x} + t[2].point.x - t[1].point.x;
            const int64_t y = int64_t{t[0].point.y} + t[2].point.y - t[1].point.y;
            return Across(Apart(t[3].point.x, x), scale.x, targetsY_) ||
                   Across(Apart(t[3].point.y, y), scale.y, targetsX_);
        }
        default:
            return false;
    }
}

TouchVerdict TouchChecks::Judge(const TargetTouches& frameTouches, int16_t index) const {
    if (index < 1 || index > 3) {
        // Nothing comes before the first touch to judge it by.
        return TouchVerdict{Refusal::None, index};
    }
    const TargetTouches t = ScreenAxes(frameTouches, swapAxes_);
    const TargetTouch& now = t[static_cast<size_t>(index)];
    const TargetTouch& before = t[static_cast<size_t>(index - 1)];

    Scale known = ScaleOf(t, index);
    if (known.x <= 0) {
        known = Scale{kFinestUnitsPerPixel, kFinestUnitsPerPixel};
    }
    if (Apart(now.point.x, before.point.x) <= kSameSpotPixels * known.x &&
        Apart(now.point.y, before.point.y) <= kSameSpotPixels * known.y) {
        return TouchVerdict{Refusal::SameSpot, index};
    }
    // With this touch the scale of its own axis is known too.
    const Scale scale = ScaleOf(t, index + 1);
    if (Slid(now, scale)) {
        return TouchVerdict{Refusal::Slide, index};
    }
    if (Far(t, index, scale)) {
        return TouchVerdict{Refusal::Far, index};
    }
    if (index == 1 && Slid(t[0], scale)) {
        return TouchVerdict{Refusal::Slide, 0};
    }
    return TouchVerdict{Refusal::None, index};
}

}  // namespace orv::utility::windows
