/*
 * Draws both pictures with plain fills sized from the canvas, each layer covering part of the one
 * before, so the order of the calls matters. The rotation picture is not a turned bitmap: the body
 * is fitted again for its orientation, and the edge mark and arrow are chosen per quarter turn.
 * Both choices reduce the turn count in the same way and must stay in step.
 */
#include "utility/app/pictures.h"

#include <algorithm>
#include <array>

namespace orv::utility::app {

using namespace orv::forms;

void DrawLogo(Canvas& canvas) {
    const Size size = canvas.size();
    canvas.clear(palette::Paper);
    const int side = std::min(size.width, size.height);
    const int left = (size.width - side) / 2;
    const int top = (size.height - side) / 2;
    const int bezel = std::max(2, side / 8);
    // The frame takes the middle three quarters of the square's height, and the screen is inset
    // from it by the bezel on all four sides.
    canvas.fillRect(Rect{left, top + side / 8, left + side, top + side * 7 / 8}, palette::Frame);
    const Rect screen{left + bezel, top + side / 8 + bezel, left + side - bezel,
                      top + side * 7 / 8 - bezel};
    canvas.fillRect(screen, palette::Screen);
    // One beam across and one down, meeting where a finger touches.
    const int beamX = screen.left + screen.width() * 5 / 8;
    const int beamY = screen.top + screen.height() * 3 / 8;
    const int beam = std::max(1, side / 32);
    canvas.fillRect(Rect{screen.left, beamY, screen.right, beamY + beam}, palette::Beam);
    canvas.fillRect(Rect{beamX, screen.top, beamX + beam, screen.bottom}, palette::Beam);
    const int dot = std::max(2, side / 10);
    canvas.setPen(palette::Paper, 1);
    canvas.setBrush(palette::Paper);
    canvas.ellipse(Rect{beamX - dot / 2, beamY - dot / 2, beamX - dot / 2 + dot + beam,
                        beamY - dot / 2 + dot + beam});
}

void DrawRotationPicture(Canvas& canvas, int quarterTurns) {
    const Size size = canvas.size();
    canvas.clear(palette::Paper);
    // Comparing with 0 also suits negative turns, as -1 % 2 is -1 and counts as odd.
    const bool upright = quarterTurns % 2 == 0;
    // A 4:3 screen, standing on its side for a quarter turn.
    const int margin = 3;
    int w = size.width - 2 * margin;
    int h = w * 3 / 4;
    // Width is tried first, then height: a 100 x 60 canvas gives 94 x 70, too tall for 54, so the
    // body becomes 72 x 54.
    if (h > size.height - 2 * margin) {
        h = size.height - 2 * margin;
        w = h * 4 / 3;
    }
    if (!upright) {
        std::swap(w, h);
        // Only the height needs a new check, as the swapped width is smaller than the one that
        // already fitted. In the 100 x 60 case 54 x 72 shrinks to 40 x 54.
        if (h > size.height - 2 * margin) {
            h = size.height - 2 * margin;
            w = h * 3 / 4;
        }
    }
    const Rect body{(size.width - w) / 2, (size.height - h) / 2, (size.width - w) / 2 + w,
                    (size.height - h) / 2 + h};
    canvas.fillRect(body, palette::Frame);
    const int bezel = 3;
    canvas.fillRect(
        Rect{body.left + bezel, body.top + bezel, body.right - bezel, body.bottom - bezel},
        palette::Screen);
    // The screen's own top edge, wherever the turn has put it.
    const int edge = 3;
    Rect mark;
    // The remainder keeps the sign of a negative count, so 4 is added before the second one: -1
    // becomes 3, the left edge.
    switch (((quarterTurns % 4) + 4) % 4) {
        case 0:
            mark = Rect{body.left, body.top, body.right, body.top + edge};
            break;
        case 1:
            mark = Rect{body.right - edge, body.top, body.right, body.bottom};
            break;
        case 2:
            mark = Rect{body.left, body.bottom - edge, body.right, body.bottom};
            break;
        default:
            mark = Rect{body.left, body.top, body.left + edge, body.bottom};
            break;
    }
    // Painted after the body, and as wide as the bezel, so it replaces that side of the bezel
    // without touching the screen.
    canvas.fillRect(mark, palette::Marker);
    // An arrow in the middle pointing to that edge.
    const Point c{(body.left + body.right) / 2, (body.top + body.bottom) / 2};
    // Half the arrow's length, from the shorter side so that it fits either orientation: a 72 x 54
    // body gives 10, and very small ones still get 3.
    const int a = std::max(3, std::min(w, h) / 5);
    std::array<Point, 3> arrow;
    switch (((quarterTurns % 4) + 4) % 4) {
        case 0:
            arrow = {Point{c.x, c.y - a}, Point{c.x + a, c.y + a}, Point{c.x - a, c.y + a}};
            break;
        case 1:
            arrow = {Point{c.x + a, c.y}, Point{c.x - a, c.y + a}, Point{c.x - a, c.y - a}};
            break;
        case 2:
            arrow = {Point{c.x, c.y + a}, Point{c.x - a, c.y - a}, Point{c.x + a, c.y - a}};
            break;
        default:
            arrow = {Point{c.x - a, c.y}, Point{c.x + a, c.y - a}, Point{c.x + a, c.y + a}};
            break;
    }
    canvas.fillPolygon(arrow, palette::Paper);
}

}  // namespace orv::utility::app
