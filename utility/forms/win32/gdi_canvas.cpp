/*
 * Carries out the forms' drawing calls on a device context with GDI. SetPen and SetBrush leave
 * their objects selected, and Line, Rectangle and Ellipse draw with whatever is selected then; the
 * two fill methods use a brush of their own and leave the selection as it was. Text and textExtent
 * share fonts that are made on first use and kept until the canvas goes. The destructor still
 * selects into the context, so the context must outlive the canvas.
 */
#include "utility/forms/win32/gdi_canvas.h"

#include <cmath>
#include <tuple>
#include <vector>

#include "utility/forms/win32/wide_text.h"

namespace orv::win32 {

using orv::forms::Bitmap;
using orv::forms::Color;
using orv::forms::Point;
using orv::forms::Rect;
using orv::forms::Size;

// The forms' face colour is the system's: the themed controls and the window's own face are
// drawn in the system's face colour, which a theme may change (Wine's light theme has 245).
COLORREF ColorRef(Color color) {
    if (color == orv::forms::colors::ButtonFace) {
        return GetSysColor(COLOR_BTNFACE);
    }
    return RGB(color.r, color.g, color.b);
}

HFONT CreateGdiFont(const orv::forms::Font& font) {
    // A negative height asks GDI for the character height without the internal leading. Points
    // become pixels at 96 dpi: 9 points give 9 * 96 / 72 = 12, passed as -12.
    const int height = -static_cast<int>(std::lround(font.size * 96.0 / 72.0));
    return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Widen(font.name).c_str());
}

// SelectObject returns the object it replaces, so the first two calls set a black pen and no fill
// and also save the caller's objects. The font is only read, since Text and textExtent select
// their own.
GdiCanvas::GdiCanvas(HDC dc, Size size)
    : dc_(dc),
      size_(size),
      oldPen_(SelectObject(dc, GetStockObject(BLACK_PEN))),
      oldBrush_(SelectObject(dc, GetStockObject(NULL_BRUSH))),
      oldFont_(GetCurrentObject(dc, OBJ_FONT)) {}

GdiCanvas::~GdiCanvas() {
    // GDI does not delete a pen or brush that is still selected, so the saved objects go back in
    // first.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    SelectObject(dc_, oldFont_);
    if (pen_ != nullptr) {
        DeleteObject(pen_);
    }
    if (brush_ != nullptr) {
        DeleteObject(brush_);
    }
    for (auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
}

void GdiCanvas::SetPen(Color color, int width) {
    HPEN pen = CreatePen(PS_SOLID, width < 1 ? 1 : width, ColorRef(color));
    // The new pen replaces the old one in the context before the old one is deleted.
    SelectObject(dc_, pen);
    if (pen_ != nullptr) {
        DeleteObject(pen_);
    }
    pen_ = pen;
}

void GdiCanvas::SetBrush(std::optional<Color> fill) {
    HBRUSH brush = fill ? CreateSolidBrush(ColorRef(*fill)) : nullptr;
    // Without a fill the stock null brush makes shapes outlines only. brush_ then stays null, so
    // the stock object is never deleted here.
    SelectObject(dc_, brush != nullptr ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
    if (brush_ != nullptr) {
        DeleteObject(brush_);
    }
    brush_ = brush;
}

void GdiCanvas::Clear(Color color) {
    FillRect(Rect{0, 0, size_.width, size_.height}, color);
}

void GdiCanvas::Line(Point from, Point to) {
    MoveToEx(dc_, from.x, from.y, nullptr);
    // LineTo leaves out the end point: with a pen one pixel wide, a line from 0,0 to 5,0 paints x
    // from 0 to 4.
    LineTo(dc_, to.x, to.y);
}

void GdiCanvas::Rectangle(Rect rect) {
    ::Rectangle(dc_, rect.left, rect.top, rect.right, rect.bottom);
}

void GdiCanvas::Ellipse(Rect bounds) {
    ::Ellipse(dc_, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void GdiCanvas::FillRect(Rect rect, Color color) {
    HBRUSH brush = CreateSolidBrush(ColorRef(color));
    const RECT r{rect.left, rect.top, rect.right, rect.bottom};
    ::FillRect(dc_, &r, brush);
    DeleteObject(brush);
}

void GdiCanvas::FillPolygon(std::span<const Point> points, Color color) {
    std::vector<POINT> corners;
    for (const Point& p : points) {
        corners.push_back(POINT{p.x, p.y});
    }
    HBRUSH brush = CreateSolidBrush(ColorRef(color));
    HGDIOBJ oldBrush = SelectObject(dc_, brush);
    // The null pen keeps the polygon free of an outline in whatever pen SetPen chose.
    HGDIOBJ oldPen = SelectObject(dc_, GetStockObject(NULL_PEN));
    Polygon(dc_, corners.data(), static_cast<int>(corners.size()));
    SelectObject(dc_, oldPen);
    SelectObject(dc_, oldBrush);
    DeleteObject(brush);
}

HFONT GdiCanvas::fontFor(const orv::forms::Font& font) {
    const auto key = std::make_tuple(font.name, font.size, font.bold);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        found = fonts_.emplace(key, CreateGdiFont(font)).first;
    }
    return found->second;
}

void GdiCanvas::Text(Point at, std::string_view text, const orv::forms::Font& font, Color color,
                     std::optional<Color> background) {
    SelectObject(dc_, fontFor(font));
    SetTextColor(dc_, ColorRef(color));
    SetBkMode(dc_, background ? OPAQUE : TRANSPARENT);
    if (background) {
        SetBkColor(dc_, ColorRef(*background));
    }
    const std::wstring wide = Widen(text);
    TextOutW(dc_, at.x, at.y, wide.c_str(), static_cast<int>(wide.size()));
}

Size GdiCanvas::textExtent(std::string_view text, const orv::forms::Font& font) {
    SelectObject(dc_, fontFor(font));
    const std::wstring wide = Widen(text);
    SIZE extent{0, 0};
    // If the call fails, the extent stays 0 by 0.
    GetTextExtentPoint32W(dc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
    return Size{extent.cx, extent.cy};
}

void GdiCanvas::DrawBitmap(Point at, const Bitmap& bitmap, orv::forms::RasterOp op) {
    if (bitmap.empty()) {
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bitmap.width();
    info.bmiHeader.biHeight = -bitmap.height();  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr) {
        return;
    }
    auto* pixel = static_cast<std::uint8_t*>(bits);
    // Rows of 32-bit pixels need no padding, so all pixels go in as one run, each as blue, green,
    // red and an unused byte. They bypass ColorRef, so a pixel in the face colour keeps its own
    // value.
    for (const Color& c : bitmap.pixels()) {
        *pixel++ = c.b;
        *pixel++ = c.g;
        *pixel++ = c.r;
        *pixel++ = 0;
    }
    HDC source = CreateCompatibleDC(dc_);
    HGDIOBJ old = SelectObject(source, section);
    // SRCAND leaves the target as it was where the source is white, SRCPAINT where it is black.
    const DWORD rop = op == orv::forms::RasterOp::And  ? SRCAND
                      : op == orv::forms::RasterOp::Or ? SRCPAINT
                                                       : SRCCOPY;
    BitBlt(dc_, at.x, at.y, bitmap.width(), bitmap.height(), source, 0, 0, rop);
    // The section must leave the memory context before it can be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(section);
}

}  // namespace orv::win32
