#include "driver/support/parked_request.h"

#include "driver/support/generic_extension.h"
#include "driver/support/remove_lock.h"

namespace orv::support {

namespace {

using kernel::GenericExtension;
using kernel::Request;

// The request's driver context slots while it is parked.
constexpr uint32_t kExtensionSlot = 0;
constexpr uint32_t kParkSlot = 1;

// Runs with the cancel spin lock held. The request may belong to a device without an extension
// (the control device), so everything is found through the request itself.
void CancelParked(kernel::DeviceObject* /*device*/, Request* request) {
    auto* extension =
        static_cast<GenericExtension*>(kernel::RequestDriverContext(request, kExtensionSlot));
    auto** slot = static_cast<Request**>(kernel::RequestDriverContext(request, kParkSlot));
    kernel::ReleaseCancelSpinLock(kernel::RequestCancelIrql(request));

    // Uncaching takes the request only after clearing this routine, which failed because the
    // system had already claimed it: so the request is still in the slot, or being parked right
    // now under the lock, and nobody else completes it.
    const kernel::Irql previous = kernel::AcquireSpinLock(&extension->ParkLock);
    if (*slot == request) {
        *slot = nullptr;
    }
    kernel::ReleaseSpinLock(&extension->ParkLock, previous);
    kernel::CompleteRequest(request, STATUS_CANCELLED, 0);
}

}  // namespace

Request* TakeParkedRequest(GenericExtension* extension, Request** slot) {
    const kernel::Irql previous = kernel::AcquireSpinLock(&extension->ParkLock);
    Request* request = *slot;
    if (request != nullptr) {
        if (kernel::SetCancelRoutine(request, nullptr) != nullptr) {
            *slot = nullptr;
        } else {
            // Being cancelled: its cancel routine waits for this lock and completes it.
            request = nullptr;
        }
    }
    kernel::ReleaseSpinLock(&extension->ParkLock, previous);
    return request;
}

void CompleteParkedForRemoval(GenericExtension* extension) {
    if (extension->ParkedSlot == nullptr) {
        return;
    }
    Request* parked = TakeParkedRequest(extension, extension->ParkedSlot);
    if (parked != nullptr) {
        kernel::CompleteRequest(parked, STATUS_DELETE_PENDING, 0);
    }
}

}  // namespace orv::support

using orv::NtStatus;
using orv::kernel::GenericExtension;
using orv::kernel::Request;

extern "C" NtStatus GenericCacheControlRequest(GenericExtension* extension, Request* request,
                                               Request** slot) {
    namespace support = orv::support;
    namespace kernel = orv::kernel;
    if (!support::ExtensionValid(extension) || request == nullptr || slot == nullptr) {
        return orv::STATUS_INVALID_PARAMETER;
    }
    const kernel::Irql previous = kernel::AcquireSpinLock(&extension->ParkLock);
    NtStatus status = orv::STATUS_PENDING;
    if (support::RemoveLockRemoving(extension->RemoveLock) ||
        extension->State.Load() == support::Deleted) {
        status = orv::STATUS_DELETE_PENDING;
    } else if (*slot != nullptr) {
        status = orv::STATUS_DEVICE_BUSY;
    } else {
        kernel::SetRequestDriverContext(request, support::kExtensionSlot, extension);
        kernel::SetRequestDriverContext(request, support::kParkSlot, slot);
        *slot = request;
        extension->ParkedSlot = slot;
        kernel::SetCancelRoutine(request, &support::CancelParked);
        if (kernel::RequestCancelled(request) &&
            kernel::SetCancelRoutine(request, nullptr) != nullptr) {
            // Cancelled before the routine was in place: not parked, the caller completes it.
            *slot = nullptr;
            status = orv::STATUS_CANCELLED;
        } else {
            // Parked (or being cancelled right now: the cancel routine completes it once this
            // lock is free). Either way it completes later.
            kernel::MarkRequestPending(request);
        }
    }
    kernel::ReleaseSpinLock(&extension->ParkLock, previous);
    return status;
}

extern "C" Request* GenericUncacheControlRequest(GenericExtension* extension, Request** slot) {
    if (!orv::support::ExtensionValid(extension) || slot == nullptr) {
        return nullptr;
    }
    return orv::support::TakeParkedRequest(extension, slot);
}
