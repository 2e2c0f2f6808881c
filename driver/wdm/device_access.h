// The access rule of a named device object that only the system and administrators may open.
#pragma once

#include "driver/wdm/nt_kernel.h"

namespace orv::wdm {

// Replaces the device's access list by one that grants full access to the local system and the
// Administrators group only. Call it while the device is still initialising (nobody can open it
// yet).
NTSTATUS RestrictToSystemAndAdministrators(PDEVICE_OBJECT device);

}  // namespace orv::wdm
