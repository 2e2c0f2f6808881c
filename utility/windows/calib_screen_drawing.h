// What the calibration screen shows: the blue gradient, the target asked for, its prompt, the
// reason a touch was refused, and the way out. The gradient covers the whole screen and never
// changes, so it is painted whole only when the screen has a new size; every later drawing
// paints it again only under what was drawn over it last, then draws the rest anew. The picture
// is the same, pixel for pixel, as a drawing of the whole screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utility/forms/canvas.h"
#include "utility/windows/calib_point.h"

namespace orv::utility::windows {

// The screen's texts: Arial 14.25 bold.
const orv::forms::Font& CalibPromptFont();

class CalibScreenDrawing {
public:
    struct View {
        int32_t width = 0;  // the touch monitor's, in pixels
        int32_t height = 0;
        FourPoints targets{};
        int16_t targetIndex = 0;
        std::optional<orv::forms::Color> fill;  // the circles' fill; none: hollow
        std::string reason;                     // why the target is asked for again; empty: none
    };

    // Draws the screen on `canvas`, which keeps what was drawn on it before.
    void Draw(orv::forms::Canvas& canvas, const View& view);

private:
    void DrawCalibBack(orv::forms::Canvas& canvas, const View& view, orv::forms::Rect area);
    void DrawTarget(orv::forms::Canvas& canvas, const View& view);
    void DrawTargetPrompt(orv::forms::Canvas& canvas, const View& view);
    void DrawText(orv::forms::Canvas& canvas, orv::forms::Point at, const std::string& text);

    // The canvas size the gradient was last painted whole at.
    std::optional<orv::forms::Size> painted_;
    // Where the last drawing went over the gradient.
    std::vector<orv::forms::Rect> drawn_;
};

}  // namespace orv::utility::windows
