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

constexpr Color kShadow = rgb(160, 160, 160);
constexpr Color kGreyText = rgb(128, 128, 128);
constexpr int kTabHeight = 20;

class Painter {
public:
    Painter(Form& form, Bitmap& bitmap) : form_(form), canvas_(bitmap) {}

    void paint(Control& c) {
        const Point at = c.screenOrigin();
        const Rect r{at.x, at.y, at.x + c.bounds().width, at.y + c.bounds().height};
        const Color ink = !enabledChain(c) ? kGreyText : c.foreColor().value_or(colors::Black);
        const std::string caption = displayedCaption(c.caption());
        switch (c.kind()) {
            case ControlKind::TabControl:
                tabs(c, r);
                break;
            case ControlKind::Frame:
                box(Rect{r.left, r.top + 6, r.right, r.bottom}, std::nullopt, kShadow);
                text(Point{r.left + 8, r.top}, caption, c, ink, c.backColor().value_or(back(c)));
                break;
            case ControlKind::Label:
                if (c.backColor())
                    canvas_.fillRect(r, *c.backColor());
                text(Point{r.left, r.top + 1}, caption, c, ink, std::nullopt);
                break;
            case ControlKind::Button: {
                box(r, c.backColor().value_or(colors::ButtonFace),
                    c.focused() ? colors::Black : kShadow);
                const Size size = canvas_.textExtent(caption, c.font());
                text(Point{r.left + (r.width() - size.width) / 2,
                           r.top + (r.height() - size.height) / 2},
                     caption, c, ink, std::nullopt);
                break;
            }
            case ControlKind::CheckBox:
            case ControlKind::OptionButton: {
                const int top = r.top + (r.height() - 13) / 2;
                const Rect mark{r.left, top, r.left + 13, top + 13};
                canvas_.setPen(kShadow, 1);
                canvas_.setBrush(colors::White);
                if (c.kind() == ControlKind::CheckBox) {
                    canvas_.rectangle(mark);
                    if (c.value() != 0) {
                        canvas_.setPen(colors::Black, 2);
                        canvas_.line(Point{mark.left + 3, mark.top + 6},
                                     Point{mark.left + 5, mark.top + 9});
                        canvas_.line(Point{mark.left + 5, mark.top + 9},
                                     Point{mark.left + 10, mark.top + 3});
                    }
                } else {
                    canvas_.ellipse(mark);
                    if (c.value() != 0) {
                        canvas_.setBrush(colors::Black);
                        canvas_.setPen(colors::Black, 1);
                        canvas_.ellipse(
                            Rect{mark.left + 4, mark.top + 4, mark.left + 9, mark.top + 9});
                    }
                }
                text(Point{r.left + 18, r.top + (r.height() - 9) / 2}, caption, c, ink,
                     std::nullopt);
                break;
            }
            case ControlKind::Slider:
                slider(c, r);
                break;
            case ControlKind::ScrollBar:
                scrollBar(c, r);
                break;
            case ControlKind::DropDownList: {
                box(r, colors::White, kShadow);
                text(Point{r.left + 3, r.top + (r.height() - 9) / 2}, c.text(), c, ink,
                     std::nullopt);
                const Rect arrow{r.right - 17, r.top + 1, r.right - 1, r.bottom - 1};
                box(arrow, colors::ButtonFace, kShadow);
                triangle(arrow, false);
                break;
            }
            case ControlKind::ListView:
                list(c, r, ink);
                break;
            case ControlKind::TextBox:
                box(r, c.backColor().value_or(colors::White), kShadow);
                text(Point{c.alignment() == Alignment::Right
                               ? r.right - 3 - canvas_.textExtent(c.text(), c.font()).width
                               : r.left + 3,
                           r.top + (r.height() - 9) / 2},
                     c.text(), c, ink, std::nullopt);
                break;
            case ControlKind::Picture:
                if (HeadlessPeer* peer = headlessPeer(form_)) {
                    canvas_.drawBitmap(Point{r.left, r.top}, peer->picture(&c), RasterOp::Copy);
                }
                break;
            case ControlKind::Timer:
            case ControlKind::Menu:
                break;
        }
    }

private:
    static bool enabledChain(const Control& c) {
        for (const Control* p = &c; p != nullptr; p = p->container()) {
            if (!p->enabled())
                return false;
        }
        return true;
    }

    // The face a control lies on: its container's, up to the window's.
    Color back(const Control& c) const {
        for (const Control* p = c.container(); p != nullptr; p = p->container()) {
            if (p->kind() == ControlKind::TabControl)
                return colors::White;
            if (p->backColor())
                return *p->backColor();
        }
        return form_.backColor().value_or(colors::ButtonFace);
    }

    void text(Point at, const std::string& s, const Control& c, Color ink,
              std::optional<Color> bg) {
        canvas_.text(at, s, c.font(), ink, bg);
    }

    void box(Rect r, std::optional<Color> fill, Color border) {
        canvas_.setPen(border, 1);
        canvas_.setBrush(fill);
        canvas_.rectangle(r);
    }

    void triangle(Rect r, bool up) {
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        const std::array points =
            up ? std::array{Point{cx - 4, cy + 2}, Point{cx + 4, cy + 2}, Point{cx, cy - 2}}
               : std::array{Point{cx - 4, cy - 2}, Point{cx + 4, cy - 2}, Point{cx, cy + 2}};
        canvas_.fillPolygon(points, colors::Black);
    }

