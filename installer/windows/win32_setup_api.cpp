#include "win32_setup_api.h"

#include <cfgmgr32.h>
#include <newdev.h>
#include <string.h>

#include <vector>

namespace orv::drvsetup {

namespace {

// The length of a class name that the INF's class is read into.
constexpr DWORD kClassNameLength = 64;
// Copy style of a staged INF: SP_COPY_FORCE_IN_USE (0x200), drvsetup's own. An INF already in
// the store counts as staged (SP_COPY_NOOVERWRITE would refuse it as a failure).
constexpr DWORD kStageCopyStyle = SP_COPY_FORCE_IN_USE;

GUID ToGuid(const ClassGuid& from) {
    GUID to;
    to.Data1 = from.data1;
    to.Data2 = from.data2;
    to.Data3 = from.data3;
    memcpy(to.Data4, from.data4, sizeof to.Data4);
    return to;
}

ClassGuid FromGuid(const GUID& from) {
    ClassGuid to;
    to.data1 = from.Data1;
    to.data2 = from.Data2;
    to.data3 = from.Data3;
    memcpy(to.data4, from.Data4, sizeof to.data4);
    return to;
}

// Rebuilds the position SetupAPI expects from the one stored in the line. The pointers are
// borrowed from the open INF, so a line must not be used after CloseInf or another OpenInf.
INFCONTEXT ToContext(const InfLine& line) {
    INFCONTEXT context;
    context.Inf = const_cast<void*>(line.inf);
    context.CurrentInf = const_cast<void*>(line.currentInf);
    context.Section = line.section;
    context.Line = line.line;
    return context;
}

InfLine FromContext(const INFCONTEXT& context) {
    InfLine line;
    line.inf = context.Inf;
    line.currentInf = context.CurrentInf;
    line.section = context.Section;
    line.line = context.Line;
    return line;
}

}  // namespace

// Each of these does nothing when its handle is not open, so the destructor fits a run that
// stopped at any stage.
Win32SetupApi::~Win32SetupApi() {
    ClosePresentDevices();
    DestroyDeviceInfoList();
    CloseInf();
}

bool Win32SetupApi::FullPath(const std::wstring& path, std::wstring& fullPath) {
    const DWORD required = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (required == 0) {
        return false;
    }
    std::vector<wchar_t> full(required);
    const DWORD length = GetFullPathNameW(path.c_str(), required, full.data(), nullptr);
    if (length == 0 || length >= required) {
        return false;
    }
    fullPath.assign(full.data(), length);
    return true;
}

bool Win32SetupApi::OpenInf(const std::wstring& path) {
    // Without this, opening a second INF would leak the first handle. It also means that a failed
    // open leaves no INF open.
    CloseInf();
    inf_ = SetupOpenInfFileW(path.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    return inf_ != INVALID_HANDLE_VALUE;
}

bool Win32SetupApi::GetInfClass(const std::wstring& path, std::wstring& className,
                                ClassGuid& guid) {
    wchar_t name[kClassNameLength] = {};
    GUID classGuid = {};
    // Works from the path alone and does not need OpenInf. The outputs are written only after
    // success.
    if (!SetupDiGetINFClassW(path.c_str(), &classGuid, name, kClassNameLength, nullptr)) {
        return false;
    }
    className = name;
    guid = FromGuid(classGuid);
    return true;
}

bool Win32SetupApi::ClassGuidFromName(const std::wstring& className, ClassGuid& guid) {
    DWORD count = 0;
    // This call only asks for the number of classes. It is expected to fail for lack of room, so
    // the count is checked and not the result.
    SetupDiClassGuidsFromNameW(className.c_str(), nullptr, 0, &count);
    if (count == 0) {
        return false;
    }
    std::vector<GUID> guids(count);
    if (!SetupDiClassGuidsFromNameW(className.c_str(), guids.data(), count, &count) || count == 0) {
        return false;
    }
    // Several classes may share a name; the first one reported is taken.
    guid = FromGuid(guids.front());
    return true;
}

bool Win32SetupApi::FindFirstLine(const std::wstring& section, InfLine& line) {
    INFCONTEXT context = {};
    // The null key matches any line, so this gives the section's first line whatever its key is.
    if (!SetupFindFirstLineW(inf_, section.c_str(), nullptr, &context)) {
        return false;
    }
    line = FromContext(context);
    return true;
}

bool Win32SetupApi::FindNextLine(InfLine& line) {
    INFCONTEXT current = ToContext(line);
    INFCONTEXT next = {};
    // The result goes into a separate context, so at the section's end the caller's line stays as
    // it was.
    if (!SetupFindNextLine(&current, &next)) {
        return false;
    }
    line = FromContext(next);
    return true;
}

uint32_t Win32SetupApi::FieldCount(const InfLine& line) {
    INFCONTEXT context = ToContext(line);
    // The key is not counted, so valid indexes run from 0, the key, up to and including this
    // count. For "%Desc%=Touch_Install, ORV\WineTouch, ORV\WineTouchAlt" the count is 3 and the
    // first id is field 2.
    return SetupGetFieldCount(&context);
}

bool Win32SetupApi::StringField(const InfLine& line, uint32_t index, std::wstring& value) {
    INFCONTEXT context = ToContext(line);
    DWORD required = 0;
    // Asks for the length first; it includes the closing zero.
    if (!SetupGetStringFieldW(&context, index, nullptr, 0, &required) || required == 0) {
        return false;
    }
    std::vector<wchar_t> text(required);
    if (!SetupGetStringFieldW(&context, index, text.data(), required, nullptr)) {
        return false;
    }
    // Assigning from the pointer stops at the closing zero, which would otherwise become part of
    // the value and break comparisons.
    value.assign(text.data());
    return true;
}

void Win32SetupApi::CloseInf() {
    if (inf_ != INVALID_HANDLE_VALUE) {
        SetupCloseInfFile(inf_);
        inf_ = INVALID_HANDLE_VALUE;
    }
}

bool Win32SetupApi::CreateDeviceInfoList(const ClassGuid& guid) {
    // Destroys the earlier set together with its element, so one element at most is being worked
    // on.
    DestroyDeviceInfoList();
    const GUID classGuid = ToGuid(guid);
    deviceSet_ = SetupDiCreateDeviceInfoList(&classGuid, nullptr);
    return deviceSet_ != INVALID_HANDLE_VALUE;
}

bool Win32SetupApi::CreateDeviceInfo(const std::wstring& className, const ClassGuid& guid) {
    const GUID classGuid = ToGuid(guid);
    // Drops what an earlier element left here; the call below fills the structure in and needs its
    // size set.
    device_ = {};
    device_.cbSize = sizeof device_;
    // With DICD_GENERATE_ID the class name serves as the device name from which the system makes a
    // unique root-enumerated instance id, such as ROOT\MOUSE\0000. Until RegisterDevice the
    // element is not a lasting device.
    return SetupDiCreateDeviceInfoW(deviceSet_, className.c_str(), &classGuid, nullptr, nullptr,
                                    DICD_GENERATE_ID, &device_) != FALSE;
}

bool Win32SetupApi::SetHardwareIds(const std::wstring& multiString) {
    // The size is in bytes and must cover the closing zeros, which size() counts as they are part
    // of the string. ORV\Touch with its two zeros is 11 characters, so 22 bytes.
    const auto size = static_cast<DWORD>(multiString.size() * sizeof(wchar_t));
    return SetupDiSetDeviceRegistryPropertyW(deviceSet_, &device_, SPDRP_HARDWAREID,
                                             reinterpret_cast<const BYTE*>(multiString.data()),
                                             size) != FALSE;
}

bool Win32SetupApi::RegisterDevice() {
    // Turns the element into a lasting device node, which then outlives the set. The hardware ids
    // belong on it before this, since drivers are matched by them.
    return SetupDiCallClassInstaller(DIF_REGISTERDEVICE, deviceSet_, &device_) != FALSE;
}

bool Win32SetupApi::RemoveDevice() {
    return SetupDiCallClassInstaller(DIF_REMOVE, deviceSet_, &device_) != FALSE;
}

void Win32SetupApi::DestroyDeviceInfoList() {
    if (deviceSet_ != INVALID_HANDLE_VALUE) {
        SetupDiDestroyDeviceInfoList(deviceSet_);
        // The reset makes a repeated call harmless and tells IsOwnElement that there is no element
        // to compare with.
        deviceSet_ = INVALID_HANDLE_VALUE;
    }
}

bool Win32SetupApi::OpenPresentDevices() {
    ClosePresentDevices();
    presentDevices_ =
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    return presentDevices_ != INVALID_HANDLE_VALUE;
}

// Meant to be called with rising indexes from 0 until kNoMoreDevices. kNoIds and kError concern
// this one device, so later indexes may still hold devices.
PresentDeviceRead Win32SetupApi::ReadPresentDeviceIds(uint32_t index, std::wstring& multiString) {
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    if (!SetupDiEnumDeviceInfo(presentDevices_, index, &device)) {
        return PresentDeviceRead::kNoMoreDevices;
    }
    // The element made in this run is not a present device, even where the system lists it as
    // one before it is registered (Wine does): it is passed over like a device without ids.
    if (IsOwnElement(device)) {
        return PresentDeviceRead::kNoIds;
    }
    // Starts with room for 256 bytes and grows on demand: a 300-byte list fails once, the buffer
    // becomes 300 bytes and the second attempt succeeds.
    std::vector<BYTE> buffer(256);
    for (;;) {
        DWORD type = 0;
        DWORD required = 0;
        if (SetupDiGetDeviceRegistryPropertyW(presentDevices_, &device, SPDRP_HARDWAREID, &type,
                                              buffer.data(), static_cast<DWORD>(buffer.size()),
                                              &required)) {
            // The size is turned from bytes into characters. The zeros between and after the ids
            // stay in the text, so the caller has to split it.
            multiString.assign(reinterpret_cast<const wchar_t*>(buffer.data()),
                               required / sizeof(wchar_t));
            return PresentDeviceRead::kIds;
        }
        const DWORD error = GetLastError();
        // Retrying only when more room is asked for than the buffer has means each new round has a
        // larger buffer, so the loop cannot spin on the same size.
        if (error == ERROR_INSUFFICIENT_BUFFER && required > buffer.size()) {
            buffer.resize(required);
            continue;
        }
        // ERROR_INVALID_DATA is how SetupAPI reports that the device has no such property, which
        // is ordinary and not a failed read.
        return error == ERROR_INVALID_DATA ? PresentDeviceRead::kNoIds : PresentDeviceRead::kError;
    }
}

// The two elements live in different sets, so their structures cannot be compared directly; the
// instance id names the device in both. If either id cannot be read, the device counts as foreign.
bool Win32SetupApi::IsOwnElement(SP_DEVINFO_DATA& device) const {
    if (deviceSet_ == INVALID_HANDLE_VALUE) {
        return false;
    }
    wchar_t own[MAX_DEVICE_ID_LEN] = {};
    wchar_t listed[MAX_DEVICE_ID_LEN] = {};
    // A copy, because the method is const and the call takes a pointer it could write through.
    SP_DEVINFO_DATA element = device_;
    return SetupDiGetDeviceInstanceIdW(deviceSet_, &element, own, MAX_DEVICE_ID_LEN, nullptr) &&
           SetupDiGetDeviceInstanceIdW(presentDevices_, &device, listed, MAX_DEVICE_ID_LEN,
                                       nullptr) &&
           CompareStringOrdinal(own, -1, listed, -1, TRUE) == CSTR_EQUAL;
}

void Win32SetupApi::ClosePresentDevices() {
    if (presentDevices_ != INVALID_HANDLE_VALUE) {
        SetupDiDestroyDeviceInfoList(presentDevices_);
        presentDevices_ = INVALID_HANDLE_VALUE;
    }
}

bool Win32SetupApi::UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath) {
    // Whether the system wants a restart is of no concern to the installer.
    BOOL rebootRequired = FALSE;
    // INSTALLFLAG_FORCE installs this INF's driver on matching devices even where the system ranks
    // the present driver higher.
    return UpdateDriverForPlugAndPlayDevicesW(nullptr, hardwareId.c_str(), infPath.c_str(),
                                              INSTALLFLAG_FORCE, &rebootRequired) != FALSE;
}

bool Win32SetupApi::StageInf(const std::wstring& infPath) {
    // Under this copy style the call fails when the INF is already in the store, so false does not
    // prove that it is absent.
    return SetupCopyOEMInfW(infPath.c_str(), nullptr, SPOST_PATH, kStageCopyStyle, nullptr, 0,
                            nullptr, nullptr) != FALSE;
}

}  // namespace orv::drvsetup
