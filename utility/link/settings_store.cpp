#include "utility/link/settings_store.h"

#include <algorithm>
#include <cstring>

#include "utility/link/value_routines.h"

namespace orv::utility {

using platform::Handle;
using platform::RegRoot;

namespace {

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

SettingsStore::SettingsStore(platform::Platform& system, const MonitorList& monitors)
    : sys_(system), monitors_(monitors) {}

long SettingsStore::OpenSettingsKey(SettingsSet set, Handle* key) {
    const std::string path = std::string(kServiceKeyPathA) + "\\" +
                             (set == SettingsSet::Default ? kDefaultSubkeyA : kMode1SubkeyA);
    return sys_.RegCreateKey(RegRoot::LocalMachine, path, key);
}

void SettingsStore::LoadDefaultSettings() {
    Handle key = 0;
    int32_t appType = 0, sound = 0, frequency = 0, duration = 0, logon = 0, rclick = 0, ptime = 0,
            parea = 0, scroll = 0;
    if (OpenSettingsKey(SettingsSet::Default, &key) != platform::kErrorSuccess) {
        sys_.MessageBox("Cannot find Configuration!", "Touch Configuration Info.",
                        platform::kMbOk | platform::kMbIconInformation);
    } else {
        ReadDword(sys_, key, kAppTypeValue, &appType);
        ReadDword(sys_, key, ValueName(DefaultValue::Sound), &sound);
        ReadDword(sys_, key, ValueName(DefaultValue::SoundFrequency), &frequency);
        ReadDword(sys_, key, ValueName(DefaultValue::SoundDuration), &duration);
        ReadDword(sys_, key, ValueName(DefaultValue::LogonSecurity), &logon);
        ReadDword(sys_, key, ValueName(DefaultValue::LongP_RClick), &rclick);
        ReadDword(sys_, key, ValueName(DefaultValue::LongP_Time), &ptime);
        ReadDword(sys_, key, ValueName(DefaultValue::LongP_Area), &parea);
        ReadDword(sys_, key, ValueName(DefaultValue::Scroll), &scroll);
        sys_.RegCloseKey(key);
    }
    AppType_ = appType;
    applied_.Sound = sound;
    applied_.SoundFrequency = frequency;
    applied_.SoundDuration = duration;
    applied_.LongP_RClick = rclick;
    applied_.LongP_Time = ptime;
    applied_.LongP_Area = parea;
    applied_.Scroll = scroll;
    applied_.LogonSecurity = (logon & 7) != 0 ? 1 : 0;
}

void SettingsStore::LoadDeviceSettings() {
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Mode1, &key) != platform::kErrorSuccess) {
        return;
    }
    DeviceRecord& d = Active();
    ReadDword(sys_, key, ValueName(DefaultValue::Port), &d.Port);
    ReadDword(sys_, key, ValueName(Mode1Value::CalibX0), &d.CalibX0);
    ReadDword(sys_, key, ValueName(Mode1Value::CalibY0), &d.CalibY0);
    ReadDword(sys_, key, ValueName(Mode1Value::CalibX1), &d.CalibX1);
    ReadDword(sys_, key, ValueName(Mode1Value::CalibY1), &d.CalibY1);
    ReadDword(sys_, key, ValueName(Mode1Value::OffsetX), &d.OffsetX);
    ReadDword(sys_, key, ValueName(Mode1Value::OffsetY), &d.OffsetY);
    ReadDword(sys_, key, ValueName(Mode1Value::uOffsetX), &d.uOffsetX);
    ReadDword(sys_, key, ValueName(Mode1Value::uOffsetY), &d.uOffsetY);
    ReadDword(sys_, key, ValueName(Mode1Value::TouchMode), &d.TouchMode);
    ReadDword(sys_, key, ValueName(Mode1Value::ScrMaxResX), &d.ScrMaxResX);
    ReadDword(sys_, key, ValueName(Mode1Value::ScrMaxResY), &d.ScrMaxResY);
    ReadDword(sys_, key, ValueName(DefaultValue::Rotation), &d.Rotation);
    ReadDword(sys_, key, ValueName(DefaultValue::DisplayDevice), &d.DisplayDevice);
    ReadDword(sys_, key, kWin10OldVerValue, &d.Win10OldVer);
    sys_.RegCloseKey(key);
    // A display that is not there any more: the touch monitor becomes the first one.
    if (d.DisplayDevice >= monitors_.count || d.DisplayDevice < 0) {
        d.DisplayDevice = 0;
    }
}

