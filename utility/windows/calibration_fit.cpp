#include "utility/windows/calibration_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orv::utility::windows {

namespace {

constexpr double kFullScale = 65535.0;
// The driver counts both edges of the calibrated window in its span, and takes a span of
// fewer than 100 units either way for no calibration, mapping with 300 units instead.
constexpr int64_t kDriverShortestSpan = 100;
constexpr double kDriverFallbackSpan = 300.0;

double DriverSpan(int32_t edge0, int32_t edge1) {
    const int64_t span = int64_t{edge1} - edge0 + 1;
    return std::llabs(span) < kDriverShortestSpan ? kDriverFallbackSpan : static_cast<double>(span);
}

// Pixels from the monitor's first one of a touch at `units` on one axis.
double Place(int32_t units, int32_t edge0, int32_t edge1, int32_t range, int32_t pixels) {
    const double normalised =
        (static_cast<double>(units) - edge0) * range / DriverSpan(edge0, edge1);
    return normalised * (pixels - 1.0) / kFullScale;
}

}  // namespace

double CalibrationFit(const CalibrationInput& in, const CalibrationValues& v) {
    if (in.width <= 1 || in.height <= 1) {
        return std::numeric_limits<double>::infinity();
    }
    double largest = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double x = Place(in.touches[i].x, v.x0, v.x1, in.rangeX, in.width);
        const double y = Place(in.touches[i].y, v.y0, v.y1, in.rangeY, in.height);
        largest = std::max(largest, std::hypot(x - in.targets[i].x, y - in.targets[i].y));
    }
    return largest;
}

}  // namespace orv::utility::windows
