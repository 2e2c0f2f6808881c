// The simulated kernel's objects as the driver core holds them. Their state is operated only by
// the simulated kernel (sim/kernel), under its lock; the core passes their addresses.
#pragma once

#include <stdint.h>

namespace orv::kernel {

struct SpinLock {
    int32_t Locked;
    int32_t Pad;
};

struct Event {
    int32_t Type;  // EventType
    int32_t Signaled;
};

struct Timer {
    void (*Routine)(void* context);
    void* Context;
    int64_t Due;        // virtual or real time in 100 ns units while armed
    uint64_t Sequence;  // orders timers that expire at the same time
    int32_t Armed;
    int32_t DpcQueued;
};

struct Thread;        // a simulated system thread
struct DriverObject;  // a simulated driver
struct DeviceObject;  // a simulated device object
struct FileObject;    // an open handle's file object
struct Request;       // a simulated request
struct Notification;  // a Plug and Play notification registration

}  // namespace orv::kernel
