#include "installed_product.h"

#include <shlobj.h>

#include <vector>

namespace orv::setup::testing {

namespace {

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, 0, path);
    return path;
}

}  // namespace

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring ProgramFilesFolder() {
    return KnownFolder(CSIDL_PROGRAM_FILES);
}

std::wstring CommonProgramsFolder() {
    return KnownFolder(CSIDL_COMMON_PROGRAMS);
}

std::wstring SystemFolder() {
    return KnownFolder(CSIDL_SYSTEM);
}

bool KeyExists(const std::wstring& path, REGSAM view) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::wstring ValueText(const std::wstring& path, const std::wstring& name, REGSAM view) {
    wchar_t text[1024] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS) {
        return {};
    }
    const LONG status =
        RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return {};
    }
    if (type == REG_DWORD) {
        DWORD number = 0;
        memcpy(&number, text, sizeof number);
        return std::to_wstring(number);
    }
    return text;
}

void SetValueText(const std::wstring& path, const std::wstring& name, const std::wstring& text,
                  REGSAM view) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool ServiceKept(const std::wstring& service) {
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return false;
    }
    SC_HANDLE handle = OpenServiceW(manager, service.c_str(), SERVICE_CHANGE_CONFIG);
    bool kept = false;
    if (handle != nullptr) {
        // A change that changes nothing: refused only for a service marked for deletion.
        kept =
            ChangeServiceConfigW(handle, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ||
            GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE;
        CloseServiceHandle(handle);
    }
    CloseServiceHandle(manager);
    return kept;
}

bool DeletionAtRestart(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    std::vector<wchar_t> list(32768, L'\0');
    DWORD size = static_cast<DWORD>((list.size() - 2) * sizeof(wchar_t));
    const LONG status = RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(list.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return false;
    }
    // Pairs of source and target, "\\??\\" in front of each path; an empty target deletes.
    for (const wchar_t* text = list.data(); *text != L'\0'; text += wcslen(text) + 1) {
        const std::wstring source = text;
        if (source.size() >= path.size() &&
            _wcsicmp(source.c_str() + source.size() - path.size(), path.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

std::wstring ProductVersionOf(const std::wstring& path) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) {
        return {};
    }
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) {
        return {};
    }
    void* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\040904b0\\ProductVersion", &text,
                        &length) ||
        length == 0) {
        return {};
    }
    return static_cast<const wchar_t*>(text);
}

DWORD RunCommandLine(const std::wstring& commandLine, DWORD timeoutMs) {
    std::wstring line = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return ~0u;
    }
    DWORD exitCode = ~0u;
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace orv::setup::testing
