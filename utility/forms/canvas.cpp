#include "utility/forms/canvas.h"

#include <algorithm>
#include <cmath>

namespace orv::forms {
namespace {

std::uint8_t Lowered(std::uint8_t component, int by) {
    return static_cast<std::uint8_t>(std::max(0, component - by));
}

}  // namespace

void DrawGradientBands(Canvas& canvas, int width, int bandHeight, int bands, Color from, int step) {
    for (int k = 0; k < bands; ++k) {
        const int by = step * k;
        const Color color{Lowered(from.r, by), Lowered(from.g, by), Lowered(from.b, by)};
        canvas.FillRect(Rect{0, k * bandHeight, width, (k + 1) * bandHeight}, color);
    }
}

void DrawCircle(Canvas& canvas, double centreX, double centreY, double radius) {
    const auto edge = [](double v) { return static_cast<int>(std::lround(v)); };
    canvas.Ellipse(Rect{edge(centreX - radius), edge(centreY - radius), edge(centreX + radius) + 1,
                        edge(centreY + radius) + 1});
}

}  // namespace orv::forms
