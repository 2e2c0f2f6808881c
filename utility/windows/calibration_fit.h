// How well four calibration values fit the touches they came from: each touch mapped with them
// as the driver maps a touch and placed in pixels as the utility places normalised units, and
// its distance from its target.
#pragma once

#include "utility/windows/calc_calibration.h"

namespace orv::utility::windows {

// Values that map a touch farther than this from its target fail as a calculation failure
// does. A pointer so far off leaves the fingertip (about 10 mm, 38 pixels across at 96 dots per
// inch), so the user sees it miss. One touch that just passes the checks on a 1920 x 1080
// monitor (60 pixels, 1/24 of the distance between the top targets, across the top edge from
// the other) still fits within it (31 pixels); several such touches together do not.
inline constexpr double kFitLimitPixels = 32.0;

// The largest distance, in pixels, from a target at which the values map its touch. The
// touches are those of `input` as the calculation saw them (swapped for rotation 1 and 3).
double CalibrationFit(const CalibrationInput& input, const CalibrationValues& values);

}  // namespace orv::utility::windows
