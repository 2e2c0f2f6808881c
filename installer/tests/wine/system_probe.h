// What drvsetup's tests need of the system around the program: files, a child process, and the
// devices and INF files that the program leaves behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/wintest/run_program.h"

namespace orv::drvsetup::testing {

using orv::wintest::RunProgram;

// A new empty folder under the temporary folder.
std::wstring NewTempFolder();
void WriteTextFile(const std::wstring& path, const std::string& text);
// The file of that name in the folder of the running test program.
std::wstring FileBesideTest(const std::wstring& name);

struct PresentDevice {
    std::vector<std::wstring> hardwareIds;
    std::wstring driver;  // the driver key: empty while no driver is installed
};

// Every present device of the system, in the system's order.
std::vector<PresentDevice> PresentDevices();
// The present devices that carry the id (letter case aside).
std::vector<PresentDevice> PresentDevicesWith(const std::wstring& id);
// Removes every present device that carries the id; returns how many were removed.
int RemoveDevicesWith(const std::wstring& id);

// The files in the system's INF folder whose content equals the text.
std::vector<std::wstring> InfStoreFilesHolding(const std::string& text);

}  // namespace orv::drvsetup::testing
