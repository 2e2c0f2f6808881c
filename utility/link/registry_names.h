// The registry values the utility reads and writes. The driver's own (`Ser001\Default` and
// `Ser001\Mode1`) come from orv/registry_values.h by the names the driver reads; the device set
// `Mode1` also keeps the device's Port, Rotation and DisplayDevice, under the names the driver
// reads from `Default`. The values only the utility uses are defined here, once each.
#pragma once

#include "orv/registry_values.h"

namespace orv::utility {

constexpr const char* ValueName(DefaultValue value) {
    return kDefaultValueNamesA[static_cast<int>(value)];
}
constexpr const char* ValueName(Mode1Value value) {
    return kMode1ValueNamesA[static_cast<int>(value)];
}

// The two value sets below the service key.
enum class SettingsSet { Default, Mode1 };

// `Mode1`: the "Windows10 old version compatible. " option.
inline constexpr char kWin10OldVerValue[] = "Win10OldVer";
// `Default`, read only: 1 shows the diagnostics page's "De&tail " button.
inline constexpr char kAppTypeValue[] = "AppType";
// `Default`, written only: the touch monitor (the device's DisplayDevice).
inline constexpr char kBtnMonitorValue[] = "BtnMonitor";
// `Default`, REG_MULTI_SZ: the programs of the touch security list.
inline constexpr char kSecuFileValue[] = "SecuFile";

// The auto start: the value of this name under the Run key (and, for a start with "/o1", under
// the RunOnce key).
inline constexpr char kRunValue[] = "Orvirsrmon";
inline constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

}  // namespace orv::utility
