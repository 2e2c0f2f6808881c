#include "driver/core/serial_channel.h"

namespace orv::driver {

// No port device is opened yet, so there is nothing to write to.
NtStatus WritePort(DeviceContext* /*context*/, const uint8_t* /*bytes*/, uint32_t /*length*/) {
    return STATUS_INVALID_HANDLE;
}

}  // namespace orv::driver
