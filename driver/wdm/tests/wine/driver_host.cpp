/*
 * Observes a driver from user mode through the service manager, the device installation API,
 * process snapshots and the driver's own control device. Lookups report failure in their return
 * value (zero, an empty result or -1), so a test can poll them while the driver is still starting.
 * Counting a driver's threads takes two steps: find the process and address range of the loaded
 * image, then match the start address of that process's threads against the range. Requests go
 * through a handle that the caller opens first and keeps open during the call.
 */
#include "driver_host.h"

#include <cfgmgr32.h>
#include <setupapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include "orv/device_names.h"

namespace orv::wdm::testing {

namespace {

std::wstring Property(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    // The call is told of two characters fewer than the buffer holds (1022 of 1024), so the text
    // ends in a zero even if the stored value has none.
    std::vector<wchar_t> buffer(1024, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(
            devices, &device, property, nullptr, reinterpret_cast<BYTE*>(buffer.data()),
            static_cast<DWORD>((buffer.size() - 2) * sizeof(wchar_t)), nullptr)) {
        return {};
    }
    return buffer.data();
}

// The ids lie end to end, each with its own terminator, and an empty string closes the list. For
// "AB", "C" the pointer moves on by 3, then by 2, and stops on the closing zero.
bool CarriesId(const wchar_t* ids, const std::wstring& id) {
    for (const wchar_t* text = ids; *text != L'\0'; text += wcslen(text) + 1) {
        if (CompareStringOrdinal(text, -1, id.c_str(), -1, TRUE) == CSTR_EQUAL) {
            return true;
        }
    }
    return false;
}

// Addresses from begin up to, but not including, end.
struct ImageRange {
    DWORD process = 0;
    uintptr_t begin = 0;
    uintptr_t end = 0;
};

// The process that has the image loaded, and where.
bool FindLoadedImage(const std::wstring& imageName, ImageRange* range) {
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (processes == INVALID_HANDLE_VALUE) {
        return false;
    }
    PROCESSENTRY32W process = {};
    process.dwSize = sizeof process;
    bool found = false;
    for (BOOL more = Process32FirstW(processes, &process); more && !found;
         more = Process32NextW(processes, &process)) {
        HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process.th32ProcessID);
        // A process whose modules cannot be listed is passed over, so one that denies access does
        // not end the search.
        if (modules == INVALID_HANDLE_VALUE) {
            continue;
        }
        MODULEENTRY32W module = {};
        module.dwSize = sizeof module;
        for (BOOL next = Module32FirstW(modules, &module); next && !found;
             next = Module32NextW(modules, &module)) {
            if (CompareStringOrdinal(module.szModule, -1, imageName.c_str(), -1, TRUE) ==
                CSTR_EQUAL) {
                range->process = process.th32ProcessID;
                range->begin = reinterpret_cast<uintptr_t>(module.modBaseAddr);
                range->end = range->begin + module.modBaseSize;
                found = true;
            }
        }
        CloseHandle(modules);
    }
    CloseHandle(processes);
    return found;
}

// Returns 0 if the thread is gone or cannot be queried; that lies in no loaded image, so the
// caller's range check drops it.
uintptr_t ThreadStartAddress(DWORD threadId) {
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
    if (thread == nullptr) {
        return 0;
    }
    uintptr_t start = 0;
    NtQueryInformationThread(thread, ThreadQuerySetWin32StartAddress, &start, sizeof start,
                             nullptr);
    CloseHandle(thread);
    return start;
}

}  // namespace

std::wstring EnvironmentPath(const wchar_t* name) {
    wchar_t value[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    // For a value that does not fit, the system returns the size it needs, which is at least the
    // buffer's 520 characters; such a value counts as unset rather than being cut short.
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(value, length) : std::wstring();
}

// Also 0 when the service manager or the service cannot be opened or queried. No real state is 0,
// as SERVICE_STOPPED is 1.
DWORD ServiceState(const std::wstring& service) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return 0;
    }
    DWORD state = 0;
    SC_HANDLE handle = OpenServiceW(manager, service.c_str(), SERVICE_QUERY_STATUS);
    if (handle != nullptr) {
        SERVICE_STATUS status = {};
        if (QueryServiceStatus(handle, &status)) {
            state = status.dwCurrentState;
        }
        CloseServiceHandle(handle);
    }
    CloseServiceHandle(manager);
    return state;
}

