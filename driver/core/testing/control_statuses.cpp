#include "driver/core/testing/control_statuses.h"

namespace orv::driver::testing {

bool IsDefinedControlStatus(NtStatus status) {
    switch (status) {
        case STATUS_SUCCESS:
        case STATUS_INVALID_PARAMETER:       // a missing, short or out-of-range input
        case STATUS_INVALID_DEVICE_REQUEST:  // an unknown or unsupported code
        case STATUS_DEVICE_NOT_CONNECTED:    // a probe without the controller's echo
        case STATUS_DEVICE_OFF_LINE:         // a read started without a port or reader
        case STATUS_INVALID_HANDLE:          // a port operation without a port
        case STATUS_DEVICE_BUSY:             // the port busy with an exchange
        case STATUS_OBJECT_NAME_NOT_FOUND:   // opening a COM port that does not exist
        case STATUS_UNSUCCESSFUL:            // a write to the port that failed
        case STATUS_TIMEOUT:                 // a write to the port that timed out
        case STATUS_INSUFFICIENT_RESOURCES:  // a request that could not be built
        case STATUS_DELETE_PENDING:          // the device is going away
        case STATUS_NO_SUCH_DEVICE:          // no port device (before add, after removal)
            return true;
        default:
            return false;
    }
}

}  // namespace orv::driver::testing
