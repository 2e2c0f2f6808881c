// The kernel layer's Plug and Play notifications (driver/kernel/io.h) on the Windows kernel:
// IoRegisterPlugPlayNotification for the device behind a file object and for COM port
// interfaces, IoUnregisterPlugPlayNotificationEx (which may be called from the routine itself).
#include "driver/kernel/io.h"
#include "driver/wdm/nt_kernel.h"

namespace orv::kernel {

// The layer's registration: the core's routine and context, and the kernel's entry.
struct Notification {
    // Register's two callers each set one of these two routines and leave the other null;
    // OnNotification tells the two kinds of registration apart by that.
    TargetDeviceChangeRoutine TargetRoutine;
    InterfaceArrivalRoutine ArrivalRoutine;
    void* Context;
    // Written by the kernel when registration succeeds, and handed back to it by
    // UnregisterNotification.
    PVOID Entry;
};

namespace {

// The events' and the interface class's identifiers, as the system defines them.
constexpr GUID kDeviceInterfaceArrival = {
    0xcb3a4004, 0x46f0, 0x11d0, {0xb0, 0x8f, 0x00, 0x60, 0x97, 0x13, 0x05, 0x3f}};
constexpr GUID kTargetDeviceQueryRemove = {
    0xcb3a4006, 0x46f0, 0x11d0, {0xb0, 0x8f, 0x00, 0x60, 0x97, 0x13, 0x05, 0x3f}};
constexpr GUID kTargetDeviceRemoveCancelled = {
    0xcb3a4007, 0x46f0, 0x11d0, {0xb0, 0x8f, 0x00, 0x60, 0x97, 0x13, 0x05, 0x3f}};
constexpr GUID kTargetDeviceRemoveComplete = {
    0xcb3a4008, 0x46f0, 0x11d0, {0xb0, 0x8f, 0x00, 0x60, 0x97, 0x13, 0x05, 0x3f}};
constexpr GUID kComPortInterface = {
    0x86e0d1e0, 0x8089, 0x11d0, {0x9c, 0xe4, 0x08, 0x00, 0x3e, 0x30, 0x1f, 0x73}};

// Compares all 16 bytes. A GUID has no padding (4 + 2 + 2 + 8), so equal identifiers are equal
// byte for byte.
bool Same(const GUID& a, const GUID& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (unsigned i = 0; i < sizeof(GUID); ++i) {
        if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

// The kernel's callback for both kinds of registration; the argument is the record that Register
// passed as context. The core's routine may unregister from inside its call, which frees the
// record, so nothing here reads the record after a routine has returned.
NTSTATUS NTAPI OnNotification(PVOID structure, PVOID argument) {
    auto* notification = static_cast<Notification*>(argument);
    const GUID& event = static_cast<PPLUGPLAY_NOTIFICATION_HEADER>(structure)->Event;
    if (notification->ArrivalRoutine != nullptr) {
        if (Same(event, kDeviceInterfaceArrival)) {
            notification->ArrivalRoutine(notification->Context);
        }
        // Other interface events, such as a port's removal, are acknowledged without a call to the
        // core.
        return STATUS_SUCCESS;
    }
    if (Same(event, kTargetDeviceQueryRemove)) {
        // The one event whose answer counts: a failure status from the core's routine refuses the
        // removal. For the two events below the result is dropped, as they report what has already
        // been decided.
        return notification->TargetRoutine(TargetDeviceChange::QueryRemove, notification->Context);
    }
    if (Same(event, kTargetDeviceRemoveCancelled)) {
        notification->TargetRoutine(TargetDeviceChange::RemoveCancelled, notification->Context);
    } else if (Same(event, kTargetDeviceRemoveComplete)) {
        notification->TargetRoutine(TargetDeviceChange::RemoveComplete, notification->Context);
    }
    return STATUS_SUCCESS;
}

// Takes over the record: on failure it is freed here and the caller's pointer stays unwritten; on
// success it belongs to the registration until UnregisterNotification.
NtStatus Register(IO_NOTIFICATION_EVENT_CATEGORY category, PVOID data, DriverObject* driver,
                  Notification* record, Notification** registration) {
    // The callback may run before this call returns, so the record's routine and context must be
    // set beforehand. With flags of 0, ports already present are not reported, only later
    // arrivals.
    const NTSTATUS status = IoRegisterPlugPlayNotification(category, 0, data, driver,
                                                           OnNotification, record, &record->Entry);
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(record, wdm::kPoolTag);
        return status;
    }
    *registration = record;
    return STATUS_SUCCESS;
}

// Returns null when the pool is exhausted. The fields start out null because OnNotification tests
// ArrivalRoutine, which a target device registration never sets.
Notification* NewRecord() {
    auto* record = static_cast<Notification*>(
        ExAllocatePoolWithTag(NonPagedPoolNx, sizeof(Notification), wdm::kPoolTag));
    if (record != nullptr) {
        *record = Notification{nullptr, nullptr, nullptr, nullptr};
    }
    return record;
}

}  // namespace

NtStatus RegisterTargetDeviceChange(FileObject* file, DriverObject* driver,
                                    TargetDeviceChangeRoutine routine, void* context,
                                    Notification** registration) {
    Notification* record = NewRecord();
    if (record == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    record->TargetRoutine = routine;
    record->Context = context;
    return Register(EventCategoryTargetDeviceChange, file, driver, record, registration);
}

NtStatus RegisterComPortArrival(DriverObject* driver, InterfaceArrivalRoutine routine,
                                void* context, Notification** registration) {
    Notification* record = NewRecord();
    if (record == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    record->ArrivalRoutine = routine;
    record->Context = context;
    return Register(EventCategoryDeviceInterfaceChange, const_cast<GUID*>(&kComPortInterface),
                    driver, record, registration);
}

void UnregisterNotification(Notification* registration) {
    // The Ex form returns once no routine of the registration runs (other than the caller).
    IoUnregisterPlugPlayNotificationEx(registration->Entry);
    // Freed only after unregistering, since until then a callback could still use the record.
    ExFreePoolWithTag(registration, wdm::kPoolTag);
}

}  // namespace orv::kernel
