#include "utility/forms/bitmap.h"

#include <cstddef>

namespace orv::forms {

Bitmap::Bitmap(int width, int height, Color fill)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Color Bitmap::pixel(int x, int y) const {
    if (!contains(x, y)) {
        return colors::Black;
    }
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Bitmap::SetPixel(int x, int y, Color color) {
    if (!contains(x, y)) {
        return;
    }
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = color;
}

}  // namespace orv::forms
