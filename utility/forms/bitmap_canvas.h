// The canvas of the headless windows: draws into a Bitmap with the system's rules for what each
// call covers (right and bottom edges left out, the end point of a line not drawn), text in the
// built-in font.
#pragma once

#include "utility/forms/bitmap.h"
#include "utility/forms/canvas.h"

namespace orv::forms {

class BitmapCanvas final : public Canvas {
public:
    explicit BitmapCanvas(Bitmap& target) : target_(target) {}

    Size size() const override { return Size{target_.width(), target_.height()}; }
    void SetPen(Color color, int width) override;
    void SetBrush(std::optional<Color> fill) override { brush_ = fill; }
    void Clear(Color color) override;
    void Line(Point from, Point to) override;
    void Rectangle(Rect rect) override;
    void Ellipse(Rect bounds) override;
    void FillRect(Rect rect, Color color) override;
    void FillPolygon(std::span<const Point> points, Color color) override;
    void Text(Point at, std::string_view text, const Font& font, Color color,
              std::optional<Color> background) override;
    Size textExtent(std::string_view text, const Font& font) override;
    void DrawBitmap(Point at, const Bitmap& bitmap, RasterOp op) override;

private:
    void PenDot(int x, int y);

    Bitmap& target_;
    Color pen_ = colors::Black;
    int penWidth_ = 1;
    std::optional<Color> brush_;
};

}  // namespace orv::forms
