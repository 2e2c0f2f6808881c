// A point of the calibration: a target's centre in pixels of the touch monitor, or a measured
// touch in controller units; four of them, one for each corner target.
#pragma once

#include <array>
#include <cstdint>

namespace orv::utility::windows {

struct CalibPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const CalibPoint&) const = default;
};

// Left-top, right-top, right-bottom, left-bottom.
using FourPoints = std::array<CalibPoint, 4>;

}  // namespace orv::utility::windows
