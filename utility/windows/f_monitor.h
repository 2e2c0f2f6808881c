// f_Monitor: a borderless window that covers one monitor and shows its number in large digits for
// three seconds, so the user sees which monitor the display list means.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/form.h"
#include "utility/link/monitor_list.h"

namespace orv::utility::windows {

namespace system_colors {
// The classic system colours the display page and its windows are drawn in.
inline constexpr forms::Color AppWorkspace = forms::Rgb(171, 171, 171);
inline constexpr forms::Color Highlight = forms::Rgb(0, 120, 215);
inline constexpr forms::Color Desktop = forms::Rgb(0, 0, 0);
inline constexpr forms::Color ButtonFace = forms::colors::ButtonFace;
}  // namespace system_colors

inline constexpr std::uint32_t kMonitorWindowMs = 3000;
inline constexpr char kMonitorFormName[] = "f_Monitor";

// The height in pixels of a one-line label in bold Arial of `points` at 96 dpi, and the width of
// a text of digits in it: what a number label sized to its text measures.
int LabelHeight(double points);
int LabelWidth(const std::string& digits, double points);

// A number window lives from its ShowForm until it closes itself. Whoever opened it keeps it
// (`NumberWindows`) and lets it go once closed, so that one still open when the program ends goes
// with the program's windows.
class MonitorWindow {
public:
    // A new window showing monitor n.
    static std::unique_ptr<MonitorWindow> Open(forms::Application& app, const MonitorList& monitors,
                                               int n);

    bool closed() const { return closed_; }

    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    // Covers monitor n (0 when n names no monitor) and shows n + 1 in its middle; the window
    // closes itself after three seconds.
    void ShowForm(int n);

private:
    MonitorWindow(forms::Application& app, const MonitorList& monitors);

    const MonitorList& monitors_;
    forms::Form form_;
    forms::Control& number_;      // the monitor's number in its middle
    forms::Control& closeTimer_;  // closes the window after three seconds
    bool closed_ = false;
};

// The number windows "&Identify" opened, kept by the main window.
using NumberWindows = std::vector<std::unique_ptr<MonitorWindow>>;

}  // namespace orv::utility::windows
