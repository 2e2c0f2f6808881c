/*
 * Draws the monitors as a small map, with one numbered picture for each, and lets the user choose
 * the display the device works on. A redraw resets the area's height, places the pictures for one
 * or several monitors, centres the area and refills the list, after which the stored display is
 * selected again. A mouse press on a picture only sets the list's value; the list's click handler
 * draws the outline and shows the resolution. Apply stores the choice. List items, pictures,
 * numbers and monitor entries share one index, so their order must stay the same.
 */
#include "utility/windows/display_page.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <numeric>

#include "utility/link/value_routines.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

using namespace orv::forms;

namespace {

// As many pictures and numbers as the monitor list can have entries, so a count clamped to this
// bound is a valid limit for all three.
constexpr int kPictures = MonitorList::kMaxEntries;
constexpr double kNumberFont = 28;
constexpr Color kOutline = Rgb(0, 255, 255);  // the desktop area's foreground: cyan

int R(double value) {
    return RoundHalfEven(value);
}

int widthOf(const platform::Rect& r) {
    return r.right - r.left;
}

int heightOf(const platform::Rect& r) {
    return r.bottom - r.top;
}

// The entries' indexes ordered by one coordinate; equal coordinates keep the entries' order.
std::vector<int> orderBy(const MonitorList& list, int count, int32_t platform::Rect::*edge) {
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return list.entries[static_cast<std::size_t>(a)].monitor.*edge <
               list.entries[static_cast<std::size_t>(b)].monitor.*edge;
    });
    return order;
}

// The number's size for a picture of inner height sh: the more room around a 28-point number,
// the larger it is drawn.
double numberFontFor(int sh) {
    // Room is what a 28-point number would leave free, and the shares are tested from the largest
    // down, so the first match decides. If that number were 40 pixels high, a height of 100 leaves
    // 60, more than half, and gives 34; a height of 70 leaves 30, more than a third, and gives 32;
    // a height of 39 is too low for it and gives 18.
    const int lh = LabelHeight(kNumberFont);
    const double room = sh - lh;
    if (room < 0) {
        return 18;
    }
    if (room > sh / 2.0) {
        return 34;
    }
    if (room > sh / 3.0) {
        return 32;
    }
    if (room > sh / 4.0) {
        return 26;
    }
    if (room > sh / 5.0) {
        return 24;
    }
    return kNumberFont;
}

}  // namespace

DisplayPage::DisplayPage(Form& form, Link& link, std::function<void()> markChanged,
                         NumberWindows& numberWindows)
    : form_(&form),
      link_(&link),
      markChanged_(std::move(markChanged)),
      numberWindows_(&numberWindows),
      desktopArea_(form.bind(ControlKind::Picture, "pic_virtual")),
      monitorPictures_(form, ControlKind::Picture, "pic_DispDev", kPictures),
      monitorNumbers_(form, ControlKind::Label, "la_DispName", kPictures),
      displayList_(form.bind(ControlKind::DropDownList, "cbo_DispDev")),
      resolution_(form.bind(ControlKind::Label, "la_ScreenRes")),
      win10_(form.bind(ControlKind::CheckBox, "chk_Win10Old")),
      identify_(form.bind(ControlKind::Button, "cb_monExam")),
      apply_(form.bind(ControlKind::Button, "cb_DispDevApply")) {
    // The number lies inside its picture and covers the middle of it, so both take the mouse
    // press. The handlers hold this page's address: it must not move or end while the form can
    // still raise these events.
    for (int i = 0; i < kPictures; ++i) {
        monitorPictures_[i].on.paint = [this, i](Canvas& canvas) { paintMonitor(i, canvas); };
        monitorPictures_[i].on.mouseDown = [this, i](const MouseEvent&) { pictureMouseDown(i); };
        monitorNumbers_[i].on.mouseDown = [this, i](const MouseEvent&) { pictureMouseDown(i); };
    }
    displayList_.on.click = [this] { listClick(); };
    win10_.on.click = [this] { win10Click(); };
    identify_.on.click = [this] { identifyClick(); };
    apply_.on.click = [this] { applyClick(); };
}

