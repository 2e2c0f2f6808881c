/*
 * Turns UTF-8 bytes into code points: the lead byte gives the length of the sequence and its first
 * bits, and each following byte adds six more.
 */
#include "utility/forms/utf8.h"

namespace orv::forms {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last byte of the sequence must lie inside the text.
        bool good = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; good && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                good = false;
            } else {
                // For the bytes C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives U+00E9.
                cp = (cp << 6) | (next & 0x3Fu);
            }
        }
        if (!good) {
            out.push_back(U'\uFFFD');
            // Stepping over the lead alone lets the next byte start afresh: E2 41 gives U+FFFD and
            // then "A", which skipping the whole sequence would lose.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace orv::forms
