/*
 * Turns sensor entries into a bar chart on a canvas. SensorLayout::For fixes the vertical geometry
 * once, and ValueY maps bar tops and level lines through the same scale so that they can be
 * compared by eye. For each bar RedrawScreen picks the byte of the current test kind, classifies
 * it, and paints column, level lines, bar, number and value in that order, later parts covering
 * earlier ones. It keeps the last drawn kind in the state it is given, so successive calls depend
 * on each other.
 */
#include "utility/windows/f_sensor_chart.h"

#include "utility/link/value_routines.h"

namespace orv::utility::windows {

namespace {

using orv::forms::Canvas;
using orv::forms::Color;
using orv::forms::Rect;
using orv::forms::Rgb;
namespace colors = orv::forms::colors;

constexpr Color kBaseLine = Rgb(154, 174, 254);
// A value this small makes a bar too short for its cell: the cell goes above it.
constexpr int kSmallValue = 16;
constexpr int kAboveShortBar = 18;

// Normal leaves the switch and shares the green return with any value outside the enum.
Color ClassColor(SensorClass kind) {
    switch (kind) {
        case SensorClass::Press:
            return colors::Blue;
        case SensorClass::Error:
            return colors::Red;
        case SensorClass::Normal:
            break;
    }
    return colors::Green;
}

int ValueOf(const SensorEntry& entry, uint8_t kind) {
    switch (kind) {
        case kOffCheck:
            return entry.off;
        case kErrorCheck:
            return entry.error;
        default:
            return entry.on;
    }
}

// A rectangle one pixel high.
void HLine(Canvas& canvas, int left, int right, int y, Color color) {
    canvas.FillRect(Rect{left, y, right, y + 1}, color);
}

}  // namespace

// The 20 pixels below baseY hold the 16 rows of a sensor number. A height of 373 gives baseY 353,
// zeroY 351, maxHeight 346 and about 1.357 pixels per unit.
SensorLayout SensorLayout::For(int chartHeight) {
    SensorLayout layout;
    layout.baseY = RoundHalfEven(chartHeight - 20.0);
    layout.zeroY = layout.baseY - 2;
    layout.maxHeight = layout.baseY - 7;
    layout.perUnit = (layout.baseY - 7) / 255.0;
    return layout;
}

// Larger values lie higher, at smaller y. With a chart height of 373, 0 maps to 351, 128 to 177
// and 255 to 5.
int SensorLayout::ValueY(int value) const {
    return RoundHalfEven(zeroY - value * perUnit);
}

// The error level is tested first, so an error level of 0 makes every value Normal whatever the
// press level. With press 100 and error 40, 39 is Normal, 40 to 99 are Error and 100 is Press.
SensorClass Classify(int value, int pressLevel, int errorLevel) {
    if (value < errorLevel || errorLevel == 0) {
        return SensorClass::Normal;
    }
    return value >= pressLevel ? SensorClass::Press : SensorClass::Error;
}

void DrawBaseLine(Canvas& canvas, const SensorLayout& layout, int chartWidth) {
    canvas.SetPen(kBaseLine, 1);
    // This row lies below the bars, which end at zeroY, and above the numbers, which start at
    // baseY + 1, so redraws leave it intact.
    canvas.Line(orv::forms::Point{1, layout.zeroY + 1},
                orv::forms::Point{chartWidth, layout.zeroY + 1});
}

void DrawSensorNumber(Canvas& canvas, const SensorChartState& state, int n, SensorClass kind,
                      const TCheckFont& font) {
    const int x = SensorLayout::kFirstX + (n - state.beginNum) * SensorLayout::kBarPitch;
    // The second modulo brings a negative remainder back into 0 to 99.
    const int shown = ((n % 100) + 100) % 100;
    TCheckFont::Glyph cell{};
    if (shown < 10) {
        // Glyphs 0 to 9 already show a leading zero over the digit, so 105 appears as 0 over 5.
        cell = font.GetGlyph(static_cast<uint8_t>(shown));
    } else {
        // The lower digit rows of the tens' glyph go up top: both digits decimal.
        const TCheckFont::Glyph tens = font.GetGlyph(static_cast<uint8_t>(shown / 10));
        const TCheckFont::Glyph units = font.GetGlyph(static_cast<uint8_t>(shown % 10));
        for (int r = 0; r < 7; ++r) {
            // For sensor 137 glyph 3 gives the upper digit and glyph 7 the lower one; rows 7 and 8
            // stay blank between them.
            cell[static_cast<size_t>(r)] = tens[static_cast<size_t>(r + 9)];
            cell[static_cast<size_t>(r + 9)] = units[static_cast<size_t>(r + 9)];
        }
    }
    // The whole cell is copied, background included, so the number from an earlier scroll position
    // needs no erasing.
    canvas.DrawBitmap(orv::forms::Point{x, state.layout.baseY + 1},
                      PaintChar(cell, ClassColor(kind), colors::Black), orv::forms::RasterOp::Copy);
}

void DrawSensorValue(Canvas& canvas, int x, int top, int v, SensorClass kind,
                     const TCheckFont& font) {
    const TCheckFont::Glyph glyph = font.GetGlyph(static_cast<uint8_t>(v));
    if (v <= kSmallValue) {
        canvas.DrawBitmap(orv::forms::Point{x, top + 1 - kAboveShortBar},
                          PaintChar(glyph, colors::White, colors::Black),
                          orv::forms::RasterOp::Copy);
        return;
    }
    const Color cell = ClassColor(kind);
    // Green cells take black digits; blue and red ones take white.
    const Color digits = kind == SensorClass::Normal ? colors::Black : colors::White;
    canvas.DrawBitmap(orv::forms::Point{x, top + 1}, PaintChar(glyph, digits, cell),
                      orv::forms::RasterOp::Copy);
}

void RedrawScreen(Canvas& canvas, SensorChartState& state, const std::vector<SensorEntry>& entries,
                  const TCheckFont& font) {
    const SensorLayout& layout = state.layout;
    for (int i = 1; i <= state.displayCount; ++i) {
        // Leaving the loop keeps the remaining bars as last drawn: all of them after a change of
        // kind, or those past the last entry of a short list.
        if (state.testKind != state.lastDrawnKind || static_cast<int>(entries.size()) < i) {
            break;
        }
        const int x = SensorLayout::kFirstX + (i - 1) * SensorLayout::kBarPitch;
        // Blackens the full height of the column, since a lower value would otherwise leave the
        // top of the previous bar standing.
        canvas.FillRect(
            Rect{x, layout.zeroY - layout.maxHeight, x + SensorLayout::kBarWidth, layout.zeroY},
            colors::Black);
        // The level lines also cross the 2 pixel gap to the next bar, where they stay visible when
        // the bar covers the rest; the last bar has no gap to cross.
        const int tickRight =
            x + (i == state.displayCount ? SensorLayout::kBarWidth : SensorLayout::kBarPitch);
        HLine(canvas, x, tickRight, layout.ValueY(state.pressLevel), colors::Blue);
        HLine(canvas, x, tickRight, layout.ValueY(state.errorLevel), colors::Red);
        const int v = ValueOf(entries[static_cast<size_t>(i - 1)], state.testKind);
        const SensorClass kind = Classify(v, state.pressLevel, state.errorLevel);
        const int top = layout.ValueY(v);
        canvas.FillRect(Rect{x, top, x + SensorLayout::kBarWidth, layout.zeroY}, ClassColor(kind));
        DrawSensorNumber(canvas, state, i + state.beginNum - 1, kind, font);
        DrawSensorValue(canvas, x, top, v, kind, font);
    }
    const int barsRight = SensorLayout::kFirstX + state.displayCount * SensorLayout::kBarPitch;
    // With 64 bars barsRight is 578, so the line ends at 576, the right edge of the last bar. Row
    // 4 is just above the top of a bar of 255 in a chart 373 high.
    HLine(canvas, SensorLayout::kFirstX, barsRight - 2, 4, colors::White);
    // Drawn after the bars, so in the off check the levels run across them instead of showing only
    // beside and above them.
    if (state.testKind == kOffCheck) {
        HLine(canvas, SensorLayout::kFirstX, barsRight - 3, layout.ValueY(state.pressLevel),
              colors::Blue);
        HLine(canvas, SensorLayout::kFirstX, barsRight - 3, layout.ValueY(state.errorLevel),
              colors::Red);
    }
    state.lastDrawnKind = state.testKind;
}

}  // namespace orv::utility::windows
