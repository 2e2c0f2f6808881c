#include <gtest/gtest.h>

#include "driver/kernel/support_library.h"
#include "driver/support/remove_lock.h"
#include "sim/kernel/sim_kernel.h"

namespace orv::support {
namespace {

TEST(RemoveLock, RemovalWaitsForEveryHolderAndRefusesNewOnes) {
    sim::Kernel kernel;
    kernel::GenericRemoveLock lock{};
    sim::Time removedAt = -1;
    NtStatus late = STATUS_SUCCESS;
    kernel.RunOnThread("setup", [&] { InitializeRemoveLock(&lock); });
    // Two holders: one lets go after 30 ms, the other after 80 ms.
    for (int64_t holdMs : {30, 80}) {
        kernel.Spawn("holder", [&lock, holdMs] {
            ASSERT_EQ(GenericAcquireRemoveLock(&lock, nullptr), STATUS_SUCCESS);
            kernel::DelayExecution(holdMs);
            GenericReleaseRemoveLock(&lock, nullptr);
        });
    }
    kernel.RunFor(10 * sim::kMillisecond);
    kernel.RunOnThread("remove", [&] {
        ASSERT_EQ(GenericAcquireRemoveLock(&lock, nullptr), STATUS_SUCCESS);
        ReleaseRemoveLockAndWait(&lock, nullptr);
        removedAt = sim::Kernel::Current().Now();
        late = GenericAcquireRemoveLock(&lock, nullptr);
    });
    // The longer hold ends on the first tick of the default 15.625 ms resolution after 80 ms.
    EXPECT_EQ(removedAt, 937'500);
    EXPECT_EQ(late, STATUS_DELETE_PENDING);
    EXPECT_TRUE(RemoveLockRemoving(&lock));
    EXPECT_EQ(lock.Usage, 0);  // the refused acquisition gave its count back
}

TEST(RemoveLock, RemovalWithoutHoldersDoesNotWait) {
    sim::Kernel kernel;
    kernel::GenericRemoveLock lock{};
    kernel.RunOnThread("remove", [&] {
        InitializeRemoveLock(&lock);
        ASSERT_EQ(GenericAcquireRemoveLock(&lock, nullptr), STATUS_SUCCESS);
        ReleaseRemoveLockAndWait(&lock, nullptr);
    });
    EXPECT_EQ(kernel.Now(), 0);
}

}  // namespace
}  // namespace orv::support
