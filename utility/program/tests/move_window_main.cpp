// Moves another program's top-level window, as a user drags it by its caption, for the screenshot
// commands that lay several windows out on one screen:
//   orv_move_window CAPTION X Y
// The caption may be in any language (the command line is read as UTF-16). Exit code 0 when
// moved, 1 when no window has that caption, 2 for wrong arguments.
#include <windows.h>
// The shell's command-line split needs the system's types first.
#include <shellapi.h>

#include <cwchar>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4)
        return 2;
    HWND window = FindWindowW(nullptr, argv[1]);
    if (window == nullptr)
        return 1;
    const int x = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    const int y = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    const BOOL moved =
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LocalFree(argv);
    return moved ? 0 : 1;
}
