// A small fixed font for text drawn into an in-memory bitmap: printable ASCII in 5 × 7 glyphs on a
// 6 × 9 cell, scaled by whole steps to come near the wanted point size. Other characters show as a
// box.
#pragma once

#include <cstdint>

namespace orv::forms::builtin_font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kCellWidth = 6;
inline constexpr int kCellHeight = 9;

// Five columns, bit 0 the top row.
const std::uint8_t* Glyph(char32_t c);

// The whole-number scale that makes a cell closest to the font's pixel height at 96 dpi.
int ScaleFor(double points);

}  // namespace orv::forms::builtin_font
