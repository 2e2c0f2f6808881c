// What the support library calls back when the system starts, stops, removes or powers the port
// device, and the record that hands these callbacks over.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

kernel::GenericInitRecord MakeInitRecord(DeviceContext* context);

NtStatus OnStartDevice(kernel::DeviceObject* device);
void OnStopDevice(kernel::DeviceObject* device, uint8_t turnOff);
void OnRemoveDevice(kernel::DeviceObject* device);
void OnSaveDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                         kernel::DevicePowerState newState, void* handle);
void OnRestoreDeviceContext(kernel::DeviceObject* device, kernel::DevicePowerState oldState,
                            kernel::DevicePowerState newState, void* handle);
kernel::DevicePowerState OnGetDevicePowerState(kernel::DeviceObject* device,
                                               kernel::SystemPowerState systemState,
                                               kernel::DevicePowerState proposed);

}  // namespace orv::driver
