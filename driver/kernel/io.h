// The I/O manager as the driver core uses it, one header per concern: the driver object
// (driver_object.h), device objects (devices.h), the requests it serves (requests.h), the
// requests it sends (sent_requests.h) and device power (power.h). Including this header includes
// them all.
#pragma once

#include "driver/kernel/devices.h"
#include "driver/kernel/driver_object.h"
#include "driver/kernel/power.h"
#include "driver/kernel/requests.h"
#include "driver/kernel/sent_requests.h"
