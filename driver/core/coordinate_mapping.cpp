#include "driver/core/coordinate_mapping.h"

#include "driver/core/motion_smoothing.h"
#include "driver/core/mouse_report.h"

namespace orv::driver {

namespace {

constexpr int64_t kFullRange = 65535;
constexpr int64_t kFallbackSpan = 300;

// The output range of one axis. The subtraction wraps in 32 bits; a range under 1000 (an unset
// maximum, for instance) falls back to the full absolute range.
int64_t OutputRange(int32_t maximum, int32_t offset) {
    const auto range =
        static_cast<int32_t>(static_cast<uint32_t>(maximum) - static_cast<uint32_t>(offset));
    return range < 1000 ? kFullRange : range;
}

// The raw span of the calibrated window on one axis; negative when the axis runs the other way.
// A span too short to be a calibration is replaced.
int64_t CalibrationSpan(int32_t edge0, int32_t edge1) {
    const int64_t span = int64_t{edge1} - int64_t{edge0} + 1;
    return span >= -99 && span <= 99 ? kFallbackSpan : span;
}

// The span, or 0 when the raw position lies outside the window.
int64_t WindowSpan(int64_t span, int64_t position, int32_t edge0, int32_t edge1) {
    if (span > 0 && (position < edge0 || position > edge1)) {
        return 0;
    }
    if (span < 0 && (position < edge1 || position > edge0)) {
        return 0;
    }
    return span;
}

// Conversion toward zero.
int64_t Trunc(double value) {
    return static_cast<int64_t>(value);
}

// The low half of a 64-bit result.
int32_t LowHalf(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

double AsDouble(int64_t value) {
    return static_cast<double>(value);
}

}  // namespace

MappingSettings ReadMappingSettings(const DriverSettings& settings) {
    MappingSettings s;
    s.CalibX0 = settings.CalibX0.Load();
    s.CalibX1 = settings.CalibX1.Load();
    s.CalibY0 = settings.CalibY0.Load();
    s.CalibY1 = settings.CalibY1.Load();
    s.OffsetX = settings.OffsetX.Load();
    s.OffsetY = settings.OffsetY.Load();
    s.ScrMaxResX = settings.ScrMaxResX.Load();
    s.ScrMaxResY = settings.ScrMaxResY.Load();
    s.uOffsetX = settings.uOffsetX.Load();
    s.uOffsetY = settings.uOffsetY.Load();
    s.Rotation = settings.Rotation.Load();
    s.TouchMode = settings.TouchMode.Load();
    return s;
}

MappedPoint ComputeMapping(const MappingSettings& s, int16_t rawX, int16_t rawY) {
    const int64_t rangeX = OutputRange(s.ScrMaxResX, s.OffsetX);
    const int64_t rangeY = OutputRange(s.ScrMaxResY, s.OffsetY);
    int64_t spanX = CalibrationSpan(s.CalibX0, s.CalibX1);
    int64_t spanY = CalibrationSpan(s.CalibY0, s.CalibY1);

    // Rotation by 90 or 270 degrees swaps the raw axes; inverting an axis is the calibration's
    // business (an edge 1 below edge 0).
    const int32_t rotation = static_cast<int8_t>(static_cast<uint8_t>(s.Rotation & 0xFF)) & 3;
    const bool swap = rotation == 1 || rotation == 3;
    const int64_t sx = swap ? rawY : rawX;
    const int64_t sy = swap ? rawX : rawY;

    spanX = WindowSpan(spanX, sx, s.CalibX0, s.CalibX1);
    spanY = WindowSpan(spanY, sy, s.CalibY0, s.CalibY1);

    MappedPoint point;
    point.Sx = LowHalf(sx);
    point.Sy = LowHalf(sy);
    point.InsideWindow = spanX != 0 && spanY != 0;

    if (point.InsideWindow) {
        // The quotient first, then the product, then the offset: the rounding of this order is
        // part of where the pointer lands.
        int64_t x = Trunc(AsDouble(rangeX) / AsDouble(spanX) * AsDouble(sx - s.CalibX0) +
                          AsDouble(s.OffsetX));
        int64_t y = Trunc(AsDouble(rangeY) / AsDouble(spanY) * AsDouble(sy - s.CalibY0) +
                          AsDouble(s.OffsetY));
        const int64_t shiftedX = x + s.uOffsetX;
        const int64_t shiftedY = y + s.uOffsetY;
        if (shiftedX >= s.OffsetX && shiftedY >= s.OffsetY && shiftedX <= s.ScrMaxResX &&
            shiftedY <= s.ScrMaxResY) {
            x = shiftedX;
            y = shiftedY;
        }
        point.X = LowHalf(x);
        point.Y = LowHalf(y);
        return point;
    }

    // Outside the window: a plain scale of the raw position, no origin, offset or shift.
    if (spanX == 0) {
        spanX = kFallbackSpan;
    }
    if (spanY == 0) {
        spanY = kFallbackSpan;
    }
    point.X = LowHalf(Trunc(AsDouble(rangeX) / AsDouble(spanX) * AsDouble(sx)));
    point.Y = LowHalf(Trunc(AsDouble(rangeY) / AsDouble(spanY) * AsDouble(sy)));
    return point;
}

void MapTouch(DeviceContext* context, uint8_t kind, int16_t rawX, int16_t rawY) {
    const MappingSettings settings = ReadMappingSettings(context->Settings);
    const MappedPoint point = ComputeMapping(settings, rawX, rawY);
    if (!point.InsideWindow) {
        ReportTouch(context, kind, point.X, point.Y);
        return;
    }
    if (settings.TouchMode == kTouchModeClick) {
        // The press is released by a timer; the controller's own release is not needed.
        if (kind != kTouchRelease) {
            ReportTouch(context, kind, point.X, point.Y);
        }
        return;
    }
    PushSmoothing(context, kind, point.X, point.Y);
    TrackLongPress(context, kind, point.Sx, point.Sy, point.X, point.Y);
}

}  // namespace orv::driver
