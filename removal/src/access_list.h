// A registry key's discretionary access list: read from a key, assembled entry by entry, and
// written back whole.
#pragma once

#include <windows.h>

#include <vector>

namespace orv::removal {

// Entry flags: the entry came from the parent key (INHERITED_ACE), and it is inherited by subkeys
// (CONTAINER_INHERIT_ACE).
inline constexpr BYTE kInheritedBySubkeys = CONTAINER_INHERIT_ACE;
inline constexpr BYTE kInheritedAndInheritedBySubkeys = INHERITED_ACE | CONTAINER_INHERIT_ACE;

class AccessList {
public:
    // The key's current entries (none for a key without an access list). False when the key's
    // security cannot be read.
    bool ReadFrom(HKEY key);

    // Whether the first current entry is marked as inherited.
    bool FirstEntryInherited() const;

    // Drops every entry that names the account.
    void RemoveEntriesFor(PSID account);

    void Allow(PSID account, ACCESS_MASK mask, BYTE flags, bool first = false);
    void Deny(PSID account, ACCESS_MASK mask, BYTE flags);

    // Installs the entries as the key's whole access list.
    bool WriteTo(HKEY key) const;

    size_t size() const { return entries_.size(); }

private:
    void Add(BYTE type, PSID account, ACCESS_MASK mask, BYTE flags, bool first);

    // Each entry as the system lays it out: header, access mask, then the account's identifier.
    std::vector<std::vector<BYTE>> entries_;
    BYTE revision_ = ACL_REVISION;
};

}  // namespace orv::removal
