// Selects a page of a running program's tab control, for the screenshot command:
//   orv_select_page CAPTION PAGE
// Exit code 0 when the page is selected, 1 when the window or its tab control is not found or
// no click selected the page, 2 for wrong arguments.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "tools/wintest/program_window.h"

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string caption = argv[1];
    HWND window = orv::wintest::WaitForWindow(std::wstring(caption.begin(), caption.end()), 10000);
    if (window == nullptr)
        return 1;
    const auto tabs = orv::wintest::Children(window, L"SysTabControl32");
    if (tabs.empty())
        return 1;
    return orv::wintest::SelectTabPage(tabs.front(), std::atoi(argv[2])) ? 0 : 1;
}
