// DeleteRegKeysEx: a registry key emptied of all its subkeys, and deleted itself on request.
#include "OrvSys01.h"
#include "key_path.h"

namespace {

// The families of the system's version information.
constexpr DWORD kPlatformWin32s = 0;
constexpr DWORD kPlatformWindows9x = 1;
constexpr DWORD kPlatformNt = 2;

bool AskPlatform(DWORD& platform) {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        return false;
    }
    platform = info.dwPlatformId;
    return true;
}

// Deletes the subkeys of the open key, each emptied first. Children are reached through their
// parent's handle, so a deep tree meets no limit on the length of its paths. Stops at the first
// subkey that cannot be deleted, which also ends the loop when a child cannot be emptied.
void DeleteSubkeys(HKEY key) {
    char name[256];
    for (;;) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_ENUMERATE_SUB_KEYS, &child) == ERROR_SUCCESS) {
            DeleteSubkeys(child);
            RegCloseKey(child);
        }
        if (RegDeleteKeyA(key, name) != ERROR_SUCCESS) {
            return;
        }
    }
}

}  // namespace

extern "C" int DeleteRegKeysEx(HKEY root, const char* path, BOOL deleteSelf) {
    DWORD platform = 0;
    if (!AskPlatform(platform) || (platform != kPlatformWin32s && platform != kPlatformWindows9x &&
                                   platform != kPlatformNt)) {
        return -1;
    }
    // The result of a key that cannot be opened: without a path below the root, the root itself
    // would be emptied.
    if (!orv::removal::NamesASubkey(path)) {
        return 0;
    }
    LONG status = ERROR_SUCCESS;
    // The 9x family deletes a key together with its subkeys; NT deletes only empty keys.
    if (platform == kPlatformNt) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) {
            return 0;
        }
        DeleteSubkeys(key);
        status = RegCloseKey(key);
    }
    if (deleteSelf) {
        return RegDeleteKeyA(root, path) == ERROR_SUCCESS ? 1 : 0;
    }
    return static_cast<int>(status);
}
