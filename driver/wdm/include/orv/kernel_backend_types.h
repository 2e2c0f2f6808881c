// The Windows kernel's objects as the driver core holds them. The core never looks inside: it
// keeps them in its context and passes their addresses to the layer (driver/wdm/*.cpp), which
// hands them to the kernel. The system's headers cannot be included here (their status macros
// clash with orv/nt_status.h), so the kernel's structures are named by their tags, and the
// objects the core embeds get storage of the kernel's size and alignment, checked against the
// system's definitions where the layer includes them.
#pragma once

#include <stdint.h>

struct _KTHREAD;
struct _DRIVER_OBJECT;
struct _DEVICE_OBJECT;
struct _FILE_OBJECT;
struct _IRP;

namespace orv::kernel {

// KSPIN_LOCK.
struct SpinLock {
    uintptr_t Value;
};

// KEVENT: a dispatcher header.
struct alignas(8) Event {
    uint8_t Storage[24];
};

// A kernel timer with its deferred procedure call, and the core's routine that the call runs.
struct Timer {
    alignas(8) uint8_t KernelTimer[64];  // KTIMER
    alignas(8) uint8_t Dpc[64];          // KDPC
    void (*Routine)(void* context);
    void* Context;
};

using Thread = ::_KTHREAD;
using DriverObject = ::_DRIVER_OBJECT;
using DeviceObject = ::_DEVICE_OBJECT;
using FileObject = ::_FILE_OBJECT;
using Request = ::_IRP;
struct Notification;  // the layer's record of a Plug and Play notification registration

}  // namespace orv::kernel