// Adds the controls under the names the constructor binds. They are nested (back, area, picture,
// number), so the positions worked out later are relative to the parent and moving the area
// carries the whole map along.
void DisplayPage::Describe(Form& form, Control& frame) {
    auto& back = form.Add(ControlKind::Picture, "pic_DispBack").PlaceIn(frame);
    back.SetBounds(Bounds{31, 22, kDispBackSize.width, kDispBackSize.height})
        .SetColors(std::nullopt, system_colors::AppWorkspace);
    auto& area = form.Add(ControlKind::Picture, "pic_virtual").PlaceIn(back);
    area.SetBounds(Bounds{(kDispBackSize.width - kVirtualAreaSize.width) / 2,
                          (kDispBackSize.height - kVirtualAreaSize.height) / 2,
                          kVirtualAreaSize.width, kVirtualAreaSize.height})
        .SetColors(kOutline, system_colors::AppWorkspace)
        .SetVisible(false);
    // The bounds and the font given here are only a start: the layout sets the final ones and
    // shows the pictures that have a monitor.
    for (int i = 0; i < kPictures; ++i) {
        auto& picture = form.Add(ControlKind::Picture, "pic_DispDev", i).PlaceIn(area);
        picture.SetBounds(Bounds{0, 0, kSingleMonitorSize.width, kSingleMonitorSize.height})
            .SetColors(std::nullopt, system_colors::Highlight)
            .SetVisible(false);
        form.Add(ControlKind::Label, "la_DispName", i)
            .PlaceIn(picture)
            .SetCaption(std::to_string(i + 1))
            .SetFont(Font{"Arial", 24, true})
            .SetColors(system_colors::ButtonFace, std::nullopt)  // transparent
            .SetAlignment(Alignment::Center);
    }

    const auto inFrame = [&form, &frame](ControlKind kind, const char* name, Bounds at,
                                         const char* caption) -> Control& {
        return form.Add(kind, name).PlaceIn(frame).SetCaption(caption).SetBounds(at);
    };
    inFrame(ControlKind::Label, "la_Display", Bounds{31, 172, 60, 16}, "Display:");
    inFrame(ControlKind::DropDownList, "cbo_DispDev", Bounds{96, 168, 354, 21}, "");
    inFrame(ControlKind::Label, "la_ScreenResCaption", Bounds{31, 202, 120, 16},
            "Screen Resolution:");
    inFrame(ControlKind::Label, "la_ScreenRes", Bounds{156, 202, 150, 16}, "");
    inFrame(ControlKind::CheckBox, "chk_Win10Old", Bounds{31, 232, 250, 20},
            "Windows10 old version compatible. ");
    inFrame(ControlKind::Button, "cb_monExam", Bounds{280, 262, 90, 26}, "&Identify");
    // Disabled until there is something to apply: a selection after the first one, or a click on
    // the Windows 10 box.
    inFrame(ControlKind::Button, "cb_DispDevApply", Bounds{376, 262, 90, 26}, "Appl&y")
        .SetEnabled(false);
}

// ---- The map ---------------------------------------------------------------------------------

// The map drawn afresh at its first height: at the load, and after a display change (which
// places the monitors with gaps between them).
void DisplayPage::drawMap(bool afterDisplayChange) {
    auto& area = desktopArea_;
    const Bounds b = area.bounds();
    // The layout after a display change scales to the area's height and then makes the area at
    // least 23 pixels higher. Without this reset each further change would start from the enlarged
    // height and the map would keep growing.
    area.SetBounds(Bounds{b.left, b.top, b.width, kVirtualAreaSize.height});
    area.canvas().Clear(system_colors::AppWorkspace);
    if (link_->monitors().count == 1) {
        layoutSingle();
    } else {
        layoutSeveral(afterDisplayChange);
    }
    finishMap();
}

void DisplayPage::Init_DisplayDeviceEx() {
    drawMap(false);
    const SettingsStore& settings = link_->settings();
    // A stored display below 0 selects nothing, and without an active device the list is left
    // without a selection as well.
    if (settings.device().DisplayDevice >= 0 && settings.HasActiveDevice()) {
        displayList_.SetValue(settings.device().DisplayDevice);
    }
    // Shown last, so the area appears with its pictures already placed.
    desktopArea_.SetVisible(true);
}

void DisplayPage::Init_DisplayDevice() {
    drawMap(true);
    // Drawing the map emptied and refilled the list, so the stored display has to be selected once
    // more.
    if (link_->settings().HasActiveDevice()) {
        displayList_.SetValue(link_->settings().device().DisplayDevice);
    }
}

void DisplayPage::layoutSingle() {
    const Size area = {desktopArea_.bounds().width, desktopArea_.bounds().height};
    // Also hides the pictures that an earlier layout for several monitors left visible.
    for (int i = 0; i < kPictures; ++i) {
        monitorPictures_[i].SetVisible(i == 0);
    }
    monitorPictures_[0].SetBounds(Bounds{(area.width - kSingleMonitorSize.width) / 2,
                                         (area.height - kSingleMonitorSize.height) / 2,
                                         kSingleMonitorSize.width, kSingleMonitorSize.height});
    placeNumber(0, kNumberFont);
}

