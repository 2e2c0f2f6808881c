// The controls of the main window that its code keeps, bound once when the window is built, so
// that a name its description (BuildMainForm) lacks fails there and not inside a handler. The
// main window, its touch options and the tools it keeps reach them here.
#pragma once

#include "orv/controller_protocol.h"
#include "utility/forms/control_array.h"
#include "utility/forms/form.h"

namespace orv::utility::windows {

struct MainControls {
    explicit MainControls(const forms::Form& form);

    forms::Control& tabs;  // Tab_Menu

    // Page "&Info.   ": the logo, the device list, the COM port and "&Search".
    forms::Control& logo;
    forms::Control& deviceList;
    forms::Control& activeDevice;
    forms::Control& comList;
    forms::Control& search;

    // Page "Setting ": touch event mode, fine offset, long press, scroll, security.
    forms::ControlArray touchModes;    // one per TouchMode, from mode 1 on
    forms::ControlArray offsetArrows;  // "<", ">", "^", "v"
    forms::ControlArray offsetTexts;   // "X : ", "Y : "
    forms::Control& rightClick;
    forms::Control& longPressDefault;
    forms::Control& longPressTime;
    forms::Control& longPressArea;
    forms::Control& scroll;
    forms::ControlArray security;  // "No Using", "Using"
    forms::Control& securityAdvanced;

    // Page "Rotation&&DblClick": rotation, the pointer preview, the double-click window.
    forms::ControlArray rotations;  // 0, 90, 180, 270 degrees
    forms::Control& rotationPicture;
    forms::Control& cursorPreview;
    forms::ControlArray cursorButtons;  // "&Show", "&Hide"
    forms::Control& dblClick;

    // Page "Calib.   ": the two automatic boxes, the sensor counts, "Cali&b".
    forms::Control& predefinedOffset;
    forms::ControlArray sensorCounts;  // left, top, right, bottom
    forms::Control& autoCalibration;
    forms::Control& calibrate;

    // Page "Sound   ".
    forms::ControlArray sounds;  // "No Sound", "Press", "Release"
    forms::Control& frequency;
    forms::Control& frequencyText;
    forms::Control& duration;
    forms::Control& durationText;
    forms::Control& soundDefault;

    // Page "Display " holds the display page's frame; page "Diagnostic" the sensor summary.
    forms::Control& displayFrame;
    forms::Control& sensorSummary;
    forms::Control& diagnostic;
    forms::Control& detail;

    // Below the pages, and the controls the user never sees.
    forms::Control& status;
    forms::Control& apply;
    forms::Control& close;
    forms::Control& endCheck;
    forms::Control& autoLaunch;
    forms::Control& buttonWindow;
};

}  // namespace orv::utility::windows
