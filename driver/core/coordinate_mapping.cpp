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

// Whether the raw position lies in the calibrated window of its axis (the edges included; an
// axis calibrated backwards has its window from edge 1 to edge 0).
bool InsideWindow(int64_t span, int64_t position, int32_t edge0, int32_t edge1) {
    if (span > 0) {
        return position >= edge0 && position <= edge1;
    }
    return position >= edge1 && position <= edge0;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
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

// One axis: the calibration's scale from the window's first edge, held at the edges of the output
// range, then the user shift, held there too. A point beyond the window lands on its edge, so a
// finger that slides over it neither jumps nor leaves the range; and the shift of each axis
// stays whole up to that axis's own edge. The quotient first, then the product, then the
// offset: the rounding of this order is part of where the pointer lands.
int64_t MapAxis(int64_t position, int32_t edge0, int64_t span, int32_t offset, int64_t range,
                int32_t shift) {
    const int64_t low = offset;
    const int64_t high = low + range;
    const int64_t mapped =
        Trunc(AsDouble(range) / AsDouble(span) * AsDouble(position - edge0) + AsDouble(offset));
    return Clamp(Clamp(mapped, low, high) + shift, low, high);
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
    const int64_t spanX = CalibrationSpan(s.CalibX0, s.CalibX1);
    const int64_t spanY = CalibrationSpan(s.CalibY0, s.CalibY1);

    // Rotation by 90 or 270 degrees swaps the raw axes; inverting an axis is the calibration's
    // business (an edge 1 below edge 0).
    const int32_t rotation = static_cast<int8_t>(static_cast<uint8_t>(s.Rotation & 0xFF)) & 3;
    const bool swap = rotation == 1 || rotation == 3;
    const int64_t sx = swap ? rawY : rawX;
    const int64_t sy = swap ? rawX : rawY;

    MappedPoint point;
    point.Sx = LowHalf(sx);
    point.Sy = LowHalf(sy);
    point.InsideWindow = InsideWindow(spanX, sx, s.CalibX0, s.CalibX1) &&
                         InsideWindow(spanY, sy, s.CalibY0, s.CalibY1);
    point.X = LowHalf(MapAxis(sx, s.CalibX0, spanX, s.OffsetX, rangeX, s.uOffsetX));
    point.Y = LowHalf(MapAxis(sy, s.CalibY0, spanY, s.OffsetY, rangeY, s.uOffsetY));
    return point;
}

void MapTouch(DeviceContext* context, uint8_t kind, int16_t rawX, int16_t rawY) {
    const MappingSettings settings = ReadMappingSettings(context->Settings);
    const MappedPoint point = ComputeMapping(settings, rawX, rawY);
    WatchTouch(context, kind);
    if (settings.TouchMode == kTouchModePressOnly || settings.TouchMode == kTouchModeReleaseOnly) {
        // The one report these modes keep of a touch is its click, a press and a release at once
        // where it was; nothing is left to end a long press, so none is armed.
        PushSmoothing(context, kTouchPress, point.X, point.Y);
        PushSmoothing(context, kTouchRelease, point.X, point.Y);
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
