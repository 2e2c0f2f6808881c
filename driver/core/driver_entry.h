// The driver as the system loads it: the entry point, the port device's addition, the unload.
#pragma once

#include "driver/core/device_context.h"

namespace orv::driver {

// Loads the driver: checks the system and the support library, keeps a copy of the service key
// path, fills the dispatch table and creates the control device with its link.
NtStatus DriverEntry(kernel::DriverObject* driver, const kernel::UnicodeString* registryPath);
// Adds the touch port device on top of the physical device object the system created.
NtStatus AddDevice(kernel::DriverObject* driver, kernel::DeviceObject* physicalDevice);
void DriverUnload(kernel::DriverObject* driver);

}  // namespace orv::driver
