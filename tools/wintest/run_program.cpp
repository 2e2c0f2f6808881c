#include "tools/wintest/run_program.h"

#include <cstdio>

namespace orv::wintest {

namespace {

constexpr DWORD kProgramTimeoutMs = 60000;
// Under Wine a process start has been seen to fail once, at once, in a run where every other start
// of the same program succeeded: one more try after a pause, each failure told on the error output.
constexpr int kStartTries = 2;
constexpr DWORD kRetryPauseMs = 500;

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
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           folder.c_str(), &startup, &process)) {
            break;
        }
        std::fwprintf(stderr, L"%ls could not be started (error %lu, try %d of %d)\n",
                      program.c_str(), GetLastError(), attempt, kStartTries);
        if (attempt == kStartTries) {
            return ~0u;
        }
        Sleep(kRetryPauseMs);
    }
    DWORD exitCode = ~0u;
    if (WaitForSingleObject(process.hProcess, kProgramTimeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &exitCode);
    } else {
        std::fwprintf(stderr, L"%ls did not end within %lu ms\n", program.c_str(),
                      kProgramTimeoutMs);
        TerminateProcess(process.hProcess, ~0u);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}

}  // namespace orv::wintest
