// What the driver's Windows tests need of the system around the driver: installing the package,
// the driver's service, its device node and the threads it runs, and its control device.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wintest/run_program.h"

namespace orv::wdm::testing {

using wintest::RunProgram;

// A path given to the test in the environment (set by the build); empty when it is not set.
std::wstring EnvironmentPath(const wchar_t* name);

// The service's current state (SERVICE_RUNNING ...), or 0 when there is no such service.
DWORD ServiceState(const std::wstring& service);

struct DeviceNode {
    std::wstring instanceId;
    std::wstring service;  // the function driver's service
    ULONG status = 0;      // DN_* bits, 0 when the system could not say
    ULONG problem = 0;
};

// The present device nodes that carry the hardware id (letter case aside).
std::vector<DeviceNode> DevicesWithHardwareId(const std::wstring& id);

// The system threads a kernel driver image started: threads of the process that loaded the image
// whose start address lies inside it. -1 when no process has the image loaded.
int ThreadsStartedByImage(const std::wstring& imageName);

// An open handle to the driver's control device, closed with the object.
class ControlHandle {
public:
    explicit ControlHandle(bool overlapped = false);
    ~ControlHandle();
    ControlHandle(const ControlHandle&) = delete;
    ControlHandle& operator=(const ControlHandle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD openError() const { return openError_; }
    void Close();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    DWORD openError_ = 0;
};

// The outcome of one device-control call: the Win32 error (0 on success) and the output.
struct ControlResult {
    DWORD error = 0;
    std::vector<uint8_t> output;
};

ControlResult Control(HANDLE device, uint32_t code, const std::vector<uint8_t>& input,
                      DWORD outputLength);

}  // namespace orv::wdm::testing
