// A registry key's discretionary access list: read from a key, assembled entry by entry, and
// written back whole, always in the order in which the system weighs its entries and its security
// editor expects them: explicit deny entries, then explicit allow entries, then inherited ones. A
// deny entry behind an allow entry would be too late to refuse what the allow grants.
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
    // The key's current entries (none for a key without an access list), put in that order with
    // the order within each kind kept. False when the key's security cannot be read.
    bool ReadFrom(HKEY key);

    // Drops every entry that names the account.
    void RemoveEntriesFor(PSID account);

    // Adds an entry after the present ones of its kind.
    void Allow(PSID account, ACCESS_MASK mask, BYTE flags);
    void Deny(PSID account, ACCESS_MASK mask, BYTE flags);

    // Installs the entries as the key's whole access list.
    bool WriteTo(HKEY key) const;

    size_t size() const { return entries_.size(); }

private:
    void Add(BYTE type, PSID account, ACCESS_MASK mask, BYTE flags);

    // Each entry as the system lays it out: header, access mask, then the account's identifier.
    std::vector<std::vector<BYTE>> entries_;
    BYTE revision_ = ACL_REVISION;
};

}  // namespace orv::removal
