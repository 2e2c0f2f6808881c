// OrvSys01.dll loaded from beside the test program, each export found by its exported name.
#pragma once

#include <windows.h>

namespace orv::removal::testing {

struct OrvSys01 {
    int (*RemoveDevice)(char* hardwareId, char* option);
    int (*DeleteRegKeysEx)(HKEY root, const char* path, BOOL deleteSelf);
    void (*SetRegistryAccess)(const char* account, const char* path, const char* rootName,
                              DWORD accessMask);
    int (*Set_KeyPrivilege)(HKEY root, const char* path);
    int (*Set_KeyPrivilege_Old)(HKEY root, const char* path, long deny);
    int (*RemoveSys)(const char* text, int length);
    int (*fnInstallDll)();
    int(__stdcall* Test01)(const char* text);
    // The class members, called as their 64-bit callers call them: the object comes first.
    void* (*CInstallDllConstructor)(void* self);
    void* (*CInstallDllAssign)(void* self, const void* other);
    int* nInstallDll;
};

// The library, loaded once for the test program; null entries for exports it lacks.
const OrvSys01& Library();

// The names under which a caller built with the platform's compiler finds each export.
inline constexpr const char* kExportNames[] = {
    "RemoveDevice",
    "DeleteRegKeysEx",
    "SetRegistryAccess",
    "Set_KeyPrivilege",
    "?Set_KeyPrivilege_Old@@YAHPEAUHKEY__@@PEBDJ@Z",
    "RemoveSys",
    "fnInstallDll",
    "_Test01@4",
    "??0CInstallDll@@QEAA@XZ",
    "??4CInstallDll@@QEAAAEAV0@AEBV0@@Z",
    "?nInstallDll@@3HA",
};

HMODULE LibraryModule();

}  // namespace orv::removal::testing
