// The simulated kernel reports a driver's breaches of the kernel's rules instead of letting them
// pass unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/kernel/notifications.h"
#include "sim/kernel/sim_kernel.h"

namespace orv {
namespace {

// Collects the kernel's fault reports as text, so that a test can carry on after a breach and then
// look for it. Reported matches part of a message, and the reports pile up for the length of one
// test.
class KernelRules : public ::testing::Test {
protected:
    KernelRules() {
        kernel_.SetFaultHandler([this](const std::string& what) { faults_.push_back(what); });
    }
    bool Reported(const std::string& words) const {
        for (const std::string& fault : faults_) {
            if (fault.find(words) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    sim::Kernel kernel_;
    std::vector<std::string> faults_;
};

TEST_F(KernelRules, WaitingWhileHoldingASpinLock) {
    kernel::SpinLock lock;
    kernel::InitializeSpinLock(&lock);
    kernel_.RunOnThread("holder", [&] {
        // Taking the lock raises the thread to dispatch level, so even a sleep of 1 ms is a
        // forbidden wait.
        const kernel::Irql previous = kernel::AcquireSpinLock(&lock);
        kernel::DelayExecution(1);
        kernel::ReleaseSpinLock(&lock, previous);
    });
    EXPECT_TRUE(Reported("waits at dispatch level"));
}

TEST_F(KernelRules, WaitingOutsideASimulatedThread) {
    kernel::Event event;
    kernel::InitializeEvent(&event, kernel::EventType::Notification, false);
    // The test body runs on the host, where there is no simulated thread to suspend, so the wait
    // fails instead of timing out.
    EXPECT_EQ(kernel::WaitForEvent(&event, 10), STATUS_UNSUCCESSFUL);
    EXPECT_TRUE(Reported("outside any simulated thread"));
}

TEST_F(KernelRules, SpinLockMisuse) {
    kernel::SpinLock lock;
    kernel::InitializeSpinLock(&lock);
    kernel::ReleaseSpinLock(&lock, kernel::kPassiveLevel);
    EXPECT_TRUE(Reported("released that was not held"));
    const kernel::Irql previous = kernel::AcquireSpinLock(&lock);
    // A real spin lock would spin for ever here. The simulated one reports the fault and returns,
    // and the level from the first acquire is the one to restore.
    kernel::AcquireSpinLock(&lock);
    EXPECT_TRUE(Reported("already holds it"));
    kernel::ReleaseSpinLock(&lock, previous);
}

TEST_F(KernelRules, MemoryMisuse) {
    // The timer lives in pool memory, so freeing it while armed would leave the kernel a timer in
    // memory that is gone.
    auto* timer = static_cast<kernel::Timer*>(
        kernel::AllocatePool(kernel::PoolType::NonPaged, sizeof(kernel::Timer)));
    kernel::InitializeTimer(
        timer, [](void*) {}, nullptr);
    kernel::SetTimer(timer, 100);
    kernel::FreePool(timer);
    EXPECT_TRUE(Reported("holds an armed timer"));
    // The first free took effect although it was reported, which is why this one counts as a
    // second free.
    kernel::FreePool(timer);
    EXPECT_TRUE(Reported("freed twice"));

    kernel::SpinLock lock;
    kernel::InitializeSpinLock(&lock);
    const kernel::Irql previous = kernel::AcquireSpinLock(&lock);
    // The lock holds the caller at dispatch level, so the paged request gets null as well as a
    // report.
    EXPECT_EQ(kernel::AllocatePool(kernel::PoolType::Paged, 8), nullptr);
    kernel::ReleaseSpinLock(&lock, previous);
    EXPECT_TRUE(Reported("paged memory allocated at dispatch level"));
}

TEST_F(KernelRules, ANotificationEndedTwice) {
    kernel::Notification* registration = nullptr;
    ASSERT_EQ(kernel::RegisterComPortArrival(
                  nullptr, [](void*) {}, nullptr, &registration),
              STATUS_SUCCESS);
    kernel::UnregisterNotification(registration);
    // Checked between the two calls, so that the report is known to come from the second.
    EXPECT_FALSE(Reported("ended twice"));
    kernel::UnregisterNotification(registration);
    EXPECT_TRUE(Reported("ended twice"));
}

TEST_F(KernelRules, DeadlockIsReportedNotHung) {
    kernel::Event never;
    kernel::InitializeEvent(&never, kernel::EventType::Notification, false);
    // Both threads wait without a time-out and nothing is scheduled that could set the event.
    // RunOnThread has to return with a report although its thread has not ended.
    kernel_.Spawn("stuck", [&] { kernel::WaitForEvent(&never, kernel::kWaitForever); });
    kernel_.RunOnThread("joiner", [&] { kernel::WaitForEvent(&never, kernel::kWaitForever); });
    EXPECT_TRUE(Reported("deadlock"));
    // Let both threads end so the kernel can go away cleanly.
    kernel::SetEvent(&never);
    // A notification event stays set, so one SetEvent releases both threads; they still need the
    // kernel to run to reach their end.
    kernel_.RunFor(sim::kMillisecond);
}

// Requests for a finer resolution are counted, so each needs its own give-back. Leaving the inner
// scope destroys the first kernel, and that is when the request left over is reported.
TEST(KernelRulesTimerResolution, EverySetIsGivenBackOnce) {
    std::vector<std::string> faults;
    {
        sim::Kernel kernel;
        kernel.SetFaultHandler([&faults](const std::string& what) { faults.push_back(what); });
        kernel::SetTimerResolution(10'000, true);
        kernel::SetTimerResolution(10'000, true);
        EXPECT_EQ(kernel.TimerResolution(), 10'000u);
        kernel::SetTimerResolution(10'000, false);
        EXPECT_EQ(kernel.TimerResolution(), 10'000u);  // the other request still holds
        EXPECT_TRUE(faults.empty());
    }
    // One set never given back.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("still asked for"), std::string::npos);

    faults.clear();
    sim::Kernel kernel;
    kernel.SetFaultHandler([&faults](const std::string& what) { faults.push_back(what); });
    // A give-back without a request is reported and leaves the default in force: 156'250 units of
    // 100 ns, or 15.625 ms.
    kernel::SetTimerResolution(10'000, false);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("not asked for"), std::string::npos);
    EXPECT_EQ(kernel.TimerResolution(), 156'250u);
}

}  // namespace
}  // namespace orv
