// The calibration screen f_CalibT: a borderless window over the whole touch monitor that asks for
// four targets in turn, measures where the frame reports each touch (the driver hands the raw
// reports over while calibration mode is on), and computes the four calibration values. The
// main window's cb_Calib(0) runs one whole calibration with CalibClick.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"
#include "utility/windows/calc_calibration.h"
#include "utility/windows/calib_screen_drawing.h"

namespace orv::utility::windows {

class CalibrationWindow {
public:
    // rangeX, rangeY: ScreenResX_Regul and ScreenResY_Regul of the main window (65535 each
    // unless a model's pre-defined screen offset is in force).
    CalibrationWindow(orv::forms::Application& app, Link& link, int32_t rangeX = 65535,
                      int32_t rangeY = 65535);
    ~CalibrationWindow();
    CalibrationWindow(const CalibrationWindow&) = delete;
    CalibrationWindow& operator=(const CalibrationWindow&) = delete;

    // Shows the window modally, owned by `owner`; once it has closed, returns CalibResult: true
    // only when the four targets were touched and the values computed. While it is open it
    // takes the touch reports, and a lost device closes it.
    bool ShowCalibWindow(orv::forms::Form* owner);
    // One received buffer of touch report frames (the receive timer in calibration mode).
    void UpdateTouchData(const std::vector<uint8_t>& buffer);
    // The device is gone: the window closes with the result false.
    void Close();

private:
    void Load();
    void PlaceOnTouchMonitor();
    void DrawScreen();
    void SetTargetFlicker(bool on);
    void Refused(const TouchVerdict& verdict, bool startAgain);
    void FlickerTick();
    void Guarded(const char* where, const std::function<void()>& body);

    orv::forms::Application& app_;
    Link& link_;
    FrameRouter::Subscription touches_;
    orv::forms::Form form_;
    // The whole client area: what the screen draws stays here.
    orv::forms::Control& screen_;
    orv::forms::Control& calibStartTimer_;
    orv::forms::Control& flickerTimer_;

    int32_t rangeX_;
    int32_t rangeY_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    FourPoints targets_{};
    TouchWalk walk_;
    bool result_ = false;
    std::optional<orv::forms::Color> fill_;  // none: hollow
    int16_t flickerToggle_ = 0;
    // Why the target is asked for again, until a touch counts.
    std::string reason_;
    CalibScreenDrawing drawing_;
    bool cursorHidden_ = false;
};

// cb_Calib(0)'s Click: runs one whole calibration (calibration mode, the screen, saving the
// values on success, IOCTL_CALIB_END in every case, mode 0, the message).
void CalibClick(orv::forms::Application& app, Link& link, orv::forms::Form* owner,
                int32_t rangeX = 65535, int32_t rangeY = 65535);

class FMain;

// The main window's cb_Calib(0) "Cali&b", with the model's pre-defined screen range.
void OpenCalibration(FMain& main);

}  // namespace orv::utility::windows
