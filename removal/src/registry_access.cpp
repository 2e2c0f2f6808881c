// SetRegistryAccess: one account granted a mask on a key and on every key below it.
#include <string.h>

#include "OrvSys01.h"
#include "access_list.h"
#include "account_sid.h"
#include "key_path.h"

namespace {

constexpr REGSAM kRewriteAccess = KEY_ENUMERATE_SUB_KEYS | READ_CONTROL | WRITE_DAC;

HKEY RootByName(const char* name) {
    if (name != nullptr) {
        if (strcmp(name, "HKEY_CLASSES_ROOT") == 0) {
            return HKEY_CLASSES_ROOT;
        }
        if (strcmp(name, "HKEY_CURRENT_USER") == 0) {
            return HKEY_CURRENT_USER;
        }
        if (strcmp(name, "HKEY_LOCAL_MACHINE") == 0) {
            return HKEY_LOCAL_MACHINE;
        }
    }
    return HKEY_USERS;
}

// Puts the account's entry on the key in place of any it had. Keys below the starting key get
// the entry as one inherited from above and passed further down; on the starting key it is an
// explicit entry passed down. The list keeps the order in which the system weighs entries.
void Grant(HKEY key, PSID account, DWORD mask, bool startingKey) {
    orv::removal::AccessList list;
    if (!list.ReadFrom(key)) {
        return;
    }
    list.RemoveEntriesFor(account);
    list.Allow(account, mask,
               startingKey ? orv::removal::kInheritedBySubkeys
                           : orv::removal::kInheritedAndInheritedBySubkeys);
    list.WriteTo(key);
}

// Every key below the open key, its children before itself. Each child is opened through its
// parent's handle, so that no depth of the tree meets a limit on the length of a path.
void GrantBelow(HKEY key, PSID account, DWORD mask) {
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        const LONG status =
            RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            break;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, kRewriteAccess, &child) != ERROR_SUCCESS) {
            continue;
        }
        GrantBelow(child, account, mask);
        Grant(child, account, mask, false);
        RegCloseKey(child);
    }
}

}  // namespace

extern "C" void SetRegistryAccess(const char* account, const char* path, const char* rootName,
                                  DWORD accessMask) {
    // Without a path below the root the call would rewrite the list of every key of a hive. The
    // root key itself is reached only as the caller asks for it on purpose: its name passed as
    // the path too.
    if (!orv::removal::NamesASubkey(path)) {
        return;
    }
    orv::removal::AccountSid sid = orv::removal::AccountSid::FromName(account);
    if (sid.empty()) {
        return;
    }
    const HKEY root = RootByName(rootName);
    // A caller that passes the root's name as the path too means the root key itself.
    if (path == rootName) {
        GrantBelow(root, sid.get(), accessMask);
        Grant(root, sid.get(), accessMask, true);
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, kRewriteAccess, &key) != ERROR_SUCCESS) {
        return;
    }
    GrantBelow(key, sid.get(), accessMask);
    Grant(key, sid.get(), accessMask, true);
    RegCloseKey(key);
}