    void tabs(const Control& c, Rect r) {
        box(Rect{r.left, r.top + kTabHeight, r.right, r.bottom}, colors::White, kShadow);
        int x = r.left + 2;
        for (std::size_t page = 0; page < c.items().size(); ++page) {
            const std::string caption = displayedCaption(c.items()[page]);
            const int width = canvas_.textExtent(caption, c.font()).width + 12;
            const bool selected = static_cast<int>(page) == c.value();
            box(Rect{x, r.top + (selected ? 0 : 2), x + width,
                     r.top + kTabHeight + (selected ? 1 : 0)},
                selected ? colors::White : colors::ButtonFace, kShadow);
            text(Point{x + 6, r.top + 6}, caption, c, colors::Black, std::nullopt);
            x += width;
        }
    }

    // Where a value lies along `length` pixels, the ends in either order.
    static int along(const Control& c, int length) {
        const int span = std::abs(c.maximum() - c.minimum());
        if (span == 0)
            return 0;
        return length * std::abs(c.value() - c.minimum()) / span;
    }

    void slider(const Control& c, Rect r) {
        const bool vertical = c.orientation() == Orientation::Vertical;
        if (vertical) {
            const int x = (r.left + r.right) / 2;
            box(Rect{x - 2, r.top + 8, x + 2, r.bottom - 8}, colors::White, kShadow);
            const int y = r.top + 8 + along(c, r.height() - 16);
            box(Rect{x - 10, y - 5, x + 10, y + 5}, colors::ButtonFace, colors::Black);
        } else {
            const int y = r.top + 10;
            box(Rect{r.left + 8, y - 2, r.right - 8, y + 2}, colors::White, kShadow);
            const int x = r.left + 8 + along(c, r.width() - 16);
            box(Rect{x - 5, y - 9, x + 5, y + 9}, colors::ButtonFace, colors::Black);
        }
    }

    void scrollBar(const Control& c, Rect r) {
        const bool vertical = c.orientation() == Orientation::Vertical;
        box(r, rgb(230, 230, 230), kShadow);
        const int thickness = vertical ? r.width() : r.height();
        const Rect first = vertical ? Rect{r.left, r.top, r.right, r.top + thickness}
                                    : Rect{r.left, r.top, r.left + thickness, r.bottom};
        const Rect last = vertical ? Rect{r.left, r.bottom - thickness, r.right, r.bottom}
                                   : Rect{r.right - thickness, r.top, r.right, r.bottom};
        box(first, colors::ButtonFace, kShadow);
        box(last, colors::ButtonFace, kShadow);
        const int track = (vertical ? r.height() : r.width()) - 3 * thickness;
        const int offset = thickness + along(c, std::max(0, track));
        box(vertical ? Rect{r.left, r.top + offset, r.right, r.top + offset + thickness}
                     : Rect{r.left + offset, r.top, r.left + offset + thickness, r.bottom},
            colors::ButtonFace, colors::Black);
    }

    void list(const Control& c, Rect r, Color ink) {
        box(r, colors::White, kShadow);
        int x = r.left + 1;
        for (const auto& column : c.columns()) {
            box(Rect{x, r.top + 1, x + column.width, r.top + 18}, colors::ButtonFace, kShadow);
            text(Point{x + 4, r.top + 5}, column.caption, c, colors::Black, std::nullopt);
            x += column.width;
        }
        int y = r.top + 20;
        for (std::size_t row = 0; row < c.rows().size() && y + 14 <= r.bottom; ++row, y += 14) {
            const auto& entry = c.rows()[row];
            const bool selected = static_cast<int>(row) == c.value();
            if (selected)
                canvas_.fillRect(Rect{r.left + 1, y, r.right - 1, y + 14}, rgb(204, 232, 255));
            int cellX = r.left + 1;
            for (std::size_t cell = 0; cell < entry.cells.size() && cell < c.columns().size();
                 ++cell) {
                Color color = entry.color.value_or(ink);
                if (cell < entry.cellColors.size() && entry.cellColors[cell])
                    color = *entry.cellColors[cell];
                text(Point{cellX + 4, y + 3}, entry.cells[cell], c, color, std::nullopt);
                cellX += c.columns()[cell].width;
            }
        }
    }

    Form& form_;
    BitmapCanvas canvas_;
};

bool isContainer(const Control& c) {
    return c.kind() == ControlKind::TabControl || c.kind() == ControlKind::Frame;
}

int depth(const Control& c) {
    int d = 0;
    for (const Control* p = c.container(); p != nullptr; p = p->container())
        ++d;
    return d;
}

}  // namespace

Bitmap pictureOfForm(Form& form) {
    form.load();
    HeadlessPeer* peer = headlessPeer(form);
    Bitmap bitmap = peer != nullptr ? peer->picture(nullptr)
                                    : Bitmap(form.clientSize().width, form.clientSize().height,
                                             colors::ButtonFace);
    // Containers first, the outer ones before the inner, then what they hold.
    std::vector<Control*> order;
    for (const auto& c : form.controls())
        order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        const int ka = isContainer(*a) ? depth(*a) : 1000;
        const int kb = isContainer(*b) ? depth(*b) : 1000;
        return ka < kb;
    });
    Painter painter(form, bitmap);
    for (Control* c : order) {
        if (c->shown())
            painter.paint(*c);
    }
    return bitmap;
}

}  // namespace orv::sim::forms
