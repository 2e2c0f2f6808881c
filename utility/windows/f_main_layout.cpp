// The main window as a form designer holds it: every control with its name, index, caption,
// place at 96 dpi and its state at start. Behaviour is wired elsewhere (FMain).
#include <array>
#include <string>

#include "utility/link/link.h"
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

using forms::Alignment;
using forms::Bounds;
using forms::Control;
using forms::ControlKind;
using forms::Form;
using forms::ListColumn;

namespace {

Control& add(Form& form, ControlKind kind, const char* name, Control& in, int page, Bounds at,
             const std::string& caption = "", int index = -1) {
    Control& c = form.Add(kind, name, index).PlaceIn(in, page);
    c.SetBounds(at);
    if (!caption.empty()) {
        c.SetCaption(caption);
    }
    return c;
}

Control& frame(Form& form, const char* name, Control& in, int page, Bounds at,
               const std::string& caption) {
    return add(form, ControlKind::Frame, name, in, page, at, caption);
}

void slider(Control& s, int minimum, int maximum, int large, int small, int ticks) {
    s.SetRange(minimum, maximum).SetSteps(small, large, ticks);
}

// Page 0: the about texts and the device list (the connection's).
void infoPage(Form& form, Control& tabs) {
    const int p = kPageInfo;
    add(form, ControlKind::Picture, "pic_Logo", tabs, p, Bounds{14, 32, 64, 64});
    add(form, ControlKind::Label, "la_About", tabs, p, Bounds{90, 34, 300, 20},
        "Serial Configuration", 0)
        .SetFont(forms::Font{"Arial", 12, true});
    add(form, ControlKind::Label, "la_About", tabs, p, Bounds{90, 56, 300, 16},
        "(Support Infrared)", 1);
    add(form, ControlKind::Label, "la_About", tabs, p, Bounds{90, 74, 300, 16}, "Version 2.0.0", 2);
    add(form, ControlKind::Label, "la_About", tabs, p, Bounds{90, 90, 400, 16},
        "Copyright (C) Orvanta. All rights reserved.", 3);

    Control& info = frame(form, "fra_DeviceInfo", tabs, p, Bounds{10, 114, 484, 224},
                          "Touch Screen Information");
    Control& list =
        add(form, ControlKind::ListView, "lv_DeviceList", info, -1, Bounds{10, 18, 464, 120});
    list.SetFont(forms::Font{"Arial", 9, false});
    // Column widths: the list's width / 20 times the factor.
    const double unit = 464 / 20.0;
    const std::array<std::pair<const char*, double>, 5> columns{
        {{"#", 1}, {"Device", 7.5}, {"Model", 6.5}, {"Ver", 1.5}, {"CSum", 3}}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        list.AddColumn(ListColumn{columns[i].first, static_cast<int>(unit * columns[i].second),
                                  i >= 3 ? Alignment::Right : Alignment::Left});
    }
    add(form, ControlKind::Label, "la_ActiveCaption", info, -1, Bounds{10, 148, 84, 16},
        "Active Device:");
    add(form, ControlKind::Label, "la_ActiveDevice", info, -1, Bounds{96, 148, 378, 16}, "...");
    add(form, ControlKind::Label, "la_Port", info, -1, Bounds{10, 184, 40, 16}, "  Port");
    add(form, ControlKind::DropDownList, "cbo_ComList", info, -1, Bounds{54, 180, 110, 21});
    add(form, ControlKind::Button, "cb_Search", info, -1, Bounds{374, 176, 100, 28}, "&Search")
        .SetToolTip("Search Devices");
}

// Page 1: touch event mode, fine offset, long press, scroll, security.
void settingPage(Form& form, Control& tabs) {
    const int p = kPageSetting;
    Control& mode =
        frame(form, "fra_TouchMode", tabs, p, Bounds{10, 32, 236, 100}, "Touch Event Mode");
    for (int i = 0; i < kTouchModeCount; ++i) {
        const int line = kTouchModeLines[static_cast<std::size_t>(i)];
        // The three hidden modes lie below the frame's visible area.
        const int top = line >= 0 ? 20 + 25 * line : 110 + 25 * i;
        Control& option = add(form, ControlKind::OptionButton, "Opt_TouchMode", mode, -1,
                              Bounds{12, top, 214, 20}, kTouchModeMeanings[i].caption, i);
        option.SetVisible(line >= 0);
        // Before loading the first (hidden) mode is the selected one.
        if (i == 0) {
            option.SetValue(1);
        }
    }

    Control& offset =
        frame(form, "fra_Offset", tabs, p, Bounds{256, 32, 238, 100}, "Fine Offset..");
    // Four arrow buttons as a cross: left, right, top, bottom.
    const std::array<Bounds, 4> arrows{Bounds{16, 44, 28, 24}, Bounds{72, 44, 28, 24},
                                       Bounds{44, 18, 28, 24}, Bounds{44, 70, 28, 24}};
    const std::array<const char*, 4> arrowCaptions{"<", ">", "^", "v"};
    for (int i = 0; i < 4; ++i) {
        const auto k = static_cast<std::size_t>(i);
        add(form, ControlKind::Button, "cb_Offset", offset, -1, arrows[k], arrowCaptions[k], i);
    }
    add(form, ControlKind::Label, "la_offset", offset, -1, Bounds{126, 34, 100, 16}, "X : 0", 0);
    add(form, ControlKind::Label, "la_offset", offset, -1, Bounds{126, 58, 100, 16}, "Y : 0", 1);

    Control& longTouch = frame(form, "fra_LongTouch", tabs, p, Bounds{10, 138, 236, 132},
                               "Right-click after touch holding");
    longTouch.SetToolTip("Enable Right-clcik when touch is pressed and hold.");
    add(form, ControlKind::CheckBox, "chk_RightClick", longTouch, -1, Bounds{12, 20, 130, 20},
        "Enable Right-click");
    add(form, ControlKind::Button, "cb_LongDefault", longTouch, -1, Bounds{150, 18, 74, 24},
        "D&efault")
        .SetEnabled(false);
    add(form, ControlKind::Label, "la_longtouchDur", longTouch, -1, Bounds{12, 56, 56, 16},
        "Duration")
        .SetToolTip("Duration(ms)");
    Control& longTime =
        add(form, ControlKind::Slider, "hsc_longtouchDur", longTouch, -1, Bounds{70, 48, 156, 32})
            .SetToolTip("250~3000(ms)");
    slider(longTime, 250, 3000, 50, 25, 250);
    add(form, ControlKind::Label, "la_longtouchArea", longTouch, -1, Bounds{12, 96, 56, 16}, "Area")
        .SetToolTip("Holding Area(Pixel)");
    Control& longArea =
        add(form, ControlKind::Slider, "hsc_longtouchArea", longTouch, -1, Bounds{70, 88, 156, 32})
            .SetToolTip("1~30");
    slider(longArea, 1, 30, 5, 1, 2);
    longTime.SetEnabled(false);
    longArea.SetEnabled(false);

    Control& scroll = frame(form, "fra_Scroll", tabs, p, Bounds{256, 138, 238, 52}, "Scroll Using");
    scroll.SetToolTip("Mouse wheel button action occurs when moving in touch press state.");
    add(form, ControlKind::CheckBox, "chk_Scroll", scroll, -1, Bounds{12, 20, 200, 20},
        "Enable Scroll")
        .SetToolTip("Auto start when system's started. ");

    Control& security =
        frame(form, "fra_Security", tabs, p, Bounds{256, 196, 238, 74}, "Security (EnableTouch)");
    add(form, ControlKind::OptionButton, "opt_secu", security, -1, Bounds{12, 20, 100, 20},
        "No Using", 0)
        .SetValue(1);
    add(form, ControlKind::OptionButton, "opt_secu", security, -1, Bounds{12, 44, 100, 20}, "Using",
        1);
    add(form, ControlKind::Button, "cb_secqadv", security, -1, Bounds{140, 36, 84, 26}, "Advanced")
        .SetEnabled(false);
}

// Page 2: rotation, the cursor preview, the double-click window's button.
void rotationPage(Form& form, Control& tabs) {
    const int p = kPageRotation;
    Control& rotate = frame(form, "fra_Rotate", tabs, p, Bounds{10, 32, 314, 232}, "Rotation..");
    add(form, ControlKind::Label, "la_rotate", rotate, -1, Bounds{12, 20, 120, 16},
        "Select Degree ");
    for (int i = 0; i < 4; ++i) {
        add(form, ControlKind::OptionButton, "opt_rotate", rotate, -1,
            Bounds{12, 42 + 26 * i, 152, 20}, "", i)
            .SetEnabled(false);
    }
    add(form, ControlKind::Picture, "pic_Rotate", rotate, -1, Bounds{170, 24, 132, 132});

    Control& cursor = frame(form, "fra_Cursor", tabs, p, Bounds{332, 32, 162, 118}, "Cursor..");
    add(form, ControlKind::Picture, "pic_CurrentCursor", cursor, -1, Bounds{16, 24, 32, 32})
        .SetColors(std::nullopt, forms::colors::ButtonFace);
    add(form, ControlKind::Button, "cb_Cursor", cursor, -1, Bounds{62, 22, 88, 26}, "&Show", 0)
        .SetEnabled(false);
    add(form, ControlKind::Button, "cb_Cursor", cursor, -1, Bounds{62, 56, 88, 26}, "&Hide", 1)
        .SetEnabled(false);

    add(form, ControlKind::Button, "cb_Calib", tabs, p, Bounds{332, 236, 162, 28}, "DblClick", 1);
}

// Page 3: the sensor counts, the two automatic boxes, the calibration screen's button.
void calibPage(Form& form, Control& tabs) {
    const int p = kPageCalib;
    Control& res = frame(form, "fra_Resolution", tabs, p, Bounds{10, 32, 484, 232},
                         "Touch and Screen Resolution");
    Control& screen =
        frame(form, "fra_ScreenRes", res, -1, Bounds{12, 20, 460, 52}, "Screen Resolution");
    add(form, ControlKind::CheckBox, "chk_ScrDefaultOffset", screen, -1, Bounds{12, 20, 300, 20},
        "&Pre-Defined Screen Offset (by Model)")
        .SetEnabled(false);
    Control& sensors =
        frame(form, "fra_Sensors", res, -1, Bounds{12, 80, 460, 100}, "Number of Sensors ");
    const std::array<const char*, 4> sides{"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
        const int col = (i % 2) * 220;
        const int row = (i / 2) * 34;
        add(form, ControlKind::Label, "la_Sensor", sensors, -1, Bounds{14 + col, 26 + row, 50, 16},
            sides[static_cast<std::size_t>(i)], i);
        add(form, ControlKind::TextBox, "txt_Sensor", sensors, -1,
            Bounds{70 + col, 22 + row, 80, 21}, "", i)
            .SetReadOnly(true)
            .SetAlignment(Alignment::Right);
    }
    add(form, ControlKind::CheckBox, "chk_TouchCalibDefault", res, -1, Bounds{12, 194, 320, 20},
        "A&uto-Calibration by the Touch-Resolution")
        .SetEnabled(false);

    add(form, ControlKind::Button, "cb_Calib", tabs, p, Bounds{394, 276, 100, 30}, "Cali&b", 0)
        .SetEnabled(false);
}

// Page 4: the sound's action and its frequency and duration.
void soundPage(Form& form, Control& tabs) {
    const int p = kPageSound;
    Control& action =
        frame(form, "fra_SoundAction", tabs, p, Bounds{10, 32, 484, 56}, "Select Action..");
    const std::array<const char*, 3> actions{"No Sound", "Press", "Release"};
    for (int i = 0; i < 3; ++i) {
        Control& option =
            add(form, ControlKind::OptionButton, "Opt_Sound", action, -1,
                Bounds{16 + 150 * i, 22, 120, 20}, actions[static_cast<std::size_t>(i)], i);
        if (i == 0) {
            option.SetValue(1);
        }
    }

    Control& adv =
        frame(form, "fra_SoundAdvanced", tabs, p, Bounds{10, 96, 484, 150}, "Advanced Setting..");
    add(form, ControlKind::Label, "la_freCaption", adv, -1, Bounds{14, 30, 96, 16},
        "Frequency(Hz)");
    slider(add(form, ControlKind::Slider, "hsc_fre", adv, -1, Bounds{112, 22, 250, 32}), 32, 5000,
           5, 1, 250);
    add(form, ControlKind::Label, "la_fre", adv, -1, Bounds{370, 30, 100, 16});
    add(form, ControlKind::Label, "la_durationCaption", adv, -1, Bounds{14, 72, 96, 16},
        "Duration(ms)");
    slider(add(form, ControlKind::Slider, "hsc_duration", adv, -1, Bounds{112, 64, 250, 32}), 1,
           1000, 5, 1, 50);
    add(form, ControlKind::Label, "la_duration", adv, -1, Bounds{370, 72, 100, 16});
    add(form, ControlKind::Button, "cb_SoundDefault", adv, -1, Bounds{370, 108, 100, 28},
        "Default");
}

// Page 6: the sensor diagnostic's summary.
void diagnosticPage(Form& form, Control& tabs) {
    const int p = kPageDiagnostic;
    add(form, ControlKind::Label, "la_sensorInfo", tabs, p, Bounds{14, 38, 300, 16},
        "You can see  the status of sensors.");
    add(form, ControlKind::TextBox, "txt_sensor", tabs, p, Bounds{14, 60, 476, 230})
        .SetReadOnly(true);
    add(form, ControlKind::Button, "cb_SensorStatus", tabs, p, Bounds{278, 300, 100, 30},
        "Dia&gnostic")
        .SetEnabled(false);
    add(form, ControlKind::Button, "cb_detail", tabs, p, Bounds{390, 300, 100, 30}, "De&tail ")
        .SetEnabled(false);
}

// Controls the user never sees: debug buttons and text outside the window, the button window's
// frame, the resolution choice below the pages' area.
void hiddenControls(Form& form, Control& tabs) {
    for (int i = 0; i < 2; ++i) {
        form.Add(ControlKind::Button, "cb_Debug", i)
            .SetCaption(i == 0 ? "Send" : "Clear")
            .SetBounds(Bounds{600 + 80 * i, 10, 72, 24});
    }
    form.Add(ControlKind::TextBox, "txt_Debug").SetBounds(Bounds{600, 40, 160, 120});

    Control& buttons = form.Add(ControlKind::Frame, "fra_BtnSelect").PlaceIn(tabs, kPageInfo);
    buttons.SetCaption("Button Select Window")
        .SetBounds(Bounds{10, 340, 484, 40})
        .SetVisible(false);
    add(form, ControlKind::CheckBox, "chk_AutoLaunch", buttons, -1, Bounds{12, 16, 200, 20},
        "&Auto Launch after Booting");
    add(form, ControlKind::Button, "cb_ButtonWindow", buttons, -1, Bounds{300, 12, 80, 24}, "Show");

    Control& res = form.Add(ControlKind::Frame, "fra_ResOption").PlaceIn(tabs, kPageCalib);
    res.SetCaption("Resolution").SetBounds(Bounds{10, 400, 484, 40});
    add(form, ControlKind::OptionButton, "opt_Resolution", res, -1, Bounds{12, 16, 120, 20},
        "Primary Monitor", 0)
        .SetValue(1);
    add(form, ControlKind::OptionButton, "opt_Resolution", res, -1, Bounds{150, 16, 120, 20},
        "Virtual Desktop", 1);
}

}  // namespace

