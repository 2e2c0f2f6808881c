// Plug and Play and power requests (driver/kernel/io.h) on the Windows kernel: their parameters,
// forwarding a request and waiting for the lower drivers, a request's driver context, and asking
// the power manager for a device power request.
#include "driver/kernel/io.h"

#include "driver/wdm/nt_kernel.h"

namespace orv::kernel {

static_assert(static_cast<int>(PowerStateType::System) == ::SystemPowerState &&
              static_cast<int>(PowerStateType::Device) == ::DevicePowerState);
static_assert(kRequestDriverContextSlots ==
              sizeof(IRP{}.Tail.Overlay.DriverContext) / sizeof(PVOID));

namespace {

// Gives the forwarded request back to the waiting caller, whatever its outcome.
NTSTATUS NTAPI SignalForwarded(PDEVICE_OBJECT, PIRP, PVOID context) {
    KeSetEvent(static_cast<PKEVENT>(context), IO_NO_INCREMENT, FALSE);
    return STATUS_MORE_PROCESSING_REQUIRED;
}

// A device power request on its way: the caller's routine runs at passive level from a work
// item once the device's stack has completed the request (the power manager's own completion
// call may come at dispatch level).
struct PowerChange {
    PowerCompletionRoutine Routine;
    void* Context;
    PIO_WORKITEM Work;
    PDEVICE_OBJECT Device;
    int32_t State;
    NTSTATUS Status;
};

VOID NTAPI PowerChangeWork(PDEVICE_OBJECT, PVOID context) {
    auto* change = static_cast<PowerChange*>(context);
    if (change->Routine != nullptr) {
        change->Routine(change->Device, change->State, change->Context, change->Status);
    }
    IoFreeWorkItem(change->Work);
    ExFreePoolWithTag(change, wdm::kPoolTag);
}

VOID NTAPI PowerChangeDone(PDEVICE_OBJECT, UCHAR, POWER_STATE, PVOID context,
                           PIO_STATUS_BLOCK ioStatus) {
    auto* change = static_cast<PowerChange*>(context);
    change->Status = ioStatus->Status;
    IoQueueWorkItem(change->Work, PowerChangeWork, DelayedWorkQueue, change);
}

}  // namespace

PowerStateType RequestPowerStateType(Request* request) {
    return IoGetCurrentIrpStackLocation(request)->Parameters.Power.Type == ::DevicePowerState
               ? PowerStateType::Device
               : PowerStateType::System;
}

int32_t RequestPowerState(Request* request) {
    const PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(request);
    return stack->Parameters.Power.Type == ::DevicePowerState
               ? static_cast<int32_t>(stack->Parameters.Power.State.DeviceState)
               : static_cast<int32_t>(stack->Parameters.Power.State.SystemState);
}

void SetRequestStatus(Request* request, NtStatus status) {
    request->IoStatus.Status = status;
}

NtStatus ForwardRequestAndWait(DeviceObject* lower, Request* request) {
    KEVENT done;
    KeInitializeEvent(&done, NotificationEvent, FALSE);
    IoCopyCurrentIrpStackLocationToNext(request);
    IoSetCompletionRoutine(request, SignalForwarded, &done, TRUE, TRUE, TRUE);
    if (IoCallDriver(lower, request) == STATUS_PENDING) {
        KeWaitForSingleObject(&done, Executive, KernelMode, FALSE, nullptr);
    }
    return request->IoStatus.Status;
}

void* RequestDriverContext(Request* request, uint32_t index) {
    return index < kRequestDriverContextSlots ? request->Tail.Overlay.DriverContext[index]
                                              : nullptr;
}

void SetRequestDriverContext(Request* request, uint32_t index, void* value) {
    if (index < kRequestDriverContextSlots) {
        request->Tail.Overlay.DriverContext[index] = value;
    }
}

NtStatus RequestDevicePowerChange(DeviceObject* device, int32_t deviceState,
                                  PowerCompletionRoutine routine, void* context) {
    auto* change = static_cast<PowerChange*>(
        ExAllocatePoolWithTag(NonPagedPoolNx, sizeof(PowerChange), wdm::kPoolTag));
    if (change == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *change = {routine, context, IoAllocateWorkItem(device), device, deviceState, STATUS_SUCCESS};
    if (change->Work == nullptr) {
        ExFreePoolWithTag(change, wdm::kPoolTag);
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    POWER_STATE state;
    state.DeviceState = static_cast<DEVICE_POWER_STATE>(deviceState);
    const NTSTATUS status =
        PoRequestPowerIrp(device, IRP_MN_SET_POWER, state, PowerChangeDone, change, nullptr);
    if (status != STATUS_PENDING) {
        IoFreeWorkItem(change->Work);
        ExFreePoolWithTag(change, wdm::kPoolTag);
    }
    return status;
}

}  // namespace orv::kernel