void DisplayPage::layoutSeveral(bool afterDisplayChange) {
    const MonitorList& list = link_->monitors();
    const int count = std::clamp<int>(list.count, 0, kPictures);
    for (int i = 0; i < kPictures; ++i) {
        auto& picture = monitorPictures_[i];
        picture.SetVisible(i < count);
        if (i < count) {
            const Bounds b = picture.bounds();
            picture.SetBounds(Bounds{0, 0, b.width, b.height});
            placeNumber(i, kNumberFont);
        }
    }
    form_->app().thread().DoEvents();
    if (count == 0) {
        return;
    }
    // The two axes are ordered separately, because the leftmost monitor need not be the topmost.
    // The front entries then give the map's origin, which is negative when a monitor lies left of
    // or above the primary one.
    const std::vector<int> orderX = orderBy(list, count, &platform::Rect::left);
    const std::vector<int> orderY = orderBy(list, count, &platform::Rect::top);
    const auto entry = [&list](int i) -> const MonitorEntry& {
        return list.entries[static_cast<std::size_t>(i)];
    };
    const int32_t minLeft = entry(orderX.front()).monitor.left;
    const int32_t minTop = entry(orderY.front()).monitor.top;
    const int vw = link_->system().VirtualScreenWidth();
    const int vh = link_->system().VirtualScreenHeight();
    auto& area = desktopArea_;
    const Bounds ab = area.bounds();
    std::array<Bounds, kPictures> placed{};

    if (!afterDisplayChange) {
        // Every monitor scaled alike into the area, with 3 pixels of room per monitor.
        double s = 0;
        if (vw > 0 && vh > 0) {
            // The smaller of the two scales wins, so that both directions fit. For two 1920 x 1080
            // monitors side by side and an area of 300 x 120, the height allows 114 / 1080 = 0.106
            // and the width 300 / 3840 = 0.078, so 0.078 is used.
            s = std::min(static_cast<double>(ab.height - 3 * count) / vh,
                         static_cast<double>(ab.width) / vw);
        }
        // With many monitors in a low area the reduced height can fall below 0, and a negative
        // scale would mirror the map.
        s = std::max(s, 0.0);
        area.SetBounds(Bounds{ab.left, ab.top, R(vw * s + 3 * count), R(vh * s + 3 * count)});
        for (int i = 0; i < count; ++i) {
            const platform::Rect& m = entry(i).monitor;
            // Taking off the smallest left and top brings negative desktop coordinates into the
            // area. The 4 pixels added to the position and taken from the size make the gaps: at
            // 0.078125, two 1920-pixel monitors side by side lie at 4 and 154, each 146 wide, with
            // 4 pixels between them.
            placed[static_cast<std::size_t>(i)] =
                Bounds{R(4 + (m.left - minLeft) * s), R(4 + (m.top - minTop) * s),
                       std::max(0, R(widthOf(m) * s - 4)), std::max(0, R(heightOf(m) * s - 4))};
        }
    } else {
        // Scaled to the area's height; monitors that lie apart from their neighbours are moved
        // 5 pixels further apart each, so that each picture keeps a visible gap.
        const double s = vh > 0 ? static_cast<double>(ab.height) / vh : 0.0;
        int a = 0;
        int b = 0;
        int c = 0;
        int d = 0;
        std::array<double, kPictures> left{};
        std::array<double, kPictures> top{};
        // Works on one axis at a time and adds up the extra pixels in `before` (negative side) and
        // `after` (positive side), which the caller needs for the shift and for the area's size.
        // At a scale of 0.1, monitors starting at 1920 and 3840 to the right of a 1920-pixel
        // primary go from 192 and 384 to 197 and 394.
        const auto spread = [&](const std::vector<int>& order, int32_t platform::Rect::*start,
                                int32_t platform::Rect::*end, std::array<double, kPictures>& at,
                                int& before, int& after) {
            for (std::size_t k = 0; k < order.size(); ++k) {
                const int i = order[k];
                // The primary monitor starts at (0, 0) of the desktop, and its position keeps the
                // 0 the array was filled with. The others are moved away from it.
                if (i == list.primary) {
                    continue;
                }
                const platform::Rect& m = entry(i).monitor;
                double position = m.*start * s;
                bool apartFromNext = false;
                // One later monitor that starts at or beyond this one's end is enough; it need not
                // be the next in order.
                for (std::size_t j = k + 1; j < order.size(); ++j) {
                    apartFromNext = apartFromNext || entry(order[j]).monitor.*start >= m.*end;
                }
                if (position < 0 && apartFromNext) {
                    before += 5;
                    position -= before;
                } else if (position > 0 && k > 0 && m.*start >= entry(order[k - 1]).monitor.*end) {
                    after += 5;
                    position += after;
                }
                at[static_cast<std::size_t>(i)] = position;
            }
        };
        spread(orderX, &platform::Rect::left, &platform::Rect::right, left, a, b);
        spread(orderY, &platform::Rect::top, &platform::Rect::bottom, top, c, d);
        const int32_t xv = std::abs(minLeft < 0 ? minLeft : 0);
        const int32_t yv = std::abs(minTop < 0 ? minTop : 0);
        // Moves the negative positions into the area. At a scale of 0.1, a 1920-pixel monitor left
        // of the primary is placed at -197, and the shift is 5 + 0 + 5 + 192 = 202: it lands at 5
        // and ends at 197, and the primary starts at 202, which leaves the gap of 5.
        const int dx = R(a + b + 5 + xv * s);
        const int dy = R(c + d + 5 + yv * s);
        for (int i = 0; i < count; ++i) {
            const platform::Rect& m = entry(i).monitor;
            const std::size_t k = static_cast<std::size_t>(i);
            placed[k] =
                Bounds{R(left[k]) + dx, R(top[k]) + dy, R(widthOf(m) * s), R(heightOf(m) * s)};
        }
        // The area grows by the same extra pixels the pictures were moved by, plus a margin, so
        // the shifted pictures have room.
        area.SetBounds(Bounds{ab.left, ab.top, R(vw * s) + a + b + 23, ab.height + c + d + 23});
    }

    for (int i = 0; i < count; ++i) {
        const Bounds& p = placed[static_cast<std::size_t>(i)];
        monitorPictures_[i].SetBounds(p);
        // After the picture's bounds are set, because the number is centred in the bounds the
        // picture has at that moment.
        placeNumber(i, numberFontFor(p.height));
    }
}

