// drvsetup's run: the INF opened, the model found, the driver installed on a present device, on a
// new root-enumerated device node, or staged for a device that appears later.
#pragma once

#include <string>
#include <vector>

#include "setup_api.h"

namespace orv::drvsetup {

// How a run ended. The program's exit code is 0 whatever it is; it tells tests and readers which
// branch was taken.
enum class Outcome {
    kNothingToDo,              // no argument, or a request for help
    kInfNotOpened,             // the INF or its class could not be read
    kModelNotFound,            // no model with the id, or an unreadable models section
    kNoHardwareId,             // the chosen model line has no hardware id: nothing to install for
    kDeviceInfoFailed,         // the device information element could not be made
    kPresentDeviceUpdated,     // a present device carries the id: its driver was updated
    kPresentDeviceNotUpdated,  // ... and the update failed
    kInfStaged,                // the id is the USB one: the INF was staged
    kInfNotStaged,             // ... and staging failed
    kInstalledOnNewNode,       // a root-enumerated node was registered and the driver installed
    kNewNodeRemoved,           // a node was registered, the install failed, the node was removed
    kNodeNotRegistered,        // the node could not be registered
};

// Runs drvsetup on its arguments (those after the program's name). Every handle and element it
// made is released before it returns, and a node it registered stays only when the driver was
// installed on it.
Outcome RunDriverSetup(SetupApi& api, const std::vector<std::wstring>& args);

}  // namespace orv::drvsetup
