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
    void setPen(Color color, int width) override;
    void setBrush(std::optional<Color> fill) override { brush_ = fill; }
    void clear(Color color) override;
    void line(Point from, Point to) override;
    void rectangle(Rect rect) override;
    void ellipse(Rect bounds) override;
    void fillRect(Rect rect, Color color) override;
    void fillPolygon(std::span<const Point> points, Color color) override;
    void text(Point at, std::string_view text, const Font& font, Color color,
              std::optional<Color> background) override;
    Size textExtent(std::string_view text, const Font& font) override;
    void drawBitmap(Point at, const Bitmap& bitmap, RasterOp op) override;

private:
    void penDot(int x, int y);

    Bitmap& target_;
    Color pen_ = colors::Black;
    int penWidth_ = 1;
    std::optional<Color> brush_;
};

}  // namespace orv::forms
