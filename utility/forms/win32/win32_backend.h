// The Win32 backend of the form model: real wide-character windows and common controls. Window
// procedures only hand messages to the model; the model tells each window what to show.
#pragma once

#include <windows.h>

#include <map>
#include <memory>

#include "utility/forms/form.h"
#include "utility/forms/form_peer.h"
#include "utility/forms/win32/win32_window_thread.h"

namespace orv::win32 {

class Win32Peer;

class Win32Backend final : public orv::forms::Backend {
public:
    // Registers the window classes and the common controls; hooks the thread's loop for keys and
    // the focus the user moves with the mouse.
    explicit Win32Backend(Win32WindowThread& thread);

    std::unique_ptr<orv::forms::FormPeer> CreatePeer(orv::forms::Form& form) override;
    void ScreenPointerChanged(orv::forms::Pointer pointer) override;
    orv::forms::Pointer screenPointer() const { return pointer_; }

    // The real windows, for tests.
    HWND windowOf(const orv::forms::Form& form) const;
    HWND windowOf(const orv::forms::Control& control) const;

    void RegisterPeer(HWND window, Win32Peer* peer) { peers_[window] = peer; }
    void UnregisterPeer(HWND window) { peers_.erase(window); }
    Win32Peer* peerOf(HWND window) const;

private:
    bool RouteKey(MSG& message);
    void FollowFocus();

    std::map<HWND, Win32Peer*> peers_;
    orv::forms::Pointer pointer_ = orv::forms::Pointer::Default;
    HWND lastFocus_ = nullptr;
};

}  // namespace orv::win32
