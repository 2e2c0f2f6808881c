// The operating system's version as the utility records it: the platform text, the version
// number built from its decimal digits, and the class the start check looks at.
#pragma once

#include <cstdint>
#include <string>

#include "utility/platform/platform.h"

namespace orv::utility {

// "WIN32_NT", "WIN32_WINDOWS", "WIN32s", or empty for another platform.
std::string OsPlatformText(const platform::OsVersion& version);

// The last digit of the major version, two digits of the minor version, and the build's low 16
// bits as four digits (the last four of a longer number): 5.1.2600 gives 5012600.
int32_t OsVersionNumber(const platform::OsVersion& version);

// 0 Win32s; 1, 2, 3 Windows 95, 98 and 98 SE; 4, 5, 6 NT 3, NT 4, NT 5 and later; 7 other.
int OsClass(const platform::OsVersion& version);

// Whether a feature with these minimum version numbers runs here (-1: never on that platform
// for NT, always for Windows 9x).
bool IsOsNewer(const platform::OsVersion& version, int32_t win9xMinimum, int32_t ntMinimum);

}  // namespace orv::utility
