// How the driver link sends one request: the kind is the `sType` of SendToDevice and the `iotype`
// of AddToSendList and of a queued request (SendData).
#pragma once

#include <cstdint>

namespace orv::utility {

enum RequestKind : int32_t {
    kRequestPlainWrite = 0,  // a plain write on the write handle; nothing sends it
    kRequestReadTrace = 1,   // only the trace "ReadFile: Data -> "; nothing sends it
    // A device-control call with the function's control code: every request the utility sends.
    kRequestDeviceControl = 2,
};

}  // namespace orv::utility
