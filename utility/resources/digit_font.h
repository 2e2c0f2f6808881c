// The sensor chart's digit font, the program's resource "BINARY" 101: 4096 bytes made at build
// time from the digit shapes. The Windows program carries it in its resource section (the .rc
// file the build writes, ORV_DIGIT_FONT_RC); the simulated desktop serves these bytes instead.
#pragma once

#include <array>
#include <cstdint>

namespace orv::utility::resources {

inline constexpr char kDigitFontType[] = "BINARY";
inline constexpr int kDigitFontId = 101;
inline constexpr std::size_t kDigitFontSize = 4096;

extern const std::array<std::uint8_t, kDigitFontSize> kDigitFont;

}  // namespace orv::utility::resources
