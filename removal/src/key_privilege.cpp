// Set_KeyPrivilege and Set_KeyPrivilege_Old: a key's access list replaced by a fixed one.
#include "OrvSys01.h"
#include "access_list.h"
#include "account_sid.h"
#include "key_privilege_account.h"

namespace {

// Installs the list on root\path. The root handle belongs to the caller, who hands it over: it is
// closed once the new list was attempted.
int InstallAccessList(HKEY root, const char* path, orv::removal::AccessList (*build)(long),
                      long arg) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
        return 0;
    }
    const orv::removal::AccessList list = build(arg);
    if (list.size() == 0) {
        RegCloseKey(key);
        return 0;
    }
    const bool written = list.WriteTo(key);
    RegCloseKey(key);
    RegCloseKey(root);
    return written ? 1 : 0;
}

orv::removal::AccessList ConfiguredAccountOnly(long) {
    orv::removal::AccessList list;
    orv::removal::AccountSid account =
        orv::removal::AccountSid::FromName(orv::removal::kKeyPrivilegeAccount);
    if (!account.empty()) {
        list.Allow(account.get(), KEY_ALL_ACCESS, 0);
    }
    return list;
}

orv::removal::AccessList InteractiveReadAdministratorsFull(long deny) {
    orv::removal::AccessList list;
    orv::removal::AccountSid interactive = orv::removal::AccountSid::WellKnown(WinInteractiveSid);
    orv::removal::AccountSid administrators =
        orv::removal::AccountSid::WellKnown(WinBuiltinAdministratorsSid);
    if (interactive.empty() || administrators.empty()) {
        return list;
    }
    list.Allow(interactive.get(), KEY_READ, 0);
    if (deny != 0) {
        list.Deny(administrators.get(), KEY_ALL_ACCESS, 0);
    } else {
        list.Allow(administrators.get(), KEY_ALL_ACCESS, 0);
    }
    return list;
}

}  // namespace

extern "C" int Set_KeyPrivilege(HKEY root, const char* path) {
    return InstallAccessList(root, path, ConfiguredAccountOnly, 0);
}

int Set_KeyPrivilege_Old(HKEY root, const char* path, long deny) {
    return InstallAccessList(root, path, InteractiveReadAdministratorsFull, deny);
}
