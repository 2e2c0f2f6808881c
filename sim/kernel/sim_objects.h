// The simulated kernel's device objects and requests, complete here and opaque to the core.
#pragma once

#include <cstdint>
#include <string>

#include "driver/kernel/kernel.h"

namespace orv::kernel {

struct DeviceObject {
    std::string Name;
    void* Extension = nullptr;  // the owner's own data
};

// A device-control request as the simulation builds it. Buffered codes use one system buffer
// for input and output; the mouse class's method-neither codes pass the caller's input pointer.
struct Request {
    uint32_t ControlCode = 0;
    void* InputBuffer = nullptr;
    uint32_t InputLength = 0;
    void* OutputBuffer = nullptr;
    uint32_t OutputLength = 0;
    NtStatus Status = STATUS_PENDING;
    uintptr_t Information = 0;
    bool Completed = false;
};

}  // namespace orv::kernel
