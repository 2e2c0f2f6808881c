// The support library `orvlbis2` that the driver links against for Plug and Play, power
// management, the remove lock and the parking of one request: the operations the driver calls,
// the callbacks it hands over, and the 216-byte initialisation record.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "driver/kernel/power.h"
#include "driver/kernel/requests.h"
#include "driver/kernel/strings.h"

namespace orv::kernel {

// The library's per-device extension; it follows the driver's device context directly.
struct GenericExtension;

// The remove lock: operated only by the library, held in the driver's device context.
struct GenericRemoveLock {
    int32_t Usage;     // 1 + the acquisitions outstanding
    int32_t Removing;  // set once the device is going away
    Event Removed;     // signalled when the last acquisition is released while removing
};

// The callbacks run at passive level: start and stop from the library's Plug and Play and power
// handling, remove when the device goes away, SetFlag when a stop is pending.
using StartDeviceCallback = NtStatus (*)(DeviceObject* device);
using StopDeviceCallback = void (*)(DeviceObject* device, uint8_t turnOff);
using RemoveDeviceCallback = void (*)(DeviceObject* device);
using FlagCallback = void (*)(DeviceObject* device);
// Context save and restore: the library waits for GenericSaveRestoreComplete(handle).
using SaveRestoreCallback = void (*)(DeviceObject* device, DevicePowerState oldState,
                                     DevicePowerState newState, void* handle);
using DevicePowerStateCallback = DevicePowerState (*)(DeviceObject* device,
                                                      SystemPowerState systemState,
                                                      DevicePowerState proposed);

struct GenericInitRecord {
    uint32_t Size;  // 216
    uint32_t Reserved0;
    DeviceObject* Device;
    DeviceObject* PhysicalDevice;
    DeviceObject* LowerDevice;
    GenericRemoveLock* RemoveLock;
    uint8_t Reserved1[16];
    StartDeviceCallback StartDevice;
    StopDeviceCallback StopDevice;
    RemoveDeviceCallback RemoveDevice;
    FlagCallback SetFlag;
    UnicodeString DebugName;
    uint32_t Flags;  // 0x30
    uint8_t Reserved2[28];
    SaveRestoreCallback SaveDeviceContext;
    SaveRestoreCallback RestoreDeviceContext;
    uint8_t Reserved3[16];
    DevicePowerStateCallback GetDevicePowerState;
    uint8_t Reserved4[40];
};

// The record's layout is the library's interface: every offset is fixed.
static_assert(sizeof(void*) != 8 || sizeof(GenericInitRecord) == 216);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, Device) == 8);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, RemoveLock) == 32);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, StartDevice) == 56);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, SetFlag) == 80);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, DebugName) == 88);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, Flags) == 104);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, SaveDeviceContext) == 136);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, RestoreDeviceContext) == 144);
static_assert(sizeof(void*) != 8 || offsetof(GenericInitRecord, GetDevicePowerState) == 168);

inline constexpr uint32_t kGenericInitFlags = 0x30;
inline constexpr uint32_t kRequiredGenericVersion = 0x30000;

}  // namespace orv::kernel

extern "C" {

uint32_t GenericGetVersion();
uint32_t GetSizeofGenericExtension();
orv::NtStatus InitializeGenericExtension(orv::kernel::GenericExtension* extension,
                                         orv::kernel::GenericInitRecord* record);
orv::NtStatus GenericDispatchPnp(orv::kernel::GenericExtension* extension,
                                 orv::kernel::Request* request);
orv::NtStatus GenericDispatchPower(orv::kernel::GenericExtension* extension,
                                   orv::kernel::Request* request);
// Up to dispatch level. Fails (STATUS_DELETE_PENDING) once the device is being removed; every
// success is released once with the same tag.
orv::NtStatus GenericAcquireRemoveLock(orv::kernel::GenericRemoveLock* lock, void* tag);
void GenericReleaseRemoveLock(orv::kernel::GenericRemoveLock* lock, void* tag);
// Parks the request in *slot with a cancel routine of the library's and marks it pending
// (STATUS_PENDING), or returns another status without parking it (the caller completes it). Up
// to dispatch level.
orv::NtStatus GenericCacheControlRequest(orv::kernel::GenericExtension* extension,
                                         orv::kernel::Request* request,
                                         orv::kernel::Request** slot);
// Takes the parked request out of *slot with its cancel routine cleared (the caller completes
// it); nullptr if none, or if its caller's cancel got there first. Up to dispatch level.
orv::kernel::Request* GenericUncacheControlRequest(orv::kernel::GenericExtension* extension,
                                                   orv::kernel::Request** slot);
void GenericSaveRestoreComplete(void* handle);

}  // extern "C"