void SettingsStore::SaveDefaultSettings() {
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Default, &key) != platform::kErrorSuccess) {
        return;
    }
    WriteDword(sys_, key, ValueName(DefaultValue::Mode), 1);
    WriteDword(sys_, key, ValueName(DefaultValue::Sound), working_.Sound);
    WriteDword(sys_, key, ValueName(DefaultValue::SoundFrequency), working_.SoundFrequency);
    WriteDword(sys_, key, ValueName(DefaultValue::SoundDuration), working_.SoundDuration);
    WriteDword(sys_, key, ValueName(DefaultValue::RBtnKey), working_.RBtnKey);
    WriteDword(sys_, key, ValueName(DefaultValue::LogonSecurity), working_.LogonSecurity);
    WriteDword(sys_, key, ValueName(DefaultValue::LongP_RClick), working_.LongP_RClick);
    WriteDword(sys_, key, ValueName(DefaultValue::LongP_Time), working_.LongP_Time);
    WriteDword(sys_, key, ValueName(DefaultValue::LongP_Area), working_.LongP_Area);
    WriteDword(sys_, key, ValueName(DefaultValue::Scroll), working_.Scroll);
    if (HasActiveDevice()) {
        const DeviceRecord& d = Active();
        WriteDword(sys_, key, ValueName(DefaultValue::Port), d.Port);
        WriteDword(sys_, key, ValueName(DefaultValue::Rotation), d.Rotation);
        WriteDword(sys_, key, kBtnMonitorValue, d.DisplayDevice);
    }
    sys_.RegCloseKey(key);
}

void SettingsStore::SaveDeviceSettings() {
    ActivateDevice();
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Mode1, &key) != platform::kErrorSuccess) {
        return;
    }
    const DeviceRecord& d = Active();
    WriteDword(sys_, key, ValueName(Mode1Value::TouchMode), d.TouchMode);
    WriteDword(sys_, key, ValueName(Mode1Value::OffsetX), d.OffsetX);
    WriteDword(sys_, key, ValueName(Mode1Value::OffsetY), d.OffsetY);
    WriteDword(sys_, key, ValueName(Mode1Value::uOffsetX), d.uOffsetX);
    WriteDword(sys_, key, ValueName(Mode1Value::uOffsetY), d.uOffsetY);
    WriteDword(sys_, key, ValueName(Mode1Value::CalibX0), d.CalibX0);
    WriteDword(sys_, key, ValueName(Mode1Value::CalibX1), d.CalibX1);
    WriteDword(sys_, key, ValueName(Mode1Value::CalibY0), d.CalibY0);
    WriteDword(sys_, key, ValueName(Mode1Value::CalibY1), d.CalibY1);
    WriteDword(sys_, key, ValueName(Mode1Value::ScrMaxResX), d.ScrMaxResX);
    WriteDword(sys_, key, ValueName(Mode1Value::ScrMaxResY), d.ScrMaxResY);
    WriteDword(sys_, key, ValueName(DefaultValue::Rotation), d.Rotation);
    WriteDword(sys_, key, ValueName(DefaultValue::DisplayDevice), d.DisplayDevice);
    WriteDword(sys_, key, ValueName(DefaultValue::Port), d.Port);
    WriteDword(sys_, key, kWin10OldVerValue, d.Win10OldVer);
    sys_.RegCloseKey(key);
}

bool SettingsStore::SaveSoundQuick(bool on, int32_t frequency, int32_t duration) {
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Default, &key) != platform::kErrorSuccess) {
        return false;
    }
    WriteDword(sys_, key, ValueName(DefaultValue::Sound), on ? 1 : 0);
    WriteDword(sys_, key, ValueName(DefaultValue::SoundFrequency), on ? frequency : 0);
    WriteDword(sys_, key, ValueName(DefaultValue::SoundDuration), on ? duration : 0);
    sys_.RegCloseKey(key);
    applied_.Sound = on ? 1 : 0;
    if (on) {
        applied_.SoundFrequency = frequency;
        applied_.SoundDuration = duration;
    }
    return true;
}

void SettingsStore::SaveDoubleClick(int32_t time, int32_t width, int32_t height) {
    applied_.DblTime = time;
    applied_.DblWidth = width;
    applied_.DblHeight = height;
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Default, &key) != platform::kErrorSuccess) {
        return;
    }
    WriteDword(sys_, key, ValueName(DefaultValue::DblTime), applied_.DblTime);
    WriteDword(sys_, key, ValueName(DefaultValue::DblWidth), applied_.DblWidth);
    WriteDword(sys_, key, ValueName(DefaultValue::DblHeight), applied_.DblHeight);
    sys_.RegCloseKey(key);
}

std::string SettingsStore::ReadRegString(RegRoot root, const std::string& path,
                                         const std::string& name) {
    Handle key = 0;
    if (sys_.RegOpenKey(root, path, platform::RegAccess::Read, &key) != platform::kErrorSuccess) {
        return "";
    }
    uint32_t type = 0;
    std::vector<uint8_t> data;
    const long result = sys_.RegQueryValue(key, name, &type, &data);
    sys_.RegCloseKey(key);
    if (result != platform::kErrorSuccess) {
        return "";
    }
    if (type == platform::kRegSz) {
        return CutAtZero(data);
    }
    if ((type == platform::kRegMultiSz || type == platform::kRegExpandSz) && !data.empty()) {
        return std::string(data.begin(), data.end() - 1);
    }
    return "";
}

