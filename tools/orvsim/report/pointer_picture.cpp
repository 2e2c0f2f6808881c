/*
 * Draws a pointer's track over a map of the desktop's monitors, with a legend below. Touch reports
 * and mouse records come in as absolute coordinates; AbsoluteToDesktop turns them into desktop
 * pixels, and PointerPicture::ToPicture scales those into the bitmap with the scale and origin
 * that DrawPointerPicture has to set first. Later strokes cover earlier ones, so the order of
 * drawing decides what stays visible, and several steps below depend on it.
 */
#include "tools/orvsim/report/pointer_picture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "utility/forms/bitmap_canvas.h"
#include "utility/link/monitor_list.h"

namespace orv::tools {

namespace {

using forms::BitmapCanvas;
using forms::Color;
using forms::Point;
using forms::Rect;
namespace colors = picture_colors;

constexpr int kMargin = 12;
// Limits the area of the monitors alone; the margins and the legend add to the bitmap's height.
constexpr int kMaxDesktopHeight = 720;
constexpr double kAbsoluteRange = 65535.0;
// The side of a legend mark's cell. Marks are centred 10 in from its corner and the widest, the
// left-release ring, spans 9 before its centre to 10 past it, so a larger mark needs a larger cell
// and row.
constexpr int kSwatch = 20;
constexpr int kLegendRow = 20;

// Desktop pixels as doubles, negative for monitors left of or above the origin. right and bottom
// lie one past the last pixel: a 1920-wide monitor at 0 has right 1920.
struct Bounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
};

Bounds MonitorBounds(const sim::MonitorSpec& m) {
    return Bounds{double(m.left), double(m.top), double(m.left) + m.width,
                  double(m.top) + m.height};
}

// The monitors' union; a desktop without monitors is taken as one 1920 x 1080 monitor.
Bounds DesktopBounds(const std::vector<sim::MonitorSpec>& monitors) {
    if (monitors.empty()) {
        return MonitorBounds(sim::MonitorSpec{});
    }
    // Starts from a real monitor and not from an empty box, which would pull the point 0,0 into a
    // desktop that lies away from it.
    Bounds bounds = MonitorBounds(monitors.front());
    for (const sim::MonitorSpec& m : monitors) {
        const Bounds b = MonitorBounds(m);
        bounds = Bounds{std::min(bounds.left, b.left), std::min(bounds.top, b.top),
                        std::max(bounds.right, b.right), std::max(bounds.bottom, b.bottom)};
    }
    return bounds;
}

// The desktop widened to show points a little off it (settings whose mapping reaches beyond the
// monitors); farther points fall off the picture rather than shrink it.
Bounds PictureBounds(const Bounds& desktop, const std::vector<DesktopPoint>& points) {
    // The picture may grow by a quarter of the desktop on each side. On a desktop 0 to 1920 wide
    // the slack is 480: a point at x 2000 moves the right edge to 2001, one at 5000 moves it no
    // farther than 2400. The 1 added on the right and bottom makes room for the point's own pixel.
    const double slackX = desktop.width() / 4;
    const double slackY = desktop.height() / 4;
    Bounds bounds = desktop;
    for (const DesktopPoint& p : points) {
        bounds.left = std::min(bounds.left, std::max(p.x, desktop.left - slackX));
        bounds.right = std::max(bounds.right, std::min(p.x + 1, desktop.right + slackX));
        bounds.top = std::min(bounds.top, std::max(p.y, desktop.top - slackY));
        bounds.bottom = std::max(bounds.bottom, std::min(p.y + 1, desktop.bottom + slackY));
    }
    return bounds;
}

// The flags report changes, not the state: records in the middle of a drag carry none. Whoever
// needs to know whether a button is down has to carry that along, as DrawPointerPicture does in
// held.
bool Pressed(uint16_t flags) {
    return (flags & (kernel::MOUSE_LEFT_BUTTON_DOWN | kernel::MOUSE_RIGHT_BUTTON_DOWN)) != 0;
}

bool Released(uint16_t flags) {
    return (flags & (kernel::MOUSE_LEFT_BUTTON_UP | kernel::MOUSE_RIGHT_BUTTON_UP)) != 0;
}

// Cuts the segment a-b to the box (Liang and Barsky); false when nothing of it lies inside.
bool ClipSegment(DesktopPoint& a, DesktopPoint& b, const Bounds& box) {
    // The segment is a + t * (b - a) with t from 0 to 1, and each edge of the box narrows that
    // range. A negative p means the segment enters across that edge and raises t0; a positive one
    // means it leaves and lowers t1. With the left edge at -8, a segment from x -58 to 42 has p
    // -100 and q -50, so t0 becomes 0.5 and a moves to x -8.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is wholly outside it or not cut by it at all, and
        // dividing by p is not possible. A segment of no length takes this way four times and
        // comes through unchanged if its point is inside.
        if (p[i] == 0) {
            if (q[i] < 0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    // Both new ends are measured from the old a, which the next line overwrites.
    const DesktopPoint from = a;
    a = DesktopPoint{from.x + t0 * dx, from.y + t0 * dy};
    b = DesktopPoint{from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

// The kinds of mark in the legend. The two path kinds and TouchMonitor are drawn by DrawMark for
// the legend alone; on the map itself they appear as lines and an outline.
enum class Mark {
    TouchReport,
    PathHeld,
    PathFree,
    LeftPress,
    LeftRelease,
    RightPress,
    RightRelease,
    TouchMonitor
};

// A press is a filled mark, its release a ring (left) or frame (right) around it, so that a tap
// shows both at one place.
void DrawMark(BitmapCanvas& canvas, Mark mark, Point at) {
    // The canvas keeps its pen and brush from one call to the next, so each case sets those it
    // draws with and leaves them changed for the caller.
    switch (mark) {
        case Mark::TouchReport:
            canvas.FillRect(Rect{at.x - 2, at.y - 2, at.x + 3, at.y + 3}, colors::TouchReport);
            break;
        case Mark::PathHeld:
        case Mark::PathFree:
            canvas.SetPen(colors::Path, mark == Mark::PathHeld ? 2 : 1);
            canvas.Line(Point{at.x - 7, at.y}, Point{at.x + 8, at.y});
            break;
        case Mark::LeftPress:
            canvas.SetPen(colors::Left, 1);
            canvas.SetBrush(colors::Left);
            canvas.Ellipse(Rect{at.x - 5, at.y - 5, at.x + 6, at.y + 6});
            break;
        case Mark::LeftRelease:
            canvas.SetPen(colors::Left, 2);
            // Without a brush the ring stays open, and the path or touch report under it shows
            // through.
            canvas.SetBrush(std::nullopt);
            canvas.Ellipse(Rect{at.x - 9, at.y - 9, at.x + 10, at.y + 10});
            break;
        case Mark::RightPress:
            canvas.FillRect(Rect{at.x - 5, at.y - 5, at.x + 6, at.y + 6}, colors::Right);
            break;
        case Mark::RightRelease:
            canvas.SetPen(colors::Right, 2);
            canvas.SetBrush(std::nullopt);
            canvas.Rectangle(Rect{at.x - 8, at.y - 8, at.x + 10, at.y + 10});
            break;
        case Mark::TouchMonitor:
            canvas.SetPen(colors::TouchMonitor, 3);
            canvas.SetBrush(std::nullopt);
            canvas.Rectangle(Rect{at.x - 6, at.y - 6, at.x + 7, at.y + 7});
            break;
    }
}

struct LegendEntry {
    Mark mark;
    std::string label;
    bool newRow = false;  // starts a row of its own
};

std::string Counted(const char* what, size_t count) {
    return std::string(what) + " (" + std::to_string(count) + ")";
}

std::vector<LegendEntry> Legend(const PointerTrack& track) {
    size_t counts[4] = {};  // left press, left release, right press, right release
    for (const PointerSample& r : track.records) {
        // A record can carry several flags at once and then counts under each of them.
        counts[0] += (r.buttonFlags & kernel::MOUSE_LEFT_BUTTON_DOWN) != 0;
        counts[1] += (r.buttonFlags & kernel::MOUSE_LEFT_BUTTON_UP) != 0;
        counts[2] += (r.buttonFlags & kernel::MOUSE_RIGHT_BUTTON_DOWN) != 0;
        counts[3] += (r.buttonFlags & kernel::MOUSE_RIGHT_BUTTON_UP) != 0;
    }
    // An entry is listed even when its count is 0. The button marks begin a row of their own, so
    // they stay together however wide the first entries are.
    return {
        {Mark::TouchReport, Counted("touch report", track.touches.size())},
        {Mark::PathHeld, Counted("mouse records", track.records.size()) + ", button held"},
        {Mark::PathFree, "no button"},
        {Mark::TouchMonitor, "touch monitor"},
        {Mark::LeftPress, Counted("left press", counts[0]), true},
        {Mark::LeftRelease, Counted("left release", counts[1])},
        {Mark::RightPress, Counted("right press", counts[2])},
        {Mark::RightRelease, Counted("right release", counts[3])},
    };
}

// Legend entries laid out in rows across `width` (more rows when it is narrow): each entry's
// top-left corner.
std::vector<Point> LayOutLegend(BitmapCanvas& canvas, const std::vector<LegendEntry>& entries,
                                int top, int width, int* rows) {
    std::vector<Point> places;
    int x = kMargin;
    int y = top;
    *rows = 1;
    for (const LegendEntry& entry : entries) {
        const int entryWidth = kSwatch + 6 + canvas.textExtent(entry.label, forms::Font{}).width;
        // The test of x keeps an entry wider than the whole row from leaving an empty row before
        // it. With a width of 400 and entries 106 wide, they start at 12, 132 and 252; the next
        // would start at 372 and end at 478, past 388, so it goes to 12 on a new row.
        if (x > kMargin && (entry.newRow || x + entryWidth > width - kMargin)) {
            x = kMargin;
            y += kLegendRow;
            *rows += 1;
        }
        places.push_back(Point{x, y});
        x += entryWidth + 14;
    }
    return places;
}

std::string MonitorLabel(const sim::MonitorSpec& m, size_t index, bool touch) {
    // Monitors are numbered from 1 in the picture, while touchMonitor is an index from 0.
    std::string label = std::to_string(index + 1) + ": " + std::to_string(m.width) + " x " +
                        std::to_string(m.height);
    if (m.primary) {
        label += ", primary";
    }
    if (touch) {
        label += ", touch monitor";
    }
    return label;
}

}  // namespace

// Works backwards: the utility's own functions normalise each monitor to its rectangle in absolute
// coordinates, and the rectangle that holds the point is then scaled back to that monitor's
// pixels. Using those functions means that the rectangles carry the same rounding as the
// utility's.
DesktopPoint AbsoluteToDesktop(const PointerDesktop& desktop, int32_t x, int32_t y) {
    const Bounds whole = DesktopBounds(desktop.monitors);
    utility::MonitorList list;
    // Monitors past the list's capacity get no entry, so points on them fall through to the plain
    // scaling at the end.
    const int n =
        std::min<int>(static_cast<int>(desktop.monitors.size()), utility::MonitorList::kMaxEntries);
    for (int i = 0; i < n; ++i) {
        const sim::MonitorSpec& m = desktop.monitors[static_cast<size_t>(i)];
        utility::MonitorEntry& e = list.entries[static_cast<size_t>(i)];
        e.width = m.width;
        e.height = m.height;
        e.monitor = {m.left, m.top, m.left + m.width, m.top + m.height};
        if (m.primary) {
            list.primary = static_cast<int16_t>(i);
        }
    }
    if (desktop.virtualDesktop) {
        // The size is counted from the left and top edges when these are negative and from 0
        // otherwise: a desktop from -1920 to 1920 is 3840 wide.
        utility::NormaliseToVirtualDesktop(
            list, n, static_cast<int>(whole.right - std::min(0.0, whole.left)),
            static_cast<int>(whole.bottom - std::min(0.0, whole.top)));
    } else {
        utility::NormaliseToPrimary(list, n);
    }
    // The touch monitor first: the edge it shares with a neighbour is its own edge pixel.
    std::vector<int> order;
    if (static_cast<int>(desktop.touchMonitor) < n) {
        order.push_back(static_cast<int>(desktop.touchMonitor));
    }
    for (int i = 0; i < n; ++i) {
        if (i != static_cast<int>(desktop.touchMonitor)) {
            order.push_back(i);
        }
    }
    for (const int i : order) {
        const utility::MonitorEntry& e = list.entries[static_cast<size_t>(i)];
        const utility::platform::Rect& r = e.normalised;
        // An empty rectangle is passed over, which also keeps the divisions below from dividing by
        // 0. All four edges count as inside, so a point on a shared edge fits two monitors and the
        // first in order takes it.
        if (r.right > r.left && r.bottom > r.top && x >= r.left && x <= r.right && y >= r.top &&
            y <= r.bottom) {
            // Scaled by the size less 1, so that the far edge falls on the last pixel: on a
            // 1920-wide monitor at 0 whose rectangle runs from 0 to 65535, x 65535 gives 1919 and
            // not 1920.
            return DesktopPoint{
                e.monitor.left + double(x - r.left) * (e.width - 1) / (r.right - r.left),
                e.monitor.top + double(y - r.top) * (e.height - 1) / (r.bottom - r.top)};
        }
    }
    // Off every monitor: the scale of the primary monitor, or of the virtual desktop.
    Bounds span;
    if (desktop.virtualDesktop) {
        span = whole;
    } else {
        const auto primary = std::find_if(desktop.monitors.begin(), desktop.monitors.end(),
                                          [](const sim::MonitorSpec& m) { return m.primary; });
        // If no monitor is marked primary the first one serves, and for an empty list the default
        // monitor, the same one DesktopBounds falls back on.
        span = primary != desktop.monitors.end() ? MonitorBounds(*primary)
               : desktop.monitors.empty()        ? MonitorBounds(sim::MonitorSpec{})
                                                 : MonitorBounds(desktop.monitors.front());
    }
    // Nothing is clamped, so a coordinate beyond the range lands beyond the span: on a 1920-wide
    // primary at 0, x 70000 gives about 2051. PictureBounds then decides whether the picture
    // reaches that far.
    return DesktopPoint{span.left + x * span.width() / kAbsoluteRange,
                        span.top + y * span.height() / kAbsoluteRange};
}

Point PointerPicture::ToPicture(DesktopPoint at) const {
    // Held well inside int, and far enough out that nothing drawn there shows.
    const auto place = [](double v) {
        return static_cast<int>(std::lround(std::clamp(v, -1.0e6, 1.0e6)));
    };
    return Point{place(originX + at.x * scale), place(originY + at.y * scale)};
}

// Settles the geometry first, because the bitmap's size depends on it, then paints from back to
// front: monitors, outlines, labels, path, touch reports, button marks, legend.
PointerPicture DrawPointerPicture(const PointerScene& scene) {
    const PointerDesktop& desktop = scene.desktop;
    const PointerTrack& track = scene.track;
    // Keeps the count and order of track.records: the loops below take the position from one and
    // the flags from the other at the same index.
    std::vector<DesktopPoint> records;
    records.reserve(track.records.size());
    for (const PointerSample& r : track.records) {
        records.push_back(AbsoluteToDesktop(desktop, r.x, r.y));
    }
    std::vector<DesktopPoint> touches;
    touches.reserve(track.touches.size());
    for (const TouchSample& t : track.touches) {
        touches.push_back(AbsoluteToDesktop(desktop, t.x, t.y));
    }
    std::vector<DesktopPoint> all = records;
    all.insert(all.end(), touches.begin(), touches.end());
    const Bounds bounds = PictureBounds(DesktopBounds(desktop.monitors), all);

    PointerPicture picture;
    // The smallest of three limits, so that both sides fit; the 1.0 keeps a small desktop from
    // being enlarged. A desktop 1080 high gets 720 / 1080, about 0.67, unless its width asks for
    // less.
    picture.scale = std::min({1.0, (kPointerPictureMaxWidth - 2 * kMargin) / bounds.width(),
                              kMaxDesktopHeight / bounds.height()});
    // Puts the left bound on the margin: with left -1920 and scale 0.5 the origin is 12 + 960 =
    // 972, and x -1920 lands at 972 - 960 = 12.
    picture.originX = kMargin - bounds.left * picture.scale;
    picture.originY = kMargin - bounds.top * picture.scale;
    // Rounded up, but not past the limits by a product's last bit.
    const int areaWidth = std::min(static_cast<int>(std::ceil(bounds.width() * picture.scale)),
                                   kPointerPictureMaxWidth - 2 * kMargin);
    const int areaHeight =
        std::min(static_cast<int>(std::ceil(bounds.height() * picture.scale)), kMaxDesktopHeight);
    const int width = areaWidth + 2 * kMargin;

    // The legend's height decides the picture's: measure it on a scratch canvas first.
    forms::Bitmap scratch(1, 1);
    BitmapCanvas measure(scratch);
    const std::vector<LegendEntry> legend = Legend(track);
    const int legendTop = kMargin + areaHeight + kMargin;
    int rows = 0;
    // The same places serve for drawing the legend at the end, so the rows counted here are the
    // rows drawn.
    const std::vector<Point> places = LayOutLegend(measure, legend, legendTop, width, &rows);
    // With a full area of 720 the legend starts at 12 + 720 + 12 = 744, and two rows make the
    // bitmap 744 + 40 + 6 = 790 high.
    picture.bitmap =
        forms::Bitmap(width, legendTop + rows * kLegendRow + kMargin / 2, colors::Background);
    BitmapCanvas canvas(picture.bitmap);

    // The monitors, the touch monitor's outline drawn last so that no neighbour covers it.
    const auto monitorRect = [&picture](const sim::MonitorSpec& m) {
        // Both corners are rounded by ToPicture, instead of scaling width and height, so that
        // monitors that touch on the desktop share one edge in the picture, with no gap between
        // them.
        const Point a = picture.ToPicture(DesktopPoint{double(m.left), double(m.top)});
        const Point b =
            picture.ToPicture(DesktopPoint{double(m.left) + m.width, double(m.top) + m.height});
        return Rect{a.x, a.y, b.x, b.y};
    };
    for (const sim::MonitorSpec& m : desktop.monitors) {
        canvas.FillRect(monitorRect(m), colors::Monitor);
    }
    // Without this the outlines would be filled rectangles and cover the monitors painted above.
    canvas.SetBrush(std::nullopt);
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        if (i == desktop.touchMonitor) {
            continue;
        }
        canvas.SetPen(colors::MonitorOutline, 1);
        canvas.Rectangle(monitorRect(desktop.monitors[i]));
    }
    // An index past the list means that no monitor is marked as the touch monitor.
    if (desktop.touchMonitor < desktop.monitors.size()) {
        canvas.SetPen(colors::TouchMonitor, 3);
        canvas.Rectangle(monitorRect(desktop.monitors[desktop.touchMonitor]));
    }
    // A pass of its own after all fills and outlines, so that no neighbouring monitor is painted
    // over a label.
    for (size_t i = 0; i < desktop.monitors.size(); ++i) {
        const Rect r = monitorRect(desktop.monitors[i]);
        canvas.Text(Point{r.left + 6, r.top + 5},
                    MonitorLabel(desktop.monitors[i], i, i == desktop.touchMonitor), forms::Font{},
                    colors::MonitorOutline, std::nullopt);
    }

    // The pointer's path: each record joined to the one before, except where a press starts a
    // new touch (the pointer jumps there); thick while a button is held.
    const Bounds visible{-8.0, -8.0, width + 8.0, picture.bitmap.height() + 8.0};
    // Whether a button was down after the record before, which is the state in which the pointer
    // moved to the current one.
    bool held = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const uint16_t flags = track.records[i].buttonFlags;
        if (i > 0 && !Pressed(flags)) {
            const Point from = picture.ToPicture(records[i - 1]);
            const Point to = picture.ToPicture(records[i]);
            DesktopPoint a{double(from.x), double(from.y)};
            DesktopPoint b{double(to.x), double(to.y)};
            // Points far off the desktop can lie up to a million pixels out, so the line is cut to
            // what can be seen. The cut is made 8 pixels outside the bitmap, which keeps the cut
            // ends out of sight.
            if (ClipSegment(a, b, visible)) {
                canvas.SetPen(colors::Path, held ? 2 : 1);
                canvas.Line(Point{int(std::lround(a.x)), int(std::lround(a.y))},
                            Point{int(std::lround(b.x)), int(std::lround(b.y))});
            }
        }
        // Updated after the segment is drawn, so the stretch that leads to a release is still
        // thick. For press, move, release, move, held becomes true, true, false, false: the second
        // and third records are reached by thick lines, the fourth by a thin one.
        held = Pressed(flags) || (held && !Released(flags));
    }
    // Painted over the path, which would otherwise hide these small squares, but under the button
    // marks.
    for (const DesktopPoint& t : touches) {
        DrawMark(canvas, Mark::TouchReport, picture.ToPicture(t));
    }
    // Releases first, so that a press at the same place stays whole inside its ring; a left
    // press over a right one, so that a long press shows the touch's press inside its right
    // click.
    constexpr std::pair<uint16_t, Mark> kOrder[] = {
        {kernel::MOUSE_LEFT_BUTTON_UP, Mark::LeftRelease},
        {kernel::MOUSE_RIGHT_BUTTON_UP, Mark::RightRelease},
        {kernel::MOUSE_RIGHT_BUTTON_DOWN, Mark::RightPress},
        {kernel::MOUSE_LEFT_BUTTON_DOWN, Mark::LeftPress},
    };
    // One pass over all records for each kind, not one pass with all kinds, so that the layers
    // hold between different records too: a later release cannot cover an earlier press.
    for (const auto& [button, mark] : kOrder) {
        for (size_t i = 0; i < records.size(); ++i) {
            if ((track.records[i].buttonFlags & button) != 0) {
                DrawMark(canvas, mark, picture.ToPicture(records[i]));
            }
        }
    }

    for (size_t i = 0; i < legend.size(); ++i) {
        const Point at = places[i];
        // Drawn by the same function as the marks on the map, so a change to a mark's shape or
        // colour shows in the legend as well.
        DrawMark(canvas, legend[i].mark, Point{at.x + kSwatch / 2, at.y + kSwatch / 2});
        canvas.Text(Point{at.x + kSwatch + 6, at.y + 5}, legend[i].label, forms::Font{},
                    colors::Text, std::nullopt);
    }
    return picture;
}

}  // namespace orv::tools
