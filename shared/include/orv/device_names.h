// Names under which the driver's control device and service are known to the system.
#pragma once

namespace orv {

// Kernel name of the control device and its link in the DOS device name space.
inline constexpr char16_t kControlDeviceName[] = u"\\Device\\Orvanta003";
inline constexpr char16_t kControlDeviceLink[] = u"\\DosDevices\\Orvanta003";
// What a user-mode program opens: "\\.\" followed by the link's last part.
inline constexpr char16_t kControlDevicePath[] = u"\\\\.\\Orvanta003";
inline constexpr char kControlDevicePathA[] = "\\\\.\\Orvanta003";

// The port device's name for diagnostics, handed to the support library.
inline constexpr char16_t kPortDeviceDiagnosticName[] = u"Orvanta003-1";

// Service name under which the driver is installed.
inline constexpr char16_t kServiceName[] = u"OrvTmIrSr";

// Kernel name of COM port n: this, then the decimal number. The global DOS device directory: a
// request that runs in a user's logon session must not find a COM<n> of that session's own.
inline constexpr char16_t kComPortNamePrefix[] = u"\\GLOBAL??\\COM";

}  // namespace orv
