// f_DblClick, "Double Click Setting": the system's double-click time and rectangle on three scroll
// bars, an example box that shows the rectangle, animates a finger tapping twice at the chosen
// time and counts the user's own double clicks, and Apply, which writes the values to the
// driver's settings, the user's profile and the live system setting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "utility/forms/application.h"
#include "utility/forms/bitmap.h"
#include "utility/forms/control_array.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"

namespace orv::utility::windows {

inline constexpr int kExampleSize = 100;  // the example box's inner size in pixels
inline constexpr int kFingerSize = 32;
inline constexpr forms::Color kExampleBack = forms::Rgb(171, 184, 139);

class DblClickWindow {
public:
    // `stopCalib` makes the driver read its settings again (the main window's StopCalib).
    DblClickWindow(forms::Application& app, Link& link, std::function<void()> stopCalib);
    DblClickWindow(const DblClickWindow&) = delete;
    DblClickWindow& operator=(const DblClickWindow&) = delete;

    forms::Form& form() { return *form_; }
    int examPhase() const { return examPhase_; }

    // The rectangle of the example box as drawn for the area bars' values: left, top, and the
    // right and bottom edge pixels themselves.
    forms::Rect areaRect() const;

    void Init_DblClickWnd();
    void Draw_DblArea();
    void Apply_DblClick();
    void Save_MouseProfile();

private:
    void examClick();
    void examTick();
    void countDblClick();

    Link& link_;
    std::function<void()> stopCalib_;
    std::unique_ptr<forms::Form> form_;
    forms::Control& icon_;
    forms::Control& time_;       // the double-click time, slow at the top
    forms::ControlArray areas_;  // the rectangle's width and height
    forms::Control& timeText_;   // the bars' values
    forms::ControlArray areaTexts_;
    forms::Control& example_;  // the example box
    forms::Control& play_;     // "&Play": starts and stops the animation
    forms::Control& dblClickCount_;
    forms::Control& focusKeeper_;  // takes the focus a scroll bar is given
    forms::Control& apply_;
    forms::Control& ok_;
    forms::Control& cancel_;
    forms::Control& examTimer_;
    forms::Bitmap finger_;
    forms::Bitmap fingerMask_;
    int examPhase_ = 0;
    forms::Point lastMouse_;
};

class FMain;

// The Click of the main window's cb_Calib(1) "DblClick": the window, modal, owned by f_main.
void OpenDblClickWindow(FMain& main);

// The finger sprite: the picture (black where the box shows through) and its mask (white there,
// black under the finger).
forms::Bitmap FingerPicture();
forms::Bitmap FingerMask();

}  // namespace orv::utility::windows
