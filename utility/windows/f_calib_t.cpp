/*
 * Runs one touch calibration from button click to result message. CalibClick switches the queue to
 * calibration mode and shows the window modally; Load places it, sets up the targets and starts a
 * one-shot timer that asks the link to begin. From then on touch reports drive everything:
 * UpdateTouchData feeds them to walk_, whose callbacks change the flicker and the reason and
 * redraw. When the walk is done the values are computed, put into the settings and the window
 * closes; CalibClick then saves them and returns the link to normal mode.
 */
#include "utility/windows/f_calib_t.h"

#include <algorithm>
#include <exception>
#include <string>

#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

using orv::forms::Color;
namespace colors = orv::forms::colors;

constexpr uint32_t kCalibStartMs = 10;
constexpr uint32_t kFlickerMs = 500;
constexpr Color kFlickerFill = colors::Red;

// What the screen says under the prompt when it asks for a target again.
const char* RefusalReason(Refusal refusal, bool startAgain) {
    // Starting again outranks the single touch's refusal: with startAgain true the text is the
    // same whatever `refusal` holds.
    if (startAgain) {
        return "The touches disagree, start again at the first target!";
    }
    switch (refusal) {
        case Refusal::Far:
            return "The touch missed the target, press it again!";
        case Refusal::SameSpot:
            return "The touch hit the last target again, press this one!";
        case Refusal::Slide:
            return "The finger slid, press the target again and hold still!";
        case Refusal::None:
            break;
    }
    return "";
}

}  // namespace

// Only builds and wires; nothing is placed or started before the form loads. screen_ and both
// timers are references handed out by form_.Add, so form_ has to be initialised before them.
CalibrationWindow::CalibrationWindow(orv::forms::Application& app, Link& link, int32_t rangeX,
                                     int32_t rangeY)
    : app_(app),
      link_(link),
      form_(app, "f_CalibT", "", orv::forms::Bounds{0, 0, 640, 480}),
      screen_(form_.Add(orv::forms::ControlKind::Picture, "pic_Screen")),
      calibStartTimer_(form_.Add(orv::forms::ControlKind::Timer, "Tm_CalibStart")),
      flickerTimer_(form_.Add(orv::forms::ControlKind::Timer, "Tm_Flicker")),
      rangeX_(rangeX),
      rangeY_(rangeY) {
    form_.SetBorderStyle(orv::forms::BorderStyle::None);
    form_.SetCaptionButtons(false, false, false);
    form_.SetShowInTaskbar(false);
    form_.SetKeyPreview(true);
    form_.SetBackColor(colors::Blue);
    form_.SetFont(CalibPromptFont());
    screen_.SetColors(std::nullopt, colors::Blue).SetTabStop(false);
    // Both timers wait: Load enables the first, the walk's `pressed` callback the second.
    calibStartTimer_.SetEnabled(false);
    flickerTimer_.SetEnabled(false);

    form_.on.load = [this] { Guarded("f_CalibT Load", [this] { Load(); }); };
    form_.on.resize = [this] {
        Guarded("f_CalibT Resize", [this] {
            if (form_.loaded() && walk_.TargetIndex < 3) {
                SetTargetFlicker(false);
            }
        });
    };
    // Any key ends the calibration; clicks do nothing.
    form_.on.keyDown = [this](orv::forms::KeyEvent& key) {
        // result_ becomes true only when the walk has finished with values, so a key pressed
        // before that ends as a failed calibration.
        key.key = 0;
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    };
    // Undoes what Load did to the pointer. Windows counts show and hide calls, so cursorHidden_
    // pairs the one hide with one show, however the window came to close.
    form_.on.unload = [this] {
        flickerTimer_.SetEnabled(false);
        if (cursorHidden_) {
            link_.system().ShowCursor(true);
            cursorHidden_ = false;
        }
    };
    calibStartTimer_.on.timer = [this] {
        // One tick only: the request goes out once the window stands.
        calibStartTimer_.SetInterval(0);
        calibStartTimer_.SetEnabled(false);
        link_.StartCalib();
    };
    flickerTimer_.on.timer = [this] { Guarded("Tm_Flicker", [this] { FlickerTick(); }); };
}

CalibrationWindow::~CalibrationWindow() {
    // A window still loaded is asked to close while the members its handlers use still exist;
    // otherwise the pointer could stay hidden.
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
}

