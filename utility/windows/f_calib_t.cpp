#include "utility/windows/f_calib_t.h"

#include <algorithm>
#include <exception>
#include <string>

#include "utility/link/value_routines.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

using orv::forms::Canvas;
using orv::forms::Color;
using orv::forms::Point;
using orv::forms::Rgb;
namespace colors = orv::forms::colors;

constexpr int kGradientBands = 63;
constexpr int kGradientStep = 4;
constexpr int kTargetPen = 3;
constexpr uint32_t kCalibStartMs = 10;
constexpr uint32_t kFlickerMs = 500;
constexpr Color kFlickerFill = colors::Red;

const orv::forms::Font& PromptFont() {
    static const orv::forms::Font font{"Arial", 14.25, true};
    return font;
}

const char* Prompt(int16_t targetIndex) {
    switch (targetIndex) {
        case 0:
            return "Press a Left-Top Target!";
        case 1:
            return "Press a Right-Top Target!";
        case 2:
            return "Press a Right-Bottom Target!";
        default:
            return "Press a Left-Bottom Target!";
    }
}

int32_t R(double v) {
    return RoundHalfEven(v);
}

}  // namespace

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
    form_.SetFont(PromptFont());
    screen_.SetColors(std::nullopt, colors::Blue).SetTabStop(false);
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
        key.key = 0;
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    };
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
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
}

void CalibrationWindow::Guarded(const char* where, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        link_.DebugLog(std::string(where) + " " + e.what());
    }
}

void CalibrationWindow::Load() {
    PlaceOnTouchMonitor();
    targets_ = InitTargetPos(width_, height_);
    link_.system().ShowCursor(false);
    cursorHidden_ = true;
    walk_ = TouchWalk{};
    calibStartTimer_.SetInterval(kCalibStartMs);
    calibStartTimer_.SetEnabled(true);
    DrawScreen();
}

// Maximised, the window fills the monitor its place lies on: the touch monitor's rectangle (the
// left edge one pixel, 15 twips at 96 dpi, inside it, so no neighbour to the left can own it).
void CalibrationWindow::PlaceOnTouchMonitor() {
    const MonitorList& monitors = link_.monitors();
    int index = link_.settings().device().DisplayDevice;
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

void CalibrationWindow::DrawGradient(Canvas& canvas) {
    // The bands are measured in twips, as the window's scale runs.
    const double twips = orv::forms::kTwipsPerPixel;
    const int32_t band = R(height_ * twips / kGradientBands);
    for (int k = 1; k <= kGradientBands; ++k) {
        const int blue = std::max(0, 255 - kGradientStep * (k - 1));
        canvas.FillRect(orv::forms::Rect{0, R((k - 1) * band / twips), width_, R(k * band / twips)},
                        Rgb(0, 0, blue));
    }
}

void CalibrationWindow::DrawTarget(Canvas& canvas) {
    const CalibPoint centre =
        targets_[static_cast<size_t>(std::clamp<int>(walk_.TargetIndex, 0, 3))];
    const double x = centre.x;
    const double y = centre.y;
    canvas.SetPen(colors::White, kTargetPen);
    canvas.SetBrush(fill_);
    orv::forms::DrawCircle(canvas, x, y, width_ * 5.0 / 256.0);
    orv::forms::DrawCircle(canvas, x, y, width_ / 128.0);
    const double armX = width_ * 13.0 / 512.0;
    const double armY = height_ * 7.0 / 192.0;
    canvas.Line(Point{R(x - armX), centre.y}, Point{R(x + armX), centre.y});
    canvas.Line(Point{centre.x, R(y - armY)}, Point{centre.x, R(y + armY)});
}

void CalibrationWindow::DrawTargetPrompt(Canvas& canvas) {
    const std::string prompt = Prompt(walk_.TargetIndex);
    const orv::forms::Size size = canvas.textExtent(prompt, PromptFont());
    canvas.Text(Point{R((width_ - size.width) / 2.0), R((height_ - size.height) / 3.0)}, prompt,
                PromptFont(), colors::White, std::nullopt);
    const std::string exit = "Press any key to Exit!";
    const orv::forms::Size exitSize = canvas.textExtent(exit, PromptFont());
    canvas.Text(Point{20, height_ - exitSize.height - 10}, exit, PromptFont(), colors::White,
                std::nullopt);
}

void CalibrationWindow::DrawScreen() {
    if (!form_.loaded()) {
        return;
    }
    Canvas& canvas = screen_.canvas();
    canvas.Clear(colors::Blue);
    DrawGradient(canvas);
    DrawTarget(canvas);
    DrawTargetPrompt(canvas);
    screen_.Refresh();
}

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
    effects.nextTarget = [this] { SetTargetFlicker(false); };
    try {
        walk_.Update(buffer, effects);
    } catch (const std::exception&) {
        // A run-time error ends the handling of this buffer quietly.
        return;
    }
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
    const auto values =
        CalcCalibration(input, [this](const std::string& text) { link_.DebugLog(text); });
    walk_.TouchPos = input.touches;
    result_ = values.has_value();
    if (values) {
        link_.settings().SetCalibration(values->x0, values->y0, values->x1, values->y1);
    }
    form_.RequestClose(orv::forms::CloseOrigin::Code);
}

void CalibrationWindow::Close() {
    result_ = false;
    if (form_.loaded()) {
        form_.RequestClose(orv::forms::CloseOrigin::Code);
    }
}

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
    link.queue().SetMode(kModeCalibration);
    const bool result = window->ShowCalibWindow(owner);
    if (result) {
        link.settings().SaveDeviceSettings();
    }
    const DeviceRecord device = link.settings().device();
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
