#include "utility/windows/f_monitor.h"

#include <cmath>

namespace orv::utility::windows {

using namespace orv::forms;

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72.0;
// Arial's line (ascent and descent) and its digits' advance, in ems.
constexpr double kArialLine = 1.15;
constexpr double kArialBoldDigit = 0.556;

}  // namespace

int LabelHeight(double points) {
    return static_cast<int>(std::ceil(points * kPixelsPerPoint * kArialLine));
}

int LabelWidth(const std::string& digits, double points) {
    return static_cast<int>(
        std::ceil(static_cast<double>(digits.size()) * points * kPixelsPerPoint * kArialBoldDigit));
}

MonitorWindow::MonitorWindow(Application& app, const MonitorList& monitors)
    : monitors_(monitors),
      form_(app, kMonitorFormName, "", Bounds{0, 0, 320, 240}),
      number_(form_.Add(ControlKind::Label, "la_Num")),
      closeTimer_(form_.Add(ControlKind::Timer, "Timer1")) {
    form_.SetBorderStyle(BorderStyle::None);
    form_.SetCaptionButtons(false, false, false);
    form_.SetShowInTaskbar(false);
    form_.SetBackColor(system_colors::Desktop);
    number_.SetFont(Font{"Arial", 72, true})
        .SetColors(system_colors::ButtonFace, std::nullopt)  // transparent
        .SetAlignment(Alignment::Center);
    closeTimer_.SetInterval(kMonitorWindowMs);
    closeTimer_.on.timer = [this] {
        closeTimer_.SetEnabled(false);
        form_.RequestClose(CloseOrigin::Code);
    };
    // Closed, the window is let go by its keeper the next time it opens windows.
    form_.on.unload = [this] { closed_ = true; };
}

std::unique_ptr<MonitorWindow> MonitorWindow::Open(Application& app, const MonitorList& monitors,
                                                   int n) {
    std::unique_ptr<MonitorWindow> window(new MonitorWindow(app, monitors));
    window->ShowForm(n);
    return window;
}

void MonitorWindow::ShowForm(int n) {
    if (n >= monitors_.count || n < 0) {
        n = 0;
    }
    const platform::Rect r = monitors_.entries[static_cast<std::size_t>(n)].monitor;
    form_.SetBorderStyle(BorderStyle::None);
    form_.SetBounds(Bounds{r.left, r.top, r.right - r.left, r.bottom - r.top});
    form_.Show();
    const std::string text = std::to_string(n + 1);
    const int width = LabelWidth(text, number_.font().size);
    const int height = LabelHeight(number_.font().size);
    number_.SetCaption(text).SetBounds(
        Bounds{(r.right - r.left - width) / 2, (r.bottom - r.top - height) / 2, width, height});
    form_.app().Activate(form_);
}

}  // namespace orv::utility::windows
