// The canvas on a device context: one GDI call per drawing call.
#pragma once

#include <windows.h>

#include <map>

#include "utility/forms/canvas.h"

namespace orv::win32 {

// Owns the pen, brush and fonts it makes, which is why it cannot be copied: two canvases would
// delete the same handles.
class GdiCanvas final : public orv::forms::Canvas {
public:
    GdiCanvas(HDC dc, orv::forms::Size size);
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;
    ~GdiCanvas() override;

    orv::forms::Size size() const override { return size_; }
    // Changes only the size that is reported and that Clear fills; the context itself is not
    // touched.
    void Resize(orv::forms::Size size) { size_ = size; }
    void SetPen(orv::forms::Color color, int width) override;
    void SetBrush(std::optional<orv::forms::Color> fill) override;
    void Clear(orv::forms::Color color) override;
    void Line(orv::forms::Point from, orv::forms::Point to) override;
    void Rectangle(orv::forms::Rect rect) override;
    void Ellipse(orv::forms::Rect bounds) override;
    void FillRect(orv::forms::Rect rect, orv::forms::Color color) override;
    void FillPolygon(std::span<const orv::forms::Point> points, orv::forms::Color color) override;
    void Text(orv::forms::Point at, std::string_view text, const orv::forms::Font& font,
              orv::forms::Color color, std::optional<orv::forms::Color> background) override;
    orv::forms::Size textExtent(std::string_view text, const orv::forms::Font& font) override;
    void DrawBitmap(orv::forms::Point at, const orv::forms::Bitmap& bitmap,
                    orv::forms::RasterOp op) override;

private:
    HFONT fontFor(const orv::forms::Font& font);

    // Borrowed: the destructor restores its objects but does not release it.
    HDC dc_;
    orv::forms::Size size_;
    // Null until the first SetPen; until then the stock black pen draws.
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    // What the context held before this canvas, put back by the destructor.
    HGDIOBJ oldPen_;
    HGDIOBJ oldBrush_;
    HGDIOBJ oldFont_;
    // Keyed by name, size and bold, so a repeated font reuses its handle. The handles are deleted
    // only with the canvas.
    std::map<std::tuple<std::string, double, bool>, HFONT> fonts_;
};

COLORREF ColorRef(orv::forms::Color color);
// A font of the forms as the system makes it at 96 dpi.
HFONT CreateGdiFont(const orv::forms::Font& font);

}  // namespace orv::win32
