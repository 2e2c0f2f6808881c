/*
 * Keeps a fixed table of glyph rows and paints glyphs into small bitmaps. Load must run before
 * GetGlyph returns anything but blank rows; PaintChar needs only the rows, so callers may first
 * combine rows of several glyphs.
 */
#include "utility/windows/f_sensor_font.h"

#include <algorithm>
#include <string>
#include <vector>

namespace orv::utility::windows {

namespace {
constexpr char kFontType[] = "BINARY";
constexpr int kFontId = 101;
constexpr int kCellWidth = 7;
}  // namespace

bool TCheckFont::Load(platform::Platform& system) {
    std::vector<uint8_t> bytes;
    if (!system.LoadResource(kFontType, kFontId, &bytes)) {
        // Read straight after the failed load, before another system call can replace the error
        // code.
        const uint32_t error = system.GetLastError();
        table_.fill(0);
        system.MessageBox("Cannot Load TCheck-Font!(" + std::to_string(error) + ")", "Load Font",
                          platform::kMbOk | platform::kMbIconWarning);
        return false;
    }
    // A shorter resource leaves the glyphs past its end empty; a longer one is cut.
    table_.fill(0);
    // A 2048 byte resource would fill glyphs 0 to 127 and leave the others blank.
    std::copy_n(bytes.begin(), std::min(bytes.size(), table_.size()), table_.begin());
    return true;
}

TCheckFont::Glyph TCheckFont::GetGlyph(uint8_t code) const {
    Glyph glyph{};
    // Code 255 starts at 4080 and ends with the table's last byte, so every code is in range.
    std::copy_n(table_.begin() + code * kGlyphRows, kGlyphRows, glyph.begin());
    return glyph;
}

orv::forms::Bitmap PaintChar(const TCheckFont::Glyph& rows, orv::forms::Color color,
                             orv::forms::Color background) {
    orv::forms::Bitmap cell(kCellWidth, TCheckFont::kGlyphRows, background);
    for (int r = 0; r < TCheckFont::kGlyphRows; ++r) {
        for (int j = 0; j < kCellWidth; ++j) {
            // A row of 0x82 sets columns 0 and 6.
            if ((rows[static_cast<size_t>(r)] >> (7 - j)) & 1) {
                cell.SetPixel(j, r, color);
            }
        }
    }
    return cell;
}

}  // namespace orv::utility::windows
