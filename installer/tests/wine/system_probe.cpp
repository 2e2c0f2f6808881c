#include "system_probe.h"

#include <gtest/gtest.h>
#include <setupapi.h>

#include "tools/wintest/text_file.h"

namespace orv::drvsetup::testing {

namespace {

// The list must end with an empty text: A, zero, B, zero, zero gives A and B. A list that starts
// with a zero gives nothing.
std::vector<std::wstring> SplitMultiString(const wchar_t* list) {
    std::vector<std::wstring> texts;
    for (const wchar_t* text = list; *text != L'\0'; text += wcslen(text) + 1) {
        texts.emplace_back(text);
    }
    return texts;
}

std::wstring StringProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    std::vector<wchar_t> buffer(1024, L'\0');
    DWORD type = 0;
    // Two characters of the zeroed buffer are withheld from the call: at most 1022 of 1024 can be
    // filled. Even a value stored without its zeros therefore ends as a list should. A missing or
    // longer value gives an empty string.
    if (!SetupDiGetDeviceRegistryPropertyW(
            devices, &device, property, &type, reinterpret_cast<BYTE*>(buffer.data()),
            static_cast<DWORD>((buffer.size() - 2) * sizeof(wchar_t)), nullptr)) {
        return {};
    }
    // Keeps the whole buffer, embedded zeros included, because a list of ids would otherwise be
    // cut after its first text.
    return std::wstring(buffer.data(), buffer.size());
}

bool SameIdIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The list handle and the device are valid only during the visit, as the list is destroyed at the
// end; a visitor may keep only the PresentDevice copy.
template <typename Visit>
void ForEachPresentDevice(Visit visit) {
    HDEVINFO devices =
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) {
        return;
    }
    SP_DEVINFO_DATA device = {};
    // SetupAPI rejects the structure unless its size is set first.
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        PresentDevice present;
        present.hardwareIds =
            SplitMultiString(StringProperty(devices, device, SPDRP_HARDWAREID).c_str());
        // Going through c_str() cuts the text at its first zero; otherwise the driver key would
        // carry the buffer's trailing zeros.
        present.driver = StringProperty(devices, device, SPDRP_DRIVER).c_str();
        visit(devices, device, present);
    }
    SetupDiDestroyDeviceInfoList(devices);
}

bool Carries(const PresentDevice& device, const std::wstring& id) {
    for (const std::wstring& carried : device.hardwareIds) {
        if (SameIdIgnoringCase(carried, id)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::wstring NewTempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // CreateDirectoryW fails for a name that exists, so the number goes up until a folder is
    // really created, never reusing one from an earlier run.
    for (unsigned attempt = GetTickCount();; ++attempt) {
        std::wstring folder = std::wstring(base) + L"drvsetup-test-" + std::to_wstring(attempt);
        if (CreateDirectoryW(folder.c_str(), nullptr)) {
            return folder;
        }
    }
}

void WriteTextFile(const std::wstring& path, const std::string& text) {
    ASSERT_TRUE(wintest::WriteTextFile(path, text));
}

std::wstring FileBesideTest(const std::wstring& name) {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

std::vector<PresentDevice> PresentDevices() {
    std::vector<PresentDevice> all;
    ForEachPresentDevice(
        [&all](HDEVINFO, SP_DEVINFO_DATA&, const PresentDevice& device) { all.push_back(device); });
    return all;
}

std::vector<PresentDevice> PresentDevicesWith(const std::wstring& id) {
    std::vector<PresentDevice> carrying;
    for (const PresentDevice& device : PresentDevices()) {
        if (Carries(device, id)) {
            carrying.push_back(device);
        }
    }
    return carrying;
}

int RemoveDevicesWith(const std::wstring& id) {
    int removed = 0;
    ForEachPresentDevice([&](HDEVINFO devices, SP_DEVINFO_DATA& device, const PresentDevice& p) {
        // A device whose removal fails is not counted, and the walk goes on to the next one.
        if (Carries(p, id) && SetupDiCallClassInstaller(DIF_REMOVE, devices, &device)) {
            ++removed;
        }
    });
    return removed;
}

std::vector<std::wstring> InfStoreFilesHolding(const std::string& text) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring folder = std::wstring(windows) + L"\\inf\\";
    std::vector<std::wstring> holding;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.inf").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return holding;
    }
    do {
        if (wintest::ReadTextFile(folder + found.cFileName) == text) {
            holding.push_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return holding;
}

}  // namespace orv::drvsetup::testing
