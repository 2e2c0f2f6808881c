// Colours as red, green and blue components, and the system colours the forms use by name.
#pragma once

#include <cstdint>

namespace orv::forms {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Color&) const = default;
};

constexpr Color Rgb(int r, int g, int b) {
    return Color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                 static_cast<std::uint8_t>(b)};
}

namespace colors {
inline constexpr Color Black = Rgb(0, 0, 0);
inline constexpr Color White = Rgb(255, 255, 255);
inline constexpr Color Red = Rgb(255, 0, 0);
inline constexpr Color Green = Rgb(0, 255, 0);
inline constexpr Color Blue = Rgb(0, 0, 255);
inline constexpr Color Grey = Rgb(128, 128, 128);
// The classic 3-D face colour of dialogs and buttons.
inline constexpr Color ButtonFace = Rgb(240, 240, 240);
inline constexpr Color WindowText = Rgb(0, 0, 0);
}  // namespace colors

}  // namespace orv::forms
