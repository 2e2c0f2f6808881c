// The main window's page "Display ": the frame "Select Device that Touch located" with the map of
// the desktop's monitors, the display list, the Win10 box, "&Identify" (one number window per
// monitor) and "Appl&y", which makes the chosen monitor the touch monitor of the next "&Apply".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "utility/forms/control_array.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"
#include "utility/windows/f_monitor.h"

namespace orv::utility::windows {

// Sizes of the map at 96 dpi: the background area and the desktop area it centres.
inline constexpr forms::Size kDispBackSize{419, 132};
inline constexpr forms::Size kVirtualAreaSize{153, 88};
// One monitor alone: its picture, centred in the desktop area.
inline constexpr forms::Size kSingleMonitorSize{82, 62};

// The page's behaviour on a form that holds its controls, made once with the form. It keeps no
// state of its own beyond the controls it binds: the controls and the link hold it all.
class DisplayPage {
public:
    // Adds the page's controls into the frame "Select Device that Touch located".
    static void Describe(forms::Form& form, forms::Control& frame);

    // Binds the controls `Describe` added to `form` and wires them. `markChanged` enables the
    // main window's "&Apply"; `numberWindows` keeps the windows "&Identify" opens.
    DisplayPage(forms::Form& form, Link& link, std::function<void()> markChanged,
                NumberWindows& numberWindows);
    DisplayPage(const DisplayPage&) = delete;
    DisplayPage& operator=(const DisplayPage&) = delete;

    // The map drawn and the list filled while the main window loads, and again after a display
    // change (the monitor list has been read again by then).
    void Init_DisplayDeviceEx();
    void Init_DisplayDevice();

    // What the settings load shows here: the list entry `DisplayDevice` of the active record
    // (corrected to 0 when no such display exists) and the Win10 box from `Win10OldVer`, each
    // running its click behaviour.
    void ShowDeviceSettings();

    // The number windows "&Identify" opened that are still open.
    static std::vector<forms::Form*> MonitorWindows(const forms::Application& app);

private:
    void layoutSingle();
    void drawMap(bool afterDisplayChange);
    void layoutSeveral(bool afterDisplayChange);
    void finishMap();
    void fillList();
    void placeNumber(int index, double fontSize);
    void listClick();
    void applyClick();
    void win10Click();
    void identifyClick();
    void paintMonitor(int index, forms::Canvas& canvas);
    void pictureMouseDown(int index);

    forms::Form* form_;
    Link* link_;
    std::function<void()> markChanged_;
    NumberWindows* numberWindows_;

    // The map: the desktop area on its background, one picture with its number per monitor.
    forms::Control& desktopArea_;
    forms::ControlArray monitorPictures_;
    forms::ControlArray monitorNumbers_;
    forms::Control& displayList_;
    forms::Control& resolution_;
    forms::Control& win10_;
    forms::Control& identify_;
    forms::Control& apply_;
};

class FMain;

// The main window's page 5 ("Display "), which the main window makes with its form.
// Loading: the monitor map drawn and the display list filled.
void Init_DisplayDeviceEx(FMain& main);
// The system's display-change notification (after the monitor list was read again).
void Init_DisplayDevice(FMain& main);
// Loading, after the device settings were read: the display list shows the entry DisplayDevice
// (corrected to 0 when no such display exists) and the Win10 box follows Win10OldVer.
void ShowDisplaySettings(FMain& main);

}  // namespace orv::utility::windows
