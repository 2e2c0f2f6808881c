#include <gtest/gtest.h>

#include "key_privilege_account.h"
#include "orvsys01_library.h"
#include "registry_test_key.h"

namespace orv::removal::testing {
namespace {

// Equal to KEY_READ and KEY_ALL_ACCESS, the masks that the privilege exports put in their entries.
constexpr ACCESS_MASK kKeyRead = 0x20019;
constexpr ACCESS_MASK kKeyAllAccess = 0xF003F;

int EntriesFor(const std::vector<AccessEntry>& entries, const std::vector<BYTE>& sid) {
    int count = 0;
    for (const AccessEntry& entry : entries) {
        count += entry.sid == sid ? 1 : 0;
    }
    return count;
}

// Gives the first match as a pointer into the caller's vector, which must outlive it, or null when
// the account has no entry.
const AccessEntry* EntryFor(const std::vector<AccessEntry>& entries, const std::vector<BYTE>& sid) {
    for (const AccessEntry& entry : entries) {
        if (entry.sid == sid) {
            return &entry;
        }
    }
    return nullptr;
}

// Each successful privilege call closes the root handle it receives, so every such call needs a
// newly opened one.
HKEY OpenTestRoot() {
    HKEY root = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\OrvSys01Test", 0, KEY_ALL_ACCESS, &root),
              ERROR_SUCCESS);
    return root;
}

TEST(SetRegistryAccess, TwoGrantsLeaveOneEntryForTheAccountOnEveryKey) {
    ASSERT_NE(Library().SetRegistryAccess, nullptr);
    RegistryTestKey key("Access");
    key.Create("A\\A1");
    key.Create("B");
    const std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
    for (int run = 0; run < 2; ++run) {
        Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyRead);
    }
    for (const std::string& path :
         {key.path(), key.Below("A"), key.Below("A\\A1"), key.Below("B")}) {
        SCOPED_TRACE(path);
        const auto entries = AccessEntries(path);
        ASSERT_EQ(EntriesFor(entries, everyone), 1);
        // Below the key the entry reads as inherited and passed on; on the key, passed on.
        const BYTE flags = path == key.path() ? 0x02 : 0x12;
        const AccessEntry* entry = EntryFor(entries, everyone);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(*entry, (AccessEntry{ACCESS_ALLOWED_ACE_TYPE, flags, kKeyRead, everyone}));
    }
}

TEST(SetRegistryAccess, ANewMaskReplacesTheAccountsEntryAndKeepsTheOthers) {
    RegistryTestKey key("Replace");
    key.Create("A");
    const std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
    // Read from the subkey because entries go to the end there. On the starting key the new entry
    // goes to the front when the list begins with an inherited one.
    const auto before = AccessEntries(key.Below("A"));
    Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyRead);
    Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyAllAccess);
    const auto after = AccessEntries(key.Below("A"));
    // The account's earlier entries go and one is added: 5 entries with one for Everyone stay 5 -
    // 1 + 1 = 5, while 5 without any become 6.
    ASSERT_EQ(after.size(), before.size() - static_cast<size_t>(EntriesFor(before, everyone)) + 1);
    // The key's other entries keep their order; the account's entry comes last.
    for (size_t i = 0; i + 1 < after.size(); ++i) {
        EXPECT_NE(after[i].sid, everyone);
    }
    EXPECT_EQ(after.back().sid, everyone);
    EXPECT_EQ(after.back().mask, kKeyAllAccess);
}

// The order the system's security editor expects: explicit deny entries, then explicit allow
// entries, then inherited ones.
int OrderClass(const AccessEntry& entry) {
    if ((entry.flags & INHERITED_ACE) != 0) {
        return 2;
    }
    return entry.type == ACCESS_DENIED_ACE_TYPE ? 0 : 1;
}

void ExpectCanonical(const std::vector<AccessEntry>& entries) {
    for (size_t i = 1; i < entries.size(); ++i) {
        EXPECT_LE(OrderClass(entries[i - 1]), OrderClass(entries[i])) << "entry " << i;
    }
}

TEST(SetRegistryAccess, EveryCallLeavesTheListsInCanonicalOrder) {
    RegistryTestKey key("Canonical");
    key.Create("A");
    const std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
    const std::vector<BYTE> users = WellKnownSid(WinBuiltinUsersSid);
    const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
    const BYTE inherited = INHERITED_ACE | CONTAINER_INHERIT_ACE;
    // The key's list as a key that inherits from its parent holds it, below one explicit entry
    // of its own.
    const std::vector<AccessEntry> own = {
        {ACCESS_DENIED_ACE_TYPE, 0, KEY_SET_VALUE, users},
        {ACCESS_ALLOWED_ACE_TYPE, inherited, kKeyAllAccess, administrators},
        {ACCESS_ALLOWED_ACE_TYPE, inherited, kKeyRead, users},
    };
    SetAccessEntries(key.path(), own);
    for (int call = 1; call <= 3; ++call) {
        SCOPED_TRACE(call);
        Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyRead);
        const auto entries = AccessEntries(key.path());
        ExpectCanonical(entries);
        // The explicit grant comes after the explicit deny and before the inherited entries.
        EXPECT_EQ(entries, (std::vector<AccessEntry>{
                               own[0],
                               {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, kKeyRead, everyone},
                               own[1],
                               own[2]}));
        const auto below = AccessEntries(key.Below("A"));
        ExpectCanonical(below);
        EXPECT_EQ(EntriesFor(below, everyone), 1);
    }
}

