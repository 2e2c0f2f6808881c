// Plug and Play requests of the driver's port device. The system sends them one at a time, on a
// system thread at passive level. A request the device must see after the devices below it have
// (start, and the cancelling of a queried stop or removal) is forwarded and waited for; one the
// device acts on first is succeeded and passed down.
#include "driver/support/generic_extension.h"
#include "driver/support/parked_request.h"
#include "driver/support/remove_lock.h"

namespace orv::support {

namespace {

using kernel::GenericExtension;
using kernel::Request;

NtStatus SucceedAndPassDown(GenericExtension* extension, Request* request) {
    kernel::SetRequestStatus(request, STATUS_SUCCESS);
    return kernel::PassRequestDown(extension->LowerDevice, request);
}

void NotifyPending(GenericExtension* extension) {
    if ((extension->Flags & kFlagNotifyPendingStop) != 0 && extension->SetFlag != nullptr) {
        extension->SetFlag(extension->Device);
    }
}

// Stops the device with the turn-off flag: the driver's threads end and the controller is told.
void StopRunning(GenericExtension* extension) {
    if (extension->Running != 0) {
        extension->StopDevice(extension->Device, 1);
        extension->Running = 0;
    }
}

NtStatus Start(GenericExtension* extension, Request* request) {
    NtStatus status = kernel::ForwardRequestAndWait(extension->LowerDevice, request);
    if (NtSuccess(status)) {
        status = extension->StartDevice(extension->Device);
        if (NtSuccess(status)) {
            extension->Running = 1;
            extension->State.Store(Started);
        }
    }
    kernel::CompleteRequest(request, status, kernel::RequestInformation(request));
    return status;
}

NtStatus QueryStopOrRemove(GenericExtension* extension, Request* request, PnpState pending) {
    const int32_t state = extension->State.Load();
    if (state != StopPending && state != RemovePending) {
        extension->StateBeforeQuery = state;
    }
    extension->State.Store(pending);
    NotifyPending(extension);
    return SucceedAndPassDown(extension, request);
}

// A cancelled query must succeed; the devices below see it first.
NtStatus CancelQuery(GenericExtension* extension, Request* request, PnpState pending) {
    kernel::ForwardRequestAndWait(extension->LowerDevice, request);
    if (extension->State.Load() == pending) {
        extension->State.Store(extension->StateBeforeQuery);
    }
    kernel::CompleteRequest(request, STATUS_SUCCESS, 0);
    return STATUS_SUCCESS;
}

NtStatus Stop(GenericExtension* extension, Request* request) {
    StopRunning(extension);
    extension->State.Store(Stopped);
    return SucceedAndPassDown(extension, request);
}

NtStatus SurpriseRemoval(GenericExtension* extension, Request* request) {
    // The hardware is gone: no command can reach it. The port is let go; the threads run on
    // until the removal that follows.
    if (extension->Running != 0) {
        extension->StopDevice(extension->Device, 0);
    }
    extension->State.Store(SurpriseRemoved);
    return SucceedAndPassDown(extension, request);
}

// Consumes the caller's acquisition of the remove lock. The extension lies in the device's
// memory, which the remove callback frees: nothing touches it after that call.
NtStatus Remove(GenericExtension* extension, Request* request) {
    // After a surprise removal the threads still run (that stop kept them): they end here too.
    StopRunning(extension);
    extension->State.Store(Deleted);
    // Parking is refused from here on; a request already parked ends before the wait, since its
    // sender may hold the lock until it completes.
    __atomic_store_n(&extension->RemoveLock->Removing, 1, __ATOMIC_SEQ_CST);
    CompleteParkedForRemoval(extension);
    ReleaseRemoveLockAndWait(extension->RemoveLock, request);
    kernel::DeviceObject* device = extension->Device;
    const kernel::RemoveDeviceCallback removeDevice = extension->RemoveDevice;
    const NtStatus status = SucceedAndPassDown(extension, request);
    extension->Signature = 0;
    removeDevice(device);
    return status;
}

}  // namespace

}  // namespace orv::support

extern "C" orv::NtStatus GenericDispatchPnp(orv::kernel::GenericExtension* extension,
                                            orv::kernel::Request* request) {
    namespace support = orv::support;
    namespace kernel = orv::kernel;
    orv::NtStatus failed = orv::STATUS_SUCCESS;
    if (!support::EnterDispatch(extension, request, &failed)) {
        return failed;
    }
    orv::NtStatus status = orv::STATUS_SUCCESS;
    switch (kernel::RequestMinorFunction(request)) {
        case kernel::IRP_MN_START_DEVICE:
            status = support::Start(extension, request);
            break;
        case kernel::IRP_MN_QUERY_STOP_DEVICE:
            status = support::QueryStopOrRemove(extension, request, support::StopPending);
            break;
        case kernel::IRP_MN_CANCEL_STOP_DEVICE:
            status = support::CancelQuery(extension, request, support::StopPending);
            break;
        case kernel::IRP_MN_STOP_DEVICE:
            status = support::Stop(extension, request);
            break;
        case kernel::IRP_MN_QUERY_REMOVE_DEVICE:
            status = support::QueryStopOrRemove(extension, request, support::RemovePending);
            break;
        case kernel::IRP_MN_CANCEL_REMOVE_DEVICE:
            status = support::CancelQuery(extension, request, support::RemovePending);
            break;
        case kernel::IRP_MN_SURPRISE_REMOVAL:
            status = support::SurpriseRemoval(extension, request);
            break;
        case kernel::IRP_MN_REMOVE_DEVICE:
            return support::Remove(extension, request);
        default:
            // Not the function driver's business: the devices below answer it as it is.
            status = kernel::PassRequestDown(extension->LowerDevice, request);
            break;
    }
    GenericReleaseRemoveLock(extension->RemoveLock, request);
    return status;
}
