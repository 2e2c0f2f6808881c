/*
 * Forms the bottom of a device stack: each request that arrives here is completed at once, and its
 * status goes back to the driver above as the return value. The dispatch table sends Plug and
 * Play, power, create, close and cleanup requests to routines that accept them, and refuses the
 * other major codes. No routine looks at its device, so the order of requests is not checked here.
 */
#include "sim/pnp/root_bus.h"

#include "driver/kernel/io.h"
#include "driver/kernel/requests.h"
#include "sim/kernel/sim_io.h"

namespace orv::sim {

namespace {

// Returns its own copy of the status, because a driver must not touch a request once it has
// completed it.
NtStatus Complete(kernel::Request* request, NtStatus status) {
    kernel::CompleteRequest(request, status, 0);
    return status;
}

NtStatus RootPnp(kernel::DeviceObject* /*device*/, kernel::Request* request) {
    switch (kernel::RequestMinorFunction(request)) {
        case kernel::IRP_MN_START_DEVICE:
        case kernel::IRP_MN_QUERY_REMOVE_DEVICE:
        case kernel::IRP_MN_REMOVE_DEVICE:
        case kernel::IRP_MN_CANCEL_REMOVE_DEVICE:
        case kernel::IRP_MN_STOP_DEVICE:
        case kernel::IRP_MN_QUERY_STOP_DEVICE:
        case kernel::IRP_MN_CANCEL_STOP_DEVICE:
        case kernel::IRP_MN_SURPRISE_REMOVAL:
            return Complete(request, STATUS_SUCCESS);
        default:
            // A query the bus does not answer keeps the status the drivers above gave it.
            return Complete(request, request->Status);
    }
}

NtStatus RootPower(kernel::DeviceObject* /*device*/, kernel::Request* request) {
    const uint8_t minor = kernel::RequestMinorFunction(request);
    // The requested state is neither checked nor stored, so any power state is accepted.
    if (minor == kernel::IRP_MN_SET_POWER || minor == kernel::IRP_MN_QUERY_POWER) {
        return Complete(request, STATUS_SUCCESS);
    }
    return Complete(request, request->Status);
}

NtStatus RootOpenClose(kernel::DeviceObject* /*device*/, kernel::Request* request) {
    return Complete(request, STATUS_SUCCESS);
}

NtStatus RootOther(kernel::DeviceObject* /*device*/, kernel::Request* request) {
    return Complete(request, STATUS_INVALID_DEVICE_REQUEST);
}

}  // namespace

kernel::DriverObject* CreateRootBusDriver() {
    kernel::DriverObject* root = CreateDriverObject("\\Driver\\PnpManager");
    // Must run before the specific routines are set, or it would overwrite them with the refusal.
    for (uint8_t major = 0; major <= kernel::IRP_MJ_MAXIMUM_FUNCTION; ++major) {
        kernel::SetDispatchRoutine(root, major, &RootOther);
    }
    kernel::SetDispatchRoutine(root, kernel::IRP_MJ_PNP, &RootPnp);
    kernel::SetDispatchRoutine(root, kernel::IRP_MJ_POWER, &RootPower);
    kernel::SetDispatchRoutine(root, kernel::IRP_MJ_CREATE, &RootOpenClose);
    kernel::SetDispatchRoutine(root, kernel::IRP_MJ_CLOSE, &RootOpenClose);
    kernel::SetDispatchRoutine(root, kernel::IRP_MJ_CLEANUP, &RootOpenClose);
    return root;
}

}  // namespace orv::sim
