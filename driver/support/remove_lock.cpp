#include "driver/support/remove_lock.h"

#include "driver/kernel/interlocked.h"
#include "driver/kernel/kernel.h"

namespace orv::support {

using kernel::GenericRemoveLock;

void InitializeRemoveLock(GenericRemoveLock* lock) {
    // The count starts at one: the lock's own reference, dropped only at removal, so the count
    // reaches zero exactly when removal has begun and every holder has gone.
    lock->Usage = 1;
    lock->Removing = 0;
    kernel::InitializeEvent(&lock->Removed, kernel::EventType::Notification, false);
}

bool RemoveLockRemoving(const GenericRemoveLock* lock) {
    return __atomic_load_n(&lock->Removing, __ATOMIC_SEQ_CST) != 0;
}

void ReleaseRemoveLockAndWait(GenericRemoveLock* lock, void* tag) {
    kernel::InterlockedExchange(&lock->Removing, 1);
    GenericReleaseRemoveLock(lock, tag);
    // The lock's own reference. A lock that was never initialised counts from zero: it has no
    // own reference to drop, and its event is signalled by whoever brings the count to zero.
    if (kernel::InterlockedDecrement(&lock->Usage) > 0) {
        kernel::WaitForEvent(&lock->Removed, kernel::kWaitForever);
    }
}

}  // namespace orv::support

using orv::NtStatus;
using orv::kernel::GenericRemoveLock;

extern "C" NtStatus GenericAcquireRemoveLock(GenericRemoveLock* lock, void* /*tag*/) {
    orv::kernel::InterlockedIncrement(&lock->Usage);
    if (orv::support::RemoveLockRemoving(lock)) {
        // Too late: give the count back (waking a removal that waits for it) and refuse.
        GenericReleaseRemoveLock(lock, nullptr);
        return orv::STATUS_DELETE_PENDING;
    }
    return orv::STATUS_SUCCESS;
}

extern "C" void GenericReleaseRemoveLock(GenericRemoveLock* lock, void* /*tag*/) {
    if (orv::kernel::InterlockedDecrement(&lock->Usage) == 0) {
        orv::kernel::SetEvent(&lock->Removed);
    }
}
