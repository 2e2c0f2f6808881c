/*
 * Connects the form model to real windows: it registers the window classes, makes a peer for a
 * form on request, and finds the peer behind a handle through a map keyed by top-level window. Two
 * hooks on the window thread lead here, one offering key presses to the model, the other carrying
 * the real focus back into it. Both look their form up in that map, so a peer must be registered
 * before its keys and focus count.
 */
#include "utility/forms/win32/win32_backend.h"

#include <commctrl.h>

#include "utility/forms/win32/win32_peer.h"

namespace orv::win32 {

using orv::forms::Form;
using orv::forms::KeyStroke;
using orv::forms::Pointer;

Win32Backend::Win32Backend(Win32WindowThread& thread) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC =
        ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = &Win32Peer::FormProcedure;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpszClassName = L"OrvantaForm";
    RegisterClassExW(&form);
    // Copying the form class keeps CS_DBLCLKS, without which a picture would never receive
    // WM_LBUTTONDBLCLK.
    WNDCLASSEXW picture = form;
    picture.lpfnWndProc = &Win32Peer::PictureProcedure;
    picture.lpszClassName = L"OrvantaPicture";
    RegisterClassExW(&picture);

    // Both hooks capture this object, so it must outlive the thread's message loop.
    thread.filter = [this](MSG& message) { return RouteKey(message); };
    thread.afterDispatch = [this] { FollowFocus(); };
}

std::unique_ptr<orv::forms::FormPeer> Win32Backend::CreatePeer(Form& form) {
    return std::make_unique<Win32Peer>(*this, form);
}

void Win32Backend::ScreenPointerChanged(Pointer pointer) {
    pointer_ = pointer;
    SetCursor(LoadCursorW(nullptr, pointer == Pointer::Hourglass ? IDC_WAIT : IDC_ARROW));
}

Win32Peer* Win32Backend::peerOf(HWND window) const {
    // The map holds form windows only, so a control's handle is first raised to its top-level
    // ancestor.
    const auto found = peers_.find(GetAncestor(window, GA_ROOT));
    return found == peers_.end() ? nullptr : found->second;
}

HWND Win32Backend::windowOf(const Form& form) const {
    for (const auto& [window, peer] : peers_) {
        if (&peer->form() == &form) {
            return window;
        }
    }
    return nullptr;
}

HWND Win32Backend::windowOf(const orv::forms::Control& control) const {
    for (const auto& [window, peer] : peers_) {
        if (&peer->form() == &control.form()) {
            return peer->windowOf(control);
        }
    }
    return nullptr;
}

// Keys go to the form model first, as they do in the headless windows; what it does not use
// reaches the control (typing into a text box, the keys of an open list).
bool Win32Backend::RouteKey(MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
        return false;
    }
    const auto key = static_cast<orv::forms::KeyCode>(message.wParam);
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        return false;
    }
    Win32Peer* peer = peerOf(message.hwnd);
    if (peer == nullptr) {
        return false;
    }
    unsigned mods = 0;
    if (GetKeyState(VK_SHIFT) < 0) {
        mods |= orv::forms::modifiers::Shift;
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        mods |= orv::forms::modifiers::Ctrl;
    }
    if (GetKeyState(VK_MENU) < 0 || message.message == WM_SYSKEYDOWN) {
        mods |= orv::forms::modifiers::Alt;
    }
    return peer->form().UserKey(KeyStroke{key, mods});
}

// The user moves the focus by clicking too: the model follows the real focus.
void Win32Backend::FollowFocus() {
    HWND focus = GetFocus();
    if (focus == lastFocus_) {
        return;
    }
    // Remembered before the lookup, so focus that goes to a foreign window and comes back counts
    // as a change.
    lastFocus_ = focus;
    Win32Peer* peer = focus != nullptr ? peerOf(focus) : nullptr;
    if (peer == nullptr) {
        return;
    }
    orv::forms::Control* control = peer->controlOf(focus);
    // Focus may sit in an inner window that a control made for itself; its parent is then the
    // control.
    if (control == nullptr) {
        control = peer->controlOf(GetParent(focus));
    }
    // When the model moved the focus itself, the control is already focused and nothing is sent
    // back.
    if (control != nullptr && !control->focused()) {
        peer->form().Focus(*control);
    }
}

}  // namespace orv::win32
