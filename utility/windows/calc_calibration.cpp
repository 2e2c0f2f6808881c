#include "utility/windows/calc_calibration.h"

#include <cmath>
#include <limits>

#include "orv/controller_protocol.h"
#include "orv/hex_digits.h"
#include "utility/link/value_routines.h"

namespace orv::utility::windows {

namespace {

// A value that a 32-bit integer cannot hold is the computation's overflow.
struct Overflow {};

int32_t R(double value) {
    if (!std::isfinite(value) || value > std::numeric_limits<int32_t>::max() + 0.5 ||
        value < std::numeric_limits<int32_t>::min() - 0.5) {
        throw Overflow{};
    }
    return RoundHalfEven(value);
}

int32_t Add(int64_t a, int64_t b) {
    const int64_t sum = a + b;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) {
        throw Overflow{};
    }
    return static_cast<int32_t>(sum);
}

std::string Point(const CalibPoint& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

}  // namespace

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
    const int16_t x = DecodeHexWord(frame + kTouchReportXDigits, &damaged);
    const int16_t y = DecodeHexWord(frame + kTouchReportYDigits, &damaged);
    if (damaged) {
        return std::nullopt;
    }
    return CalibPoint{x, y};
}

std::optional<CalibrationValues> CalcCalibration(
    CalibrationInput& in, const std::function<void(const std::string&)>& trace) {
    const auto log = [&trace](const std::string& text) {
        if (trace) {
            trace(text);
        }
    };
    try {
        if (in.width <= 1 || in.height <= 1) {
            // Px2NormX divides by W - 1.
            log("Division by zero");
            return std::nullopt;
        }
        std::array<int32_t, 4> ax{};
        std::array<int32_t, 4> ay{};
        for (size_t i = 0; i < 4; ++i) {
            ax[i] = R(65535.0 / (in.width - 1) * in.targets[i].x);
            ay[i] = R(65535.0 / (in.height - 1) * in.targets[i].y);
            log("Target" + std::to_string(i) + " " + Point(in.targets[i]) + " -> (" +
                std::to_string(ax[i]) + "," + std::to_string(ay[i]) + ")");
        }
        if (in.rotation == 1 || in.rotation == 3) {
            for (CalibPoint& p : in.touches) {
                std::swap(p.x, p.y);
            }
        }
        const FourPoints& p = in.touches;
        for (size_t i = 0; i < 4; ++i) {
            log("Touch" + std::to_string(i) + " " + Point(p[i]));
        }
        const int32_t xt = R(Add(Add(p[1].x, p[2].x), -int64_t{p[0].x} - p[3].x) / 2.0);
        const int32_t yt = R(Add(Add(p[2].y, p[3].y), -int64_t{p[1].y} - p[0].y) / 2.0);
        if (xt == 0) {
            log("Xt is zero..");
            return std::nullopt;
        }
        if (yt == 0) {
            log("Yt is zero..");
            return std::nullopt;
        }
        const int32_t xPerTDot = R(static_cast<double>(ax[1] - ax[0]) / xt);
        const int32_t yPerTDot = R(static_cast<double>(ay[2] - ay[1]) / yt);
        log("XPerTDot " + std::to_string(xPerTDot) + ", YPerTDot " + std::to_string(yPerTDot));
        if (xPerTDot == 0) {
            log("XPerTDot is zero");
            return std::nullopt;
        }
        if (yPerTDot == 0) {
            log("YPerTDot is zero");
            return std::nullopt;
        }
        const int32_t wx = R(static_cast<double>(in.rangeX) / xPerTDot);
        const int32_t wy = R(static_cast<double>(in.rangeY) / yPerTDot);
        log("Wx " + std::to_string(wx) + ", Wy " + std::to_string(wy));
        CalibrationValues v;
        v.x0 = R(p[0].x - static_cast<double>(ax[0]) / xPerTDot);
        v.y0 = R(p[0].y - static_cast<double>(ay[0]) / yPerTDot);
        v.x1 = Add(v.x0, wx);
        v.y1 = Add(v.y0, wy);
        log("CalibX0 " + std::to_string(v.x0) + ", CalibY0 " + std::to_string(v.y0) + ", CalibX1 " +
            std::to_string(v.x1) + ", CalibY1 " + std::to_string(v.y1));
        return v;
    } catch (const Overflow&) {
        log("Overflow");
        return std::nullopt;
    }
}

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
            if (frame[0] != kTouchRelease) {
                continue;
            }
            const auto point = DecodeTouch(frame, kTouchReportLength);
            if (!point) {
                return false;
            }
            releasePoint = *point;
            TouchPos[static_cast<size_t>(TargetIndex % 4)] =
                CalibPoint{RoundHalfEven((int64_t{pressPoint.x} + releasePoint.x) / 2.0),
                           RoundHalfEven((int64_t{pressPoint.y} + releasePoint.y) / 2.0)};
            ++TargetIndex;
            if (TargetIndex < 4) {
                CalibPhase = kWaitPress;
                if (effects.nextTarget) {
                    effects.nextTarget();
                }
                continue;
            }
            CalibPhase = kDone;
            return true;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace orv::utility::windows