// Keeps exceptions out of the form's event dispatch: one derived from std::exception becomes a log
// line of `where`, a blank and its text, and the rest of `body` is dropped.
void CalibrationWindow::Guarded(const char* where, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        link_.DebugLog(std::string(where) + " " + e.what());
    }
}

void CalibrationWindow::Load() {
    // The order matters: the placement sets width_ and height_, from which the targets are
    // computed, and the targets in turn go into the walk's checks.
    PlaceOnTouchMonitor();
    targets_ = InitTargetPos(width_, height_);
    link_.system().ShowCursor(false);
    cursorHidden_ = true;
    walk_ = TouchWalk{};
    // Has to follow the reset above, which would throw the checks away.
    walk_.checks.emplace(targets_, link_.settings().device().Rotation);
    calibStartTimer_.SetInterval(kCalibStartMs);
    calibStartTimer_.SetEnabled(true);
    DrawScreen();
}

// Maximised, the window fills the monitor its place lies on: the touch monitor's rectangle (the
// left edge one pixel, 15 twips at 96 dpi, inside it, so no neighbour to the left can own it).
void CalibrationWindow::PlaceOnTouchMonitor() {
    const MonitorList& monitors = link_.monitors();
    int index = link_.settings().device().DisplayDevice;
    // With an empty list the bound is still 1, so index 0 passes and entry 0 is read; if it has no
    // size, the primary monitor is used below. With two monitors a stored 2 falls back to 0, as
    // does a negative index.
    if (index < 0 || index >= std::max<int>(1, monitors.count)) {
        index = 0;
    }
    const MonitorEntry& monitor = monitors.entries[static_cast<size_t>(index)];
    left_ = monitor.monitor.left;
    top_ = monitor.monitor.top;
    width_ = monitor.width;
    height_ = monitor.height;
    platform::MonitorInfo primary;
    if ((width_ <= 0 || height_ <= 0) && link_.system().MonitorFromPoint(0, 0, &primary)) {
        // No monitor list to go by: the primary monitor, where the desktop's origin lies, rather
        // than an invisible screen that hides the pointer.
        left_ = primary.monitor.left;
        top_ = primary.monitor.top;
        width_ = primary.monitor.right - primary.monitor.left;
        height_ = primary.monitor.bottom - primary.monitor.top;
    }
    screen_.SetBounds(orv::forms::Bounds{0, 0, width_, height_});
    form_.SetBounds(orv::forms::Bounds{left_, top_, width_, height_});
    form_.SetWindowState(orv::forms::WindowState::Maximized);
}

// Draws from the members alone, so callers set fill_, reason_ or the walk first and call this
// last. Before loading and after closing it does nothing.
void CalibrationWindow::DrawScreen() {
    if (!form_.loaded()) {
        return;
    }
    CalibScreenDrawing::View view;
    view.width = width_;
    view.height = height_;
    view.targets = targets_;
    view.targetIndex = walk_.TargetIndex;
    view.fill = fill_;
    view.reason = reason_;
    drawing_.Draw(screen_.canvas(), view);
    screen_.Refresh();
}

// Turning on just starts the timer, so the first colour change comes 500 ms later. Turning off
// acts at once: the timer stops and the target is redrawn hollow.
void CalibrationWindow::SetTargetFlicker(bool on) {
    if (on) {
        flickerTimer_.SetInterval(kFlickerMs);
        flickerTimer_.SetEnabled(true);
        return;
    }
    flickerTimer_.SetEnabled(false);
    fill_.reset();
    DrawScreen();
}

// Alternates the two looks by flickerToggle_: at 0 the target is filled red and the toggle becomes
// 1, at 1 it is hollow again and the toggle returns to 0. One full cycle takes two ticks, 1000 ms.
void CalibrationWindow::FlickerTick() {
    if (flickerToggle_ == 1) {
        fill_.reset();
    } else {
        fill_ = kFlickerFill;
    }
    flickerToggle_ = static_cast<int16_t>((flickerToggle_ + 1) % 2);
    DrawScreen();
}

