#include "sim/forms/form_picture.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "sim/forms/headless_backend.h"
#include "utility/forms/access_keys.h"
#include "utility/forms/bitmap_canvas.h"

namespace orv::sim::forms {

using namespace orv::forms;

namespace {

constexpr Color kShadow = Rgb(160, 160, 160);
constexpr Color kGreyText = Rgb(128, 128, 128);
constexpr int kTabHeight = 20;

class Painter {
public:
    Painter(Form& form, Bitmap& bitmap) : form_(form), canvas_(bitmap) {}

    void Paint(Control& c) {
        const Point at = c.screenOrigin();
        const Rect r{at.x, at.y, at.x + c.bounds().width, at.y + c.bounds().height};
        const Color ink = !EnabledChain(c) ? kGreyText : c.foreColor().value_or(colors::Black);
        const std::string caption = DisplayedCaption(c.caption());
        switch (c.kind()) {
            case ControlKind::TabControl:
                Tabs(c, r);
                break;
            case ControlKind::Frame:
                Box(Rect{r.left, r.top + 6, r.right, r.bottom}, std::nullopt, kShadow);
                Text(Point{r.left + 8, r.top}, caption, c, ink, c.backColor().value_or(back(c)));
                break;
            case ControlKind::Label:
                if (c.backColor()) {
                    canvas_.FillRect(r, *c.backColor());
                }
                Text(Point{r.left, r.top + 1}, caption, c, ink, std::nullopt);
                break;
            case ControlKind::Button: {
                Box(r, c.backColor().value_or(colors::ButtonFace),
                    c.focused() ? colors::Black : kShadow);
                const Size size = canvas_.textExtent(caption, c.font());
                Text(Point{r.left + (r.width() - size.width) / 2,
                           r.top + (r.height() - size.height) / 2},
                     caption, c, ink, std::nullopt);
                break;
            }
            case ControlKind::CheckBox:
            case ControlKind::OptionButton: {
                const int top = r.top + (r.height() - 13) / 2;
                const Rect mark{r.left, top, r.left + 13, top + 13};
                canvas_.SetPen(kShadow, 1);
                canvas_.SetBrush(colors::White);
                if (c.kind() == ControlKind::CheckBox) {
                    canvas_.Rectangle(mark);
                    if (c.value() != 0) {
                        canvas_.SetPen(colors::Black, 2);
                        canvas_.Line(Point{mark.left + 3, mark.top + 6},
                                     Point{mark.left + 5, mark.top + 9});
                        canvas_.Line(Point{mark.left + 5, mark.top + 9},
                                     Point{mark.left + 10, mark.top + 3});
                    }
                } else {
                    canvas_.Ellipse(mark);
                    if (c.value() != 0) {
                        canvas_.SetBrush(colors::Black);
                        canvas_.SetPen(colors::Black, 1);
                        canvas_.Ellipse(
                            Rect{mark.left + 4, mark.top + 4, mark.left + 9, mark.top + 9});
                    }
                }
                Text(Point{r.left + 18, r.top + (r.height() - 9) / 2}, caption, c, ink,
                     std::nullopt);
                break;
            }
            case ControlKind::Slider:
                Slider(c, r);
                break;
            case ControlKind::ScrollBar:
                ScrollBar(c, r);
                break;
            case ControlKind::DropDownList: {
                Box(r, colors::White, kShadow);
                Text(Point{r.left + 3, r.top + (r.height() - 9) / 2}, c.text(), c, ink,
                     std::nullopt);
                const Rect arrow{r.right - 17, r.top + 1, r.right - 1, r.bottom - 1};
                Box(arrow, colors::ButtonFace, kShadow);
                Triangle(arrow, false);
                break;
            }
            case ControlKind::ListView:
                List(c, r, ink);
                break;
            case ControlKind::TextBox:
                Box(r, c.backColor().value_or(colors::White), kShadow);
                Text(Point{c.alignment() == Alignment::Right
                               ? r.right - 3 - canvas_.textExtent(c.text(), c.font()).width
                               : r.left + 3,
                           r.top + (r.height() - 9) / 2},
                     c.text(), c, ink, std::nullopt);
                break;
            case ControlKind::Picture:
                if (HeadlessPeer* peer = HeadlessPeerOf(form_)) {
                    canvas_.DrawBitmap(Point{r.left, r.top}, peer->picture(&c), RasterOp::Copy);
                }
                break;
            case ControlKind::Timer:
            case ControlKind::Menu:
                break;
        }
    }

private:
    static bool EnabledChain(const Control& c) {
        for (const Control* p = &c; p != nullptr; p = p->container()) {
            if (!p->enabled()) {
                return false;
            }
        }
        return true;
    }

    // The face a control lies on: its container's, up to the window's.
    Color back(const Control& c) const {
        for (const Control* p = c.container(); p != nullptr; p = p->container()) {
            if (p->kind() == ControlKind::TabControl) {
                return colors::White;
            }
            if (p->backColor()) {
                return *p->backColor();
            }
        }
        return form_.backColor().value_or(colors::ButtonFace);
    }

    void Text(Point at, const std::string& s, const Control& c, Color ink,
              std::optional<Color> bg) {
        canvas_.Text(at, s, c.font(), ink, bg);
    }

    void Box(Rect r, std::optional<Color> fill, Color border) {
        canvas_.SetPen(border, 1);
        canvas_.SetBrush(fill);
        canvas_.Rectangle(r);
    }

    void Triangle(Rect r, bool up) {
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        const std::array points =
            up ? std::array{Point{cx - 4, cy + 2}, Point{cx + 4, cy + 2}, Point{cx, cy - 2}}
               : std::array{Point{cx - 4, cy - 2}, Point{cx + 4, cy - 2}, Point{cx, cy + 2}};
        canvas_.FillPolygon(points, colors::Black);
    }

