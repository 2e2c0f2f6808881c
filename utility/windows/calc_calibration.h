// The arithmetic of the four-point calibration: where the targets lie on the touch monitor, how
// the raw touch reports of calibration mode are walked into four measured points, and how the
// four calibration values follow from targets and points.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utility/windows/calib_point.h"
#include "utility/windows/calibration_checks.h"

namespace orv::utility::windows {

// The target centres on a W x H monitor: dx = R(W / 8), dy = R(H / 6) in from each edge.
FourPoints InitTargetPos(int32_t width, int32_t height);

// X and Y of one touch report frame, decoded as the driver decodes them (DecodeHexWord). A frame
// shorter than 9 bytes gives (0, 0); a damaged one (a character that is no hexadecimal digit)
// gives nothing.
std::optional<CalibPoint> DecodeTouch(const uint8_t* frame, size_t size);

struct CalibrationValues {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;
    bool operator==(const CalibrationValues&) const = default;
};

struct CalibrationInput {
    FourPoints targets;  // pixels of the touch monitor
    FourPoints touches;  // controller units; swapped in place for rotation 1 and 3
    int32_t width = 0;   // the touch monitor's
    int32_t height = 0;
    int32_t rangeX = 65535;  // ScreenResX_Regul, ScreenResY_Regul
    int32_t rangeY = 65535;
    int32_t rotation = 0;
};

struct CalibrationOutcome {
    // Nothing when the calibration failed: a span or a ratio is zero, a value does not fit in 32
    // bits, or the values fit the touches worse than kFitLimitPixels (the reason in the trace).
    std::optional<CalibrationValues> values;
    // How far, in pixels, the computed values map the farthest touch from its target; nothing
    // when no values could be computed.
    std::optional<double> fit;
};

// The four values from the targets and the touches, in real arithmetic: only the four values
// stored are rounded. Every intermediate value goes to the trace as it is computed.
CalibrationOutcome CalcCalibration(CalibrationInput& input,
                                   const std::function<void(const std::string&)>& trace);

// The walk through the raw touch reports of calibration mode (UpdateTouchData): a press, then
// the release that follows it, for each of the four targets in turn.
class TouchWalk {
public:
    enum Phase : int16_t { kWaitPress = 0, kPressed = 1, kDone = 2 };

    // What a frame did to the screen: the pressed target flickers, the next one is drawn steady,
    // a refused touch has its target (or, starting again, the first) asked for anew.
    struct Effects {
        std::function<void()> pressed;
        std::function<void()> nextTarget;
        std::function<void(const TouchVerdict& verdict, bool startAgain)> refused;
    };

    // Walks one received buffer in 10-byte frames. True when the fourth release came in it.
    bool Update(const std::vector<uint8_t>& buffer, const Effects& effects);

    int16_t TargetIndex = 0;
    int16_t CalibPhase = kWaitPress;
    CalibPoint pressPoint;
    CalibPoint releasePoint;
    FourPoints TouchPos{};
    // What every touch must pass to count; none: each counts as it comes.
    std::optional<TouchChecks> checks;
    TargetTouches touches{};
    // The target refused last while no touch has counted since (-1: none). A second refusal in
    // a row there starts again at the first target: then the touches before it are likelier
    // the ones that disagree than the finger that keeps meeting the same target.
    int16_t refusedTarget = -1;
};

}  // namespace orv::utility::windows
