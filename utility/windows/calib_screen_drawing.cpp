/*
 * Paints the calibration screen in layers: gradient, target, then texts. Each drawing step over
 * the gradient records the rectangle it touched, and the next Draw restores the gradient there
 * before anything new goes on. This works only while the canvas keeps its pixels between calls and
 * each recorded rectangle covers everything drawn, otherwise traces of the old target or text stay
 * visible.
 */
#include "utility/windows/calib_screen_drawing.h"

#include <algorithm>

#include "utility/link/value_routines.h"

namespace orv::utility::windows {

namespace {

using orv::forms::Canvas;
using orv::forms::Point;
using orv::forms::Rect;
using orv::forms::Rgb;
namespace colors = orv::forms::colors;

// The last band has blue 255 - 4 * 62 = 7, so the gradient ends just short of black.
constexpr int kGradientBands = 63;
constexpr int kGradientStep = 4;
constexpr int kTargetPen = 3;
// Text may reach a pixel or two beyond its measured extent (a bold face, a smoothed edge).
constexpr int kTextMargin = 3;
constexpr char kExit[] = "Press any key to Exit!";

const char* Prompt(int16_t targetIndex) {
    switch (targetIndex) {
        case 0:
            return "Press a Left-Top Target!";
        case 1:
            return "Press a Right-Top Target!";
        case 2:
            return "Press a Right-Bottom Target!";
        default:
            return "Press a Left-Bottom Target!";
    }
}

int32_t R(double v) {
    return RoundHalfEven(v);
}

// Rectangles that do not meet give a zero or negative width or height, which the caller has to
// test before filling.
Rect Overlap(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

Rect Around(int32_t x, int32_t y, double halfWidth, double halfHeight, int margin) {
    return Rect{R(x - halfWidth) - margin, R(y - halfHeight) - margin,
                R(x + halfWidth) + margin + 1, R(y + halfHeight) + margin + 1};
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. Measuring
// and drawing must both use it, or the recorded areas would not match the text.
const orv::forms::Font& CalibPromptFont() {
    static const orv::forms::Font font{"Arial", 14.25, true};
    return font;
}

void CalibScreenDrawing::Draw(Canvas& canvas, const View& view) {
    const orv::forms::Size size = canvas.size();
    // Before the first drawing painted_ is empty and differs from any size, so the whole gradient
    // is painted then.
    if (painted_ != size) {
        DrawCalibBack(canvas, view, Rect{0, 0, size.width, size.height});
        painted_ = size;
    } else {
        for (const Rect& area : drawn_) {
            DrawCalibBack(canvas, view, area);
        }
    }
    drawn_.clear();
    DrawTarget(canvas, view);
    DrawTargetPrompt(canvas, view);
}

// The back colour, then the gradient's bands downwards from pure blue, each a 63rd of the
// window's height in twips (as the window's scale runs), 4 less blue than the one above.
void CalibScreenDrawing::DrawCalibBack(Canvas& canvas, const View& view, Rect area) {
    // This base colour shows where rounded bands stop short. With 15 twips to a pixel, a height of
    // 480 gives bands of 114 twips that end at pixel 479, and the last row keeps this blue.
    canvas.FillRect(area, colors::Blue);
    const double twips = orv::forms::kTwipsPerPixel;
    const int32_t band = R(view.height * twips / kGradientBands);
    for (int k = 1; k <= kGradientBands; ++k) {
        const int blue = std::max(0, 255 - kGradientStep * (k - 1));
        // Edges are computed from k and not from the clipped area, so neighbouring bands share an
        // edge and a partial repaint meets the same boundaries as a full one.
        const Rect box{0, R((k - 1) * band / twips), view.width, R(k * band / twips)};
        const Rect part = Overlap(box, area);
        if (part.width() > 0 && part.height() > 0) {
            canvas.FillRect(part, Rgb(0, 0, blue));
        }
    }
}

void CalibScreenDrawing::DrawTarget(Canvas& canvas, const View& view) {
    // The clamp keeps an index of 4, which TouchWalk reaches after the last touch, on the
    // left-bottom target; Prompt falls back to the same one.
    const CalibPoint centre =
        view.targets[static_cast<size_t>(std::clamp<int>(view.targetIndex, 0, 3))];
    const double x = centre.x;
    const double y = centre.y;
    // Sizes follow the monitor: at 1024 x 768 the circles have radii 20 and 8, and the arms reach
    // 26 across and 28 down. The outer circle comes first because its fill would cover the inner
    // one and the cross.
    const double outer = view.width * 5.0 / 256.0;
    const double armX = view.width * 13.0 / 512.0;
    const double armY = view.height * 7.0 / 192.0;
    canvas.SetPen(colors::White, kTargetPen);
    canvas.SetBrush(view.fill);
    orv::forms::DrawCircle(canvas, x, y, outer);
    orv::forms::DrawCircle(canvas, x, y, view.width / 128.0);
    canvas.Line(Point{R(x - armX), centre.y}, Point{R(x + armX), centre.y});
    canvas.Line(Point{centre.x, R(y - armY)}, Point{centre.x, R(y + armY)});
    drawn_.push_back(
        Around(centre.x, centre.y, std::max(outer, armX), std::max(outer, armY), kTargetPen + 1));
}

// The prompt for the target a third of the way down, the reason of a refusal below it, the way
// out at the bottom left.
void CalibScreenDrawing::DrawTargetPrompt(Canvas& canvas, const View& view) {
    const std::string prompt = Prompt(view.targetIndex);
    const orv::forms::Size size = canvas.textExtent(prompt, CalibPromptFont());
    const int32_t top = R((view.height - size.height) / 3.0);
    DrawText(canvas, Point{R((view.width - size.width) / 2.0), top}, prompt);
    if (!view.reason.empty()) {
        // Placed two prompt heights below the prompt's top, which leaves one blank line between
        // them.
        const orv::forms::Size reason = canvas.textExtent(view.reason, CalibPromptFont());
        DrawText(canvas, Point{R((view.width - reason.width) / 2.0), top + 2 * size.height},
                 view.reason);
    }
    const orv::forms::Size exit = canvas.textExtent(kExit, CalibPromptFont());
    DrawText(canvas, Point{20, view.height - exit.height - 10}, kExit);
}

void CalibScreenDrawing::DrawText(Canvas& canvas, Point at, const std::string& text) {
    canvas.Text(at, text, CalibPromptFont(), colors::White, std::nullopt);
    const orv::forms::Size size = canvas.textExtent(text, CalibPromptFont());
    // Too small a rectangle here would leave text edges behind on the next Draw.
    drawn_.push_back(Rect{at.x - kTextMargin, at.y - kTextMargin, at.x + size.width + kTextMargin,
                          at.y + size.height + kTextMargin});
}

}  // namespace orv::utility::windows
