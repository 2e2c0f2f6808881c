/*
 * Works on another process's windows through enumeration and window messages alone. Each
 * enumeration passes a small struct through the callback's LPARAM: the top-level search stops at
 * its first match, the child search gathers all matches. FindChild then filters that list by text.
 * Texts are compared as WindowText reads them, whose time limit keeps a hung window from holding
 * up the caller for good.
 */
#include "tools/wintest/program_window.h"

#include <commctrl.h>

namespace orv::wintest {

namespace {

struct Search {
    std::wstring caption;
    HWND found = nullptr;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    // The caption must match in full and in case; returning FALSE ends the enumeration, so the
    // first match is kept.
    if (IsWindowVisible(window) && WindowText(window) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct Collect {
    std::wstring className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM parameter) {
    auto* collect = reinterpret_cast<Collect*>(parameter);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (collect->className.empty() || _wcsicmp(name, collect->className.c_str()) == 0)
        collect->found.push_back(window);
    return TRUE;
}

}  // namespace

HANDLE StartProgram(const std::wstring& program, const std::wstring& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    if (!arguments.empty())
        line += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. With no
    // program name given apart, the quoted first word of the line names it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return nullptr;
    }
    // The process handle stays open and belongs to the caller, who has to close it.
    CloseHandle(process.hThread);
    return process.hProcess;
}

HWND WaitForWindow(const std::wstring& caption, DWORD timeoutMs) {
    Search search{caption};
    // The condition is tested before the time, so even a timeout of 0 looks once.
    WaitFor(
        [&] {
            EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

std::vector<HWND> Children(HWND parent, const std::wstring& className) {
    Collect collect{className, {}};
    EnumChildWindows(parent, &CollectChild, reinterpret_cast<LPARAM>(&collect));
    return collect.found;
}

HWND FindChild(HWND parent, const std::wstring& className, const std::wstring& text) {
    for (HWND child : Children(parent, className)) {
        if (WindowText(child) == text)
            return child;
    }
    return nullptr;
}

std::wstring WindowText(HWND window) {
    // A window that does not answer leaves the buffer zeroed and so reads as empty text; longer
    // text is cut to 511 characters.
    wchar_t buffer[512] = {};
    // WM_GETTEXT crosses into another process with its text.
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 5000,
                        nullptr);
    return buffer;
}

bool SelectTabPage(HWND tabs, int page) {
    RECT client{};
    GetClientRect(tabs, &client);
    // The row of tabs lies along the control's top edge; its items follow each other from the
    // left, so a click every few pixels meets every tab in turn.
    const int y = 10;
    for (int x = 4; x < client.right; x += 6) {
        // Read before each click, so a page already selected gets no click; the read after the
        // loop judges the last one.
        if (SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == page)
            return true;
        const LPARAM at = MAKELPARAM(x, y);
        SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(tabs, WM_LBUTTONUP, 0, at);
    }
    return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == page;
}

}  // namespace orv::wintest
