#include "tools/wintest/run_program.h"

namespace orv::wintest {

namespace {

constexpr DWORD kProgramTimeoutMs = 60000;

}  // namespace

DWORD RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                 const std::wstring& folder) {
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::wstring& arg : args) {
        commandLine += L" \"" + arg + L"\"";
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        return ~0u;
    }
    DWORD exitCode = ~0u;
    if (WaitForSingleObject(process.hProcess, kProgramTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    } else {
        TerminateProcess(process.hProcess, ~0u);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace orv::wintest