    void Tabs(const Control& c, Rect r) {
        Box(Rect{r.left, r.top + kTabHeight, r.right, r.bottom}, colors::White, kShadow);
        int x = r.left + 2;
        for (std::size_t page = 0; page < c.items().size(); ++page) {
            const std::string caption = DisplayedCaption(c.items()[page]);
            const int width = canvas_.textExtent(caption, c.font()).width + 12;
            const bool selected = static_cast<int>(page) == c.value();
            Box(Rect{x, r.top + (selected ? 0 : 2), x + width,
                     r.top + kTabHeight + (selected ? 1 : 0)},
                selected ? colors::White : colors::ButtonFace, kShadow);
            Text(Point{x + 6, r.top + 6}, caption, c, colors::Black, std::nullopt);
            x += width;
        }
    }

    // Where a value lies along `length` pixels, the ends in either order.
    static int Along(const Control& c, int length) {
        const int span = std::abs(c.maximum() - c.minimum());
        if (span == 0) {
            return 0;
        }
        return length * std::abs(c.value() - c.minimum()) / span;
    }

    void Slider(const Control& c, Rect r) {
        const bool vertical = c.orientation() == Orientation::Vertical;
        if (vertical) {
            const int x = (r.left + r.right) / 2;
            Box(Rect{x - 2, r.top + 8, x + 2, r.bottom - 8}, colors::White, kShadow);
            const int y = r.top + 8 + Along(c, r.height() - 16);
            Box(Rect{x - 10, y - 5, x + 10, y + 5}, colors::ButtonFace, colors::Black);
        } else {
            const int y = r.top + 10;
            Box(Rect{r.left + 8, y - 2, r.right - 8, y + 2}, colors::White, kShadow);
            const int x = r.left + 8 + Along(c, r.width() - 16);
            Box(Rect{x - 5, y - 9, x + 5, y + 9}, colors::ButtonFace, colors::Black);
        }
    }

    void ScrollBar(const Control& c, Rect r) {
        const bool vertical = c.orientation() == Orientation::Vertical;
        Box(r, Rgb(230, 230, 230), kShadow);
        const int thickness = vertical ? r.width() : r.height();
        const Rect first = vertical ? Rect{r.left, r.top, r.right, r.top + thickness}
                                    : Rect{r.left, r.top, r.left + thickness, r.bottom};
        const Rect last = vertical ? Rect{r.left, r.bottom - thickness, r.right, r.bottom}
                                   : Rect{r.right - thickness, r.top, r.right, r.bottom};
        Box(first, colors::ButtonFace, kShadow);
        Box(last, colors::ButtonFace, kShadow);
        const int track = (vertical ? r.height() : r.width()) - 3 * thickness;
        const int offset = thickness + Along(c, std::max(0, track));
        Box(vertical ? Rect{r.left, r.top + offset, r.right, r.top + offset + thickness}
                     : Rect{r.left + offset, r.top, r.left + offset + thickness, r.bottom},
            colors::ButtonFace, colors::Black);
    }

    void List(const Control& c, Rect r, Color ink) {
        Box(r, colors::White, kShadow);
        int x = r.left + 1;
        for (const auto& column : c.columns()) {
            Box(Rect{x, r.top + 1, x + column.width, r.top + 18}, colors::ButtonFace, kShadow);
            Text(Point{x + 4, r.top + 5}, column.caption, c, colors::Black, std::nullopt);
            x += column.width;
        }
        int y = r.top + 20;
        for (std::size_t row = 0; row < c.rows().size() && y + 14 <= r.bottom; ++row, y += 14) {
            const auto& entry = c.rows()[row];
            const bool selected = static_cast<int>(row) == c.value();
            if (selected) {
                canvas_.FillRect(Rect{r.left + 1, y, r.right - 1, y + 14}, Rgb(204, 232, 255));
            }
            int cellX = r.left + 1;
            for (std::size_t cell = 0; cell < entry.cells.size() && cell < c.columns().size();
                 ++cell) {
                Color color = entry.color.value_or(ink);
                if (cell < entry.cellColors.size() && entry.cellColors[cell]) {
                    color = *entry.cellColors[cell];
                }
                Text(Point{cellX + 4, y + 3}, entry.cells[cell], c, color, std::nullopt);
                cellX += c.columns()[cell].width;
            }
        }
    }

    Form& form_;
    BitmapCanvas canvas_;
};

bool IsContainer(const Control& c) {
    return c.kind() == ControlKind::TabControl || c.kind() == ControlKind::Frame;
}

int Depth(const Control& c) {
    int d = 0;
    for (const Control* p = c.container(); p != nullptr; p = p->container()) {
        ++d;
    }
    return d;
}

}  // namespace

Bitmap PictureOfForm(Form& form) {
    form.Load();
    HeadlessPeer* peer = HeadlessPeerOf(form);
    Bitmap bitmap = peer != nullptr ? peer->picture(nullptr)
                                    : Bitmap(form.clientSize().width, form.clientSize().height,
                                             colors::ButtonFace);
    // Containers first, the outer ones before the inner, then what they hold.
    std::vector<Control*> order;
    for (const auto& c : form.controls()) {
        order.push_back(c.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        const int ka = IsContainer(*a) ? Depth(*a) : 1000;
        const int kb = IsContainer(*b) ? Depth(*b) : 1000;
        return ka < kb;
    });
    Painter painter(form, bitmap);
    for (Control* c : order) {
        if (c->shown()) {
            painter.Paint(*c);
        }
    }
    return bitmap;
}

}  // namespace orv::sim::forms
