// Security identifiers of accounts, held by value.
#pragma once

#include <windows.h>

#include <vector>

namespace orv::removal {

class AccountSid {
public:
    // The account's identifier as the local system resolves its name; empty when it cannot.
    static AccountSid FromName(const char* accountName);
    static AccountSid WellKnown(WELL_KNOWN_SID_TYPE type);

    bool empty() const { return bytes_.empty(); }
    PSID get() { return bytes_.data(); }
    DWORD size() const { return static_cast<DWORD>(bytes_.size()); }

private:
    std::vector<BYTE> bytes_;
};

}  // namespace orv::removal
