// Device objects: creating and deleting them, their names and links, device stacks, and opening
// another driver's device by name.
//
// Everything here is called at passive level.
#pragma once

#include <stdint.h>

#include "driver/kernel/strings.h"
#include "orv/control_codes.h"
#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// ---- Device objects -------------------------------------------------------------------------

inline constexpr uint32_t FILE_DEVICE_UNKNOWN = kFileDeviceUnknown;
inline constexpr uint32_t FILE_DEVICE_SERIAL_MOUSE_PORT = 0x1D;
inline constexpr uint32_t FILE_DEVICE_SECURE_OPEN = 0x100;

inline constexpr uint32_t DO_BUFFERED_IO = 0x0004;
inline constexpr uint32_t DO_DEVICE_INITIALIZING = 0x0080;
inline constexpr uint32_t DO_POWER_PAGABLE = 0x2000;

// Who may open a named device.
enum class DeviceAccess {
    Default,                 // the system's default rules for the device type
    SystemAndAdministrators  // only the local system and the Administrators group
};

// Creates a device object with a zeroed extension of `extensionSize` bytes; `name` may be null.
// The device refuses opens while DO_DEVICE_INITIALIZING is set: the driver clears it when the
// device is ready.
NtStatus CreateDevice(DriverObject* driver, uint32_t extensionSize, const UnicodeString* name,
                      uint32_t deviceType, uint32_t characteristics, DeviceAccess access,
                      DeviceObject** device);
// Deletes a device that is no longer attached to a lower device (DetachDevice first), once.
void DeleteDevice(DeviceObject* device);
// The device's extension; null for a device created without one. Any level.
void* DeviceExtension(DeviceObject* device);
void SetDeviceFlags(DeviceObject* device, uint32_t set, uint32_t clear);
// Stack locations a request sent to this device needs. Any level.
int8_t DeviceStackSize(DeviceObject* device);

NtStatus CreateSymbolicLink(const UnicodeString* link, const UnicodeString* deviceName);
NtStatus DeleteSymbolicLink(const UnicodeString* link);

// Attaches `device` on top of the stack that `target` belongs to; returns the device it was
// attached to (the stack's top until then), or nullptr.
DeviceObject* AttachDeviceToDeviceStack(DeviceObject* device, DeviceObject* target);
// Detaches whatever is attached on top of `lower`; something must be.
void DetachDevice(DeviceObject* lower);

// ---- Another driver's device by name ----------------------------------------------------------

inline constexpr uint32_t FILE_READ_DATA = 0x0001;
inline constexpr uint32_t FILE_WRITE_DATA = 0x0002;

// Opens the named device: a referenced file object and the device object to send requests to
// (the top of that device's stack).
NtStatus GetDeviceObjectPointer(const UnicodeString* name, uint32_t access, FileObject** file,
                                DeviceObject** device);
// Drops the reference on the file object (closing the device when it was the last). Passive
// level; the requests sent through it must have ended.
void DereferenceFileObject(FileObject* file);

}  // namespace orv::kernel
