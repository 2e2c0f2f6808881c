// The support library's per-device extension: what it keeps about one device between the calls
// of the driver and of the system. It lies in the driver's device extension, right after the
// driver's own context; the driver only passes its address.
#pragma once

#include <stdint.h>

#include "driver/kernel/interlocked.h"
#include "driver/kernel/io.h"
#include "driver/kernel/kernel.h"
#include "driver/kernel/support_library.h"

namespace orv::support {

// Where the device stands in Plug and Play.
enum PnpState : int32_t {
    NotStarted = 0,
    Started = 1,
    StopPending = 2,  // a stop was queried and may still be cancelled
    Stopped = 3,
    RemovePending = 4,  // a removal was queried and may still be cancelled
    SurpriseRemoved = 5,
    Deleted = 6,
};

// Bits of the initialisation record's flags.
// The device is power pageable: its power requests are handled at passive level, where the
// context-save and context-restore callbacks may wait.
inline constexpr uint32_t kFlagPowerPageable = 0x10;
// Call the flag callback when a stop or a removal is queried.
inline constexpr uint32_t kFlagNotifyPendingStop = 0x20;
inline constexpr uint32_t kKnownFlags = kFlagPowerPageable | kFlagNotifyPendingStop;

// "OGEX": marks an initialised extension.
inline constexpr uint32_t kExtensionSignature = 0x5845474F;

inline constexpr uint32_t kDebugNameChars = 32;

// What a context-save or context-restore callback receives as its handle.
struct SaveRestoreWait {
    uint32_t Signature;
    kernel::Event Done;
};

// Whether an extension was initialised (a defined answer for a driver that passes another one).
bool ExtensionValid(const kernel::GenericExtension* extension);

// The start of every dispatch: a valid extension and the remove lock taken for the request.
// On failure the request is completed with the reason, which *failed receives.
bool EnterDispatch(kernel::GenericExtension* extension, kernel::Request* request, NtStatus* failed);

}  // namespace orv::support

namespace orv::kernel {

struct GenericExtension {
    uint32_t Signature;
    uint32_t Flags;
    DeviceObject* Device;
    DeviceObject* PhysicalDevice;
    DeviceObject* LowerDevice;
    GenericRemoveLock* RemoveLock;
    StartDeviceCallback StartDevice;
    StopDeviceCallback StopDevice;
    RemoveDeviceCallback RemoveDevice;
    FlagCallback SetFlag;
    SaveRestoreCallback SaveDeviceContext;
    SaveRestoreCallback RestoreDeviceContext;
    DevicePowerStateCallback GetDevicePowerState;
    char16_t DebugName[support::kDebugNameChars];  // zero-terminated copy, for diagnostics

    // Plug and Play: changed only by Plug and Play requests, which the system sends one at a
    // time; read by the parking of requests.
    AtomicWord<int32_t> State;
    int32_t StateBeforeQuery;  // restored when a queried stop or removal is cancelled
    // Whether the start callback succeeded and no stop with the turn-off flag has followed: the
    // driver's threads may then be running.
    int32_t Running;

    // Power, changed only by power requests.
    AtomicWord<int32_t> DevicePower;
    AtomicWord<int32_t> SystemPower;
    support::SaveRestoreWait SaveRestore;

    // Parking: guards the slot of the parked request against its cancel routine.
    SpinLock ParkLock;
    Request** ParkedSlot;  // the slot last used for parking, emptied at removal
};

}  // namespace orv::kernel
