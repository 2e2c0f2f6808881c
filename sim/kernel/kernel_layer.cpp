// The kernel layer (driver/kernel/*.h) on the simulated kernel. Besides doing what the kernel
// does, each function checks the kernel's rules that a driver can break, and reports a broken
// rule through the kernel's fault handler.
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "driver/kernel/kernel.h"
#include "driver/kernel/requests.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/sim_io.h"
#include "sim/kernel/sim_objects.h"

namespace orv::kernel {

namespace {

using sim::CurrentImpl;
using sim::kNever;

// 1 January 2026, 00:00 UTC, in 100 ns units since 1 January 1601: the simulated boot time.
constexpr int64_t kBootSystemTime = 134'116'992'000'000'000;
// The usual clock interrupt period: 15.625 ms.
constexpr uint32_t kTimeIncrement = 156'250;
// Memory handed out is filled with this, as freshly allocated pool holds no zeroes either.
constexpr unsigned char kFreshPoolByte = 0xCD;

// Returns a reference, so the spin lock functions can raise and lower the level in place. The
// level belongs to the simulated thread and stays with it across switches; code on no simulated
// thread uses the host's level.
Irql& Level() {
    Thread* self = sim::CurrentThread();
    return self != nullptr ? self->Level : sim::HostLevel();
}

// Consumes one slot of the injected allocation failures; true when this allocation must fail.
bool AllocationMustFail(sim::Kernel::Impl&) {
    return sim::AllocationMustFailLocked();
}

bool Inside(const void* object, const unsigned char* begin, size_t size) {
    const auto* p = static_cast<const unsigned char*>(object);
    // The end is exclusive: a block of 16 bytes at 100 contains 100 to 115 but not 116, and a
    // block of size 0 contains nothing.
    return p >= begin && p < begin + size;
}

// Describes a wait of the calling thread and blocks it; returns the wait's status.
NtStatus Wait(Thread::WaitKind kind, int64_t timeoutMs, Event* const* events, uint32_t count,
              Thread* target) {
    sim::Kernel::Impl& k = CurrentImpl();
    Thread* self = sim::CurrentThread();
    std::unique_lock<std::mutex> held(k.lock);
    if (self == nullptr) {
        k.Fault("a wait outside any simulated thread (run the caller with RunOnThread)");
        return STATUS_UNSUCCESSFUL;
    }
    // A timeout of 0 merely polls, so it is allowed at dispatch level; any other wait there would
    // block the processor and is refused.
    if (self->Level >= kDispatchLevel && timeoutMs != 0) {
        k.Fault("thread '" + self->Name + "' waits at dispatch level");
        return STATUS_UNSUCCESSFUL;
    }
    // The whole description is written under the lock before Block, so that whoever looks for
    // threads to wake sees it complete.
    self->Waiting = kind;
    self->EventCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        self->Events[i] = events[i];
    }
    self->Target = target;
    // Any negative timeout means no deadline, while 0 gives one that is due now.
    self->Deadline = timeoutMs < 0 ? kNever : k.DueIn(timeoutMs);
    k.Block(held, self);
    if (self->TimedOut) {
        return STATUS_TIMEOUT;
    }
    // The status tells which event ended the wait: index 2 of the array gives STATUS_WAIT_0 + 2.
    return STATUS_WAIT_0 + static_cast<NtStatus>(self->SignaledIndex);
}

}  // namespace

// ---- Interrupt request levels --------------------------------------------------------------

Irql CurrentIrql() {
    return Level();
}

// ---- Memory ---------------------------------------------------------------------------------

void* AllocatePool(PoolType pool, size_t bytes) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (pool == PoolType::Paged && Level() >= kDispatchLevel) {
        k.Fault("paged memory allocated at dispatch level");
        return nullptr;
    }
    if (AllocationMustFail(k)) {
        return nullptr;
    }
    // At least one byte is requested, since malloc may return null for 0 and that would read as a
    // failure.
    void* memory = std::malloc(std::max<size_t>(bytes, 1));
    if (memory == nullptr) {
        return nullptr;
    }
    std::memset(memory, kFreshPoolByte, bytes);
    // The size asked for is kept so that FreePool can tell which kernel objects lie within the
    // block.
    k.allocations.emplace(memory, bytes);
    return memory;
}

