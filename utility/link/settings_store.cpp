// Where the utility keeps its settings: the driver's service key (`Ser001\Default` and
// `Ser001\Mode1`, 32-bit values the driver reads too), the Run value of the auto start, and the
// INI file beside the program.
#include <algorithm>
#include <cstring>

#include "orv/registry_values.h"
#include "utility/link/utility.h"
#include "utility/link/value_routines.h"

namespace orv::utility {

using platform::Handle;
using platform::RegRoot;

namespace {

constexpr char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The low byte comes first, as the registry stores a REG_DWORD: 500 (0x1F4) becomes F4 01 00 00.
std::vector<uint8_t> DwordBytes(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

// A 4-byte value into `field`; anything else leaves it as it was.
void ReadDword(platform::Platform& system, Handle key, const char* name, int32_t* field) {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    // The size is checked but not the type, so a 4-byte binary value is taken too. A missing value
    // leaves the field alone, which makes the caller's initial value the default.
    if (system.RegQueryValue(key, name, &type, &data) != platform::kErrorSuccess ||
        data.size() != 4) {
        return;
    }
    uint32_t v = 0;
    std::memcpy(&v, data.data(), 4);
    *field = static_cast<int32_t>(v);
}

// The result is dropped, so a save carries on with the next value after a failure.
void WriteDword(platform::Platform& system, Handle key, const char* name, int32_t value) {
    system.RegSetValue(key, name, platform::kRegDword, DwordBytes(value));
}

std::string CutAtZero(const std::vector<uint8_t>& data) {
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    return std::string(data.begin(), end);
}

}  // namespace

// RegCreateKey makes the key when it is absent, so even a load can leave a new, empty key behind.
// On success the caller owns the handle and must close it.
long Utility::OpenSettingsKey(const std::string& setName, Handle* key) {
    const std::string path = std::string(kServiceKeyPathA) + "\\Ser001\\" + setName;
    return sys_.RegCreateKey(RegRoot::LocalMachine, path, key);
}

// Goes through zeroed locals, so an absent value, or a key that cannot be opened, sets the applied
// option to 0 instead of keeping what it held before.
void Utility::LoadDefaultSettings() {
    Handle key = 0;
    int32_t appType = 0, sound = 0, frequency = 0, duration = 0, logon = 0, rclick = 0, ptime = 0,
            parea = 0, scroll = 0;
    if (OpenSettingsKey("Default", &key) != platform::kErrorSuccess) {
        sys_.MessageBox("Cannot find Configuration!", "Touch Configuration Info.",
                        platform::kMbOk | platform::kMbIconInformation);
    } else {
        ReadDword(sys_, key, "AppType", &appType);
        ReadDword(sys_, key, "Sound", &sound);
        ReadDword(sys_, key, "SoundFrequency", &frequency);
        ReadDword(sys_, key, "SoundDuration", &duration);
        ReadDword(sys_, key, "LogonSecurity", &logon);
        ReadDword(sys_, key, "LongP_RClick", &rclick);
        ReadDword(sys_, key, "LongP_Time", &ptime);
        ReadDword(sys_, key, "LongP_Area", &parea);
        ReadDword(sys_, key, "Scroll", &scroll);
        sys_.RegCloseKey(key);
    }
    AppType = appType;
    applied.Sound = sound;
    applied.SoundFrequency = frequency;
    applied.SoundDuration = duration;
    applied.LongP_RClick = rclick;
    applied.LongP_Time = ptime;
    applied.LongP_Area = parea;
    applied.Scroll = scroll;
    // One of the low three bits is enough to turn the option on: 4 gives 1, 8 gives 0.
    applied.LogonSecurity = (logon & 7) != 0 ? 1 : 0;
}

// Reads straight into the active record, so here a missing value keeps the field as it was. The
// monitor list must be filled first, because the display number is checked against its count; with
// an empty list it becomes 0.
void Utility::LoadDeviceSettings() {
    Handle key = 0;
    if (OpenSettingsKey("Mode1", &key) != platform::kErrorSuccess) {
        return;
    }
    DeviceRecord& d = Active();
    ReadDword(sys_, key, "Port", &d.Port);
    ReadDword(sys_, key, "CalibX0", &d.CalibX0);
    ReadDword(sys_, key, "CalibY0", &d.CalibY0);
    ReadDword(sys_, key, "CalibX1", &d.CalibX1);
    ReadDword(sys_, key, "CalibY1", &d.CalibY1);
    ReadDword(sys_, key, "OffsetX", &d.OffsetX);
    ReadDword(sys_, key, "OffsetY", &d.OffsetY);
    ReadDword(sys_, key, "uOffsetX", &d.uOffsetX);
    ReadDword(sys_, key, "uOffsetY", &d.uOffsetY);
    ReadDword(sys_, key, "TouchMode", &d.TouchMode);
    ReadDword(sys_, key, "ScrMaxResX", &d.ScrMaxResX);
    ReadDword(sys_, key, "ScrMaxResY", &d.ScrMaxResY);
    ReadDword(sys_, key, "Rotation", &d.Rotation);
    ReadDword(sys_, key, "DisplayDevice", &d.DisplayDevice);
    ReadDword(sys_, key, "Win10OldVer", &d.Win10OldVer);
    sys_.RegCloseKey(key);
    // A display that is not there any more: the touch monitor becomes the first one.
    if (d.DisplayDevice >= monitors.count || d.DisplayDevice < 0) {
        d.DisplayDevice = 0;
    }
}

// Writes the working copy, while LoadDefaultSettings fills applied, so changes have to be in
// working before this runs.
void Utility::SaveDefaultSettings() {
    Handle key = 0;
    if (OpenSettingsKey("Default", &key) != platform::kErrorSuccess) {
        return;
    }
    WriteDword(sys_, key, "Mode", 1);
    WriteDword(sys_, key, "Sound", working.Sound);
    WriteDword(sys_, key, "SoundFrequency", working.SoundFrequency);
    WriteDword(sys_, key, "SoundDuration", working.SoundDuration);
    WriteDword(sys_, key, "RBtnKey", working.RBtnKey);
    WriteDword(sys_, key, "LogonSecurity", working.LogonSecurity);
    WriteDword(sys_, key, "LongP_RClick", working.LongP_RClick);
    WriteDword(sys_, key, "LongP_Time", working.LongP_Time);
    WriteDword(sys_, key, "LongP_Area", working.LongP_Area);
    WriteDword(sys_, key, "Scroll", working.Scroll);
    // These values come from the device record and are left out until a device is active. The
    // display number is stored as BtnMonitor here and as DisplayDevice in SaveDeviceSettings.
    if (mActiveDevice >= 0) {
        const DeviceRecord& d = Active();
        WriteDword(sys_, key, "Port", d.Port);
        WriteDword(sys_, key, "Rotation", d.Rotation);
        WriteDword(sys_, key, "BtnMonitor", d.DisplayDevice);
    }
    sys_.RegCloseKey(key);
}

void Utility::SaveDeviceSettings() {
    // From here on a device counts as active, even if the key then fails to open, so a later
    // SaveDefaultSettings writes the device values too.
    if (mActiveDevice < 0) {
        mActiveDevice = 0;
    }
    Handle key = 0;
    if (OpenSettingsKey("Mode1", &key) != platform::kErrorSuccess) {
        return;
    }
    const DeviceRecord& d = Active();
    WriteDword(sys_, key, "TouchMode", d.TouchMode);
    WriteDword(sys_, key, "OffsetX", d.OffsetX);
    WriteDword(sys_, key, "OffsetY", d.OffsetY);
    WriteDword(sys_, key, "uOffsetX", d.uOffsetX);
    WriteDword(sys_, key, "uOffsetY", d.uOffsetY);
    WriteDword(sys_, key, "CalibX0", d.CalibX0);
    WriteDword(sys_, key, "CalibX1", d.CalibX1);
    WriteDword(sys_, key, "CalibY0", d.CalibY0);
    WriteDword(sys_, key, "CalibY1", d.CalibY1);
    WriteDword(sys_, key, "ScrMaxResX", d.ScrMaxResX);
    WriteDword(sys_, key, "ScrMaxResY", d.ScrMaxResY);
    WriteDword(sys_, key, "Rotation", d.Rotation);
    WriteDword(sys_, key, "DisplayDevice", d.DisplayDevice);
    WriteDword(sys_, key, "Port", d.Port);
    WriteDword(sys_, key, "Win10OldVer", d.Win10OldVer);
    sys_.RegCloseKey(key);
}

// A missing key, a missing value, another type and an empty text all give the same empty string,
// so callers cannot tell them apart.
std::string Utility::ReadRegString(RegRoot root, const std::string& path, const std::string& name) {
    Handle key = 0;
    if (sys_.RegOpenKey(root, path, platform::RegAccess::Read, &key) != platform::kErrorSuccess) {
        return "";
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    const long result = sys_.RegQueryValue(key, name, &type, &data);
    // Closed before the result is looked at, so the failure path does not leak the handle.
    sys_.RegCloseKey(key);
    if (result != platform::kErrorSuccess) {
        return "";
    }
    if (type == platform::kRegSz) {
        return CutAtZero(data);
    }
    // Drops just the last byte and keeps inner zeros: the bytes a, 0, b, 0 give the three
    // characters a, 0, b. The empty check keeps end() - 1 valid.
    if ((type == platform::kRegMultiSz || type == platform::kRegExpandSz) && !data.empty()) {
        return std::string(data.begin(), data.end() - 1);
    }
    return "";
}

void Utility::WriteDefaultMultiString(const std::string& name, const std::string& joined) {
    Handle key = 0;
    if (OpenSettingsKey("Default", &key) != platform::kErrorSuccess) {
        return;
    }
    std::vector<uint8_t> data(joined.begin(), joined.end());
    // ReadRegString takes one byte off this type, so the single zero added here makes it give back
    // exactly the joined text. Zeros between the strings have to be in joined already.
    data.push_back(0);
    sys_.RegSetValue(key, name, platform::kRegMultiSz, data);
    sys_.RegCloseKey(key);
}

// The Run value is written with the registry functions rather than through the scripting
// shell object: the stored value is the same REG_SZ text either way, and the utility does not
// depend on the scripting host being present and allowed.
bool Utility::RunKeyWrite(const std::string& name, const std::string& text) {
    Handle key = 0;
    if (sys_.RegCreateKey(RegRoot::LocalMachine, kRunKey, &key) != platform::kErrorSuccess) {
        return false;
    }
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    const long result = sys_.RegSetValue(key, name, platform::kRegSz, data);
    sys_.RegCloseKey(key);
    return result == platform::kErrorSuccess;
}

void Utility::RunKeyDelete(const std::string& name, const std::string& keyPath) {
    // An empty path means the Run key; Main passes the RunOnce key instead. The key is opened
    // rather than created, so a delete does not leave a new key behind.
    const std::string path = keyPath.empty() ? std::string(kRunKey) : keyPath;
    Handle key = 0;
    if (sys_.RegOpenKey(RegRoot::LocalMachine, path, platform::RegAccess::ReadWrite, &key) !=
        platform::kErrorSuccess) {
        return;
    }
    sys_.RegDeleteValue(key, name);
    sys_.RegCloseKey(key);
}

std::string Utility::IniRead(const std::string& file, const std::string& section,
                             const std::string& key) {
    if (!sys_.FileExists(file)) {
        // A missing file is created empty, and the answer is empty text without a lookup.
        sys_.CreateEmptyFile(file);
        return "";
    }
    std::string text = sys_.IniRead(file, section, key);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    // The text has been cut at its first zero byte; an entry longer than 1023 characters comes
    // back shortened.
    return text.substr(0, 1023);
}

// Appends the data of each value, not its name, cut to 255 bytes. What out already held stays, and
// the return value counts just the entries added. The first index that fails ends the walk.
int Utility::EnumRegValues(RegRoot root, const std::string& path, std::vector<std::string>* out) {
    Handle key = 0;
    if (sys_.RegOpenKey(root, path, platform::RegAccess::Read, &key) != platform::kErrorSuccess) {
        return 0;
    }
    int count = 0;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    for (uint32_t i = 0; sys_.RegEnumValue(key, i, &type, &data) == platform::kErrorSuccess; ++i) {
        out->push_back(CutAtZero(data).substr(0, 255));
        ++count;
    }
    sys_.RegCloseKey(key);
    return count;
}

// With both options on, the program's path is followed by " /mouse /security", the switches Main
// looks for at the next start.
std::string Utility::RunValueText() const {
    std::string text = sys_.AppFolder() + "\\" + sys_.ProgramName() + ".exe";
    if ((working.AutoStartFlags & 1) != 0) {
        text += " /mouse";
    }
    if (working.LogonSecurity != 0) {
        text += " /security";
    }
    return text;
}

void Utility::LoadAutoStart() {
    const std::string text = Trim(ReadRegString(RegRoot::LocalMachine, kRunKey, "Orvirsrmon"));
    form.autoLaunch = !text.empty() && ContainsNoCase(text, "/mouse");
}

void Utility::ApplyAutoStart() {
    // Must be set before RunValueText, which reads it. Either option keeps the Run entry; it is
    // deleted when both are off.
    working.AutoStartFlags = form.autoLaunch ? 1 : 0;
    if ((working.AutoStartFlags & 1) != 0 || working.LogonSecurity != 0) {
        RunKeyWrite("Orvirsrmon", RunValueText());
    } else {
        RunKeyDelete("Orvirsrmon", "");
    }
}

void Utility::WaitMs(uint32_t milliseconds) {
    const uint32_t start = sys_.GetTickCount();
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // DoEvents lets messages be handled during the wait, so state may have changed on return.
    while (sys_.GetTickCount() - start < milliseconds) {
        sys_.Sleep(2);
        sys_.DoEvents();
    }
}

// Gives the first record whatever mActiveDevice holds, so it is usable even while that is
// negative; the save methods test the index themselves.
DeviceRecord& Utility::Active() {
    return devices[0];
}

}  // namespace orv::utility
