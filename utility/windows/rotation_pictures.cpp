#include "utility/windows/rotation_pictures.h"

#include <algorithm>
#include <array>

namespace orv::utility::windows {

using forms::Point;
using forms::Rect;
using forms::Rgb;

namespace {

constexpr forms::Color kBackground = Rgb(226, 232, 240);
constexpr forms::Color kBackgroundLine = Rgb(200, 208, 220);
constexpr forms::Color kBezel = Rgb(60, 64, 72);
constexpr forms::Color kScreen = Rgb(58, 110, 165);
constexpr forms::Color kArrow = Rgb(255, 255, 255);
constexpr forms::Color kController = Rgb(232, 140, 40);

// A point of the unturned picture (x right, y down, around the centre) turned clockwise by
// quarter turns.
Point Turn(int x, int y, int quarters, Point centre) {
    for (int i = 0; i < quarters; ++i) {
        const int t = x;
        x = -y;
        y = t;
    }
    return Point{centre.x + x, centre.y + y};
}

Rect TurnRect(int left, int top, int right, int bottom, int quarters, Point centre) {
    const Point a = Turn(left, top, quarters, centre);
    const Point b = Turn(right, bottom, quarters, centre);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void DrawRotationPicture(forms::Canvas& canvas, int rotation) {
    const forms::Size size = canvas.size();
    canvas.Clear(kBackground);
    // The fixed background: a light grid.
    canvas.SetPen(kBackgroundLine, 1);
    for (int x = 10; x < size.width; x += 20) {
        canvas.Line(Point{x, 0}, Point{x, size.height});
    }
    for (int y = 10; y < size.height; y += 20) {
        canvas.Line(Point{0, y}, Point{size.width, y});
    }

    const int quarters = rotation & 3;
    const Point c{size.width / 2, size.height / 2};
    // The frame: 100 x 70 pixels unturned, a 6-pixel bezel.
    canvas.FillRect(TurnRect(-50, -35, 50, 35, quarters, c), kBezel);
    canvas.FillRect(TurnRect(-44, -29, 44, 29, quarters, c), kScreen);
    // The arrow at the frame's top edge.
    const std::array<Point, 3> arrow{Turn(0, -24, quarters, c), Turn(-12, -8, quarters, c),
                                     Turn(12, -8, quarters, c)};
    canvas.FillPolygon(arrow, kArrow);
    canvas.FillRect(TurnRect(-4, -9, 4, 12, quarters, c), kArrow);
    // The controller's box and cable below the frame's bottom-right corner.
    canvas.FillRect(TurnRect(26, 35, 44, 42, quarters, c), kController);
    canvas.SetPen(kBezel, 2);
    canvas.Line(Turn(35, 42, quarters, c), Turn(35, 56, quarters, c));
}

}  // namespace orv::utility::windows
