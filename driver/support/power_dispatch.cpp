// Power requests of the driver's port device. The device is power pageable: its power requests
// arrive at passive level, where the context callbacks may send a command to the controller and
// wait for it. Going down, the device saves its context before the devices below lose power;
// coming back, the devices below are powered first and the device restores its context after.
#include "driver/support/generic_extension.h"
#include "driver/support/remove_lock.h"

namespace orv::support {

namespace {

using kernel::DevicePowerState;
using kernel::GenericExtension;
using kernel::Request;
using kernel::SystemPowerState;

NtStatus SucceedAndPassDown(GenericExtension* extension, Request* request) {
    kernel::SetRequestStatus(request, STATUS_SUCCESS);
    return kernel::PassRequestDown(extension->LowerDevice, request);
}

// Calls a context callback and waits until it reports with GenericSaveRestoreComplete (at once or
// later, from any thread).
void RunContextCallback(GenericExtension* extension, kernel::SaveRestoreCallback callback,
                        DevicePowerState oldState, DevicePowerState newState) {
    if (callback == nullptr) {
        return;
    }
    kernel::ClearEvent(&extension->SaveRestore.Done);
    callback(extension->Device, oldState, newState, &extension->SaveRestore);
    kernel::WaitForEvent(&extension->SaveRestore.Done, kernel::kWaitForever);
}

NtStatus SetDevicePower(GenericExtension* extension, Request* request, DevicePowerState next) {
    const DevicePowerState current = extension->DevicePower.Load();
    if (next < kernel::PowerDeviceD0 || next > kernel::PowerDeviceD3) {
        kernel::CompleteRequest(request, STATUS_INVALID_PARAMETER, 0);
        return STATUS_INVALID_PARAMETER;
    }
    if (next > current) {
        RunContextCallback(extension, extension->SaveDeviceContext, current, next);
        extension->DevicePower.Store(next);
        return SucceedAndPassDown(extension, request);
    }
    if (next < current) {
        const NtStatus status = kernel::ForwardRequestAndWait(extension->LowerDevice, request);
        if (NtSuccess(status)) {
            extension->DevicePower.Store(next);
            RunContextCallback(extension, extension->RestoreDeviceContext, current, next);
        }
        kernel::CompleteRequest(request, status, 0);
        return status;
    }
    return SucceedAndPassDown(extension, request);
}

struct DevicePowerWait {
    kernel::Event Done;
    NtStatus Status;
};

void DevicePowerDone(kernel::DeviceObject* /*device*/, int32_t /*state*/, void* context,
                     NtStatus status) {
    auto* wait = static_cast<DevicePowerWait*>(context);
    wait->Status = status;
    kernel::SetEvent(&wait->Done);
}

// Has the system send the device a set-power request for `state` and waits for its end.
NtStatus ChangeDevicePower(GenericExtension* extension, DevicePowerState state) {
    if (state == extension->DevicePower.Load()) {
        return STATUS_SUCCESS;
    }
    DevicePowerWait wait;
    kernel::InitializeEvent(&wait.Done, kernel::EventType::Notification, false);
    wait.Status = STATUS_PENDING;
    const NtStatus requested =
        kernel::RequestDevicePowerChange(extension->Device, state, &DevicePowerDone, &wait);
    if (requested != STATUS_PENDING) {
        return requested;
    }
    kernel::WaitForEvent(&wait.Done, kernel::kWaitForever);
    return wait.Status;
}

DevicePowerState DeviceStateFor(GenericExtension* extension, SystemPowerState system) {
    const DevicePowerState proposed =
        system == kernel::PowerSystemWorking ? kernel::PowerDeviceD0 : kernel::PowerDeviceD3;
    if (extension->GetDevicePowerState == nullptr) {
        return proposed;
    }
    const DevicePowerState chosen =
        extension->GetDevicePowerState(extension->Device, system, proposed);
    // A state outside D0..D3 is no device state: the proposal stands.
    return chosen >= kernel::PowerDeviceD0 && chosen <= kernel::PowerDeviceD3 ? chosen : proposed;
}

NtStatus SetSystemPower(GenericExtension* extension, Request* request, SystemPowerState system) {
    const DevicePowerState target = DeviceStateFor(extension, system);
    extension->SystemPower.Store(system);
    if (system == kernel::PowerSystemWorking) {
        // Waking: the system below first, then the device.
        const NtStatus status = kernel::ForwardRequestAndWait(extension->LowerDevice, request);
        if (NtSuccess(status)) {
            ChangeDevicePower(extension, target);
        }
        kernel::CompleteRequest(request, status, 0);
        return status;
    }
    // Going to sleep: the device first, then the system below.
    ChangeDevicePower(extension, target);
    return SucceedAndPassDown(extension, request);
}

}  // namespace

}  // namespace orv::support

extern "C" orv::NtStatus GenericDispatchPower(orv::kernel::GenericExtension* extension,
                                              orv::kernel::Request* request) {
    namespace support = orv::support;
    namespace kernel = orv::kernel;
    orv::NtStatus failed = orv::STATUS_SUCCESS;
    if (!support::EnterDispatch(extension, request, &failed)) {
        return failed;
    }
    orv::NtStatus status = orv::STATUS_SUCCESS;
    switch (kernel::RequestMinorFunction(request)) {
        case kernel::IRP_MN_SET_POWER:
            if (kernel::RequestPowerStateType(request) == kernel::PowerStateType::Device) {
                status =
                    support::SetDevicePower(extension, request, kernel::RequestPowerState(request));
            } else {
                status =
                    support::SetSystemPower(extension, request, kernel::RequestPowerState(request));
            }
            break;
        case kernel::IRP_MN_QUERY_POWER:
            // Nothing keeps this device from changing its power state.
            status = support::SucceedAndPassDown(extension, request);
            break;
        default:
            status = kernel::PassRequestDown(extension->LowerDevice, request);
            break;
    }
    GenericReleaseRemoveLock(extension->RemoveLock, request);
    return status;
}

extern "C" void GenericSaveRestoreComplete(void* handle) {
    auto* wait = static_cast<orv::support::SaveRestoreWait*>(handle);
    if (wait == nullptr || wait->Signature != orv::support::kExtensionSignature) {
        return;
    }
    orv::kernel::SetEvent(&wait->Done);
}
