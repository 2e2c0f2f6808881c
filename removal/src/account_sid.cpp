/*
 * Resolves an account, by name or by well-known type, to an identifier held in a byte vector. Both
 * ways report failure as an empty object, so callers check empty() before they use get().
 */
#include "account_sid.h"

namespace orv::removal {

AccountSid AccountSid::FromName(const char* accountName) {
    AccountSid result;
    if (accountName == nullptr) {
        return result;
    }
    DWORD sidSize = 0;
    DWORD domainSize = 0;
    SID_NAME_USE use;
    // This call only measures: with null buffers it fails but fills in both sizes.
    LookupAccountNameA(nullptr, accountName, nullptr, &sidSize, nullptr, &domainSize, &use);
    if (sidSize == 0) {
        return result;
    }
    std::vector<BYTE> sid(sidSize);
    std::vector<char> domain(domainSize + 1);
    if (!LookupAccountNameA(nullptr, accountName, sid.data(), &sidSize, domain.data(), &domainSize,
                            &use) ||
        !IsValidSid(sid.data())) {
        return result;
    }
    // Cut to the identifier's real length, so that size() is exact.
    sid.resize(GetLengthSid(sid.data()));
    result.bytes_ = std::move(sid);
    return result;
}

AccountSid AccountSid::WellKnown(WELL_KNOWN_SID_TYPE type) {
    AccountSid result;
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (CreateWellKnownSid(type, nullptr, sid.data(), &size)) {
        sid.resize(size);
        result.bytes_ = std::move(sid);
    }
    return result;
}

}  // namespace orv::removal
