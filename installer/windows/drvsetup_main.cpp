// drvsetup INF-path [hardware-id]: installs the touch driver package. It shows nothing and always
// ends with exit code 0; what happened can be seen only in the system's device and driver state.
#include <string>
#include <vector>

#include "driver_setup.h"
#include "win32_setup_api.h"

int wmain(int argc, wchar_t** argv) {
    try {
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