// Before the block goes, everything the kernel still tracks is checked against its whole range, so
// a timer or event embedded deep in a device extension is found as well. Most findings are
// reported and the memory is freed all the same; a running thread's context is the exception.
void FreePool(void* memory) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    const auto found = k.allocations.find(memory);
    // AllocatePool does not record null, so freeing null ends up here too.
    if (found == k.allocations.end()) {
        k.Fault("memory freed that was not allocated, or freed twice");
        return;
    }
    const auto* begin = static_cast<const unsigned char*>(memory);
    const size_t size = found->second;
    for (const auto& [key, timer] : k.armedTimers) {
        if (Inside(timer, begin, size)) {
            k.Fault("memory freed that holds an armed timer");
        }
    }
    for (Timer* timer : k.dpcQueue) {
        if (Inside(timer, begin, size)) {
            k.Fault("memory freed that holds a queued deferred procedure call");
        }
    }
    for (const auto& thread : k.threads) {
        // The wait fields of a thread that is not blocked may be left over from an earlier wait
        // and say nothing about now.
        if (thread->Status != Thread::State::Blocked) {
            continue;
        }
        for (uint32_t i = 0; i < thread->EventCount; ++i) {
            if (thread->Waiting == Thread::WaitKind::Events &&
                Inside(thread->Events[i], begin, size)) {
                k.Fault("memory freed that holds an event a thread waits on");
            }
        }
    }
    for (const auto& notification : k.notifications) {
        if (notification->Active && Inside(notification->Context, begin, size)) {
            k.Fault("memory freed that a registered Plug and Play notification uses");
        }
    }
    for (const auto& thread : k.threads) {
        if (thread->Status != Thread::State::Done && Inside(thread->StartContext, begin, size)) {
            // Kept, not freed: the thread goes on using it once the fault has been reported.
            k.Fault("memory freed that thread '" + thread->Name + "', still running, uses");
            // The record goes although the memory stays, so freeing the block again is reported as
            // a second free.
            k.allocations.erase(found);
            return;
        }
    }
    k.allocations.erase(found);
    std::free(memory);
}

// ---- Lists ----------------------------------------------------------------------------------

void InitializeListHead(ListEntry* head) {
    // An empty list is a head that points to itself both ways; InterlockedRemoveHeadList tests for
    // just that.
    head->Flink = head;
    head->Blink = head;
}

void InterlockedInsertTailList(ListEntry* head, ListEntry* entry, SpinLock* lock) {
    const Irql previous = AcquireSpinLock(lock);
    entry->Flink = head;
    entry->Blink = head->Blink;
    // The old tail is reached through head->Blink, so it must be linked to the entry before the
    // next line overwrites that pointer. On an empty list the old tail is the head itself.
    head->Blink->Flink = entry;
    head->Blink = entry;
    ReleaseSpinLock(lock, previous);
    std::function<void()> watcher;
    {
        sim::Kernel::Impl& k = CurrentImpl();
        std::unique_lock<std::mutex> held(k.lock);
        const auto found = k.listWatchers.find(head);
        if (found != k.listWatchers.end()) {
            // Copied under the kernel lock and called after both locks are released, so the
            // watcher may itself use the list or call functions that take the kernel lock.
            watcher = found->second;
        }
    }
    if (watcher) {
        watcher();
    }
}

ListEntry* InterlockedRemoveHeadList(ListEntry* head, SpinLock* lock) {
    const Irql previous = AcquireSpinLock(lock);
    ListEntry* entry = head->Flink;
    if (entry == head) {
        entry = nullptr;
    } else {
        head->Flink = entry->Flink;
        // When the entry was the last one, its Flink is the head, so both pointers of the head
        // come back to the head and the list is empty again. The removed entry keeps its old
        // links.
        entry->Flink->Blink = head;
    }
    ReleaseSpinLock(lock, previous);
    return entry;
}

// ---- Spin locks -----------------------------------------------------------------------------

void InitializeSpinLock(SpinLock* lock) {
    __atomic_store_n(&lock->Locked, 0, __ATOMIC_RELEASE);
}