void BuildMainForm(Form& form) {
    form.SetCaption(kMainCaption);
    form.SetBounds(Bounds{0, 0, kMainWidth, kMainHeight});
    form.SetBorderStyle(forms::BorderStyle::FixedSingle);
    form.SetCaptionButtons(true, true, false);
    form.SetKeyPreview(true);

    Control& tabs = form.Add(ControlKind::TabControl, "Tab_Menu");
    tabs.SetBounds(Bounds{3, 3, 504, 346});
    for (const char* page : {"&Info.   ", "Setting ", "Rotation&&DblClick", "Calib.   ", "Sound   ",
                             "Display ", "Diagnostic"}) {
        tabs.AddItem(page);
    }

    infoPage(form, tabs);
    settingPage(form, tabs);
    rotationPage(form, tabs);
    calibPage(form, tabs);
    soundPage(form, tabs);
    frame(form, "fra_Display", tabs, kPageDisplay, Bounds{10, 32, 484, 304},
          "Select Device that Touch located");
    diagnosticPage(form, tabs);

    form.Add(ControlKind::Label, "la_status").SetBounds(Bounds{8, 360, 290, 18});
    form.Add(ControlKind::Button, "cb_Ok", 1)
        .SetCaption("&Apply")
        .SetBounds(Bounds{306, 354, 96, 28})
        .SetEnabled(false);
    form.Add(ControlKind::Button, "cb_Ok", 2)
        .SetCaption("&Close")
        .SetBounds(Bounds{408, 354, 96, 28});

    form.Add(ControlKind::Timer, "Tm_EndChk").SetEnabled(false);
    hiddenControls(form, tabs);
    tabs.SetValue(kPageInfo);
}

}  // namespace orv::utility::windows
