// A key of the test's own under HKEY_CURRENT_USER, removed with everything below it at the end,
// and what the tests read back from keys: existence and access list entries.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

namespace orv::removal::testing {

class RegistryTestKey {
public:
    explicit RegistryTestKey(const std::string& name);
    ~RegistryTestKey();
    RegistryTestKey(const RegistryTestKey&) = delete;
    RegistryTestKey& operator=(const RegistryTestKey&) = delete;

    // The key's path below HKEY_CURRENT_USER, and the path of a key below it.
    const std::string& path() const { return path_; }
    std::string Below(const std::string& relative) const { return path_ + "\\" + relative; }

    // Creates the key below this one (with its parents).
    void Create(const std::string& relative) const;

private:
    std::string path_;
};

bool KeyExists(const std::string& path);

struct AccessEntry {
    BYTE type;
    BYTE flags;
    ACCESS_MASK mask;
    std::vector<BYTE> sid;
    friend bool operator==(const AccessEntry&, const AccessEntry&) = default;
};
// Type, flags and mask in hexadecimal, and the account's identifier in its text form.
void PrintTo(const AccessEntry& entry, std::ostream* out);

// The entries of the key's access list, in order.
std::vector<AccessEntry> AccessEntries(const std::string& path);
// Installs the entries, in this order, as the key's whole access list.
void SetAccessEntries(const std::string& path, const std::vector<AccessEntry>& entries);

// The identifier of a well-known or named account.
std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type);
std::vector<BYTE> SidOf(const char* account);

}  // namespace orv::removal::testing
