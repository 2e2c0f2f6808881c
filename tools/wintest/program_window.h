// What the Windows tests and the screenshot command do to another program's window: start the
// program, wait for its window by caption, find its controls by class and text, and select a
// page of its tab control as a user's click on the page's tab does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orv::wintest {

// Starts the program without waiting for it; the process handle (null when it did not start).
HANDLE StartProgram(const std::wstring& program, const std::wstring& arguments);

// The visible top-level window with this caption, waited for up to `timeoutMs` (null: none).
HWND WaitForWindow(const std::wstring& caption, DWORD timeoutMs);

// Every descendant window of `parent` of the class (any class when empty), in creation order.
std::vector<HWND> Children(HWND parent, const std::wstring& className = L"");

// The first descendant of the class whose text is `text` (null: none).
HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text);

std::wstring WindowText(HWND window);

// Waits up to `timeoutMs` for `condition`, letting the caller's own messages run meanwhile.
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(20);
    }
    return true;
}

// Selects page `page` of a tab control in another process: clicks along its row of tabs until
// that page is the selected one, as the user's click on its tab does (the program then hears of
// the change). False when no click selected it.
bool SelectTabPage(HWND tabs, int page);

}  // namespace orv::wintest
