// The sensor window's bar chart (pic_back): one bar per sensor of the visible range, its height
// the value the test kind chooses, its colour the value's class against the press and error
// levels, the sensor's number under it and the value in a digit cell at its top.
#pragma once

#include <cstdint>
#include <vector>

#include "utility/forms/canvas.h"
#include "utility/windows/f_sensor_font.h"

namespace orv::utility::windows {

// One sensor's three bytes in a sensor status reply.
struct SensorEntry {
    uint8_t error = 0;
    uint8_t off = 0;
    uint8_t on = 0;
    bool operator==(const SensorEntry&) const = default;
};

// 0 "Sensor On Check!" (on level), 1 "Sensor Off Check!" (off level), 2 "Error Check!".
enum TestKind : uint8_t { kOnCheck = 0, kOffCheck = 1, kErrorCheck = 2 };

enum class SensorClass { Normal, Press, Error };

struct SensorLayout {
    static constexpr int kFirstX = 2;
    static constexpr int kBarWidth = 7;
    static constexpr int kBarPitch = 9;

    // From the chart's height in pixels.
    static SensorLayout For(int chartHeight);

    int baseY = 0;
    int zeroY = 0;
    int maxHeight = 0;
    double perUnit = 0;
    // The y of a value's top (of a bar or a level line).
    int ValueY(int value) const;
};

// NORMAL when below the error level (or when the error level is 0), PRESS at or above the press
// level, ERROR in between.
SensorClass Classify(int value, int pressLevel, int errorLevel);

struct SensorChartState {
    SensorLayout layout;
    int displayCount = 0;  // mDispSensorCount
    int beginNum = 1;      // SensorCheck_BeginNum
    uint8_t pressLevel = 0;
    uint8_t errorLevel = 0;
    uint8_t testKind = kOnCheck;
    uint8_t lastDrawnKind = kOnCheck;
};

// Redraw_Screen: draws the bars (none when the test kind changed since the last redraw: that
// redraw only records the new kind), the top line and, for the off check, the two level lines.
void RedrawScreen(orv::forms::Canvas& canvas, SensorChartState& state,
                  const std::vector<SensorEntry>& entries, const TCheckFont& font);

// DrawSensorNumber: n mod 100 as two decimal digits stacked, under the bar of sensor n.
void DrawSensorNumber(orv::forms::Canvas& canvas, const SensorChartState& state, int n,
                      SensorClass kind, const TCheckFont& font);
// DrawSensorValue: v as two hexadecimal digits stacked in a cell at the bar's top (above a
// short bar, in black, for v <= 16).
void DrawSensorValue(orv::forms::Canvas& canvas, int x, int top, int v, SensorClass kind,
                     const TCheckFont& font);

// The chart's base line, drawn once when the window is set up.
void DrawBaseLine(orv::forms::Canvas& canvas, const SensorLayout& layout, int chartWidth);

}  // namespace orv::utility::windows
