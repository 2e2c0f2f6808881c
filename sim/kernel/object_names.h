// How the simulated kernel names its objects: counted strings to text, case-insensitive names,
// the one spelling of a link in the DOS device directory, and the top of a device stack.
#pragma once

#include <string>

#include "driver/kernel/strings.h"
#include "sim/kernel/sim_objects.h"

namespace orv::sim {

// ASCII text of a counted string (other characters become '?'); empty for a null string.
std::string Narrow(const kernel::UnicodeString* text);
// Names compare without regard to case: the upper-case form is the key.
std::string Upper(std::string text);
// The upper-case key of a name in the DOS device directory: "\DosDevices\X", "\GLOBAL??\X",
// "\??\X" and a user path "\\.\X" all become "\??\X"; other names only go upper case.
std::string DosDeviceKey(const std::string& name);
// The device a request for `device`'s stack is sent to: the one attached on top. The caller
// holds the kernel's lock.
kernel::DeviceObject* TopOfStack(kernel::DeviceObject* device);
// The same for a caller outside the kernel: takes the kernel's lock while it looks.
kernel::DeviceObject* CurrentTopOfStack(kernel::DeviceObject* device);

}  // namespace orv::sim
