// A process's threads each have their own identity and last error, however the simulated threads
// take turns (on the virtual clock all of them run on one host thread).
#include <gtest/gtest.h>

#include "sim/desktop/desktop.h"
#include "sim/desktop/sim_platform.h"

namespace orv::sim::testing {
namespace {

struct Process {
    Kernel kernel;
    registry::Registry registry;
    Desktop desktop{kernel, registry};
    SimPlatform platform{desktop};

    ~Process() {
        platform.Kill();
        kernel.RunFor(kSecond);
    }
    void RunUntilMs(int64_t ms) { kernel.RunUntil(ms * kMillisecond); }
};

TEST(ProcessThreads, EachKeepsItsOwnLastErrorAcrossTheOthersTurns) {
    Process p;
    uint32_t first = 0;
    uint32_t second = 0;
    p.platform.CreateThread(
        [&] {
            p.platform.SetEvent(0xDEAD);  // no such handle
            p.platform.Sleep(20);         // meanwhile the other thread fails otherwise
            first = p.platform.GetLastError();
        },
        false, nullptr);
    p.platform.CreateThread(
        [&] {
            p.platform.Sleep(5);
            EXPECT_EQ(p.platform.CreateFile("\\\\.\\NoSuchDevice", false), 0u);
            second = p.platform.GetLastError();
            p.platform.Sleep(30);
        },
        false, nullptr);
    p.RunUntilMs(100);
    EXPECT_EQ(first, utility::platform::kErrorInvalidHandle);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
}

TEST(ProcessThreads, AHoldStopsOnlyTheThreadItNames) {
    Process p;
    int counts[2] = {};
    SimPlatform::Handle handles[2] = {};
    for (int i = 0; i < 2; ++i) {
        handles[i] = p.platform.CreateThread(
            [&p, &count = counts[i]] {
                for (;;) {
                    p.platform.Sleep(10);
                    ++count;
                }
            },
            false, nullptr);
    }
    p.RunUntilMs(100);
    ASSERT_TRUE(p.platform.SuspendThread(handles[0]));
    p.RunUntilMs(110);
    const int held = counts[0];
    const int running = counts[1];
    p.RunUntilMs(500);
    EXPECT_EQ(counts[0], held);
    EXPECT_GT(counts[1], running + 20);  // a sleep ends on a 15.625 ms tick

    ASSERT_TRUE(p.platform.ResumeThread(handles[0]));
    p.RunUntilMs(600);
    EXPECT_GT(counts[0], held + 5);
}

}  // namespace
}  // namespace orv::sim::testing
