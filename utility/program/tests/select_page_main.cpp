// Selects a page of a running program's tab control, and presses buttons of that page in turn
// (option buttons and check boxes too: "Using", then "Advanced"), for the screenshot commands:
//   orv_select_page CAPTION PAGE [BUTTON ...]
// Exit code 0 when done, 1 when the window, its tab control or a button is not found or no click
// selected the page, 2 for wrong arguments.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tools/wintest/program_window.h"

namespace {

std::wstring Wide(const char* text) {
    const std::string narrow = text;
    return std::wstring(narrow.begin(), narrow.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    HWND window = orv::wintest::WaitForWindow(Wide(argv[1]), 10000);
    if (window == nullptr)
        return 1;
    const auto tabs = orv::wintest::Children(window, L"SysTabControl32");
    if (tabs.empty() || !orv::wintest::SelectTabPage(tabs.front(), std::atoi(argv[2])))
        return 1;
    for (int i = 3; i < argc; ++i) {
        HWND button = orv::wintest::FindChild(window, L"Button", Wide(argv[i]));
        if (button == nullptr)
            return 1;
        // Each click has run before the next one ("Advanced" is enabled once "Using" is chosen);
        // the last one is only posted, as it may open a modal window.
        if (i + 1 < argc) {
            SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_BLOCK, 5000, nullptr);
        } else {
            PostMessageW(button, BM_CLICK, 0, 0);
        }
    }
    return 0;
}
