// The utility's presence while its main window is hidden: the notification-area icon and its
// menu MFILE (open the main window, touch sound on and off, the button select window, the button
// of the next touches, exit), and the main window's button choice BtnSel with MouseBtnSelect,
// ShowButtonWindow and the driver's 0xF2 frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "utility/forms/control_array.h"
#include "utility/forms/form.h"
#include "utility/link/link.h"
#include "utility/windows/f_right_btn.h"

namespace orv::utility::windows {

inline constexpr char kTrayTip[] = "Orvanta Serial Touch(Infrared)";

// MFILE_SUB's indexes.
enum : int {
    kMenuConfiguration = 0,
    kMenuSoundOn = 2,
    kMenuSoundOff = 3,
    kMenuButtonWindow = 5,
    kMenuLeftButton = 6,
    kMenuRightButton = 7,
    kMenuExit = 9,
    kMenuEntries = 10,
};

struct MenuEntryState {
    int index = 0;
    bool checked = false;
    bool enabled = true;
};

class TrayMenu {
public:
    // Adds MFILE to `main` (unless the window describes it already) and wires its entries.
    TrayMenu(Link& link, forms::Form& main, FRightBtn& buttonWindow);
    TrayMenu(const TrayMenu&) = delete;
    TrayMenu& operator=(const TrayMenu&) = delete;

    // What the main window gives the menu.
    std::function<void()> showMainWindow;     // ShowMainWindow
    std::function<void()> exitRequested;      // ExitRequested := true, then a close request
    std::function<void(bool)> setSoundQuick;  // Set_SoundQuick of the sound page

    int16_t BtnSel = 0;

    void MouseBtnSelect(int btnsel);
    void ShowButtonWindow(bool show);
    void AddTrayIcon();
    void DeleteTrayIcon();
    void RefreshTrayChecks();
    // The tray icon's notification with its mouse message.
    void TrayNotify(uint32_t mouseMessage);
    // The driver's 0xF2 frame: the one-shot right button was used.
    void ButtonBackToLeft();
    // Set_SoundQuick's check marks: "Sound On(&N)" when on, else "Sound Off(&F)".
    void SetSoundChecks(bool on);
    // ControlOnOff's part: the device-dependent entries.
    void EnableEntries(bool on);

    forms::Control& entry(int index) const;
    std::vector<MenuEntryState> entryStates() const;

private:
    void Check(int index, bool checked);

    Link& link_;
    forms::Form& main_;
    FRightBtn& button_;
    forms::Control& menu_;
    forms::ControlArray entries_;  // MFILE_SUB, by the indexes above
};

}  // namespace orv::utility::windows
