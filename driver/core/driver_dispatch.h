// Routing of every request to the driver's two devices: the control device and the port device.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

void FillDispatchTable(kernel::DriverObject* driver);

NtStatus DispatchCreate(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchClose(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchCleanup(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchRead(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchWrite(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchDeviceControl(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchInternalDeviceControl(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchPnp(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchPower(kernel::DeviceObject* device, kernel::Request* request);
NtStatus DispatchSystemControl(kernel::DeviceObject* device, kernel::Request* request);

// What the control device answers while no port device exists (before the system has added one,
// after a failed add, or after the removal).
inline constexpr NtStatus kNoPortDeviceStatus = STATUS_NO_SUCH_DEVICE;

}  // namespace orv::driver
