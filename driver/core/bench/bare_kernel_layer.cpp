// A minimal kernel layer for measuring the driver's own cost on the touch path: each primitive
// the touch path uses costs about what the real kernel's does (a spin lock is one atomic
// exchange and a level change, the tick count a load), with no global lock and no rule checks.
// Nothing here waits or runs threads or timers: the benchmark drives the touch path on one thread.
// Layer functions the touch path never reaches abort.
#include <cstdlib>
#include <cstring>

#include "driver/core/device_context.h"
#include "driver/core/serial_channel.h"
#include "driver/core/utility_queue.h"
#include "driver/kernel/kernel.h"
#include "driver/kernel/requests.h"

namespace orv::kernel {

namespace {

thread_local Irql t_level = kPassiveLevel;
// The clock: moved only by busy waits, which take no real time here (as on the virtual clock).
// The tick count is kept beside it, as the system keeps it for a load to read.
int64_t g_now = 0;
uint64_t g_ticks = 0;
constexpr uint32_t kTimeIncrement = 156'250;

[[noreturn]] void NotOnTheTouchPath() {
    std::abort();
}

}  // namespace

Irql CurrentIrql() {
    return t_level;
}

void* AllocatePool(PoolType, size_t bytes) {
    return std::malloc(bytes);
}

void FreePool(void* memory) {
    std::free(memory);
}

void InitializeListHead(ListEntry* head) {
    head->Flink = head;
    head->Blink = head;
}

void InterlockedInsertTailList(ListEntry* head, ListEntry* entry, SpinLock* lock) {
    const Irql previous = AcquireSpinLock(lock);
    entry->Flink = head;
    entry->Blink = head->Blink;
    head->Blink->Flink = entry;
    head->Blink = entry;
    ReleaseSpinLock(lock, previous);
}

ListEntry* InterlockedRemoveHeadList(ListEntry* head, SpinLock* lock) {
    const Irql previous = AcquireSpinLock(lock);
    ListEntry* entry = head->Flink;
    if (entry == head) {
        entry = nullptr;
    } else {
        head->Flink = entry->Flink;
        entry->Flink->Blink = head;
    }
    ReleaseSpinLock(lock, previous);
    return entry;
}

void InitializeSpinLock(SpinLock* lock) {
    lock->Locked = 0;
}

Irql AcquireSpinLock(SpinLock* lock) {
    const Irql previous = t_level;
    t_level = kDispatchLevel;
    while (__atomic_exchange_n(&lock->Locked, 1, __ATOMIC_ACQUIRE) != 0) {
    }
    return previous;
}

void ReleaseSpinLock(SpinLock* lock, Irql previous) {
    __atomic_store_n(&lock->Locked, 0, __ATOMIC_RELEASE);
    t_level = previous;
}

void InitializeEvent(Event* event, EventType type, bool signaled) {
    event->Type = static_cast<int32_t>(type);
    event->Signaled = signaled ? 1 : 0;
}

void SetEvent(Event* event) {
    __atomic_store_n(&event->Signaled, 1, __ATOMIC_RELEASE);
}

void StallExecution(uint32_t microseconds) {
    g_now += static_cast<int64_t>(microseconds) * 10;
    g_ticks = static_cast<uint64_t>(g_now) / kTimeIncrement;
}

void InitializeTimer(Timer* timer, DeferredRoutine routine, void* context) {
    timer->Routine = routine;
    timer->Context = context;
    timer->Armed = 0;
    timer->DpcQueued = 0;
}

bool SetTimer(Timer* timer, int64_t dueMs) {
    const bool wasArmed = timer->Armed != 0;
    timer->Due = g_now + dueMs * 10'000;
    timer->Armed = 1;
    return wasArmed;
}

bool CancelTimer(Timer* timer) {
    const bool wasArmed = timer->Armed != 0;
    timer->Armed = 0;
    return wasArmed;
}

uint64_t QueryTickCount() {
    return g_ticks;
}

uint32_t QueryTimeIncrement() {
    return kTimeIncrement;
}

int64_t QuerySystemTime() {
    return g_now;  // a load from the shared user data page on Windows
}

void SetCurrentThreadPriority(int32_t) {}

// ---- never reached on the touch path

void ClearEvent(Event*) {
    NotOnTheTouchPath();
}
NtStatus WaitForEvent(Event*, int64_t) {
    NotOnTheTouchPath();
}
NtStatus WaitForThread(Thread*, int64_t) {
    NotOnTheTouchPath();
}
void FlushQueuedDpcs() {
    NotOnTheTouchPath();
}
NtStatus CreateSystemThread(ThreadRoutine, void*, Thread**) {
    NotOnTheTouchPath();
}
void DereferenceThread(Thread*) {
    NotOnTheTouchPath();
}
void CompleteRequest(Request*, NtStatus, uintptr_t) {
    NotOnTheTouchPath();
}
uint32_t RequestControlCode(Request*) {
    NotOnTheTouchPath();
}
void* RequestInputBuffer(Request*) {
    NotOnTheTouchPath();
}
uint32_t RequestInputLength(Request*) {
    NotOnTheTouchPath();
}
void* RequestOutputBuffer(Request*) {
    NotOnTheTouchPath();
}
uint32_t RequestOutputLength(Request*) {
    NotOnTheTouchPath();
}

}  // namespace orv::kernel

namespace orv::driver {

// Frames for the utility and commands to the controller: the benchmark's touch reports in touch
// mode send none.
NtStatus WritePort(DeviceContext*, const uint8_t*, uint32_t) {
    kernel::NotOnTheTouchPath();
}
void QueueForUtility(DeviceContext*, const uint8_t*, uint32_t) {
    kernel::NotOnTheTouchPath();
}
void CancelUtilityRead(DeviceContext*) {
    kernel::NotOnTheTouchPath();
}

}  // namespace orv::driver
