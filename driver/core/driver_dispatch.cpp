#include "driver/core/driver_dispatch.h"

#include "driver/core/control_requests.h"
#include "driver/core/mouse_report.h"
#include "driver/kernel/io.h"
#include "driver/kernel/support_library.h"

namespace orv::driver {

namespace {

NtStatus Complete(kernel::Request* request, NtStatus status) {
    kernel::CompleteRequest(request, status, 0);
    return status;
}

// The control device is the one without a context. Asked by its extension rather than compared
// with the driver-wide pointer, since a handle may outlive the control device's deletion.
bool IsControlDevice(kernel::DeviceObject* device) {
    return kernel::DeviceExtension(device) == nullptr;
}

DeviceContext* PortContextOf(kernel::DeviceObject* device) {
    return static_cast<DeviceContext*>(kernel::DeviceExtension(device));
}

// The port device's context with its remove lock taken for `request`, or null with the reason in
// *status. The driver-wide lock keeps the removal from clearing the context between reading the
// pointer and taking the lock.
DeviceContext* AcquirePortContext(kernel::Request* request, NtStatus* status) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&g_Driver.PortContextLock);
    DeviceContext* context = g_Driver.PortContext.Load();
    *status = kNoPortDeviceStatus;
    if (context != nullptr) {
        *status = GenericAcquireRemoveLock(&context->RemoveLock, request);
    }
    kernel::ReleaseSpinLock(&g_Driver.PortContextLock, previous);
    return context != nullptr && NtSuccess(*status) ? context : nullptr;
}

using ControlHandler = ControlResult (*)(DeviceContext* context, kernel::Request* request);

// Every request to the control device ends here: served with the port device's context under
// its remove lock, and completed in this one place with what the handler decided.
NtStatus ServeControl(kernel::Request* request, ControlHandler handler) {
    NtStatus locked = STATUS_SUCCESS;
    DeviceContext* context = AcquirePortContext(request, &locked);
    if (context == nullptr) {
        return Complete(request, locked);
    }
    const ControlResult result = handler(context, request);
    if (result.Status != STATUS_PENDING) {
        kernel::CompleteRequest(request, result.Status, result.Information);
        // After the answer: the caller goes on while this thread finishes the request's work
        // (IOCTL_CALIB_END's reload).
        if (result.AfterCompletion != nullptr) {
            result.AfterCompletion(context);
        }
    }
    GenericReleaseRemoveLock(&context->RemoveLock, request);
    return result.Status;
}

}  // namespace

void FillDispatchTable(kernel::DriverObject* driver) {
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_CREATE, DispatchCreate);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_CLOSE, DispatchClose);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_CLEANUP, DispatchCleanup);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_READ, DispatchRead);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_WRITE, DispatchWrite);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_DEVICE_CONTROL, DispatchDeviceControl);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_INTERNAL_DEVICE_CONTROL,
                               DispatchInternalDeviceControl);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_PNP, DispatchPnp);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_POWER, DispatchPower);
    kernel::SetDispatchRoutine(driver, kernel::IRP_MJ_SYSTEM_CONTROL, DispatchSystemControl);
}

NtStatus DispatchCreate(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return ServeControl(request, ControlCreate);
    }
    PortContextOf(device)->OpenCount.Increment();
    return Complete(request, STATUS_SUCCESS);
}

NtStatus DispatchClose(kernel::DeviceObject* device, kernel::Request* request) {
    if (!IsControlDevice(device)) {
        PortContextOf(device)->OpenCount.Decrement();
        return Complete(request, STATUS_SUCCESS);
    }
    // A close cannot fail: with the port device gone there is nothing left to count.
    const kernel::Irql previous = kernel::AcquireSpinLock(&g_Driver.PortContextLock);
    const bool portExists = g_Driver.PortContext.Load() != nullptr;
    kernel::ReleaseSpinLock(&g_Driver.PortContextLock, previous);
    if (!portExists) {
        return Complete(request, STATUS_SUCCESS);
    }
    return ServeControl(request, ControlClose);
}

NtStatus DispatchCleanup(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return ServeControl(request, ControlCleanup);
    }
    return kernel::PassRequestDown(PortContextOf(device)->LowerDevice, request);
}

NtStatus DispatchRead(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return ServeControl(request, ControlRead);
    }
    return kernel::PassRequestDown(PortContextOf(device)->LowerDevice, request);
}

NtStatus DispatchWrite(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return ServeControl(request, ControlWrite);
    }
    return kernel::PassRequestDown(PortContextOf(device)->LowerDevice, request);
}

NtStatus DispatchDeviceControl(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return ServeControl(request, ControlDeviceIoControl);
    }
    return kernel::PassRequestDown(PortContextOf(device)->LowerDevice, request);
}

NtStatus DispatchInternalDeviceControl(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return Complete(request, STATUS_INVALID_DEVICE_REQUEST);
    }
    DeviceContext* context = PortContextOf(device);
    const NtStatus locked = GenericAcquireRemoveLock(&context->RemoveLock, request);
    if (!NtSuccess(locked)) {
        return Complete(request, locked);
    }
    const NtStatus status = MouseClassRequest(context, request);
    GenericReleaseRemoveLock(&context->RemoveLock, request);
    return status;
}

NtStatus DispatchPnp(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return Complete(request, STATUS_CANCELLED);
    }
    DeviceContext* context = PortContextOf(device);
    if (kernel::RequestMinorFunction(request) == kernel::IRP_MN_REMOVE_DEVICE) {
        // From here on the control device no longer serves requests with this context; requests
        // already holding its remove lock finish before the library lets the removal go on.
        const kernel::Irql previous = kernel::AcquireSpinLock(&g_Driver.PortContextLock);
        g_Driver.PortContext.CompareExchange(nullptr, context);
        kernel::ReleaseSpinLock(&g_Driver.PortContextLock, previous);
    }
    return GenericDispatchPnp(context->Generic, request);
}

NtStatus DispatchPower(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return Complete(request, STATUS_SUCCESS);
    }
    return GenericDispatchPower(PortContextOf(device)->Generic, request);
}

NtStatus DispatchSystemControl(kernel::DeviceObject* device, kernel::Request* request) {
    if (IsControlDevice(device)) {
        return Complete(request, STATUS_NOT_SUPPORTED);
    }
    return kernel::PassRequestDown(PortContextOf(device)->LowerDevice, request);
}

}  // namespace orv::driver
