// The remove lock of a device: outstanding work holds it, and removal waits until the last
// holder has let go. Operated only by the support library; the driver keeps it in its context.
#pragma once

#include "driver/kernel/support_library.h"

namespace orv::support {

// A lock with no holder, not removing. A zeroed lock behaves the same until removal.
void InitializeRemoveLock(kernel::GenericRemoveLock* lock);

// Removal: no acquisition succeeds from now on. Releases the acquisition the caller holds and the
// lock's own count, then waits (passive level) until every other holder has released it.
void ReleaseRemoveLockAndWait(kernel::GenericRemoveLock* lock, void* tag);

// Whether removal has begun.
bool RemoveLockRemoving(const kernel::GenericRemoveLock* lock);

}  // namespace orv::support
