#include "access_list.h"

#include <string.h>

#include <algorithm>

namespace orv::removal {

namespace {

// Entry kinds that carry one account identifier right after the access mask.
bool HasPlainSid(BYTE type) {
    return type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_DENIED_ACE_TYPE ||
           type == SYSTEM_AUDIT_ACE_TYPE || type == SYSTEM_ALARM_ACE_TYPE;
}

// The header and the mask take 4 bytes each, so the identifier starts at byte 8 of an entry.
constexpr size_t kSidOffset = sizeof(ACE_HEADER) + sizeof(ACCESS_MASK);

ACE_HEADER HeaderOf(const std::vector<BYTE>& entry) {
    ACE_HEADER header;
    memcpy(&header, entry.data(), sizeof header);
    return header;
}

// An entry's place in the list: explicit deny entries (0), other explicit entries (1), inherited
// entries (2).
int OrderClass(const ACE_HEADER& header) {
    if ((header.AceFlags & INHERITED_ACE) != 0) {
        return 2;
    }
    const bool deny = header.AceType == ACCESS_DENIED_ACE_TYPE ||
                      header.AceType == ACCESS_DENIED_OBJECT_ACE_TYPE ||
                      header.AceType == ACCESS_DENIED_CALLBACK_ACE_TYPE ||
                      header.AceType == ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE;
    return deny ? 0 : 1;
}

void Append(std::vector<BYTE>& to, const void* bytes, size_t size) {
    const auto* first = static_cast<const BYTE*>(bytes);
    to.insert(to.end(), first, first + size);
}

}  // namespace

bool AccessList::ReadFrom(HKEY key) {
    entries_.clear();
    DWORD size = 0;
    LONG status = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
    if (status != ERROR_INSUFFICIENT_BUFFER || size == 0) {
        return false;
    }
    std::vector<BYTE> descriptor(size);
    if (RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted)) {
        return false;
    }
    if (!present || dacl == nullptr) {
        return true;
    }
    if (!IsValidAcl(dacl)) {
        return false;
    }
    if (dacl->AclRevision > revision_) {
        revision_ = dacl->AclRevision;
    }
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) {
            return false;
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        const auto* bytes = static_cast<const BYTE*>(ace);
        entries_.emplace_back(bytes, bytes + header->AceSize);
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
                         return OrderClass(HeaderOf(a)) < OrderClass(HeaderOf(b));
                     });
    return true;
}

void AccessList::RemoveEntriesFor(PSID account) {
    std::erase_if(entries_, [account](std::vector<BYTE>& entry) {
        return HasPlainSid(HeaderOf(entry).AceType) && entry.size() > kSidOffset &&
               EqualSid(entry.data() + kSidOffset, account);
    });
}

void AccessList::Allow(PSID account, ACCESS_MASK mask, BYTE flags) {
    Add(ACCESS_ALLOWED_ACE_TYPE, account, mask, flags);
}

void AccessList::Deny(PSID account, ACCESS_MASK mask, BYTE flags) {
    Add(ACCESS_DENIED_ACE_TYPE, account, mask, flags);
}

void AccessList::Add(BYTE type, PSID account, ACCESS_MASK mask, BYTE flags) {
    const DWORD sidSize = GetLengthSid(account);
    ACE_HEADER header;
    header.AceType = type;
    header.AceFlags = flags;
    header.AceSize = static_cast<WORD>(kSidOffset + sidSize);
    std::vector<BYTE> entry;
    entry.reserve(header.AceSize);
    Append(entry, &header, sizeof header);
    Append(entry, &mask, sizeof mask);
    Append(entry, account, sidSize);
    // After the last present entry of its kind or of a kind before it.
    const int order = OrderClass(header);
    const auto after =
        std::find_if(entries_.begin(), entries_.end(), [order](const std::vector<BYTE>& present) {
            return OrderClass(HeaderOf(present)) > order;
        });
    entries_.insert(after, std::move(entry));
}

bool AccessList::WriteTo(HKEY key) const {
    size_t size = sizeof(ACL);
    for (const auto& entry : entries_) {
        size += entry.size();
    }
    // An access list's size is a 16-bit field, kept DWORD-aligned.
    size = (size + 3) & ~static_cast<size_t>(3);
    // 0xFFFC is the largest aligned size that fits: 0xFFFD would already round up to 0x10000.
    if (size > 0xFFFC) {
        return false;
    }
    std::vector<BYTE> storage(size);
    auto* acl = reinterpret_cast<PACL>(storage.data());
    if (!InitializeAcl(acl, static_cast<DWORD>(size), revision_)) {
        return false;
    }
    for (const auto& entry : entries_) {
        // AddAce takes a pointer to non-const data, hence the copy. MAXDWORD appends, which keeps
        // the vector's order.
        std::vector<BYTE> copy = entry;
        if (!AddAce(acl, revision_, MAXDWORD, copy.data(), static_cast<DWORD>(copy.size()))) {
            return false;
        }
    }
    SECURITY_DESCRIPTOR descriptor;
    // The descriptor only points to the list, so storage must live until the key's security is
    // set.
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
        return false;
    }
    return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
}

}  // namespace orv::removal
