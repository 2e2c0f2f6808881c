// The tray icon and its menu, the button choice of the next touches, and the quick sound switch.
#include "utility/windows/tray_menu.h"

#include <array>

#include "orv/control_codes.h"
#include "utility/link/request_kinds.h"

namespace orv::utility::windows {

namespace {

constexpr std::array<const char*, kMenuEntries> kCaptions{
    "&Serial Infrared Configuration",
    "-",
    "Sound On(&N)",
    "Sound Off(&F)",
    "-",
    "&Button Select Window",
    "Mouse &Left Button",
    "Mouse &Right Button",
    "-",
    "&Exit",
};

constexpr int32_t kButtonSelect = static_cast<int32_t>(ControlFunction::ButtonSelect);

// MFILE with its entries, added to the main window unless it describes them already.
forms::Control& DescribedMenu(forms::Form& main) {
    forms::Control* menu = main.find("MFILE");
    if (menu == nullptr) {
        menu = &main.Add(forms::ControlKind::Menu, "MFILE");
        menu->SetCaption("MFILE");
        // Never shown in a menu bar: it only pops up from the tray icon.
        menu->SetVisible(false);
    }
    for (int i = 0; i < kMenuEntries; ++i) {
        if (main.find("MFILE_SUB", i) == nullptr) {
            main.Add(forms::ControlKind::Menu, "MFILE_SUB", i)
                .PlaceIn(*menu)
                .SetCaption(kCaptions[static_cast<std::size_t>(i)]);
        }
    }
    return *menu;
}

}  // namespace

TrayMenu::TrayMenu(Link& link, forms::Form& main, FRightBtn& buttonWindow)
    : link_(link),
      main_(main),
      button_(buttonWindow),
      menu_(DescribedMenu(main)),
      entries_(main, forms::ControlKind::Menu, "MFILE_SUB", kMenuEntries) {
    entries_[kMenuConfiguration].on.click = [this] {
        if (showMainWindow) {
            showMainWindow();
        }
    };
    entries_[kMenuSoundOn].on.click = [this] {
        if (setSoundQuick) {
            setSoundQuick(true);
        }
    };
    entries_[kMenuSoundOff].on.click = [this] {
        if (setSoundQuick) {
            setSoundQuick(false);
        }
    };
    entries_[kMenuButtonWindow].on.click = [this] { ShowButtonWindow(!button_.IsOpen()); };
    entries_[kMenuLeftButton].on.click = [this] { MouseBtnSelect(0); };
    entries_[kMenuRightButton].on.click = [this] { MouseBtnSelect(1); };
    entries_[kMenuExit].on.click = [this] {
        ShowButtonWindow(false);
        if (exitRequested) {
            exitRequested();
        }
    };
    button_.btnSel = [this] { return static_cast<int>(BtnSel); };
    button_.setBtnSel = [this](int value) { BtnSel = static_cast<int16_t>(value); };
    button_.mouseBtnSelect = [this](int value) { MouseBtnSelect(value); };
    // A window closed by its double-clicks is not open any more: the check mark follows it.
    button_.closed = [this] { Check(kMenuButtonWindow, false); };
}

forms::Control& TrayMenu::entry(int index) const {
    return entries_[index];
}

void TrayMenu::Check(int index, bool checked) {
    entry(index).SetValue(checked ? 1 : 0);
}

std::vector<MenuEntryState> TrayMenu::entryStates() const {
    std::vector<MenuEntryState> states;
    for (int i = 0; i < kMenuEntries; ++i) {
        const forms::Control& sub = entry(i);
        states.push_back(MenuEntryState{i, sub.value() != 0, sub.enabled()});
    }
    return states;
}

void TrayMenu::MouseBtnSelect(int btnsel) {
    link_.queue().AddToSendList(kRequestDeviceControl, kButtonSelect, 0, 1, {btnsel}, false);
    if (button_.IsOpen()) {
        button_.ChangeBtnMode(btnsel);
    }
    Check(kMenuLeftButton, btnsel == 0);
    Check(kMenuRightButton, btnsel != 0);
    BtnSel = static_cast<int16_t>(btnsel);
}

void TrayMenu::ShowButtonWindow(bool show) {
    if (show) {
        button_.Open();
    } else {
        button_.Close();
    }
    Check(kMenuButtonWindow, show);
}

void TrayMenu::AddTrayIcon() {
    link_.system().AddTrayIcon(kTrayTip, [this](uint32_t message) { TrayNotify(message); });
    // The tray icon stands for the program: no task-bar button.
    main_.SetShowInTaskbar(false);
}

void TrayMenu::DeleteTrayIcon() {
    link_.system().DeleteTrayIcon();
}

void TrayMenu::RefreshTrayChecks() {
    Check(kMenuSoundOn, link_.settings().applied().Sound != 0);
    Check(kMenuSoundOff, link_.settings().applied().Sound == 0);
    Check(kMenuLeftButton, BtnSel == 0);
    Check(kMenuRightButton, BtnSel != 0);
    Check(kMenuButtonWindow, button_.IsOpen());
}

void TrayMenu::TrayNotify(uint32_t mouseMessage) {
    if (mouseMessage != platform::kWmLButtonUp && mouseMessage != platform::kWmRButtonUp) {
        return;
    }
    main_.PopupMenu(menu_, forms::Point{});
}

void TrayMenu::ButtonBackToLeft() {
    if (BtnSel != 1) {
        return;
    }
    if (button_.IsOpen()) {
        button_.ChangeBtnMode(0);
    }
    BtnSel = 0;
    Check(kMenuLeftButton, true);
    Check(kMenuRightButton, false);
}

void TrayMenu::SetSoundChecks(bool on) {
    Check(kMenuSoundOn, on);
    Check(kMenuSoundOff, !on);
}

void TrayMenu::EnableEntries(bool on) {
    for (const int index :
         {kMenuSoundOn, kMenuSoundOff, kMenuButtonWindow, kMenuLeftButton, kMenuRightButton}) {
        entry(index).SetEnabled(on);
    }
}

}  // namespace orv::utility::windows
