/*
 * Reduces a raw system version to three forms, a platform name, one number and a small class code,
 * without any shared state. IsOsNewer builds on OsVersionNumber and picks the minimum that belongs
 * to the platform.
 */
#include "utility/link/os_version.h"

namespace orv::utility {

std::string OsPlatformText(const platform::OsVersion& version) {
    switch (version.platformId) {
        case platform::kPlatformNt:
            return "WIN32_NT";
        case platform::kPlatformWindows:
            return "WIN32_WINDOWS";
        case platform::kPlatformWin32s:
            return "WIN32s";
        default:
            return "";
    }
}

int32_t OsVersionNumber(const platform::OsVersion& version) {
    const uint32_t major = version.major % 10;
    const uint32_t minor = version.minor % 100;
    const uint32_t build = (version.build & 0xFFFF) % 10000;
    // Each part keeps to its own decimal digits, so no part carries into the next and the largest
    // result, 9999999, fits.
    return static_cast<int32_t>(major * 1000000 + minor * 10000 + build);
}

int OsClass(const platform::OsVersion& version) {
    switch (version.platformId) {
        case platform::kPlatformWin32s:
            return 0;
        case platform::kPlatformWindows:
            if (version.minor == 0) {
                return 1;
            }
            // A letter A anywhere in the service pack text selects 3.
            return version.servicePack.find('A') != std::string::npos ? 3 : 2;
        case platform::kPlatformNt:
            if (version.major == 3) {
                return 4;
            }
            return version.major == 4 ? 5 : 6;
        default:
            return 7;
    }
}

bool IsOsNewer(const platform::OsVersion& version, int32_t win9xMinimum, int32_t ntMinimum) {
    const int32_t number = OsVersionNumber(version);
    switch (version.platformId) {
        case platform::kPlatformWindows:
            // The comparison is strict: a minimum equal to the running version gives false.
            return win9xMinimum == -1 || win9xMinimum < number;
        case platform::kPlatformNt:
            return ntMinimum != -1 && ntMinimum < number;
        default:
            return false;
    }
}

}  // namespace orv::utility
