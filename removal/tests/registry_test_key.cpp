#include "registry_test_key.h"

#include <gtest/gtest.h>
#include <sddl.h>
#include <string.h>

namespace orv::removal::testing {

RegistryTestKey::RegistryTestKey(const std::string& name)
    : path_("Software\\OrvSys01Test\\" + name) {
    // A run that ended before its destructor leaves its keys behind. The result is ignored because
    // the key is normally missing here.
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    // With an empty path the loop in Create never runs, so just the key itself is made.
    Create("");
}

RegistryTestKey::~RegistryTestKey() {
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
}

void RegistryTestKey::Create(const std::string& relative) const {
    // Level by level, each through its parent's handle: the whole path may be longer than the
    // system takes in one call.
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    size_t start = 0;
    // For "A\A1" the first pass takes "A" and moves start to 2; the second finds no separator,
    // takes "A1" and sets start to 5, past the size of 4. Levels that exist are simply opened, so
    // calls may share parents.
    while (start < relative.size()) {
        size_t end = relative.find('\\', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        const std::string name = relative.substr(start, end - start);
        HKEY child = nullptr;
        const LONG status = RegCreateKeyExA(parent, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &child, nullptr);
        // Closed before the check, because a failed ASSERT returns from this function at once and
        // would leak the handle.
        RegCloseKey(parent);
        ASSERT_EQ(status, ERROR_SUCCESS) << relative;
        parent = child;
        start = end + 1;
    }
    RegCloseKey(parent);
}

bool KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::vector<AccessEntry> AccessEntries(const std::string& path) {
    std::vector<AccessEntry> entries;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, READ_CONTROL, &key) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot read the security of " << path;
        return entries;
    }
    DWORD size = 0;
    // The call without a buffer is expected to fail; it is made for the size it stores. If size
    // stays 0, the block below is skipped and the result is empty.
    RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    std::vector<BYTE> descriptor(size);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    // dacl points into descriptor, so that buffer must live until the loop ends. A missing or null
    // list gives no entries, just like an empty one.
    if (size > 0 &&
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size) ==
            ERROR_SUCCESS &&
        GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) && present &&
        dacl != nullptr) {
        for (DWORD i = 0; i < dacl->AceCount; ++i) {
            void* ace = nullptr;
            GetAce(dacl, i, &ace);
            // Allow and deny entries share one layout of header, mask and identifier, so this cast
            // reads both; entry.type tells them apart.
            const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            AccessEntry entry;
            entry.type = allowed->Header.AceType;
            entry.flags = allowed->Header.AceFlags;
            entry.mask = allowed->Mask;
            // SidStart is just the first word of an identifier of variable length, hence the
            // length comes from the identifier itself.
            const auto* sid = reinterpret_cast<const BYTE*>(&allowed->SidStart);
            entry.sid.assign(sid, sid + GetLengthSid(const_cast<BYTE*>(sid)));
            entries.push_back(entry);
        }
    }
    RegCloseKey(key);
    return entries;
}

void PrintTo(const AccessEntry& entry, std::ostream* out) {
    std::vector<BYTE> sid = entry.sid;
    char* text = nullptr;
    ConvertSidToStringSidA(sid.data(), &text);
    *out << std::hex << "{type " << int{entry.type} << ", flags " << int{entry.flags} << ", mask "
         << entry.mask << ", " << (text != nullptr ? text : "?") << "}" << std::dec;
    LocalFree(text);
}

void SetAccessEntries(const std::string& path, const std::vector<AccessEntry>& entries) {
    std::vector<BYTE> acl(sizeof(ACL));
    for (const AccessEntry& entry : entries) {
        acl.resize(acl.size() + sizeof(ACCESS_ALLOWED_ACE) + entry.sid.size());
    }
    auto* list = reinterpret_cast<PACL>(acl.data());
    ASSERT_TRUE(InitializeAcl(list, static_cast<DWORD>(acl.size()), ACL_REVISION));
    for (const AccessEntry& entry : entries) {
        std::vector<BYTE> sid = entry.sid;
        const BOOL added =
            entry.type == ACCESS_DENIED_ACE_TYPE
                ? AddAccessDeniedAceEx(list, ACL_REVISION, entry.flags, entry.mask, sid.data())
                : AddAccessAllowedAceEx(list, ACL_REVISION, entry.flags, entry.mask, sid.data());
        ASSERT_TRUE(added);
    }
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
    RegCloseKey(key);
}

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    EXPECT_TRUE(CreateWellKnownSid(type, nullptr, sid.data(), &size));
    // Cut to the bytes actually used; trailing zeros would make equal identifiers compare unequal.
    sid.resize(size);
    return sid;
}

std::vector<BYTE> SidOf(const char* account) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    char domain[256];
    DWORD domainSize = sizeof domain;
    SID_NAME_USE use;
    EXPECT_TRUE(LookupAccountNameA(nullptr, account, sid.data(), &size, domain, &domainSize, &use))
        << account;
    sid.resize(GetLengthSid(sid.data()));
    return sid;
}

}  // namespace orv::removal::testing
