// The main window's keys, seen before the focused control: F5 shows the window (a second start
// of the program sends it), F7 sets the background mode, and a hidden two-key sequence with Ctrl
// and Alt held opens the sensor window's detail view.
#include "utility/windows/f_main.h"

namespace orv::utility::windows {

namespace {

constexpr forms::KeyCode kF5 = forms::keys::F1 + 4;
constexpr forms::KeyCode kF7 = forms::keys::F1 + 6;

bool isModifier(forms::KeyCode key) {
    return key == forms::keys::Shift || key == forms::keys::Control || key == forms::keys::Menu;
}

}  // namespace

void FMain::KeyDown(forms::KeyEvent& key) {
    // Holding Ctrl and Alt down repeats their own key-downs; they neither arm nor disarm.
    if (isModifier(key.key)) {
        return;
    }
    const unsigned mods =
        key.shift & (forms::modifiers::Shift | forms::modifiers::Ctrl | forms::modifiers::Alt);
    const bool ctrlAlt = mods == (forms::modifiers::Ctrl | forms::modifiers::Alt);
    const int sequence = keySequence;
    keySequence = 0;
    if (key.key == kF5) {
        form_->SetWindowState(forms::WindowState::Normal);
        form_->Show();
    } else if (key.key == kF7) {
        SetBackgroundMode();
    } else if (ctrlAlt && key.key == kSequenceFirst) {
        keySequence = 2;
    } else if (ctrlAlt && key.key == kSequenceSecond && sequence == 2) {
        // The detail view opens as "De&tail " opens it.
        forms::Control& detail = controls_.detail;
        if (link_.settings().HasActiveDevice() && detail.on.click) {
            detail.on.click();
        }
    }
}

}  // namespace orv::utility::windows
