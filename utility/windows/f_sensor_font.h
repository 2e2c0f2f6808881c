// The sensor chart's digit font (FontTable): 256 glyphs of 16 rows, one byte a row, bit 7 the
// leftmost pixel; glyph g shows g as two hexadecimal digits stacked. It is the program's resource
// "BINARY" 101, loaded through the platform.
#pragma once

#include <array>
#include <cstdint>

#include "utility/forms/bitmap.h"
#include "utility/forms/color.h"
#include "utility/platform/platform.h"

namespace orv::utility::windows {

class TCheckFont {
public:
    static constexpr int kGlyphRows = 16;
    using Glyph = std::array<uint8_t, kGlyphRows>;

    // LoadTCheckFont: false, with a warning box, when the resource cannot be loaded; the glyphs
    // then stay empty.
    bool Load(platform::Platform& system);
    Glyph GetGlyph(uint8_t code) const;

private:
    std::array<uint8_t, 256 * kGlyphRows> table_{};
};

// PaintChar: a 7 x 16 cell in the background colour with the set bits of the rows in `color`
// (bit 7 - j is column j; column 7 lies outside the cell).
orv::forms::Bitmap PaintChar(const TCheckFont::Glyph& rows, orv::forms::Color color,
                             orv::forms::Color background);

}  // namespace orv::utility::windows
