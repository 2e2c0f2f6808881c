// Coordinate mapping: raw controller coordinates to the absolute mouse coordinate space.
#pragma once

#include <stdint.h>

#include "driver/core/device_context.h"

namespace orv::driver {

// The settings one mapping uses, each read once per report.
struct MappingSettings {
    int32_t CalibX0, CalibX1, CalibY0, CalibY1;
    int32_t OffsetX, OffsetY, ScrMaxResX, ScrMaxResY;
    int32_t uOffsetX, uOffsetY;
    int32_t Rotation;
    int32_t TouchMode;
};

struct MappedPoint {
    bool InsideWindow;  // inside the calibrated window on both axes (outside, held at its edge)
    int32_t Sx, Sy;     // raw position after the axis swap
    int32_t X, Y;       // mapped position
};

MappingSettings ReadMappingSettings(const DriverSettings& settings);
MappedPoint ComputeMapping(const MappingSettings& settings, int16_t rawX, int16_t rawY);

// Maps one touch report and hands it on: smoothing and long-press tracking (a click in touch
// modes 1 and 2), or in touch mode 6 a direct report.
void MapTouch(DeviceContext* context, uint8_t kind, int16_t rawX, int16_t rawY);

}  // namespace orv::driver
