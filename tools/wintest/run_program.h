// What the Windows tests under Wine share: running a program as a child process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace orv::wintest {

// Runs the program with the arguments (each quoted) in the folder; returns its exit code, or ~0
// when it could not be started (tried twice) or had to be ended after a minute, each told on the
// error output.
DWORD RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                 const std::wstring& folder);

}  // namespace orv::wintest
