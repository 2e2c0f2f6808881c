// The kernel layer (driver/kernel/kernel.h) on the Windows kernel: memory, lists, spin locks,
// events and waits, timers with deferred procedure calls, system threads and the clocks. Each
// function is one kernel operation.
#include "driver/kernel/kernel.h"

#include "driver/wdm/nt_kernel.h"

// The current thread through PsGetCurrentThread, which every x64 kernel exports (its thread
// object begins with the KTHREAD that KeSetPriorityThread takes). The header's inline form reads
// the processor block through GS; KeGetCurrentThread is not exported by every x64 kernel.
extern "C" __declspec(dllimport) PETHREAD NTAPI
    ExportedPsGetCurrentThread(VOID) __asm__("PsGetCurrentThread");

namespace orv::kernel {

static_assert(sizeof(SpinLock) == sizeof(KSPIN_LOCK) && alignof(SpinLock) >= alignof(KSPIN_LOCK));
static_assert(sizeof(Event) == sizeof(KEVENT) && alignof(Event) >= alignof(KEVENT));
static_assert(sizeof(Timer::KernelTimer) == sizeof(KTIMER) && alignof(Timer) >= alignof(KTIMER));
static_assert(sizeof(Timer::Dpc) == sizeof(KDPC) && alignof(Timer) >= alignof(KDPC));
static_assert(offsetof(Timer, KernelTimer) % alignof(KTIMER) == 0 &&
              offsetof(Timer, Dpc) % alignof(KDPC) == 0);
static_assert(sizeof(ListEntry) == sizeof(LIST_ENTRY) &&
              offsetof(ListEntry, Blink) == offsetof(LIST_ENTRY, Blink));

namespace {

KSPIN_LOCK* Native(SpinLock* lock) {
    return &lock->Value;
}
PKEVENT Native(Event* event) {
    return reinterpret_cast<PKEVENT>(event->Storage);
}
PKTIMER NativeTimer(Timer* timer) {
    return reinterpret_cast<PKTIMER>(timer->KernelTimer);
}
PKDPC NativeDpc(Timer* timer) {
    return reinterpret_cast<PKDPC>(timer->Dpc);
}
PLIST_ENTRY Native(ListEntry* entry) {
    return reinterpret_cast<PLIST_ENTRY>(entry);
}

// The deferred procedure call of every timer: runs the core's routine with its context.
VOID NTAPI TimerDpc(PKDPC, PVOID deferredContext, PVOID, PVOID) {
    auto* timer = static_cast<Timer*>(deferredContext);
    timer->Routine(timer->Context);
}

// What a new system thread runs: the core's routine and context, handed over in non-paged
// memory that the thread frees before it calls the routine.
struct ThreadStart {
    ThreadRoutine Routine;
    void* Context;
};

VOID NTAPI SystemThreadStart(PVOID startContext) {
    auto* start = static_cast<ThreadStart*>(startContext);
    const ThreadRoutine routine = start->Routine;
    void* const context = start->Context;
    ExFreePoolWithTag(start, wdm::kPoolTag);
    routine(context);
    PsTerminateSystemThread(STATUS_SUCCESS);
}

NTSTATUS WaitForObject(PVOID object, int64_t timeoutMs) {
    LARGE_INTEGER timeout = wdm::RelativeTime(timeoutMs);
    return KeWaitForSingleObject(object, Executive, KernelMode, FALSE,
                                 timeoutMs == kWaitForever ? nullptr : &timeout);
}

}  // namespace

// ---- Interrupt request levels --------------------------------------------------------------

Irql CurrentIrql() {
    return KeGetCurrentIrql();
}

// ---- Memory ---------------------------------------------------------------------------------

void* AllocatePool(PoolType pool, size_t bytes) {
    return ExAllocatePoolWithTag(pool == PoolType::Paged ? PagedPool : NonPagedPoolNx, bytes,
                                 wdm::kPoolTag);
}

void FreePool(void* memory) {
    ExFreePoolWithTag(memory, wdm::kPoolTag);
}

// ---- Doubly linked lists --------------------------------------------------------------------

void InitializeListHead(ListEntry* head) {
    ::InitializeListHead(Native(head));
}

// The list's own spin lock guards it; nothing touches these lists from an interrupt service
// routine, so raising to dispatch level is enough.
void InterlockedInsertTailList(ListEntry* head, ListEntry* entry, SpinLock* lock) {
    const KIRQL previous = KeAcquireSpinLockRaiseToDpc(Native(lock));
    InsertTailList(Native(head), Native(entry));
    KeReleaseSpinLock(Native(lock), previous);
}

ListEntry* InterlockedRemoveHeadList(ListEntry* head, SpinLock* lock) {
    const KIRQL previous = KeAcquireSpinLockRaiseToDpc(Native(lock));
    PLIST_ENTRY entry = IsListEmpty(Native(head)) ? nullptr : RemoveHeadList(Native(head));
    KeReleaseSpinLock(Native(lock), previous);
    return reinterpret_cast<ListEntry*>(entry);
}

// ---- Spin locks -----------------------------------------------------------------------------

void InitializeSpinLock(SpinLock* lock) {
    KeInitializeSpinLock(Native(lock));
}

Irql AcquireSpinLock(SpinLock* lock) {
    return KeAcquireSpinLockRaiseToDpc(Native(lock));
}

void ReleaseSpinLock(SpinLock* lock, Irql previous) {
    KeReleaseSpinLock(Native(lock), previous);
}

// ---- Events and waits -----------------------------------------------------------------------

void InitializeEvent(Event* event, EventType type, bool signaled) {
    KeInitializeEvent(Native(event),
                      type == EventType::Notification ? NotificationEvent : SynchronizationEvent,
                      signaled ? TRUE : FALSE);
}

void SetEvent(Event* event) {
    KeSetEvent(Native(event), IO_NO_INCREMENT, FALSE);
}

void ClearEvent(Event* event) {
    KeClearEvent(Native(event));
}

NtStatus WaitForEvent(Event* event, int64_t timeoutMs) {
    return WaitForObject(Native(event), timeoutMs);
}

NtStatus WaitForAnyEvent(Event* const* events, uint32_t count, int64_t timeoutMs) {
    // Up to three objects the kernel waits on with the thread's own wait blocks.
    if (count == 0 || count > THREAD_WAIT_OBJECTS) {
        return STATUS_INVALID_PARAMETER;
    }
    PVOID objects[THREAD_WAIT_OBJECTS] = {};
    for (uint32_t i = 0; i < count; ++i) {
        objects[i] = Native(events[i]);
    }
    LARGE_INTEGER timeout = wdm::RelativeTime(timeoutMs);
    return KeWaitForMultipleObjects(count, objects, WaitAny, Executive, KernelMode, FALSE,
                                    timeoutMs == kWaitForever ? nullptr : &timeout, nullptr);
}

NtStatus WaitForThread(Thread* thread, int64_t timeoutMs) {
    return WaitForObject(thread, timeoutMs);
}

void DelayExecution(int64_t milliseconds) {
    LARGE_INTEGER interval = wdm::RelativeTime(milliseconds);
    KeDelayExecutionThread(KernelMode, FALSE, &interval);
}

void StallExecution(uint32_t microseconds) {
    KeStallExecutionProcessor(microseconds);
}

// ---- Kernel timers with deferred procedure calls --------------------------------------------

void InitializeTimer(Timer* timer, DeferredRoutine routine, void* context) {
    timer->Routine = routine;
    timer->Context = context;
    KeInitializeTimer(NativeTimer(timer));
    KeInitializeDpc(NativeDpc(timer), TimerDpc, timer);
}

bool SetTimer(Timer* timer, int64_t dueMs) {
    return KeSetTimer(NativeTimer(timer), wdm::RelativeTime(dueMs), NativeDpc(timer)) != FALSE;
}

bool CancelTimer(Timer* timer) {
    return KeCancelTimer(NativeTimer(timer)) != FALSE;
}

void FlushQueuedDpcs() {
    KeFlushQueuedDpcs();
}

// ---- System threads -------------------------------------------------------------------------

NtStatus CreateSystemThread(ThreadRoutine routine, void* context, Thread** thread) {
    auto* start = static_cast<ThreadStart*>(
        ExAllocatePoolWithTag(NonPagedPoolNx, sizeof(ThreadStart), wdm::kPoolTag));
    if (start == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    *start = {routine, context};
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, nullptr, OBJ_KERNEL_HANDLE, nullptr, nullptr);
    HANDLE handle = nullptr;
    NTSTATUS status = PsCreateSystemThread(&handle, THREAD_ALL_ACCESS, &attributes, nullptr,
                                           nullptr, SystemThreadStart, start);
    if (!NT_SUCCESS(status)) {
        ExFreePoolWithTag(start, wdm::kPoolTag);
        return status;
    }
    // The thread is known by its object from now on; the handle is not kept. The handle is the
    // kernel's own, just made for a thread, so its object type needs no check (and the driver
    // kit's header declares the exported thread type in a form that reads it one level too deep
    // when imported).
    PVOID object = nullptr;
    status =
        ObReferenceObjectByHandle(handle, THREAD_ALL_ACCESS, nullptr, KernelMode, &object, nullptr);
    ZwClose(handle);
    if (!NT_SUCCESS(status)) {
        return status;
    }
    *thread = static_cast<Thread*>(object);
    return STATUS_SUCCESS;
}

void DereferenceThread(Thread* thread) {
    ObDereferenceObject(thread);
}

void SetCurrentThreadPriority(int32_t priority) {
    KeSetPriorityThread(reinterpret_cast<PKTHREAD>(ExportedPsGetCurrentThread()), priority);
}

// ---- Clocks ---------------------------------------------------------------------------------

uint64_t QueryTickCount() {
    LARGE_INTEGER ticks;
    KeQueryTickCount(&ticks);
    return static_cast<uint64_t>(ticks.QuadPart);
}

uint32_t QueryTimeIncrement() {
    return KeQueryTimeIncrement();
}

int64_t QuerySystemTime() {
    LARGE_INTEGER now;
    KeQuerySystemTime(&now);
    return now.QuadPart;
}

uint32_t SetTimerResolution(uint32_t desired100ns, bool set) {
    return ExSetTimerResolution(desired100ns, set ? TRUE : FALSE);
}

}  // namespace orv::kernel
