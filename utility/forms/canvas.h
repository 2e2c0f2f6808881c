// What the program draws with: the windows that draw for themselves (calibration screen, sensor
// chart, monitor map, example box) draw through this, onto a window by GDI or into a Bitmap.
// Coordinates are pixels of the drawn area; rectangles leave out their right and bottom edges,
// as the system's drawing calls do.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "utility/forms/bitmap.h"
#include "utility/forms/color.h"
#include "utility/forms/geometry.h"

namespace orv::forms {

struct Font {
    std::string name = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool operator==(const Font&) const = default;
};

// How a bitmap combines with what is drawn already: a sprite is its mask drawn with And, then the
// picture with Or.
enum class RasterOp { Copy, And, Or };

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual Size size() const = 0;

    // The pen outlines lines, rectangles and ellipses; the brush fills them (none: hollow).
    virtual void SetPen(Color color, int width) = 0;
    virtual void SetBrush(std::optional<Color> fill) = 0;

    virtual void Clear(Color color) = 0;
    virtual void Line(Point from, Point to) = 0;  // the end point itself is not drawn
    virtual void Rectangle(Rect rect) = 0;
    virtual void Ellipse(Rect bounds) = 0;
    virtual void FillRect(Rect rect, Color color) = 0;
    virtual void FillPolygon(std::span<const Point> points, Color color) = 0;

    // Text in UTF-8 with its top-left corner at `at`; transparent leaves the background.
    virtual void Text(Point at, std::string_view text, const Font& font, Color color,
                      std::optional<Color> background) = 0;
    virtual Size textExtent(std::string_view text, const Font& font) = 0;

    virtual void DrawBitmap(Point at, const Bitmap& bitmap, RasterOp op) = 0;
};

// A vertical gradient as the system's drawing made it: `bands` filled boxes of `bandHeight` pixels
// across `width`, band k (from 0) in `from` lowered by `step` per band in each component, never
// below 0.
void DrawGradientBands(Canvas& canvas, int width, int bandHeight, int bands, Color from, int step);

// A circle around a centre whose radius need not be whole.
void DrawCircle(Canvas& canvas, double centreX, double centreY, double radius);

}  // namespace orv::forms
