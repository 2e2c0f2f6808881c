// The utility's own pictures, drawn rather than stored: the logo of the information page and the
// rotation pictures (a screen with its top edge marked, turned by 0, 90, 180 or 270 degrees).
// One palette keeps them consistent with the program's icon.
#pragma once

#include "utility/windows/canvas.h"

namespace orv::utility::app {

namespace palette {
inline constexpr forms::Color Frame = forms::rgb(38, 52, 74);     // the touch frame's bezel
inline constexpr forms::Color Screen = forms::rgb(0, 120, 215);   // a lit screen
inline constexpr forms::Color Beam = forms::rgb(255, 64, 64);     // infrared beams
inline constexpr forms::Color Marker = forms::rgb(255, 200, 40);  // the top edge's mark
inline constexpr forms::Color Paper = forms::rgb(255, 255, 255);
}  // namespace palette

// The logo: a screen inside its touch frame, crossed by two beams, filling the canvas.
void DrawLogo(forms::Canvas& canvas);

// A rotation picture: the screen turned by `quarterTurns` x 90 degrees clockwise, its top edge
// marked, on the canvas's whole area.
void DrawRotationPicture(forms::Canvas& canvas, int quarterTurns);

}  // namespace orv::utility::app
