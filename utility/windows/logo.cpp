/*
 * Paints a framed screen crossed by two beams with a dot where they meet, scaled to the canvas.
 * All measures derive from the shorter side, and later shapes cover earlier ones, so the drawing
 * order matters.
 */
#include "utility/windows/logo.h"

#include <algorithm>

namespace orv::utility::windows {

using namespace orv::forms;

void DrawLogo(Canvas& canvas) {
    const Size size = canvas.size();
    canvas.Clear(palette::Paper);
    // The picture is a centred square; the longer dimension keeps plain margins.
    const int side = std::min(size.width, size.height);
    const int left = (size.width - side) / 2;
    const int top = (size.height - side) / 2;
    // The lower limits here and below keep thin parts visible on tiny canvases.
    const int bezel = std::max(2, side / 8);
    canvas.FillRect(Rect{left, top + side / 8, left + side, top + side * 7 / 8}, palette::Frame);
    const Rect screen{left + bezel, top + side / 8 + bezel, left + side - bezel,
                      top + side * 7 / 8 - bezel};
    canvas.FillRect(screen, palette::Screen);
    // One beam across and one down, meeting where a finger touches.
    const int beamX = screen.left + screen.width() * 5 / 8;
    const int beamY = screen.top + screen.height() * 3 / 8;
    const int beam = std::max(1, side / 32);
    canvas.FillRect(Rect{screen.left, beamY, screen.right, beamY + beam}, palette::Beam);
    canvas.FillRect(Rect{beamX, screen.top, beamX + beam, screen.bottom}, palette::Beam);
    const int dot = std::max(2, side / 10);
    canvas.SetPen(palette::Paper, 1);
    canvas.SetBrush(palette::Paper);
    // The beam's thickness is added to the size to centre the dot on the crossing. For side 32 the
    // beams start at 19 and 14, and the dot spans 18 to 22 and 13 to 17.
    canvas.Ellipse(Rect{beamX - dot / 2, beamY - dot / 2, beamX - dot / 2 + dot + beam,
                        beamY - dot / 2 + dot + beam});
}

}  // namespace orv::utility::windows