void CalibrationWindow::UpdateTouchData(const std::vector<uint8_t>& buffer) {
    if (!form_.loaded()) {
        return;
    }
    TouchWalk::Effects effects;
    effects.pressed = [this] { SetTargetFlicker(true); };
    effects.nextTarget = [this] {
        // Cleared before the flicker stops, because that call redraws the screen and would show
        // the old reason once more.
        reason_.clear();
        SetTargetFlicker(false);
    };
    effects.refused = [this](const TouchVerdict& verdict, bool startAgain) {
        Refused(verdict, startAgain);
    };
    try {
        walk_.Update(buffer, effects);
    } catch (const std::exception&) {
        // A run-time error ends the handling of this buffer quietly.
        return;
    }
    // The usual exit: the buffer moved the walk along, but targets are still open.
    if (walk_.CalibPhase != TouchWalk::kDone) {
        return;
    }
    flickerTimer_.SetEnabled(false);
    CalibrationInput input;
    input.targets = targets_;
    input.touches = walk_.TouchPos;
    input.width = width_;
    input.height = height_;
    input.rangeX = rangeX_;
    input.rangeY = rangeY_;
    input.rotation = link_.settings().device().Rotation;
    const CalibrationOutcome outcome =
        CalcCalibration(input, [this](const std::string& text) { link_.DebugLog(text); });
    // The fit is reported whether or not values came out, so a failed calculation can still tell
    // its quality.
    if (outcome.fit) {
        link_.TellCalibrationFit(*outcome.fit);
    }
    const std::optional<CalibrationValues>& values = outcome.values;
    walk_.TouchPos = input.touches;
    // No values means a failed calibration, and the settings keep their former ones.
    // SetCalibration changes the settings here; CalibClick calls SaveDeviceSettings after the
    // window has closed.
    result_ = values.has_value();
    if (values) {
        link_.settings().SetCalibration(values->x0, values->y0, values->x1, values->y1);
    }
    form_.RequestClose(orv::forms::CloseOrigin::Code);
}

// The refused touch's target (or the first) is drawn steady again, with the reason under it.
void CalibrationWindow::Refused(const TouchVerdict& verdict, bool startAgain) {
    link_.TellCalibrationRefused(verdict.target, RefusalName(verdict.refusal));
    // Set before SetTargetFlicker, whose redraw puts the new reason on the screen.
    reason_ = RefusalReason(verdict.refusal, startAgain);
    SetTargetFlicker(false);
}

void CalibrationWindow::Close() {
    // Overrides a result already reached, so a lost device makes CalibClick skip the save.
    result_ = false;
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
}

// Subscribes before ShowModal, which returns only after the window has closed; the reports arrive
// meanwhile. The subscription is cancelled before returning because its callbacks hold `this`.
bool CalibrationWindow::ShowCalibWindow(orv::forms::Form* owner) {
    FrameSubscriber touches;
    touches.frame = [this](const std::vector<uint8_t>& buffer) { UpdateTouchData(buffer); };
    touches.deviceLost = [this] { Close(); };
    touches_ = link_.router().Subscribe(FrameKind::TouchReport, std::move(touches));
    form_.ShowModal(owner);
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
    touches_.Cancel();
    return result_;
}

void CalibClick(orv::forms::Application& app, Link& link, orv::forms::Form* owner, int32_t rangeX,
                int32_t rangeY) {
    auto window = std::make_unique<CalibrationWindow>(app, link, rangeX, rangeY);
    // Set before the window opens, so the mode is already in force when the start timer calls
    // StartCalib.
    link.queue().SetMode(kModeCalibration);
    const bool result = window->ShowCalibWindow(owner);
    if (result) {
        link.settings().SaveDeviceSettings();
    }
    // Copied after the save, for the message's four numbers.
    const DeviceRecord device = link.settings().device();
    // The window is destroyed and waiting messages are handled first, so the calibration screen
    // does not stand behind the message box. StopCalib and the return to linked mode follow on
    // success and failure alike.
    window.reset();
    app.thread().DoEvents();
    link.StopCalib();
    link.queue().SetMode(kModeLinked);
    const std::string text =
        result ? "Calibration is successful!(" + std::to_string(device.CalibX0) + "," +
                     std::to_string(device.CalibY0) + "," + std::to_string(device.CalibX1) + "," +
                     std::to_string(device.CalibY1) + ")"
               : std::string("Calibration is failed!");
    link.system().MessageBox(text, "Calibraton Information",
                             platform::kMbOk | platform::kMbIconInformation);
}

void OpenCalibration(FMain& main) {
    CalibClick(main.app(), main.link(), &main.form(), main.options().ScreenResX_Regul(),
               main.options().ScreenResY_Regul());
}

}  // namespace orv::utility::windows
