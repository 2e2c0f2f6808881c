/*
 * Exercises the simulated kernel through the kernel:: calls a driver makes, while the test uses
 * the Kernel object to move time, start threads and read counts. Sleeps, time-outs and timers end
 * on clock ticks, but host events scheduled with At run at their exact time. All tests but the
 * last keep the default clock, whose times repeat exactly and can be compared for equality; the
 * last one uses the real clock and checks outcomes only. Each test builds its own Kernel, and the
 * kernel:: calls act on it without being passed it.
 */
#include "sim/kernel/sim_kernel.h"

#include <gtest/gtest.h>

#include "driver/kernel/notifications.h"
#include "driver/kernel/sent_requests.h"
#include "sim/kernel/sim_io.h"
#include "sim/kernel/sim_objects.h"

#include <string>
#include <vector>

namespace orv {
namespace {

using sim::Clock;
using sim::Kernel;
using sim::kMillisecond;

// Only the clock interrupt ends a wait, a sleep or a timer: each ends on the first tick of the
// timer resolution in force after its due time (ticks 15.625 ms apart unless a driver asked for
// less). A zero time-out only tests.
enum class Waiter { Sleep, EventTimeOut, Timer };

// Runs one kind of wait on a fresh kernel and returns the time in milliseconds at which it ended,
// or -1 if it had not ended when the run was over. Sleeps and event time-outs are noted by the
// thread itself, a timer's end by its routine.
double EndOfWait(Waiter waiter, uint32_t resolution, uint32_t stallUs, int64_t waitMs) {
    Kernel kernel;
    if (resolution != 0) {
        kernel::SetTimerResolution(resolution, true);
    }
    double end = -1;
    kernel::Timer timer;
    // The routine is a plain function pointer, so the lambda cannot capture: it gets end as its
    // context and the kernel from Current().
    kernel::InitializeTimer(
        &timer, [](void* at) { *static_cast<double*>(at) = Kernel::Current().NowMs(); }, &end);
    kernel.RunOnThread("waiter", [&] {
        // Busy time moves the start of the wait off the tick grid.
        kernel::StallExecution(stallUs);
        kernel::Event never;
        kernel::InitializeEvent(&never, kernel::EventType::Notification, false);
        switch (waiter) {
            case Waiter::Sleep:
                kernel::DelayExecution(waitMs);
                end = kernel.NowMs();
                break;
            case Waiter::EventTimeOut:
                EXPECT_EQ(kernel::WaitForEvent(&never, waitMs), STATUS_TIMEOUT);
                end = kernel.NowMs();
                break;
            case Waiter::Timer:
                // The thread ends once the timer is armed, and the routine writes end later. That
                // is why the kernel has to run on after RunOnThread.
                kernel::SetTimer(&timer, waitMs);
                break;
        }
    });
    kernel.RunFor(100 * kMillisecond);
    if (resolution != 0) {
        kernel::SetTimerResolution(resolution, false);  // every request is given back
    }
    return end;
}

TEST(VirtualClock, SleepsTimeOutsAndTimersEndOnTheFirstTickAfterTheirDueTime) {
    struct Case {
        uint32_t resolution;  // 100 ns units; 0: the default
        uint32_t stallUs;     // busy time before the wait starts
        int64_t waitMs;
        double endsMs;
    };
    // With ticks 1 ms apart, a 5 ms wait begun at 0 falls due right on a tick and still ends on
    // the next one, at 6; begun at 0.1 it is due at 5.1 and ends at 6 too. Begun at 0.9, a 1 ms
    // wait is due at 1.9 and ends at 2. A zero wait ends where it began, at 0.1 after a stall of
    // 100 us.
    const Case cases[] = {
        {0, 0, 5, 15.625},     {0, 0, 20, 31.25},  {10'000, 0, 5, 6.0}, {10'000, 100, 5, 6.0},
        {10'000, 900, 1, 2.0}, {5'000, 0, 5, 5.5}, {10'000, 0, 0, 0.0}, {10'000, 100, 0, 0.1},
    };
    for (const Case& c : cases) {
        for (Waiter waiter : {Waiter::Sleep, Waiter::EventTimeOut, Waiter::Timer}) {
            EXPECT_EQ(EndOfWait(waiter, c.resolution, c.stallUs, c.waitMs), c.endsMs)
                << "waiter " << static_cast<int>(waiter) << ", resolution " << c.resolution
                << ", stall " << c.stallUs << " us, wait " << c.waitMs << " ms";
        }
    }
}

// Two threads that hand an event back and forth, and a timer: the interleaving and the times are
// the same on every run.
std::string PingPongTrace() {
    Kernel kernel;
    std::string trace;
    kernel::Event ping;
    kernel::Event pong;
    // A synchronization event resets itself when it releases a waiter, so each SetEvent lets the
    // other thread through for one turn.
    kernel::InitializeEvent(&ping, kernel::EventType::Synchronization, false);
    kernel::InitializeEvent(&pong, kernel::EventType::Synchronization, false);
    kernel.Spawn("ponger", [&] {
        for (int i = 0; i < 3; ++i) {
            kernel::WaitForEvent(&ping, kernel::kWaitForever);
            trace += "pong@" + std::to_string(kernel.NowMs()) + " ";
            kernel::DelayExecution(1);
            kernel::SetEvent(&pong);
        }
    });
    kernel.RunOnThread("pinger", [&] {
        for (int i = 0; i < 3; ++i) {
            trace += "ping@" + std::to_string(kernel.NowMs()) + " ";
            kernel::SetEvent(&ping);
            kernel::WaitForEvent(&pong, kernel::kWaitForever);
            kernel::StallExecution(100);
        }
    });
    return trace;
}

TEST(VirtualClock, RunsAreExactlyRepeatable) {
    const std::string first = PingPongTrace();
    EXPECT_EQ(first, PingPongTrace());
    // The ponger's 1 ms sleeps end on the ticks at 15.625 and 31.25 ms, and the pinger stalls 0.1
    // ms before it pings again. The third pong therefore comes at 31.35, which to_string prints
    // with six decimals.
    EXPECT_NE(first.find("pong@31.350000"), std::string::npos) << first;
}

TEST(VirtualClock, HostEventsRunInTimeThenSchedulingOrder) {
    Kernel kernel;
    std::string order;
    // Scheduled out of time order on purpose: a comes first by its time, while b and c share 3 ms
    // and keep the order in which they were scheduled.
    kernel.At(3 * kMillisecond, [&] { order += "b"; });
    kernel.At(1 * kMillisecond, [&] { order += "a"; });
    kernel.At(3 * kMillisecond, [&] { order += "c"; });
    // Time stops at exactly 2 ms although no event lies there.
    kernel.RunUntil(2 * kMillisecond);
    EXPECT_EQ(order, "a");
    EXPECT_EQ(kernel.Now(), 2 * kMillisecond);
    kernel.RunFor(10 * kMillisecond);
    EXPECT_EQ(order, "abc");
}

TEST(Events, SynchronizationEventReleasesOneWaiterNotificationReleasesAll) {
    Kernel kernel;
    kernel::Event sync;
    kernel::Event note;
    kernel::InitializeEvent(&sync, kernel::EventType::Synchronization, false);
    kernel::InitializeEvent(&note, kernel::EventType::Notification, false);
    int syncWoken = 0;
    int noteWoken = 0;
    // Two waiters on each event, so that releasing one and releasing all give different counts.
    for (int i = 0; i < 2; ++i) {
        kernel.Spawn("sync waiter", [&] {
            if (kernel::WaitForEvent(&sync, 100) == STATUS_SUCCESS) {
                ++syncWoken;
            }
        });
        kernel.Spawn("note waiter", [&] {
            if (kernel::WaitForEvent(&note, 100) == STATUS_SUCCESS) {
                ++noteWoken;
            }
        });
    }
    kernel.At(10 * kMillisecond, [&] {
        kernel::SetEvent(&sync);
        kernel::SetEvent(&note);
    });
    // Runs past the 100 ms time-outs, so the sync waiter left over gives up and ends while the
    // locals it refers to still exist.
    kernel.RunFor(200 * kMillisecond);
    EXPECT_EQ(syncWoken, 1);
    EXPECT_EQ(noteWoken, 2);
}

TEST(Events, WaitForAnyReportsTheFirstSignalledIndex) {
    Kernel kernel;
    kernel::Event a;
    kernel::Event b;
    kernel::InitializeEvent(&a, kernel::EventType::Notification, false);
    kernel::InitializeEvent(&b, kernel::EventType::Notification, false);
    kernel.At(7 * kMillisecond, [&] { kernel::SetEvent(&b); });
    kernel.RunOnThread("waiter", [&] {
        kernel::Event* const both[] = {&a, &b};
        // b is at index 1 of the array, hence STATUS_WAIT_1.
        EXPECT_EQ(kernel::WaitForAnyEvent(both, 2, kernel::kWaitForever), STATUS_WAIT_1);
        // A wait that an event satisfies ends when the event is set, at 7 ms, and not on the next
        // tick at 15.625 ms.
        EXPECT_EQ(kernel.Now(), 7 * kMillisecond);
    });
}

TEST(Timers, DeferredRoutineRunsAtDispatchLevelWhenDue) {
    Kernel kernel;
    struct Probe {
        // No clock time is negative, so -1 means that the routine has not run.
        double at = -1;
        kernel::Irql level = 0;
    } probe;
    kernel::Timer timer;
    kernel::InitializeTimer(
        &timer,
        [](void* context) {
            auto* p = static_cast<Probe*>(context);
            p->at = Kernel::Current().NowMs();
            p->level = kernel::CurrentIrql();
        },
        &probe);
    // SetTimer returns whether the timer was already armed: false the first time, true when it is
    // armed again.
    EXPECT_FALSE(kernel::SetTimer(&timer, 10));
    EXPECT_TRUE(kernel::SetTimer(&timer, 20));  // re-arming moves the due time
    kernel.RunFor(100 * kMillisecond);
    EXPECT_EQ(probe.at, 31.25);  // the first tick after 20 ms
    EXPECT_EQ(probe.level, kernel::kDispatchLevel);

    probe.at = -1;
    kernel::SetTimer(&timer, 10);
    // CancelTimer also tells whether the timer was armed, so the second call returns false. The
    // run that follows goes well past the old due time to show that the routine stays away.
    EXPECT_TRUE(kernel::CancelTimer(&timer));
    EXPECT_FALSE(kernel::CancelTimer(&timer));
    kernel.RunFor(100 * kMillisecond);
    EXPECT_EQ(probe.at, -1);
}

TEST(Threads, CreatedThreadRunsAndCanBeWaitedFor) {
    Kernel kernel;
    int ran = 0;
    kernel.RunOnThread("creator", [&] {
        kernel::Thread* thread = nullptr;
        ASSERT_EQ(kernel::CreateSystemThread(
                      [](void* context) {
                          kernel::SetCurrentThreadPriority(16);
                          kernel::DelayExecution(30);
                          ++*static_cast<int*>(context);
                      },
                      &ran, &thread),
                  STATUS_SUCCESS);
        // This time-out ends on the tick at 15.625 ms, while the thread sleeps until the one at
        // 31.25, so the first wait fails and the second sees the thread end.
        EXPECT_EQ(kernel::WaitForThread(thread, 10), STATUS_TIMEOUT);
        EXPECT_EQ(kernel::WaitForThread(thread, kernel::kWaitForever), STATUS_SUCCESS);
        EXPECT_EQ(kernel.Now(), 312'500);  // the tick after 30 ms
        // CreateSystemThread handed out a reference with the pointer. Until it is given back, the
        // kernel keeps the thread even after it has ended.
        kernel::DereferenceThread(thread);
    });
    EXPECT_EQ(ran, 1);
}

// A long run creates threads without end (every stop and start of the device does): the kernel
// keeps those that have ended only while they are referenced.
TEST(Threads, EndedThreadsAreFreedOnceUnreferenced) {
    Kernel kernel;
    // Taken before the loop, so the test does not depend on how many threads a new kernel counts.
    const size_t atStart = kernel.LiveThreads();
    for (int cycle = 0; cycle < 2000; ++cycle) {
        kernel.Spawn("spawned", [] { kernel::DelayExecution(1); });
        kernel.RunOnThread("creator", [&] {
            kernel::Thread* thread = nullptr;
            ASSERT_EQ(kernel::CreateSystemThread([](void*) {}, nullptr, &thread), STATUS_SUCCESS);
            // The two are the creator, still running, and the created thread, held by its
            // reference. The spawned thread was due before the creator's 2 ms sleep and has no
            // reference, so it is already gone.
            kernel::DelayExecution(2);
            // Ended but referenced: still there to be waited for.
            EXPECT_EQ(kernel.LiveThreads(), atStart + 2);
            EXPECT_EQ(kernel::WaitForThread(thread, 0), STATUS_SUCCESS);
            kernel::DereferenceThread(thread);
        });
        // Checked in each cycle, so a leak shows up in the cycle that caused it and not as a total
        // at the end.
        ASSERT_EQ(kernel.LiveThreads(), atStart) << "cycle " << cycle;
    }
}

// A thread at passive level that cancels a request first gives way to the threads ready then
// (and for the set slice more), and then goes on: a switch back to the scheduler, never a host
// wait.
TEST(Threads, ACancellingThreadGivesWayAndGoesOn) {
    // With a slice of 0 the canceller gives way only to the threads ready at that moment; with 3
    // it also stays away for 3 ms.
    for (const int64_t sliceMs : {0, 3}) {
        Kernel kernel;
        kernel.SetCancelPreemption(sliceMs * kMillisecond);
        std::vector<std::string> order;
        kernel.RunOnThread("canceller", [&] {
            // Spawned from inside the running thread, so it is ready but has not run when the
            // cancel begins. It gets its turn only if the canceller gives way.
            kernel.Spawn("ready", [&] { order.push_back("ready"); });
            kernel::Request request;
            // The request was never sent, so the result is false, yet the thread has to give way
            // all the same.
            EXPECT_FALSE(kernel::CancelRequest(&request));  // nothing to cancel
            order.push_back("cancelled");
        });
        EXPECT_EQ(order, (std::vector<std::string>{"ready", "cancelled"})) << sliceMs;
        // A lower bound only: the thread may go on later than the end of the slice.
        EXPECT_GE(kernel.Now(), sliceMs * kMillisecond) << sliceMs;
    }
}

// Every simulated thread has a word of its own, kept across the others' turns; the host has none.
TEST(Threads, EachThreadKeepsItsOwnWord) {
    Kernel kernel;
    EXPECT_EQ(Kernel::ThreadLocal(), nullptr);
    int seen[3] = {};
    for (int i = 0; i < 3; ++i) {
        // i is copied because the loop variable has changed or gone by the time the thread runs;
        // seen outlives the run and can be taken by reference.
        kernel.Spawn("worker", [&seen, i] {
            // The word points to a local on the thread's own stack. If threads shared a word,
            // another worker's index would be read and the count would fall short of 5.
            int mine = i;
            *Kernel::ThreadLocal() = &mine;
            for (int turn = 0; turn < 5; ++turn) {
                // Each sleep lets the other workers run between storing the word and reading it
                // back.
                kernel::DelayExecution(1 + i);
                seen[i] += *static_cast<int*>(*Kernel::ThreadLocal()) == i ? 1 : 0;
            }
        });
    }
    // Five sleeps end within five ticks, about 78 ms, so 200 ms is enough for each worker to
    // finish.
    kernel.RunFor(200 * kMillisecond);
    EXPECT_EQ(seen[0], 5);
    EXPECT_EQ(seen[1], 5);
    EXPECT_EQ(seen[2], 5);
}

// A long run registers and ends notifications without end (every start and stop of the device
// does): an ended registration is freed, at once or once the delivery that may still look at it
// is over, and a routine may end its own registration and others' while it is called.
struct Arrivals {
    // One entry for each routine called, in the order of the calls.
    std::vector<std::string> calls;
    // mine belongs to the routine that does the ending, other to the one registered after it.
    kernel::Notification* mine = nullptr;
    kernel::Notification* other = nullptr;
};

TEST(Notifications, EndedRegistrationsAreFreedAndSkippedInTheDeliveryUnderWay) {
    Kernel kernel;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        kernel::Notification* registration = nullptr;
        ASSERT_EQ(kernel::RegisterComPortArrival(
                      nullptr, [](void*) {}, nullptr, &registration),
                  STATUS_SUCCESS);
        kernel::UnregisterNotification(registration);
        // No delivery is under way here, so the registration has to be gone as soon as it is
        // ended.
        ASSERT_EQ(kernel.LiveNotifications(), 0u) << cycle;
    }

    Arrivals arrivals;
    ASSERT_EQ(kernel::RegisterComPortArrival(
                  nullptr,
                  [](void* context) {
                      auto* a = static_cast<Arrivals*>(context);
                      a->calls.push_back("first");
                      // other was registered later and its turn has not come, so ending it now
                      // must keep it out of this same delivery. The routine then ends its own
                      // registration while it is still being called.
                      kernel::UnregisterNotification(a->other);
                      kernel::UnregisterNotification(a->mine);
                  },
                  &arrivals, &arrivals.mine),
              STATUS_SUCCESS);
    ASSERT_EQ(kernel::RegisterComPortArrival(
                  nullptr,
                  [](void* context) { static_cast<Arrivals*>(context)->calls.push_back("other"); },
                  &arrivals, &arrivals.other),
              STATUS_SUCCESS);
    // Both handles were filled in by the registrations above, so the first routine finds them
    // through its context.
    kernel.RunOnThread("arrival", [] { sim::NotifyComPortArrival(); });
    EXPECT_EQ(arrivals.calls, (std::vector<std::string>{"first"}));
    // Neither registration could be freed while the delivery might still look at it; once it is
    // over, both must be gone.
    EXPECT_EQ(kernel.LiveNotifications(), 0u);
}

TEST(Clocks, TickCountAndSystemTimeFollowTheClock) {
    Kernel kernel;
    EXPECT_EQ(kernel::QueryTimeIncrement(), 156250u);
    const int64_t boot = kernel::QuerySystemTime();
    kernel.RunFor(1000 * kMillisecond);
    EXPECT_EQ(kernel::QueryTickCount(), 64u);  // 1 s / 15.625 ms
    // The time at boot is not assumed, so only the difference is compared.
    EXPECT_EQ(kernel::QuerySystemTime() - boot, 1000 * kMillisecond);
    // SetTimerResolution returns the resolution in force after the call: the one asked for, then
    // the default again once the request is given back.
    EXPECT_EQ(kernel::SetTimerResolution(10000, true), 10000u);
    EXPECT_EQ(kernel::SetTimerResolution(10000, false), 156250u);
}

TEST(Memory, InjectedFailuresAndLiveCount) {
    Kernel kernel;
    // Lets one allocation through and fails the next two. The count runs across both pool types:
    // the second, nonpaged, and the third, paged, fail, and the fourth succeeds.
    kernel.FailAllocations(1, 2);
    void* first = kernel::AllocatePool(kernel::PoolType::NonPaged, 16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(kernel::AllocatePool(kernel::PoolType::NonPaged, 16), nullptr);
    EXPECT_EQ(kernel::AllocatePool(kernel::PoolType::Paged, 16), nullptr);
    void* fourth = kernel::AllocatePool(kernel::PoolType::Paged, 16);
    EXPECT_NE(fourth, nullptr);
    // Failed allocations are not counted, so two are live after four calls.
    EXPECT_EQ(kernel.LiveAllocations(), 2u);
    kernel::FreePool(first);
    kernel::FreePool(fourth);
    EXPECT_EQ(kernel.LiveAllocations(), 0u);
}

TEST(Lists, InterlockedQueueIsFirstInFirstOut) {
    Kernel kernel;
    kernel::ListEntry head;
    kernel::SpinLock lock;
    kernel::InitializeListHead(&head);
    kernel::InitializeSpinLock(&lock);
    // The list links the entries themselves, so they must stay alive while queued, and the
    // addresses that come out can be compared with those that went in.
    kernel::ListEntry entries[3];
    for (auto& entry : entries) {
        kernel::InterlockedInsertTailList(&head, &entry, &lock);
    }
    for (auto& entry : entries) {
        EXPECT_EQ(kernel::InterlockedRemoveHeadList(&head, &lock), &entry);
    }
    EXPECT_EQ(kernel::InterlockedRemoveHeadList(&head, &lock), nullptr);
    // The interlocked calls take and release the lock on their own, so the level must be back at
    // passive even after the call that found the list empty.
    EXPECT_EQ(kernel::CurrentIrql(), kernel::kPassiveLevel);
}

TEST(RealClock, ThreadsEventsAndTimersWork) {
    // Real times vary with the load on the host, so this test compares none.
    Kernel kernel(Clock::Real);
    kernel::Event done;
    kernel::InitializeEvent(&done, kernel::EventType::Notification, false);
    kernel::Timer timer;
    // The routine only sets the event, which is allowed at dispatch level; the waiting thread does
    // the rest.
    kernel::InitializeTimer(
        &timer, [](void* context) { kernel::SetEvent(static_cast<kernel::Event*>(context)); },
        &done);
    int woke = 0;
    kernel.RunOnThread("waiter", [&] {
        kernel::SetTimer(&timer, 2);
        if (kernel::WaitForEvent(&done, kernel::kWaitForever) == STATUS_SUCCESS) {
            ++woke;
        }
        // A notification event stays set after it has released a waiter, so this second wait
        // succeeds without a new SetEvent.
        EXPECT_EQ(kernel::WaitForEvent(&done, 1), STATUS_SUCCESS);
    });
    EXPECT_EQ(woke, 1);
}

}  // namespace
}  // namespace orv
