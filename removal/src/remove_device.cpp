// RemoveDevice: every present device carrying a hardware id is removed.
// The system's headers below need the declarations that this one brings first.
#include "OrvSys01.h"

#include <setupapi.h>
#include <string.h>

#include <vector>

namespace {

enum class IdsRead { kRead, kNone, kError };

// The device's hardware ids, a list of texts each ended by a zero byte, the list by one more.
IdsRead ReadHardwareIds(HDEVINFO devices, SP_DEVINFO_DATA& device, std::vector<char>& ids) {
    ids.assign(256, '\0');
    for (;;) {
        DWORD type = 0;
        DWORD required = 0;
        // Two bytes kept free: the list stays terminated even if the stored value is not.
        if (SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_HARDWAREID, &type,
                                              reinterpret_cast<BYTE*>(ids.data()),
                                              static_cast<DWORD>(ids.size() - 2), &required)) {
            return IdsRead::kRead;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_INSUFFICIENT_BUFFER && required + 2 > ids.size()) {
            ids.assign(required + 2, '\0');
            continue;
        }
        return error == ERROR_INVALID_DATA ? IdsRead::kNone : IdsRead::kError;
    }
}

// Hardware ids are compared as the system compares them: ASCII letters without regard to case.
bool SameId(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
        if (x == '\0') {
            return true;
        }
    }
}

bool CarriesId(const std::vector<char>& ids, const char* wanted) {
    for (const char* id = ids.data(); *id != '\0'; id += strlen(id) + 1) {
        if (SameId(id, wanted)) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int RemoveDevice(const char* hardwareId, const char* option) {
    const bool debug = option != nullptr && strcmp(option, "-d") == 0;
    const char* wanted = hardwareId != nullptr ? hardwareId : "";
    auto report = [debug](const char* text) {
        if (debug) {
            MessageBoxA(nullptr, text, "Debug", MB_OK);
        }
    };

    HDEVINFO devices =
        SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) {
        return 1;
    }
    bool found = false;
    bool removed = false;
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    std::vector<char> ids;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const IdsRead read = ReadHardwareIds(devices, device, ids);
        if (read == IdsRead::kNone) {
            continue;
        }
        if (read == IdsRead::kError) {
            break;
        }
        if (!CarriesId(ids, wanted)) {
            continue;
        }
        found = true;
        report("Found Device!");
        if (SetupDiCallClassInstaller(DIF_REMOVE, devices, &device)) {
            removed = true;
            report("Remove Successfully!");
        } else {
            report("Remove is failed!");
        }
    }
    SetupDiDestroyDeviceInfoList(devices);
    if (!found) {
        return -1;
    }
    return removed ? 0 : 1;
}
