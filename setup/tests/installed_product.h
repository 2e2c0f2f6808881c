// What the setup test reads of the system around the installed product: files and folders, the
// registry in its 64-bit and 32-bit views, services, version resources, and programs it runs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/wintest/text_file.h"

namespace orv::setup::testing {

using wintest::ReadTextFile;
using wintest::WriteTextFile;

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// The system's folders: Program Files (64-bit), the common Start menu's programs, System32.
std::wstring ProgramFilesFolder();
std::wstring CommonProgramsFolder();
std::wstring SystemFolder();

// Registry below HKEY_LOCAL_MACHINE; `view` is KEY_WOW64_64KEY or KEY_WOW64_32KEY.
bool KeyExists(const std::wstring& path, REGSAM view = KEY_WOW64_64KEY);
// The value's text (REG_SZ), or its number in decimal (REG_DWORD); empty when it is missing.
std::wstring ValueText(const std::wstring& path, const std::wstring& name,
                       REGSAM view = KEY_WOW64_64KEY);
void SetValueText(const std::wstring& path, const std::wstring& name, const std::wstring& text,
                  REGSAM view);

// Whether the service manager still holds the service as one to run: false when it does not know
// it, or has it marked for deletion (it goes once its process has ended).
bool ServiceKept(const std::wstring& service);
// Whether the file is to be deleted at the next restart (a delete the system put off because the
// file is in use).
bool DeletionAtRestart(const std::wstring& path);

// The ProductVersion text of the file's version resource (empty without one).
std::wstring ProductVersionOf(const std::wstring& path);

// Runs a command line in the folder, waits for it (at most `timeoutMs`) and gives its exit code
// (~0 when it did not start or end).
DWORD RunCommandLine(const std::wstring& commandLine, DWORD timeoutMs = 120000);

}  // namespace orv::setup::testing