void DisplayPage::placeNumber(int index, double fontSize) {
    auto& picture = monitorPictures_[index];
    auto& number = monitorNumbers_[index];
    // Measured at the font size the label is about to get. A number wider than its picture gets a
    // negative offset and so sticks out equally on both sides: 20 pixels in a picture of 16 start
    // at -2.
    const int width = LabelWidth(number.caption(), fontSize);
    const int height = LabelHeight(fontSize);
    number.SetFont(Font{"Arial", fontSize, true})
        .SetBounds(Bounds{(picture.bounds().width - width) / 2,
                          (picture.bounds().height - height) / 2, width, height});
}

void DisplayPage::finishMap() {
    auto& area = desktopArea_;
    const Bounds b = area.bounds();
    // The layouts keep the area's old left and top while they change its size, so it is centred
    // again here from its final size.
    area.SetBounds(Bounds{(kDispBackSize.width - b.width) / 2,
                          (kDispBackSize.height - b.height) / 2, b.width, b.height});
    fillList();
}

void DisplayPage::fillList() {
    auto& list = displayList_;
    list.ClearItems();
    const MonitorList& monitors = link_->monitors();
    const int count = std::clamp<int>(monitors.count, 0, kPictures);
    std::string previous;  // the entry before as the list shows it
    for (int i = 0; i < count; ++i) {
        std::string description = monitors.entries[static_cast<std::size_t>(i)].DeviceString;
        // A second output of the same adapter carries the same description.
        if (i > 0 && description == previous) {
            description += " Secondary";
        }
        list.AddItem(std::to_string(i + 1) + ". " + description);
        previous = description;
    }
}

void DisplayPage::paintMonitor(int index, Canvas& canvas) {
    if (index > 1) {
        return;
    }
    const Color ink = system_colors::Desktop == colors::White ? colors::Black : colors::White;
    auto& number = monitorNumbers_[index];
    if (number.foreColor() != ink) {
        number.SetColors(ink, number.backColor());
    }
    const Size size = canvas.size();
    canvas.SetPen(ink, 1);
    canvas.SetBrush(std::nullopt);
    canvas.Rectangle(Rect{0, 0, size.width - 1, size.height - 1});
}

void DisplayPage::pictureMouseDown(int index) {
    auto& list = displayList_;
    // A press is ignored without an active device, as there would be no settings to hold the
    // choice, and for a picture that has no item in the list.
    if (link_->settings().HasActiveDevice() && index < static_cast<int>(list.items().size())) {
        list.SetValue(index);
    }
}

