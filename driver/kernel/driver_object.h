// The driver object: the major functions a driver serves and the routines it hands the I/O
// manager (dispatch routines, add-device, unload).
//
// Called from the driver's entry, at passive level, before any device exists.
#pragma once

#include <stdint.h>

#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// ---- Major functions ------------------------------------------------------------------------

inline constexpr uint8_t IRP_MJ_CREATE = 0x00;
inline constexpr uint8_t IRP_MJ_CLOSE = 0x02;
inline constexpr uint8_t IRP_MJ_READ = 0x03;
inline constexpr uint8_t IRP_MJ_WRITE = 0x04;
inline constexpr uint8_t IRP_MJ_DEVICE_CONTROL = 0x0E;
inline constexpr uint8_t IRP_MJ_INTERNAL_DEVICE_CONTROL = 0x0F;
inline constexpr uint8_t IRP_MJ_CLEANUP = 0x12;
inline constexpr uint8_t IRP_MJ_POWER = 0x16;
inline constexpr uint8_t IRP_MJ_SYSTEM_CONTROL = 0x17;
inline constexpr uint8_t IRP_MJ_PNP = 0x1B;
inline constexpr uint8_t IRP_MJ_MAXIMUM_FUNCTION = 0x1B;

// ---- Routines of the driver -------------------------------------------------------------------

// Serves one request sent to one of the driver's devices. Called at passive level for create,
// close, cleanup, device control, Plug and Play and power; at passive level or up to dispatch
// level for read, write and internal device control. Either completes the request (exactly once,
// with no cancel routine set) and returns its status, or marks it pending and returns
// STATUS_PENDING, or passes it down and returns what the lower driver returned.
using DispatchRoutine = NtStatus (*)(DeviceObject* device, Request* request);
// Called at passive level when the system has found a device for the driver.
using AddDeviceRoutine = NtStatus (*)(DriverObject* driver, DeviceObject* physicalDevice);
// Called at passive level once every device of the driver has been removed.
using UnloadRoutine = void (*)(DriverObject* driver);

void SetDispatchRoutine(DriverObject* driver, uint8_t majorFunction, DispatchRoutine routine);
void SetAddDeviceRoutine(DriverObject* driver, AddDeviceRoutine routine);
void SetUnloadRoutine(DriverObject* driver, UnloadRoutine routine);

// Whether the system supports the given version of the driver model. Any level.
bool IsWdmVersionAvailable(uint8_t major, uint8_t minor);

}  // namespace orv::kernel
