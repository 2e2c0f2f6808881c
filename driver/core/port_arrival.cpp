// The COM port going away under the driver (a USB-serial adapter unplugged, a port disabled) and
// coming back: the port is let go so that the system can remove it, and opened, probed and
// started again when a COM port arrives.
#include "driver/core/serial_channel.h"

namespace orv::driver {

namespace {

void OnComPortArrival(void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    // Which port arrived is not told by number: the reader tries its own Port on every arrival.
    if (context->PortAwaited.Load() != 0) {
        kernel::SetEvent(&context->PortArrived);
    }
}

}  // namespace

void WatchComPortArrivals(DeviceContext* context) {
    if (context->ArrivalNotification == nullptr) {
        kernel::RegisterComPortArrival(g_Driver.Driver, OnComPortArrival, context,
                                       &context->ArrivalNotification);
    }
}

void StopWatchingComPortArrivals(DeviceContext* context) {
    if (context->ArrivalNotification != nullptr) {
        kernel::UnregisterNotification(context->ArrivalNotification);
        context->ArrivalNotification = nullptr;
    }
}

NtStatus OnPortChange(kernel::TargetDeviceChange change, void* argument) {
    auto* context = static_cast<DeviceContext*>(argument);
    switch (change) {
        case kernel::TargetDeviceChange::QueryRemove:
        case kernel::TargetDeviceChange::RemoveComplete: {
            // The registration outlives the port's release: it still has to tell whether the
            // removal asked for happens. Released, the port is let go of in any case.
            kernel::Notification* registration =
                __atomic_exchange_n(&context->PortNotification, nullptr, __ATOMIC_ACQ_REL);
            context->PortAwaited.Store(1);
            // Waits for an exchange under way (its requests are bounded, and fail at once on a
            // port that is gone); the read is cancelled and back before the port goes.
            ReleasePort(context);
            // A cancelled read does not wake the reader: it is woken to wait for the port.
            kernel::SetEvent(&context->DataReady);
            if (change == kernel::TargetDeviceChange::QueryRemove) {
                context->PortNotification = registration;  // kept for the outcome
            } else if (registration != nullptr) {
                kernel::UnregisterNotification(registration);
            }
            return STATUS_SUCCESS;
        }
        case kernel::TargetDeviceChange::RemoveCancelled: {
            kernel::Notification* registration =
                __atomic_exchange_n(&context->PortNotification, nullptr, __ATOMIC_ACQ_REL);
            if (registration != nullptr) {
                kernel::UnregisterNotification(registration);
            }
            // The port stays: it is opened again as if it had arrived.
            kernel::SetEvent(&context->PortArrived);
            return STATUS_SUCCESS;
        }
    }
    return STATUS_SUCCESS;
}

}  // namespace orv::driver