// ---- The controls' behaviour -----------------------------------------------------------------

void DisplayPage::listClick() {
    try {
        auto& list = displayList_;
        if (!link_->settings().HasActiveDevice() || list.items().empty() || list.value() < 0) {
            return;
        }
        const int selected = list.value();
        auto& area = desktopArea_;
        const Bounds p = monitorPictures_[selected].bounds();
        Canvas& canvas = area.canvas();
        // Wipes the outline of the previous selection, which was drawn on this same canvas.
        canvas.Clear(system_colors::AppWorkspace);
        canvas.SetPen(area.foreColor().value_or(kOutline), 3);
        canvas.SetBrush(std::nullopt);
        // Drawn on the area behind the pictures, so it has to run outside the picture's edges to
        // be seen. A picture at (10, 10) of 100 x 60 gets a rectangle from (7, 7) to (112, 72).
        canvas.Rectangle(Rect{p.left - 3, p.top - 3, p.left + p.width + 2, p.top + p.height + 2});
        area.Refresh();
        const MonitorEntry& e = link_->monitors().entries[static_cast<std::size_t>(selected)];
        resolution_.SetCaption(std::to_string(e.width) + " x " + std::to_string(e.height));
        // The selection made while the window loads is not the user's.
        if (list.tag() == "1") {
            apply_.SetEnabled(true);
        }
        list.SetTag("1");
    } catch (const std::exception& error) {
        link_->DebugLog(std::string(error.what()) + "cboDispDevClick Error ", -1);
    }
}

void DisplayPage::applyClick() {
    try {
        link_->settings().ActivateDevice();
        auto& list = displayList_;
        if (!list.items().empty() && list.value() >= 0) {
            apply_.SetEnabled(false);
            link_->settings().SetDisplayDevice(list.value());
            // Calling an empty std::function throws, and the handler below would swallow that
            // unnoticed.
            if (markChanged_) {
                markChanged_();
            }
        }
    } catch (const std::exception&) {
        // The click ends silently.
    }
}

void DisplayPage::win10Click() {
    auto& box = win10_;
    // The monitors are loaded again at once with the matching normalisation, and the setting is
    // stored here too, without waiting for Apply. Only a value of 1 counts as checked: 2 would
    // load the primary normalisation and store 0, so both stay in step.
    link_->Load_MonitorList(box.value() == 1 ? Normalisation::VirtualDesktop
                                             : Normalisation::Primary);
    link_->settings().ActivateDevice();
    link_->settings().SetWin10OldVer(box.value() & 1);
    apply_.SetEnabled(true);
}

void DisplayPage::identifyClick() {
    // Forgets the windows closed since the last click, so the list does not grow with every use.
    std::erase_if(*numberWindows_, [](const auto& window) { return window->closed(); });
    for (int n = 0; n < link_->monitors().count; ++n) {
        numberWindows_->push_back(MonitorWindow::Open(form_->app(), link_->monitors(), n));
    }
}

std::vector<Form*> DisplayPage::MonitorWindows(const Application& app) {
    std::vector<Form*> open;
    for (Form* form : app.zOrder()) {
        if (form->name() == kMonitorFormName) {
            open.push_back(form);
        }
    }
    // The first opened first.
    std::reverse(open.begin(), open.end());
    return open;
}

void DisplayPage::ShowDeviceSettings() {
    SettingsStore& settings = link_->settings();
    auto& list = displayList_;
    const int32_t display = settings.device().DisplayDevice;
    // A stored display can exceed the list when a monitor has been removed: 2 is out of range for
    // two items, whose indexes are 0 and 1. The fallback 0 is written to the settings, which are
    // then read again for the list.
    if (display >= static_cast<int>(list.items().size()) || display < 0) {
        settings.SetDisplayDevice(0);
    }
    list.SetValue(settings.device().DisplayDevice);
    win10_.SetValue(settings.device().Win10OldVer > 0 ? 1 : 0);
}

}  // namespace orv::utility::windows

// ---- The main window's hooks ---------------------------------------------------------------

namespace orv::utility::windows {

void Init_DisplayDeviceEx(FMain& main) {
    main.displayPage().Init_DisplayDeviceEx();
}

void Init_DisplayDevice(FMain& main) {
    main.displayPage().Init_DisplayDevice();
}

// Call this after the list has been filled by one of the two functions above: against an empty
// list every stored display is out of range and would be overwritten with 0.
void ShowDisplaySettings(FMain& main) {
    main.displayPage().ShowDeviceSettings();
}

}  // namespace orv::utility::windows