void SettingsStore::WriteDefaultMultiString(const std::string& name, const std::string& joined) {
    Handle key = 0;
    if (OpenSettingsKey(SettingsSet::Default, &key) != platform::kErrorSuccess) {
        return;
    }
    std::vector<uint8_t> data(joined.begin(), joined.end());
    data.push_back(0);
    sys_.RegSetValue(key, name, platform::kRegMultiSz, data);
    sys_.RegCloseKey(key);
}

// The Run value is written with the registry functions rather than through the scripting
// shell object: the stored value is the same REG_SZ text either way, and the utility does not
// depend on the scripting host being present and allowed.
bool SettingsStore::RunKeyWrite(const std::string& name, const std::string& text) {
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

void SettingsStore::RunKeyDelete(const std::string& name, const std::string& keyPath) {
    const std::string path = keyPath.empty() ? std::string(kRunKey) : keyPath;
    Handle key = 0;
    if (sys_.RegOpenKey(RegRoot::LocalMachine, path, platform::RegAccess::ReadWrite, &key) !=
        platform::kErrorSuccess) {
        return;
    }
    sys_.RegDeleteValue(key, name);
    sys_.RegCloseKey(key);
}

std::string SettingsStore::IniRead(const std::string& file, const std::string& section,
                                   const std::string& key) {
    if (!sys_.FileExists(file)) {
        sys_.CreateEmptyFile(file);
        return "";
    }
    std::string text = sys_.IniRead(file, section, key);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        text.resize(zero);
    }
    return text.substr(0, 1023);
}

int SettingsStore::EnumRegValues(RegRoot root, const std::string& path,
                                 std::vector<std::string>* out) {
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

std::string SettingsStore::RunValueText() const {
    std::string text = sys_.AppFolder() + "\\" + sys_.ProgramName() + ".exe";
    if ((working_.AutoStartFlags & 1) != 0) {
        text += " /mouse";
    }
    if (working_.LogonSecurity != 0) {
        text += " /security";
    }
    return text;
}

bool SettingsStore::LoadAutoStart() {
    const std::string text = Trim(ReadRegString(RegRoot::LocalMachine, kRunKey, kRunValue));
    return !text.empty() && ContainsNoCase(text, "/mouse");
}

void SettingsStore::ApplyAutoStart(bool autoLaunch) {
    working_.AutoStartFlags = autoLaunch ? 1 : 0;
    if ((working_.AutoStartFlags & 1) != 0 || working_.LogonSecurity != 0) {
        RunKeyWrite(kRunValue, RunValueText());
    } else {
        RunKeyDelete(kRunValue, "");
    }
}

void SettingsStore::ActivateDevice() {
    if (mActiveDevice_ < 0) {
        mActiveDevice_ = 0;
    }
}

void SettingsStore::ForgetActiveDevice() {
    mActiveDevice_ = -1;
}

void SettingsStore::SetPort(int32_t port) {
    Active().Port = port;
}

void SettingsStore::SetTouchMode(int32_t touchMode) {
    Active().TouchMode = touchMode;
}

void SettingsStore::SetRotation(int32_t rotation) {
    Active().Rotation = rotation;
}

void SettingsStore::SetFineOffset(int32_t uOffsetX, int32_t uOffsetY) {
    Active().uOffsetX = uOffsetX;
    Active().uOffsetY = uOffsetY;
}

void SettingsStore::SetCalibration(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    DeviceRecord& d = Active();
    d.CalibX0 = x0;
    d.CalibY0 = y0;
    d.CalibX1 = x1;
    d.CalibY1 = y1;
}

void SettingsStore::SetMappingRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DeviceRecord& d = Active();
    d.OffsetX = left;
    d.OffsetY = top;
    d.ScrMaxResX = right;
    d.ScrMaxResY = bottom;
}

void SettingsStore::SetDisplayDevice(int32_t displayDevice) {
    Active().DisplayDevice = displayDevice;
}

void SettingsStore::SetWin10OldVer(int32_t win10OldVer) {
    Active().Win10OldVer = win10OldVer;
}

void SettingsStore::SetInformation(const std::array<uint8_t, 20>& infoBlock) {
    Active().InfoBlock = infoBlock;
}

void SettingsStore::SetResolution(int16_t sensorsX, int16_t sensorsY,
                                  const std::array<uint8_t, 4>& extra) {
    DeviceRecord& d = Active();
    d.ResolutionExtra = extra;
    d.SensorCountX = sensorsX;
    d.SensorCountY = sensorsY;
}

void SettingsStore::SetWorkingOption(int32_t AppOptions::*option, int32_t value) {
    working_.*option = value;
}

void SettingsStore::SetWorkingSecurityList(const SecurityList& list) {
    working_.SecurityList = list;
}

void SettingsStore::SetAppliedSecurityList(const SecurityList& list) {
    applied_.SecurityList = list;
}

void SettingsStore::SetSecurityRunning(std::size_t i, int32_t running) {
    if (i < applied_.SecurityList.size()) {
        applied_.SecurityList[i].Running = running;
    }
}

}  // namespace orv::utility