Irql AcquireSpinLock(SpinLock* lock) {
    Irql& level = Level();
    const Irql previous = level;
    if (previous > kDispatchLevel) {
        CurrentImpl().Fault("spin lock acquired above dispatch level");
    }
    // Raised before the lock is taken, so a holder is at dispatch level from the start and Wait
    // will refuse to block it. The old level is returned for the release: a nested acquire returns
    // dispatch level, the outer one the level from before both.
    level = kDispatchLevel;
    if (CurrentImpl().clock == sim::Clock::Virtual) {
        // One simulated thread runs at a time and a holder never gives up the processor, so a
        // lock found taken can never be released: on a real machine this processor would spin
        // forever.
        if (__atomic_exchange_n(&lock->Locked, 1, __ATOMIC_ACQUIRE) != 0) {
            CurrentImpl().Fault("spin lock acquired by the thread that already holds it");
        }
        return previous;
    }
    // On the real clock the holder may be running on another real thread, so a taken lock is
    // normal and waiting for it makes sense.
    while (__atomic_exchange_n(&lock->Locked, 1, __ATOMIC_ACQUIRE) != 0) {
        sched_yield();
    }
    return previous;
}

void ReleaseSpinLock(SpinLock* lock, Irql previous) {
    if (__atomic_exchange_n(&lock->Locked, 0, __ATOMIC_RELEASE) == 0) {
        CurrentImpl().Fault("spin lock released that was not held");
    }
    // Lowered after the lock is free, so that the thread does not hold it below dispatch level.
    Level() = previous;
}

// ---- Events and waits -----------------------------------------------------------------------

void InitializeEvent(Event* event, EventType type, bool signaled) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    event->Type = static_cast<int32_t>(type);
    event->Signaled = signaled ? 1 : 0;
}

void SetEvent(Event* event) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // A flag and not a count: two sets before anyone waits are worth one. Waiters are woken under
    // the same hold of the lock.
    event->Signaled = 1;
    k.WakeWaiters();
}

void ClearEvent(Event* event) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    event->Signaled = 0;
}

NtStatus WaitForEvent(Event* event, int64_t timeoutMs) {
    Event* const events[] = {event};
    const NtStatus status = Wait(Thread::WaitKind::Events, timeoutMs, events, 1, nullptr);
    // With one event the index can only be 0, so that becomes plain success; a timeout or a
    // refused wait passes through unchanged.
    return status == STATUS_WAIT_0 ? STATUS_SUCCESS : status;
}

NtStatus WaitForAnyEvent(Event* const* events, uint32_t count, int64_t timeoutMs) {
    // Checked here because Wait copies the pointers into the thread's own array without looking at
    // the count.
    if (count == 0 || count > 3) {
        CurrentImpl().Fault("a wait for 0 or more than 3 events");
        return STATUS_INVALID_PARAMETER;
    }
    return Wait(Thread::WaitKind::Events, timeoutMs, events, count, nullptr);
}

NtStatus WaitForThread(Thread* thread, int64_t timeoutMs) {
    return Wait(Thread::WaitKind::Thread, timeoutMs, nullptr, 0, thread);
}

void DelayExecution(int64_t milliseconds) {
    // A negative delay is raised to 0, since Wait would take it to mean forever.
    Wait(Thread::WaitKind::Sleep, std::max<int64_t>(milliseconds, 0), nullptr, 0, nullptr);
}

void StallExecution(uint32_t microseconds) {
    sim::Kernel::Impl& k = CurrentImpl();
    if (k.clock == sim::Clock::Virtual) {
        // The processor is kept busy: time passes, nothing else runs on it meanwhile.
        std::unique_lock<std::mutex> held(k.lock);
        // Time is moved forward without running the timers that fall due meanwhile; this call
        // leaves them armed.
        k.virtualNow += static_cast<sim::Time>(microseconds) * sim::kMicrosecond;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// ---- Timers and deferred procedure calls ----------------------------------------------------

void InitializeTimer(Timer* timer, DeferredRoutine routine, void* context) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // Overwrites the fields without looking in armedTimers, so a timer that is armed has to be
    // cancelled before it is initialized again.
    timer->Routine = routine;
    timer->Context = context;
    timer->Due = 0;
    timer->Sequence = 0;
    timer->Armed = 0;
    timer->DpcQueued = 0;
}

namespace {

// With the lock held: takes the timer out of the armed set and tells whether it was in it. A
// deferred procedure call already queued is not withdrawn.
bool Disarm(sim::Kernel::Impl& k, Timer* timer) {
    if (timer->Armed == 0) {
        return false;
    }
    // The entry is found by the due time and sequence it was armed with, so these fields must not
    // change while the timer is armed.
    const auto range = k.armedTimers.equal_range({timer->Due, timer->Sequence});
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == timer) {
            k.armedTimers.erase(it);
            break;
        }
    }
    timer->Armed = 0;
    return true;
}

}  // namespace

