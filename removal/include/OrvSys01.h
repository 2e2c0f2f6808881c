// OrvSys01: removal of device nodes by hardware id, deletion of registry trees and rewriting of
// registry key access lists, for setup and removal programs. Every text is ANSI.
//
// The C exports keep their plain names; Test01 is exported as "_Test01@4" (stdcall). The class
// members, Set_KeyPrivilege_Old and nInstallDll are exported under the names the platform's own
// compiler gives them (see the module-definition files), so that its callers find them.
#pragma once

#include <windows.h>

class CInstallDll {
public:
    // Leaves the member as it is, as callers of the exported constructor expect.
    CInstallDll();
    CInstallDll& operator=(const CInstallDll& other);

    int value;

private:
    // The constructor as callers built with the platform's compiler call it: a member call that
    // returns the object. The module-definition files export it under the constructor's name.
    CInstallDll* ConstructInPlace();
};

// Exported integer, 0 at load; the library itself never uses it.
extern int nInstallDll;

// Replaces the key's access list with: INTERACTIVE read and Administrators full access; when deny
// is non-zero, the Administrators entry is a deny entry and comes first. Closes the key handle
// passed in. 1 on success, else 0.
int Set_KeyPrivilege_Old(HKEY root, const char* path, long deny);

extern "C" {

// Removes every present device that carries the hardware id (compared ignoring case). With the
// option "-d", message boxes titled "Debug" report each match. -1: no present device has the id;
// 0: at least one was removed; 1: a device had the id but none was removed, or no device list.
int RemoveDevice(const char* hardwareId, const char* option);

// Deletes every subkey of root\path, then the key itself when deleteSelf is set. deleteSelf set:
// 1 when the key was deleted, else 0. Clear: the last registry status (0 normally). -1 on a
// platform other than the 9x and NT families. A missing or empty path, or one of backslashes only,
// would be the root itself: 0, and nothing is deleted.
int DeleteRegKeysEx(HKEY root, const char* path, BOOL deleteSelf);

// Grants the account the access mask on rootName\path and on every key below it. rootName is one
// of "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"; any other text means
// HKEY_USERS. The root key itself is meant when path is the same text as rootName; a missing or
// empty path, or one of backslashes only, changes nothing. Every list written holds explicit deny
// entries first, then explicit allow entries, then inherited ones.
void SetRegistryAccess(const char* account, const char* path, const char* rootName,
                       DWORD accessMask);

// Replaces the key's access list with full access for the configured account only. Closes the key
// handle passed in. 1 on success, else 0.
int Set_KeyPrivilege(HKEY root, const char* path);

// Shows at most the first 255 bytes of the text in a message box titled "Test". Returns 1.
int RemoveSys(const char* text, int length);

// Message box "Test1" titled "Test". Returns 42.
int fnInstallDll(void);

// Message box with the text, titled "Error". Returns 0.
int __stdcall Test01(const char* text);

}  // extern "C"