std::vector<DeviceNode> DevicesWithHardwareId(const std::wstring& id) {
    std::vector<DeviceNode> nodes;
    HDEVINFO devices =
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    if (devices == INVALID_HANDLE_VALUE) {
        return nodes;
    }
    SP_DEVINFO_DATA device = {};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        std::vector<wchar_t> ids(1024, L'\0');
        // A device without hardware ids fails the first test and is skipped. The two spare zeros
        // close the list that CarriesId walks.
        if (!SetupDiGetDeviceRegistryPropertyW(
                devices, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids.data()),
                static_cast<DWORD>((ids.size() - 2) * sizeof(wchar_t)), nullptr) ||
            !CarriesId(ids.data(), id)) {
            continue;
        }
        DeviceNode node;
        wchar_t instance[MAX_DEVICE_ID_LEN] = {};
        SetupDiGetDeviceInstanceIdW(devices, &device, instance, MAX_DEVICE_ID_LEN, nullptr);
        node.instanceId = instance;
        node.service = Property(devices, device, SPDRP_SERVICE);
        // A node whose state cannot be read is still listed, since the tests count nodes.
        if (CM_Get_DevNode_Status(&node.status, &node.problem, device.DevInst, 0) != CR_SUCCESS) {
            node.status = 0;
        }
        nodes.push_back(node);
    }
    SetupDiDestroyDeviceInfoList(devices);
    return nodes;
}

// A result of 0 means that the image is loaded but none of its threads were found, unlike -1,
// which also covers a failed snapshot.
int ThreadsStartedByImage(const std::wstring& imageName) {
    ImageRange image;
    if (!FindLoadedImage(imageName, &image)) {
        return -1;
    }
    HANDLE threads = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (threads == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int count = 0;
    THREADENTRY32 thread = {};
    thread.dwSize = sizeof thread;
    for (BOOL more = Thread32First(threads, &thread); more; more = Thread32Next(threads, &thread)) {
        // The snapshot covers the threads of the whole system, so those of other processes are
        // sorted out here.
        if (thread.th32OwnerProcessID != image.process) {
            continue;
        }
        const uintptr_t start = ThreadStartAddress(thread.th32ThreadID);
        if (start >= image.begin && start < image.end) {
            ++count;
        }
    }
    CloseHandle(threads);
    return count;
}

ControlHandle::ControlHandle(bool overlapped) {
    handle_ = CreateFileW(reinterpret_cast<const wchar_t*>(kControlDevicePath),
                          GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr);
    // The error is read before any other system call can replace it; valid() only compares the
    // handle.
    openError_ = valid() ? 0 : GetLastError();
}

ControlHandle::~ControlHandle() {
    Close();
}

void ControlHandle::Close() {
    if (valid()) {
        CloseHandle(handle_);
        // Marks the handle as closed, so that the destructor does not close it again after an
        // explicit Close.
        handle_ = INVALID_HANDLE_VALUE;
    }
}

// Waits for the answer, as no OVERLAPPED is passed; the handle should therefore be one opened
// without the overlapped flag.
ControlResult Control(HANDLE device, uint32_t code, const std::vector<uint8_t>& input,
                      DWORD outputLength) {
    ControlResult result;
    // The filler makes a byte that was reported as returned but never written show up as 0xCC
    // instead of a plausible 0.
    result.output.assign(outputLength, 0xCC);
    DWORD returned = 0;
    if (!DeviceIoControl(device, code, input.empty() ? nullptr : const_cast<uint8_t*>(input.data()),
                         static_cast<DWORD>(input.size()),
                         outputLength == 0 ? nullptr : result.output.data(), outputLength,
                         &returned, nullptr)) {
        result.error = GetLastError();
        // A failed call yields an empty output, whatever count it left behind.
        returned = 0;
    }
    result.output.resize(returned);
    return result;
}

}  // namespace orv::wdm::testing
