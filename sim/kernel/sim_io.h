// The simulated I/O manager's own entry points, for the simulated drivers and clients (the core
// reaches the same machinery through driver/kernel/io.h).
#pragma once

#include <string>

#include "sim/kernel/sim_objects.h"

namespace orv::sim {

using kernel::Caller;

// A driver object for a simulated driver (owned by the kernel).
kernel::DriverObject* CreateDriverObject(const std::string& name);
// The driver object of that name, created the first time: a driver loaded once for all the
// devices it serves (the serial port driver of every COM port that arrives).
kernel::DriverObject* SharedDriverObject(const std::string& name);

// Opens a device by its kernel name, a link ("\??\COM3") or a user path ("\\.\Orvanta003") on
// behalf of `caller`: checks the device's access rule, sends the create request and returns a
// file object holding one handle.
NtStatus OpenFile(const std::string& path, const Caller& caller, kernel::FileObject** file);
// The same for a device object (one without a name: a driver opening the device below it).
NtStatus OpenDevice(kernel::DeviceObject* device, const Caller& caller, kernel::FileObject** file);
// Closes the handle: the cleanup request at once; the close request once no request in flight
// refers to the file any more.
void CloseHandle(kernel::FileObject* file);
// Drops one reference (a kernel reference, or a request that ended).
void ReleaseFileReference(kernel::FileObject* file);

// Sends the request to the device's driver: what CallDriver does. A request carrying a file
// object keeps it referenced until it completes.
NtStatus Dispatch(kernel::DeviceObject* device, kernel::Request* request);
// Runs the completion routines of a completed request and reports its end to its sender.
void FinishCompletion(kernel::Request* request);

// With the kernel's lock held: consumes one slot of the injected allocation failures.
bool AllocationMustFailLocked();

// A link in one logon session's DOS device directory (as DefineDosDevice makes one): a "\??\"
// name looked up by a thread of that session finds it before the global link of that name;
// "\GLOBAL??\" names never do.
NtStatus CreateSessionLink(const std::string& session, const std::string& link,
                           const std::string& deviceName);
// Makes the calling simulated thread act in a logon session (empty: the system's).
void SetCurrentThreadSession(const std::string& session);

// The Plug and Play manager's notifications, delivered on the calling simulated thread (passive
// level). To the holders of file objects open on `device`: the first failure a query-remove gets
// is its status (a veto); the other changes return success.
NtStatus NotifyTargetDeviceChange(kernel::DeviceObject* device, kernel::TargetDeviceChange change);
// To every registration for COM port interfaces.
void NotifyComPortArrival();
// Whether any file object is still open on `device` (its close not yet sent).
bool DeviceHeldOpen(kernel::DeviceObject* device);

// Whether the access rule of `device` lets `caller` open it.
bool AccessAllowed(const kernel::DeviceObject* device, const Caller& caller);

}  // namespace orv::sim
