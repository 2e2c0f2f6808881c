// Points, sizes and rectangles in pixels; twips at 96 dots per inch.
#pragma once

namespace orv::forms {

// 1440 twips per inch at 96 pixels per inch.
inline constexpr int kTwipsPerPixel = 15;

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// As the system's rectangles: right and bottom lie just outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool operator==(const Rect&) const = default;
};

// A control's or window's place as a form designer holds it: left, top, width, height.
struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    Rect rect() const { return Rect{left, top, left + width, top + height}; }
    bool operator==(const Bounds&) const = default;
};

}  // namespace orv::forms
