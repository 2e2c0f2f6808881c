// The configuration utility's main window `f_main`: a tabbed settings window with seven pages,
// the status line and the buttons "&Apply" and "&Close". It is created once at start-up and
// lives until the process ends; a close request hides it into the tray unless nothing needs the
// utility to stay. This file declares the window's state and its procedures; the layout is in
// f_main_layout.cpp, loading and activation in f_main_load.cpp, Apply in f_main_apply.cpp,
// the close rules in f_main_close.cpp, the keys in f_main_keys.cpp, the device-dependent
// controls in f_main_controls.cpp, and the touch options of the pages in touch_options.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utility/forms/application.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"
#include "utility/windows/display_page.h"
#include "utility/windows/f_monitor.h"
#include "utility/windows/main_controls.h"
#include "utility/windows/touch_options.h"

namespace orv::utility::windows {

inline constexpr char kMainFormName[] = "f_main";

// Window size at 96 dpi (outer) and the tab control's.
inline constexpr int kMainWidth = 517;
inline constexpr int kMainHeight = 424;

// The pages of Tab_Menu.
enum MainPage : int {
    kPageInfo = 0,
    kPageSetting = 1,
    kPageRotation = 2,
    kPageCalib = 3,
    kPageSound = 4,
    kPageDisplay = 5,
    kPageDiagnostic = 6,
};

// Describes every control of f_main (names, indexes, captions, places, states at start) but the
// display page's, which it adds itself; the behaviour is wired by FMain.
void BuildMainForm(forms::Form& form);

class ToolWindows;  // touch security, the button window and the tray (tool_windows.h)

class FMain final : public LinkObserver {
public:
    // Made as the link's main window: what the link reports and the program window's messages
    // come here until it goes.
    FMain(forms::Application& app, Link& link);
    FMain(const FMain&) = delete;
    FMain& operator=(const FMain&) = delete;
    ~FMain() override;

    forms::Form& form() { return *form_; }
    forms::Application& app() { return app_; }
    Link& link() { return link_; }
    const MainControls& controls() const { return controls_; }
    TouchOptions& options() { return options_; }
    DisplayPage& displayPage() { return display_; }
    ToolWindows& tools();

    // ---- Loading and activation (f_main_load.cpp)
    // Creates the window minimised and hidden and runs its load.
    void Create(const std::string& commandLine);
    void Load();
    void Activate();
    // Normal state, visible, focused; sets the shown flag.
    void ShowMainWindow();
    // The command-line switches, until the first activation has taken them.
    const std::string& commandLine() const { return commandLine_; }

    // ---- Change tracking
    void MarkChanged();
    void ClearChanged();
    bool changed() const;

    // ---- Apply (f_main_apply.cpp)
    void Apply_Settings();

    // ---- Device-dependent controls (f_main_controls.cpp): ControlOnOff below.

    // ---- Close rules (f_main_close.cpp)
    void CloseRequest(forms::CloseRequest& request);
    void Set_AppEndTimer();
    void CloseForReal();

    // ---- The program's window (f_main_link.cpp)
    void CreateMainWindow(const std::string& commandLine) override { Create(commandLine); }
    void KeyDown(int key) override;
    void CloseRequested() override;
    void DisplayChanged() override;
    void SecurityTimer() override;

    // ---- What the link shows on the window (f_main_link.cpp)
    void StatusChanged(const std::string& text) override;
    void ActiveDeviceChanged(const std::string& label) override;
    void ControlOnOff(bool on) override;
    void DeviceListChanged(const std::vector<DeviceListEntry>& entries) override;
    void AutoLaunchEnabled(bool enabled) override;
    void ShowButtonEnabled(bool enabled) override;
    void SearchStateChanged(bool searchEnabled, bool busy) override;
    void SensorCountsChanged(int x, int y) override;
    void RestoreRequested() override;
    // The COM list filled from the system's ports.
    void ShowComList();

    // ---- Keys (f_main_keys.cpp)
    void KeyDown(forms::KeyEvent& key);

    // ---- StartCalib / StopCalib: IOCTL_CALIB_START / _END queued while the link is open.
    void StartCalib() { link_.StartCalib(); }
    void StopCalib() { link_.StopCalib(); }

    // Window flags.
    bool BackgroundMode() const { return link_.BackgroundMode(); }
    void SetBackgroundMode() { link_.SetBackgroundMode(); }
    bool shown = false;
    bool ExitRequested = false;

    // The hidden detail-view key sequence: Ctrl+Alt with these two keys, in this order.
    static constexpr forms::KeyCode kSequenceFirst = 'O';
    static constexpr forms::KeyCode kSequenceSecond = 'D';
    int keySequence = 0;  // 0 or 2

private:
    void wireEvents();
    void loadSteps();

    forms::Application& app_;
    Link& link_;
    std::string commandLine_;
    std::unique_ptr<forms::Form> form_;
    MainControls controls_;
    DisplayPage display_;  // puts the windows "&Identify" opens into numberWindows_
    TouchOptions options_;
    // The diagnostic page's summary takes the sensor replies outside the sensor check.
    FrameRouter::Subscription sensorSummary_;
    bool closedForReal_ = false;
    std::unique_ptr<forms::BusyScope> busy_;
    std::unique_ptr<ToolWindows> tools_;
    // The display page's number windows, kept until they close or the main window goes.
    NumberWindows numberWindows_;
};

}  // namespace orv::utility::windows
