#include "utility/forms/bitmap_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "utility/forms/builtin_font.h"
#include "utility/forms/utf8.h"

namespace orv::forms {
namespace {

std::uint8_t Combine(std::uint8_t under, std::uint8_t over, RasterOp op) {
    switch (op) {
        case RasterOp::And:
            return static_cast<std::uint8_t>(under & over);
        case RasterOp::Or:
            return static_cast<std::uint8_t>(under | over);
        case RasterOp::Copy:
            break;
    }
    return over;
}

// Whether the pixel centre (x, y) lies in the ellipse around (cx, cy) with half-axes rx, ry.
bool InsideEllipse(int x, int y, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

void BitmapCanvas::SetPen(Color color, int width) {
    pen_ = color;
    penWidth_ = std::max(1, width);
}

void BitmapCanvas::PenDot(int x, int y) {
    const int from = -(penWidth_ - 1) / 2;
    for (int dy = from; dy < from + penWidth_; ++dy) {
        for (int dx = from; dx < from + penWidth_; ++dx) {
            target_.SetPixel(x + dx, y + dy, pen_);
        }
    }
}

void BitmapCanvas::Clear(Color color) {
    FillRect(Rect{0, 0, target_.width(), target_.height()}, color);
}

void BitmapCanvas::Line(Point from, Point to) {
    // Bresenham's walk, stopping before the end point.
    int x = from.x;
    int y = from.y;
    const int dx = std::abs(to.x - from.x);
    const int dy = -std::abs(to.y - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    int err = dx + dy;
    while (x != to.x || y != to.y) {
        PenDot(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void BitmapCanvas::Rectangle(Rect rect) {
    if (rect.width() <= 0 || rect.height() <= 0) {
        return;
    }
    if (brush_) {
        FillRect(Rect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, *brush_);
    }
    for (int x = rect.left; x < rect.right; ++x) {
        PenDot(x, rect.top);
        PenDot(x, rect.bottom - 1);
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
        PenDot(rect.left, y);
        PenDot(rect.right - 1, y);
    }
}

void BitmapCanvas::Ellipse(Rect bounds) {
    if (bounds.width() <= 0 || bounds.height() <= 0) {
        return;
    }
    const double cx = (bounds.left + bounds.right - 1) / 2.0;
    const double cy = (bounds.top + bounds.bottom - 1) / 2.0;
    const double rx = bounds.width() / 2.0;
    const double ry = bounds.height() / 2.0;
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (int x = bounds.left; x < bounds.right; ++x) {
            if (!InsideEllipse(x, y, cx, cy, rx, ry)) {
                continue;
            }
            if (!InsideEllipse(x, y, cx, cy, rx - penWidth_, ry - penWidth_)) {
                target_.SetPixel(x, y, pen_);
            } else if (brush_) {
                target_.SetPixel(x, y, *brush_);
            }
        }
    }
}

void BitmapCanvas::FillRect(Rect rect, Color color) {
    const int left = std::max(rect.left, 0);
    const int top = std::max(rect.top, 0);
    const int right = std::min(rect.right, target_.width());
    const int bottom = std::min(rect.bottom, target_.height());
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            target_.SetPixel(x, y, color);
        }
    }
}

void BitmapCanvas::FillPolygon(std::span<const Point> points, Color color) {
    if (points.size() < 3) {
        return;
    }
    // Even-odd rule at the pixel centres, row by row.
    for (int y = 0; y < target_.height(); ++y) {
        const double cy = y + 0.5;
        std::vector<double> crossings;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i];
            const Point b = points[(i + 1) % points.size()];
            if ((a.y <= cy) == (b.y <= cy)) {
                continue;
            }
            crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (int x = std::max(0, static_cast<int>(crossings[i] + 0.5));
                 x + 0.5 < crossings[i + 1] && x < target_.width(); ++x) {
                target_.SetPixel(x, y, color);
            }
        }
    }
}

void BitmapCanvas::Text(Point at, std::string_view text, const Font& font, Color color,
                        std::optional<Color> background) {
    using namespace builtin_font;
    const int scale = ScaleFor(font.size);
    int x = at.x;
    for (char32_t c : DecodeUtf8(text)) {
        if (background) {
            FillRect(Rect{x, at.y, x + kCellWidth * scale, at.y + kCellHeight * scale},
                     *background);
        }
        const std::uint8_t* columns = Glyph(c);
        for (int col = 0; col < kGlyphWidth; ++col) {
            for (int row = 0; row < kGlyphHeight; ++row) {
                if (!(columns[col] & (1u << row))) {
                    continue;
                }
                const int px = x + col * scale;
                const int py = at.y + (row + 1) * scale;
                FillRect(Rect{px, py, px + scale + (font.bold ? 1 : 0), py + scale}, color);
            }
        }
        x += kCellWidth * scale;
    }
}

Size BitmapCanvas::textExtent(std::string_view text, const Font& font) {
    using namespace builtin_font;
    const int scale = ScaleFor(font.size);
    const auto count = static_cast<int>(DecodeUtf8(text).size());
    return Size{count * kCellWidth * scale, kCellHeight * scale};
}

void BitmapCanvas::DrawBitmap(Point at, const Bitmap& bitmap, RasterOp op) {
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const int tx = at.x + x;
            const int ty = at.y + y;
            if (!target_.contains(tx, ty)) {
                continue;
            }
            const Color under = target_.pixel(tx, ty);
            const Color over = bitmap.pixel(x, y);
            target_.SetPixel(tx, ty,
                             Color{Combine(under.r, over.r, op), Combine(under.g, over.g, op),
                                   Combine(under.b, over.b, op)});
        }
    }
}

}  // namespace orv::forms
