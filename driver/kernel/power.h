// Power states and the request for a change of the device's power state.
#pragma once

#include <stdint.h>

#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// Device and system power states, numbered as the system numbers them.
using DevicePowerState = int32_t;  // 1 = D0 (working) .. 4 = D3 (off)
using SystemPowerState = int32_t;  // 1 = working .. 6 = shut down
inline constexpr DevicePowerState PowerDeviceD0 = 1;
inline constexpr DevicePowerState PowerDeviceD3 = 4;
inline constexpr SystemPowerState PowerSystemWorking = 1;

// Called at passive level when a set-power request asked for with RequestDevicePowerChange has
// been completed by the device's stack.
using PowerCompletionRoutine = void (*)(DeviceObject* device, int32_t deviceState, void* context,
                                        NtStatus status);
// Asks the power manager to send a device set-power request for `deviceState` to the top of the
// stack that `device` belongs to. STATUS_PENDING: the request is on its way and `routine` will be
// called; another status: no request is sent. At most dispatch level.
NtStatus RequestDevicePowerChange(DeviceObject* device, int32_t deviceState,
                                  PowerCompletionRoutine routine, void* context);

}  // namespace orv::kernel
