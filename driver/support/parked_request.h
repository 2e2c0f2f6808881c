// The parking of one request per slot, as the support library offers it to the driver.
#pragma once

#include "driver/kernel/support_library.h"

namespace orv::support {

// Takes the parked request out of `slot` under the library's lock, unless its cancel routine has
// already been claimed (the cancel routine then completes it). nullptr if nothing was taken.
kernel::Request* TakeParkedRequest(kernel::GenericExtension* extension, kernel::Request** slot);

// Removal: every request still parked, or parked later, ends with STATUS_DELETE_PENDING.
void CompleteParkedForRemoval(kernel::GenericExtension* extension);

}  // namespace orv::support
