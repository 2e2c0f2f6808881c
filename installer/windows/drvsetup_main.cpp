// drvsetup INF-path [hardware-id]: installs the touch driver package. A program without a console
// (a setup program that starts it shows no window) that shows nothing and always ends with exit
// code 0; what happened can be seen only in the system's device and driver state.
#include <windows.h>

#include <string>
#include <vector>

#include "counterpart.h"
#include "driver_setup.h"
#include "win32_setup_api.h"

namespace {

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::wstring OwnPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            return std::wstring(path.data(), length);
        }
        path.resize(path.size() * 2);
    }
}

bool Is64BitProgram(const std::wstring& path) {
    DWORD type = 0;
    return GetBinaryTypeW(path.c_str(), &type) && type == SCS_64BIT_BINARY;
}

// Starts the counterpart in this program's folder and current directory, without a window, and
// waits until it has ended.
void RunCounterpart(const std::wstring& counterpart) {
    std::wstring commandLine =
        orv::drvsetup::CounterpartCommandLine(counterpart, GetCommandLineW());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(counterpart.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        return;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        const bool wow64 = RunsUnderWow64();
        const std::wstring counterpart =
            wow64 ? orv::drvsetup::CounterpartPath(OwnPath()) : std::wstring();
        switch (orv::drvsetup::ChooseRunner(wow64, wow64 && Is64BitProgram(counterpart))) {
            case orv::drvsetup::Runner::kCounterpart:
                RunCounterpart(counterpart);
                return 0;
            case orv::drvsetup::Runner::kNobody:
                return 0;
            case orv::drvsetup::Runner::kThisProgram:
                break;
        }
        std::vector<std::wstring> args;
        for (int i = 1; i < argc; ++i) {
            args.emplace_back(argv[i]);
        }
        orv::drvsetup::Win32SetupApi api;
        orv::drvsetup::RunDriverSetup(api, args);
    } catch (...) {
        // Out of memory is the only exception the run can meet; it ends quietly as any failure.
    }
    return 0;
}
