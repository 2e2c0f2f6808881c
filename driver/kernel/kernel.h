// What the driver core asks of the kernel: memory, lists, spin locks, events and waits, kernel
// timers with deferred procedure calls, system threads, busy waits and the clocks. Each function
// is one kernel operation; a backend implements them (the real kernel, or the simulated one).
// The object types (SpinLock, Event, Timer, Thread, DeviceObject, Request) are the backend's and
// come from "orv/kernel_backend_types.h"; the core only holds them and passes their addresses.
//
// Each function says at which interrupt levels it may be called; the simulated kernel stops a
// run that breaks one of these rules. Passive level is where threads wait and may be paged;
// dispatch level is where spin locks are held and deferred procedure calls run, and nothing
// there may wait or touch paged memory.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "orv/kernel_backend_types.h"
#include "orv/nt_status.h"

namespace orv::kernel {

// ---- Interrupt request levels --------------------------------------------------------------

using Irql = uint8_t;
inline constexpr Irql kPassiveLevel = 0;
inline constexpr Irql kDispatchLevel = 2;

// Any level.
Irql CurrentIrql();

// ---- Memory ---------------------------------------------------------------------------------

// Non-paged memory may be touched at raised interrupt level; paged memory only at passive level.
enum class PoolType { NonPaged, Paged };

// Uninitialised memory, or nullptr when none is available. Paged memory at passive level only;
// non-paged up to dispatch level.
void* AllocatePool(PoolType pool, size_t bytes);
// Frees memory of AllocatePool, once. It must hold no armed timer, no queued deferred procedure
// call and no event a thread waits on. Up to dispatch level (paged memory: passive level).
void FreePool(void* memory);

// ---- Doubly linked lists (the system's list layout) -----------------------------------------

struct ListEntry {
    ListEntry* Flink;
    ListEntry* Blink;
};

// Any level.
void InitializeListHead(ListEntry* head);
// Appends under the list's spin lock, at any level up to dispatch.
void InterlockedInsertTailList(ListEntry* head, ListEntry* entry, SpinLock* lock);
// Removes the first entry under the list's spin lock; nullptr when the list is empty.
ListEntry* InterlockedRemoveHeadList(ListEntry* head, SpinLock* lock);

// ---- Spin locks -----------------------------------------------------------------------------

void InitializeSpinLock(SpinLock* lock);
// Raises to dispatch level and returns the level to restore. At most dispatch level, and not by
// the thread that already holds the lock.
Irql AcquireSpinLock(SpinLock* lock);
// Only by the holder, with the level AcquireSpinLock returned.
void ReleaseSpinLock(SpinLock* lock, Irql previous);

// ---- Events and waits -----------------------------------------------------------------------

// A notification event stays signalled until cleared; a synchronization event wakes one waiter
// and clears itself.
enum class EventType { Notification, Synchronization };

// Up to dispatch level.
void InitializeEvent(Event* event, EventType type, bool signaled);
void SetEvent(Event* event);
void ClearEvent(Event* event);

// Relative time-outs in milliseconds; kWaitForever waits without a limit. A wait with a time-out
// other than zero may only be made at passive level.
inline constexpr int64_t kWaitForever = -1;

// The waits are made on a system thread (not in a deferred procedure call).
// STATUS_SUCCESS when the event was signalled, STATUS_TIMEOUT when the time ran out.
NtStatus WaitForEvent(Event* event, int64_t timeoutMs);
// STATUS_WAIT_0 + the index of the first signalled event, or STATUS_TIMEOUT. 1 to 3 events.
NtStatus WaitForAnyEvent(Event* const* events, uint32_t count, int64_t timeoutMs);
// STATUS_SUCCESS when the thread has ended, STATUS_TIMEOUT when the time ran out.
NtStatus WaitForThread(Thread* thread, int64_t timeoutMs);

// Puts the calling thread to sleep (passive level only).
void DelayExecution(int64_t milliseconds);
// Busy-waits on the processor without giving it up; allowed at any level.
void StallExecution(uint32_t microseconds);

// ---- Kernel timers with deferred procedure calls --------------------------------------------

// Runs at dispatch level when the timer expires, and leaves the level as it found it.
using DeferredRoutine = void (*)(void* context);

// The timer functions may be called up to dispatch level. A timer's memory is not freed while it
// is armed or its routine is queued.
void InitializeTimer(Timer* timer, DeferredRoutine routine, void* context);
// Arms the timer to expire dueMs milliseconds from now; returns whether it was already armed
// (it is then re-armed).
bool SetTimer(Timer* timer, int64_t dueMs);
// Disarms the timer; returns whether it was armed. A routine already running is not waited for.
bool CancelTimer(Timer* timer);
// Returns when every deferred procedure call queued so far has run. Passive level, not from a
// deferred procedure call.
void FlushQueuedDpcs();

// ---- System threads -------------------------------------------------------------------------

// The thread ends when the routine returns, which it must do at passive level.
using ThreadRoutine = void (*)(void* context);

// Creates a system thread and returns a referenced pointer to it in *thread. Passive level.
NtStatus CreateSystemThread(ThreadRoutine routine, void* context, Thread** thread);
// Drops the reference CreateSystemThread gave, once.
void DereferenceThread(Thread* thread);
// Sets the priority of the calling thread (16 is the lowest real-time priority). Passive level.
void SetCurrentThreadPriority(int32_t priority);

// ---- Clocks (any level) ----------------------------------------------------------------------

// Clock interrupts since start-up.
uint64_t QueryTickCount();
// Length of one clock tick in 100 ns units.
uint32_t QueryTimeIncrement();
// 100 ns units since 1 January 1601 (UTC).
int64_t QuerySystemTime();
// Asks for (set) or gives back (!set) a timer resolution in 100 ns units; returns the resolution
// now in force.
uint32_t SetTimerResolution(uint32_t desired100ns, bool set);

}  // namespace orv::kernel
