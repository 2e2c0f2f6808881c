// The 64-bit counterpart of the 32-bit drvsetup. On a 64-bit system Windows refuses the device
// installation functions to a 32-bit process (ERROR_IN_WOW64); there the 32-bit program starts
// its 64-bit build, drvsetup64.exe beside it, with its own arguments, and waits for it.
#pragma once

#include <string>

namespace orv::drvsetup {

inline constexpr wchar_t kCounterpartName[] = L"drvsetup64.exe";

enum class Runner {
    kThisProgram,  // a 32-bit program on a 32-bit system, or the 64-bit one: it installs itself
    kCounterpart,  // a 32-bit program on a 64-bit system: the counterpart installs
    kNobody,       // ... and no 64-bit counterpart lies beside it: nothing can be installed
};

Runner ChooseRunner(bool runsUnderWow64, bool counterpartIs64Bit);

// drvsetup64.exe in the folder of the program at `ownPath`.
std::wstring CounterpartPath(const std::wstring& ownPath);

// The command line less the program's name, read as the system's own rule reads the name: up to
// the next double quote when it starts with one, else up to the first space or tab.
std::wstring ArgumentsOf(const std::wstring& commandLine);

// The counterpart's command line: its quoted path, then this program's arguments unchanged.
std::wstring CounterpartCommandLine(const std::wstring& counterpartPath,
                                    const std::wstring& ownCommandLine);

}  // namespace orv::drvsetup
