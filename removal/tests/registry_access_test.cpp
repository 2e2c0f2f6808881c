/*
 * Runs the registry exports on test keys and compares the access lists read back afterwards. Each
 * test creates its own RegistryTestKey, calls the library, and in most cases inspects what
 * AccessEntries returns for a path. EntriesFor and EntryFor select one account's entries by
 * comparing identifier bytes. The privilege exports also need a root handle from OpenTestRoot, and
 * whether the library or the test closes it depends on how far the call gets.
 */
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
    // The second run meets the entries left by the first. Adding without removing would leave two
    // for the account on each key.
    for (int run = 0; run < 2; ++run) {
        Library().SetRegistryAccess("Everyone", key.path().c_str(), "HKEY_CURRENT_USER", kKeyRead);
    }
    for (const std::string& path :
         {key.path(), key.Below("A"), key.Below("A\\A1"), key.Below("B")}) {
        SCOPED_TRACE(path);
        const auto entries = AccessEntries(path);
        // Stops the test unless there is exactly one match, so the pointer dereferenced next
        // cannot be null.
        ASSERT_EQ(EntriesFor(entries, everyone), 1);
        const AccessEntry& entry = *EntryFor(entries, everyone);
        EXPECT_EQ(entry.type, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(entry.mask, kKeyRead);
        // Below the key the entry reads as inherited and passed on; on the key, passed on.
        EXPECT_EQ(entry.flags, path == key.path() ? 0x02 : 0x12);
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
    const std::vector<BYTE> interactive = WellKnownSid(WinInteractiveSid);
    const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
    struct Case {
        const char* name;
        long deny;
        BYTE administratorsType;
    };
    for (const Case& c :
         {Case{"Denied", 1, ACCESS_DENIED_ACE_TYPE}, Case{"Allowed", 0, ACCESS_ALLOWED_ACE_TYPE}}) {
        SCOPED_TRACE(c.name);
        // The path starts at the test root's handle, so it includes the test key's own name, as in
        // Old\Denied.
        const std::string relative = std::string("Old\\") + c.name;
        // The library closes the root handle it is given.
        EXPECT_EQ(Library().Set_KeyPrivilege_Old(OpenTestRoot(), relative.c_str(), c.deny), 1);
        const auto entries = AccessEntries(key.Below(c.name));
        // The library builds this list from scratch instead of reading the key's own, so exactly
        // its two entries remain, in the order they were added.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(entries[0].sid, interactive);
        EXPECT_EQ(entries[0].mask, kKeyRead);
        EXPECT_EQ(entries[1].type, c.administratorsType);
        EXPECT_EQ(entries[1].sid, administrators);
        EXPECT_EQ(entries[1].mask, kKeyAllAccess);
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
