// Plug and Play notifications as the driver core uses them: what happens to the device behind a
// file object it holds, and COM port interfaces that arrive.
#pragma once

#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// What happens to the device behind a file object the driver holds.
enum class TargetDeviceChange {
    QueryRemove,      // the system asks to remove it: close the file object, or veto
    RemoveCancelled,  // the removal asked for did not happen: the device is still there
    RemoveComplete    // the device is gone (also after a surprise removal)
};
// Called at passive level on a thread of the system's; a failure to a query-remove vetoes it.
using TargetDeviceChangeRoutine = NtStatus (*)(TargetDeviceChange change, void* context);
// Called at passive level when a COM port's device interface arrives (a port installed, enabled
// or plugged in).
using InterfaceArrivalRoutine = void (*)(void* context);

// Tells `routine` what happens to the device that `file` is open on.
NtStatus RegisterTargetDeviceChange(FileObject* file, DriverObject* driver,
                                    TargetDeviceChangeRoutine routine, void* context,
                                    Notification** registration);
// Tells `routine` of every COM port interface that arrives from now on.
NtStatus RegisterComPortArrival(DriverObject* driver, InterfaceArrivalRoutine routine,
                                void* context, Notification** registration);
// Ends a registration; allowed from within its own routine. The routine is not called after.
void UnregisterNotification(Notification* registration);

}  // namespace orv::kernel
