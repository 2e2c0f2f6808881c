// An RGB picture in memory: what the headless canvas draws into, what a test reads pixel by pixel,
// and the source of sprites and masks drawn with AND and OR.
#pragma once

#include <vector>

#include "utility/forms/color.h"
#include "utility/forms/geometry.h"

namespace orv::forms {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = colors::Black);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Outside the picture: black when read, nothing when written.
    Color pixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    const std::vector<Color>& pixels() const { return pixels_; }
    bool operator==(const Bitmap&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace orv::forms