TEST(SetRegistryAccess, AnExplicitListOutOfOrderIsPutInOrder) {
    RegistryTestKey key("Reordered");
    const std::vector<BYTE> users = WellKnownSid(WinBuiltinUsersSid);
    const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
    const AccessEntry inheritedRead = {ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE, kKeyRead, users};
    const AccessEntry allowAll = {ACCESS_ALLOWED_ACE_TYPE, 0, kKeyAllAccess, administrators};
    const AccessEntry denyWrite = {ACCESS_DENIED_ACE_TYPE, 0, KEY_SET_VALUE, users};
    SetAccessEntries(key.path(), {inheritedRead, allowAll, denyWrite});
    Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyRead);
    EXPECT_EQ(AccessEntries(key.path()),
              (std::vector<AccessEntry>{denyWrite,
                                        allowAll,
                                        {ACCESS_ALLOWED_ACE_TYPE, CONTAINER_INHERIT_ACE, kKeyRead,
                                         WellKnownSid(WinWorldSid)},
                                        inheritedRead}));
}

TEST(SetRegistryAccess, APathThatLeadsNowhereBelowTheRootIsRefused) {
    // Without a path below it the call would rewrite the list of every key of HKEY_CURRENT_USER,
    // this test's key among them.
    RegistryTestKey key("Hive");
    const auto before = AccessEntries(key.path());
    for (const char* path : {static_cast<const char*>(nullptr), "", "\\"}) {
        Library().SetRegistryAccess("Everyone", path, "HKEY_CURRENT_USER", kKeyAllAccess);
        EXPECT_EQ(AccessEntries(key.path()), before) << (path != nullptr ? path : "(none)");
    }
}

TEST(SetRegistryAccess, AnUnknownAccountOrKeyChangesNothing) {
    RegistryTestKey key("Unknown");
    const auto before = AccessEntries(key.path());
    // This call ends when the name does not resolve, before a key is opened. The next one resolves
    // its account but cannot open the key.
    Library().SetRegistryAccess("No Such Account 7f3a", key.path().c_str(), "HKEY_CURRENT_USER",
                                kKeyRead);
    Library().SetRegistryAccess("Everyone", key.Below("Nothing").c_str(), "HKEY_CURRENT_USER",
                                kKeyRead);
    EXPECT_EQ(AccessEntries(key.path()).size(), before.size());
}

TEST(SetKeyPrivilegeOld, DenyLeavesAdministratorsWithoutAccess) {
    ASSERT_NE(Library().Set_KeyPrivilege_Old, nullptr);
    RegistryTestKey key("Old");
    key.Create("Denied");
    key.Create("Allowed");
    const AccessEntry interactiveRead = {ACCESS_ALLOWED_ACE_TYPE, 0, kKeyRead,
                                         WellKnownSid(WinInteractiveSid)};
    const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
    struct Case {
        const char* name;
        long deny;
        std::vector<AccessEntry> entries;
        LONG readStatus;
    };
    // A deny entry decides only where it comes before the allow entries: the test program runs as
    // an administrator logged on interactively, so an allow for INTERACTIVE in front would still
    // let it read the key.
    const Case cases[] = {
        {"Denied",
         1,
         {{ACCESS_DENIED_ACE_TYPE, 0, kKeyAllAccess, administrators}, interactiveRead},
         ERROR_ACCESS_DENIED},
        {"Allowed",
         0,
         {interactiveRead, {ACCESS_ALLOWED_ACE_TYPE, 0, kKeyAllAccess, administrators}},
         ERROR_SUCCESS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string relative = std::string("Old\\") + c.name;
        // The library closes the root handle it is given.
        EXPECT_EQ(Library().Set_KeyPrivilege_Old(OpenTestRoot(), relative.c_str(), c.deny), 1);
        EXPECT_EQ(AccessEntries(key.Below(c.name)), c.entries);
        HKEY opened = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.Below(c.name).c_str(), 0, KEY_QUERY_VALUE,
                                &opened),
                  c.readStatus);
        if (opened != nullptr) {
            RegCloseKey(opened);
        }
    }
}

TEST(SetKeyPrivilege, OnlyTheConfiguredAccountKeepsFullAccess) {
    ASSERT_NE(Library().Set_KeyPrivilege, nullptr);
    RegistryTestKey key("Privilege");
    key.Create("Locked");
    EXPECT_EQ(Library().Set_KeyPrivilege(OpenTestRoot(), "Privilege\\Locked"), 1);
    const auto entries = AccessEntries(key.Below("Locked"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
    // The expected identifier comes from the same constant that the library resolves, so the test
    // names no account itself.
    EXPECT_EQ(entries[0].sid, SidOf(kKeyPrivilegeAccount));
    EXPECT_EQ(entries[0].mask, kKeyAllAccess);
}

TEST(SetKeyPrivilege, AMissingKeyGivesZero) {
    RegistryTestKey key("PrivilegeMissing");
    // One handle serves both calls and is closed here, because the library returns 0 before
    // closing the root when the key cannot be opened.
    HKEY root = OpenTestRoot();
    EXPECT_EQ(Library().Set_KeyPrivilege(root, "PrivilegeMissing\\Nothing"), 0);
    EXPECT_EQ(Library().Set_KeyPrivilege_Old(root, "PrivilegeMissing\\Nothing", 1), 0);
    RegCloseKey(root);
}

}  // namespace
}  // namespace orv::removal::testing
