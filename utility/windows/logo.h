// The utility's logo on its information page, drawn rather than stored, in the palette of the
// program's icon (utility/resources/make_icon.py).
#pragma once

#include "utility/forms/canvas.h"

namespace orv::utility::windows {

namespace palette {
inline constexpr forms::Color Frame = forms::Rgb(38, 52, 74);    // the touch frame's bezel
inline constexpr forms::Color Screen = forms::Rgb(0, 120, 215);  // a lit screen
inline constexpr forms::Color Beam = forms::Rgb(255, 64, 64);    // infrared beams
inline constexpr forms::Color Paper = forms::Rgb(255, 255, 255);
}  // namespace palette

// The logo: a screen inside its touch frame, crossed by two beams, filling the canvas.
void DrawLogo(forms::Canvas& canvas);

}  // namespace orv::utility::windows