bool SetTimer(Timer* timer, int64_t dueMs) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // Comes before the new due time is written, because Disarm needs the old one to find the
    // entry.
    const bool wasArmed = Disarm(k, timer);
    timer->Due = k.DueIn(std::max<int64_t>(dueMs, 0));
    // Breaks ties between equal due times: of two timers due at 500 with sequences 7 and 8, the
    // one armed first sorts first.
    timer->Sequence = k.nextSequence++;
    timer->Armed = 1;
    k.armedTimers.emplace(std::make_pair(timer->Due, timer->Sequence), timer);
    // The new timer may be due before the one being waited for, so the waiting side has to look
    // again.
    k.dpcWake.notify_all();
    return wasArmed;
}

bool CancelTimer(Timer* timer) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // False may also mean that the timer has expired and its routine is queued or running.
    // FlushQueuedDpcs waits for that before the timer's memory is released.
    return Disarm(k, timer);
}

void FlushQueuedDpcs() {
    Thread* self = sim::CurrentThread();
    // A deferred procedure call waiting for all of them to finish would be waiting for itself.
    if (self != nullptr && self->IsDpc) {
        CurrentImpl().Fault("deferred procedure calls flushed from one of them");
        return;
    }
    Wait(Thread::WaitKind::DpcIdle, kWaitForever, nullptr, 0, nullptr);
}

// ---- System threads -------------------------------------------------------------------------

NtStatus CreateSystemThread(ThreadRoutine routine, void* context, Thread** thread) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (Level() != kPassiveLevel) {
        k.Fault("system thread created above passive level");
    }
    // Creating a thread takes kernel memory; an injected allocation failure refuses it.
    if (AllocationMustFail(k)) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    Thread* created = k.NewThread("system thread " + std::to_string(k.nextThreadId),
                                  [routine, context] { routine(context); });
    // The creator's reference, given back with DereferenceThread.
    created->References = 1;
    // Lets FreePool notice when the context is freed while the thread still runs.
    created->StartContext = context;
    *thread = created;
    return STATUS_SUCCESS;
}

void DereferenceThread(Thread* thread) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    k.ReleaseThread(thread);
}

void SetCurrentThreadPriority(int32_t priority) {
    Thread* self = sim::CurrentThread();
    if (self != nullptr) {
        self->Priority = priority;
    }
}

// ---- Clocks ---------------------------------------------------------------------------------

uint64_t QueryTickCount() {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    // The tick length is fixed: one second is 10,000,000 units of 100 ns, which makes 64 ticks.
    // SetTimerResolution does not change it, so ticks times QueryTimeIncrement still gives the
    // time.
    return static_cast<uint64_t>(k.Now()) / kTimeIncrement;
}

uint32_t QueryTimeIncrement() {
    return kTimeIncrement;
}

int64_t QuerySystemTime() {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    return kBootSystemTime + k.Now();
}

uint32_t SetTimerResolution(uint32_t desired100ns, bool set) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (set) {
        ++k.timerResolutionRequests;
        // The clock interrupt can be made as fast as 0.5 ms; the finest request holds.
        k.timerResolution =
            std::min(k.timerResolution, std::clamp<uint32_t>(desired100ns, 5'000, kTimeIncrement));
        return k.timerResolution;
    }
    // A release without a request is reported, and the count stays at 0 instead of wrapping round.
    if (k.timerResolutionRequests == 0) {
        k.Fault("timer resolution given back that was not asked for");
        return k.timerResolution;
    }
    // The finest resolution holds until the last request is given back: after requests for 10,000
    // and 5,000 it is 5,000, the first release leaves it there, and the second restores 156,250.
    if (--k.timerResolutionRequests == 0) {
        k.timerResolution = kTimeIncrement;
    }
    return k.timerResolution;
}

}  // namespace orv::kernel
