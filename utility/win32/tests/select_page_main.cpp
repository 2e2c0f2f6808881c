// Selects a page of a running program's tab control, and presses a button of that page, for the
// screenshot command:
//   orv_select_page CAPTION PAGE [BUTTON]
// Exit code 0 when done, 1 when the window, its tab control or the button is not found or no
// click selected the page, 2 for wrong arguments.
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
    if (argc != 3 && argc != 4)
        return 2;
    HWND window = orv::wintest::WaitForWindow(Wide(argv[1]), 10000);
    if (window == nullptr)
        return 1;
    const auto tabs = orv::wintest::Children(window, L"SysTabControl32");
    if (tabs.empty() || !orv::wintest::SelectTabPage(tabs.front(), std::atoi(argv[2])))
        return 1;
    if (argc == 4) {
        HWND button = orv::wintest::FindChild(window, L"Button", Wide(argv[3]));
        if (button == nullptr)
            return 1;
        PostMessageW(button, BM_CLICK, 0, 0);
    }
    return 0;
}
