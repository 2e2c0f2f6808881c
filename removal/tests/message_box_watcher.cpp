/*
 * Records and closes message boxes through a window hook on the current thread. The constructor
 * installs the hook and points activeSeen at the watcher's own list, the callback appends to that
 * list, and the destructor undoes both. There is one such pointer per thread, so two watchers must
 * not overlap on a thread.
 */
#include "message_box_watcher.h"

#include <gtest/gtest.h>

namespace orv::removal::testing {

namespace {

// The control that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;

// The hook callback is static and receives no context of its own, so it finds the list here.
thread_local std::vector<MessageBoxSeen>* activeSeen = nullptr;

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher() {
    hook_ = SetWindowsHookExW(WH_CBT, OnWindowEvent, nullptr, GetCurrentThreadId());
    EXPECT_NE(hook_, nullptr);
    activeSeen = &seen_;
}

MessageBoxWatcher::~MessageBoxWatcher() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
    activeSeen = nullptr;
}

LRESULT CALLBACK MessageBoxWatcher::OnWindowEvent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && activeSeen != nullptr) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        // Message boxes are dialogs of the system's dialog class.
        if (std::string(className) == "#32770") {
            activeSeen->push_back(
                {WindowText(window), WindowText(GetDlgItem(window, kMessageTextId))});
            // Posted rather than sent, so the box handles it from its message loop after
            // activation.
            PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace orv::removal::testing
