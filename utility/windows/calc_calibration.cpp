/*
 * Takes a four-point calibration from target positions to the four stored values. The targets are
 * placed first. TouchWalk then turns report frames into one averaged point for each target,
 * keeping its phase and target index between buffers, and CalcCalibration fits a scale and an
 * offset for each axis to those pairs. All steps rely on the same corner order, clockwise from
 * left-top, because the spans are taken between fixed indexes. A failure leaves the values empty
 * and puts its reason in the trace.
 */
#include "utility/windows/calc_calibration.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "orv/controller_protocol.h"
#include "orv/hex_digits.h"
#include "utility/link/value_routines.h"
#include "utility/windows/calibration_fit.h"

namespace orv::utility::windows {

namespace {

// A value that a 32-bit integer cannot hold is the computation's overflow.
struct Overflow {};

// Throws for NaN and infinity too, so a ratio that blows up ends in the Overflow handler of
// CalcCalibration and not in a meaningless integer.
int32_t R(double value) {
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max() + 0.5 ||
        value < std::numeric_limits<int32_t>::min() - 0.5) {
        throw Overflow{};
    }
    return RoundHalfEven(value);
}

std::string Point(const CalibPoint& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A real intermediate value as the trace writes it.
std::string Real(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The axis is a pointer to member, so one loop serves x and y; summing in double keeps four large
// coordinates from overflowing.
double Mean(const FourPoints& points, int32_t CalibPoint::*axis) {
    double sum = 0;
    for (const CalibPoint& p : points) {
        sum += p.*axis;
    }
    return sum / 4.0;
}

}  // namespace

// The far targets are computed as size minus inset, which keeps the layout symmetrical despite
// rounding: 1366 x 768 gives insets 171 and 128, so the corners are (171,128), (1195,128),
// (1195,640) and (171,640).
FourPoints InitTargetPos(int32_t width, int32_t height) {
    const int32_t dx = RoundHalfEven(width / 8.0);
    const int32_t dy = RoundHalfEven(height / 6.0);
    return FourPoints{CalibPoint{dx, dy}, CalibPoint{width - dx, dy},
                      CalibPoint{width - dx, height - dy}, CalibPoint{dx, height - dy}};
}

std::optional<CalibPoint> DecodeTouch(const uint8_t* frame, size_t size) {
    if (size < kTouchReportEnd) {
        return CalibPoint{};
    }
    bool damaged = false;
    // Both words share one flag, so damage in either discards the whole point. The coordinates are
    // held as signed 16-bit numbers.
    const int16_t x = DecodeHexWord(frame + kTouchReportXDigits, &damaged);
    const int16_t y = DecodeHexWord(frame + kTouchReportYDigits, &damaged);
    if (damaged) {
        return std::nullopt;
    }
    return CalibPoint{x, y};
}

CalibrationOutcome CalcCalibration(CalibrationInput& in,
                                   const std::function<void(const std::string&)>& trace) {
    const auto log = [&trace](const std::string& text) {
        if (trace) {
            trace(text);
        }
    };
    CalibrationOutcome outcome;
    try {
        if (in.width <= 1 || in.height <= 1) {
            // Px2NormX divides by W - 1.
            log("Division by zero");
            return outcome;
        }
        // The targets in normalised units, as Px2NormX and Px2NormY give them before rounding.
        std::array<double, 4> ax{};
        std::array<double, 4> ay{};
        for (size_t i = 0; i < 4; ++i) {
            ax[i] = 65535.0 / (in.width - 1) * in.targets[i].x;
            ay[i] = 65535.0 / (in.height - 1) * in.targets[i].y;
            log("Target" + std::to_string(i) + " " + Point(in.targets[i]) + " -> (" + Real(ax[i]) +
                "," + Real(ay[i]) + ")");
        }
        // The swap changes the caller's input, and CalibrationFit below sees the swapped touches.
        // A second call with the same input would swap them back.
        if (in.rotation == 1 || in.rotation == 3) {
            for (CalibPoint& p : in.touches) {
                std::swap(p.x, p.y);
            }
        }
        const FourPoints& p = in.touches;
        for (size_t i = 0; i < 4; ++i) {
            log("Touch" + std::to_string(i) + " " + Point(p[i]));
        }
        // The span is the mean of the two right touches minus the mean of the two left ones: 3000
        // and 3100 against 1000 and 1100 give 2000. The 64-bit sum cannot overflow. A mirrored
        // axis gives a negative span, which is allowed; only zero is refused.
        const double xt = static_cast<double>(int64_t{p[1].x} + p[2].x - p[0].x - p[3].x) / 2.0;
        const double yt = static_cast<double>(int64_t{p[2].y} + p[3].y - p[1].y - p[0].y) / 2.0;
        if (xt == 0) {
            log("Xt is zero..");
            return outcome;
        }
        if (yt == 0) {
            log("Yt is zero..");
            return outcome;
        }
        // Normalised units for each touch unit. The target span comes from one edge only, which
        // suffices because the targets form an upright rectangle.
        const double xPerTDot = (ax[1] - ax[0]) / xt;
        const double yPerTDot = (ay[2] - ay[1]) / yt;
        log("XPerTDot " + Real(xPerTDot) + ", YPerTDot " + Real(yPerTDot));
        if (xPerTDot == 0) {
            log("XPerTDot is zero");
            return outcome;
        }
        if (yPerTDot == 0) {
            log("YPerTDot is zero");
            return outcome;
        }
        // The touch units that cover the full range. Example: targets at 8000 and 56000 with
        // touches 3000 apart give a ratio of 16 and a width of 65535 / 16 = 4095.9. With the
        // touches centred on 2048, the first edge is 2048 - 32000 / 16 = 48 and the second rounds
        // to 4144.
        const double wx = in.rangeX / xPerTDot;
        const double wy = in.rangeY / yPerTDot;
        log("Wx " + Real(wx) + ", Wy " + Real(wy));
        // The window's first edge where the line through all four touches meets normalised 0:
        // a touch off its target then shifts the edge by a quarter of its error instead of
        // laying all of it on the other three targets.
        const double x0 =
            Mean(p, &CalibPoint::x) - (ax[0] + ax[1] + ax[2] + ax[3]) / 4.0 / xPerTDot;
        const double y0 =
            Mean(p, &CalibPoint::y) - (ay[0] + ay[1] + ay[2] + ay[3]) / 4.0 / yPerTDot;
        CalibrationValues v;
        v.x0 = R(x0);
        v.y0 = R(y0);
        // The second edge starts from the unrounded first one, so two rounding errors do not add
        // up.
        v.x1 = R(x0 + wx);
        v.y1 = R(y0 + wy);
        log("CalibX0 " + std::to_string(v.x0) + ", CalibY0 " + std::to_string(v.y0) + ", CalibX1 " +
            std::to_string(v.x1) + ", CalibY1 " + std::to_string(v.y1));
        outcome.fit = CalibrationFit(in, v);
        // The fit is stored before this test, so a rejected calibration still reports its
        // distance. The negated comparison also rejects NaN.
        if (!(*outcome.fit <= kFitLimitPixels)) {
            log("Fit " + Real(*outcome.fit) + " is beyond " + Real(kFitLimitPixels));
            return outcome;
        }
        outcome.values = v;
        return outcome;
    } catch (const Overflow&) {
        log("Overflow");
        return outcome;
    }
}

// Frames are counted from the start of the buffer, and an incomplete one at the end is not kept
// for the next call. Phase, index and points do persist, so a press and its release may arrive in
// different buffers.
bool TouchWalk::Update(const std::vector<uint8_t>& buffer, const Effects& effects) {
    for (size_t at = 0; at + kTouchReportLength <= buffer.size(); at += kTouchReportLength) {
        const uint8_t* frame = buffer.data() + at;
        if (CalibPhase == kWaitPress) {
            if (frame[0] != kTouchPress) {
                return false;
            }
            const auto point = DecodeTouch(frame, kTouchReportLength);
            if (!point) {
                return false;
            }
            pressPoint = *point;
            CalibPhase = kPressed;
            if (effects.pressed) {
                effects.pressed();
            }
        } else if (CalibPhase == kPressed) {
            // Frames between press and release are passed over. A damaged release leaves the phase
            // at kPressed, so a later release can still complete the touch.
            if (frame[0] != kTouchRelease) {
                continue;
            }
            const auto point = DecodeTouch(frame, kTouchReportLength);
            if (!point) {
                return false;
            }
            releasePoint = *point;
            const size_t target = static_cast<size_t>(TargetIndex % 4);
            // The touch counts as the midpoint of press and release: 1000 and 1010 give 1005.
            TouchPos[target] =
                CalibPoint{RoundHalfEven((int64_t{pressPoint.x} + releasePoint.x) / 2.0),
                           RoundHalfEven((int64_t{pressPoint.y} + releasePoint.y) / 2.0)};
            touches[target] = TargetTouch{pressPoint, releasePoint, TouchPos[target]};
            // The new touch must already be in the array, since Judge compares it there with the
            // earlier ones.
            const TouchVerdict verdict =
                checks ? checks->Judge(touches, static_cast<int16_t>(target)) : TouchVerdict{};
            if (verdict.refusal != Refusal::None) {
                // The verdict may blame an earlier target than the current one, so the walk goes
                // back to the target it names. If target 2 is refused, it is asked for again;
                // refused once more, the index returns to 0 and the memory is cleared. The state
                // is set before the callback, which can therefore read the new index.
                const bool startAgain = verdict.target == refusedTarget;
                TargetIndex = startAgain ? int16_t{0} : verdict.target;
                refusedTarget = startAgain ? int16_t{-1} : verdict.target;
                CalibPhase = kWaitPress;
                if (effects.refused) {
                    effects.refused(verdict, startAgain);
                }
                continue;
            }
            refusedTarget = -1;
            ++TargetIndex;
            if (TargetIndex < 4) {
                CalibPhase = kWaitPress;
                if (effects.nextTarget) {
                    effects.nextTarget();
                }
                continue;
            }
            // The index is now 4. Later buffers return false until the phase is set back, so
            // completion is reported once.
            CalibPhase = kDone;
            return true;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace orv::utility::windows
