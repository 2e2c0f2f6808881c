// The root bus driver of the simulated system: the driver of root-enumerated physical device
// objects. Such a device has no hardware behind it: it completes what reaches it.
#pragma once

#include "sim/kernel/sim_objects.h"

namespace orv::sim {

// The bus's driver object, created on first use in the kernel in force.
kernel::DriverObject* CreateRootBusDriver();

}  // namespace orv::sim
