// The simulated kernel's scheduler, clock and threads.
#include "sim/kernel/sim_kernel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/kernel/fiber.h"

#include "sim/kernel/kernel_state.h"

namespace orv::sim {

namespace {

// One kernel exists at a time: the constructor sets this and the destructor clears it. The free
// functions and FiberMain find their kernel through it.
Kernel::Impl* g_current = nullptr;
// Null means host code. In virtual time all simulated threads share one host thread, so RunOne
// sets and clears this around each turn; in real time each thread sets its own copy when it
// starts.
thread_local kernel::Thread* t_thread = nullptr;
// The interrupt level of code outside simulated threads. RunVirtual raises it while a host event
// runs and puts it back afterwards.
thread_local kernel::Irql t_hostLevel = kernel::kPassiveLevel;

void DefaultFault(const std::string& what) {
    std::fprintf(stderr, "simulated kernel: %s\n", what.c_str());
    std::abort();
}

}  // namespace

Kernel::Impl& CurrentImpl() {
    if (g_current == nullptr) {
        DefaultFault("a kernel function was called while no simulated kernel exists");
    }
    return *g_current;
}

kernel::Thread* CurrentThread() {
    return t_thread;
}
kernel::Irql& HostLevel() {
    return t_hostLevel;
}

// ---- Impl ---------------------------------------------------------------------------------

Time Kernel::Impl::Now() const {
    // Time counts in units of 100 ns since the kernel was created, so one real second is
    // 10,000,000. Virtual time stands still while threads run; RunVirtual moves it.
    if (clock == Clock::Virtual) {
        return virtualNow;
    }
    const auto elapsed = std::chrono::steady_clock::now() - realStart;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
}

// With a handler set, this returns and the caller carries on, so callers need a sensible way out
// after it. Some faults are raised with the kernel's lock held, so a handler must not call methods
// that take the lock.
void Kernel::Impl::Fault(const std::string& what) {
    const auto handler = faultHandler ? faultHandler : DefaultFault;
    handler(what);
}

// The caller holds the lock. The list owns the thread through a pointer, so the returned address
// survives later additions, until ReclaimIfUnused erases the thread or the kernel goes away.
kernel::Thread* Kernel::Impl::NewThread(const std::string& name, std::function<void()> body) {
    auto owned = std::make_unique<kernel::Thread>();
    kernel::Thread* thread = owned.get();
    thread->Name = name;
    thread->Id = nextThreadId++;
    thread->Body = std::move(body);
    threads.push_back(std::move(owned));

    if (clock == Clock::Virtual) {
        // It starts at its first turn.
        thread->Status = kernel::Thread::State::Ready;
        thread->Stack = std::make_unique<Fiber>(&Impl::FiberMain, thread);
        ready.push_back(thread);
        return thread;
    }
    Impl* self = this;
    thread->Status = kernel::Thread::State::Running;
    thread->Real = std::thread([self, thread] {
        // Set before the body runs, since the body finds its own thread through CurrentThread.
        t_thread = thread;
        thread->Body();
        std::unique_lock<std::mutex> held(self->lock);
        self->MarkEnded(thread);
        // Wakes RunOnThread or the destructor, which wait for a thread to reach Done.
        self->hostWake.notify_all();
    });
    return thread;
}

void Kernel::Impl::DropEndedNotifications() {
    // The caller holds the lock. While a delivery is under way its list still points at ended
    // entries; the last delivery to finish calls this again.
    if (deliveringNotifications != 0) {
        return;
    }
    std::erase_if(notifications,
                  [](const std::unique_ptr<kernel::Notification>& n) { return !n->Active; });
}

void Kernel::Impl::MarkEnded(kernel::Thread* thread) {
    if (thread->Level != kernel::kPassiveLevel) {
        Fault("thread '" + thread->Name + "' ended above passive level");
    }
    // Set before the waiters are looked at, because a wait for a thread is satisfied by this
    // state.
    thread->Status = kernel::Thread::State::Done;
    WakeWaiters();
}

void Kernel::Impl::FiberMain(void* argument) {
    auto* thread = static_cast<kernel::Thread*>(argument);
    Impl* self = g_current;
    thread->Body();
    {
        // The lock must be given up before the final switch: this stack is not resumed, so a lock
        // held on it would stay held and block the scheduler.
        std::unique_lock<std::mutex> held(self->lock);
        self->MarkEnded(thread);
        self->running = nullptr;
    }
    // The scheduler frees this stack once it is back on its own.
    Fiber::SwitchForLast(*thread->Stack, *self->hostFiber);
}

void Kernel::Impl::ReclaimIfUnused(kernel::Thread* thread) {
    // A thread is erased only when it has ended, nobody references it and its stack is gone; a
    // remaining stack means it may still be executing. Real threads stay in the list, as the
    // destructor must join them. The pointer may be dangling after this call.
    if (clock != Clock::Virtual || thread->Status != kernel::Thread::State::Done ||
        thread->References != 0 || thread->Stack != nullptr) {
        return;
    }
    const auto found = std::find_if(
        threads.begin(), threads.end(),
        [thread](const std::unique_ptr<kernel::Thread>& t) { return t.get() == thread; });
    if (found != threads.end()) {
        threads.erase(found);
    }
}

void Kernel::Impl::ReleaseThread(kernel::Thread* thread) {
    // The caller holds the lock and must treat the thread as gone afterwards.
    if (--thread->References < 0) {
        Fault("thread '" + thread->Name + "' dereferenced more often than referenced");
        return;
    }
    ReclaimIfUnused(thread);
}

// Ends a wait for either reason; the caller sets TimedOut first to say which. In real time the
// state must change before the notification, as the loop in Block tests it on waking.
void Kernel::Impl::MakeReady(kernel::Thread* thread) {
    thread->Waiting = kernel::Thread::WaitKind::None;
    thread->Condition = nullptr;
    if (clock == Clock::Virtual) {
        thread->Status = kernel::Thread::State::Ready;
        // Deferred procedure calls run before any thread, as they would at dispatch level.
        if (thread->IsDpc) {
            ready.push_front(thread);
        } else {
            ready.push_back(thread);
        }
    } else {
        thread->Status = kernel::Thread::State::Running;
        thread->Wake.notify_all();
    }
}

// Tests a wait and, for events, also consumes the signal, so a true result must be followed by
// ending that wait. The first signalled event in the array wins: with events 1 and 2 set, the
// index is 1, and only event 1 is reset if it is a synchronization event.
bool Kernel::Impl::TrySatisfy(kernel::Thread* thread) {
    using Kind = kernel::Thread::WaitKind;
    switch (thread->Waiting) {
        case Kind::Events:
            for (uint32_t i = 0; i < thread->EventCount; ++i) {
                kernel::Event* event = thread->Events[i];
                if (event->Signaled != 0) {
                    if (event->Type == static_cast<int32_t>(kernel::EventType::Synchronization)) {
                        event->Signaled = 0;
                    }
                    thread->SignaledIndex = i;
                    return true;
                }
            }
            return false;
        case Kind::Thread:
            return thread->Target->Status == kernel::Thread::State::Done;
        case Kind::DpcWork:
            // Shutdown also counts as work, otherwise the loop would stay blocked and could not
            // end.
            return !dpcQueue.empty() || shuttingDown;
        case Kind::DpcIdle:
            // Both parts are needed: a call being run has already left the queue.
            return dpcQueue.empty() && !dpcRunning;
        case Kind::Condition:
            // The condition runs with the kernel's lock held and must not take it.
            return thread->Condition();
        // A sleep has nothing to satisfy it and ends by its deadline.
        case Kind::Sleep:
        case Kind::None:
            return false;
    }
    return false;
}

// Goes through the threads in creation order, so when several wait for one synchronization event
// the oldest blocked one takes the signal and the rest stay blocked. The caller holds the lock.
void Kernel::Impl::WakeWaiters() {
    for (const auto& owned : threads) {
        kernel::Thread* thread = owned.get();
        if (thread->Status == kernel::Thread::State::Blocked && TrySatisfy(thread)) {
            thread->TimedOut = false;
            MakeReady(thread);
        }
    }
}

// The caller sets the wait kind, its data and the deadline first, and holds the lock. The lock is
// released during the wait and held again on return, so anything read before the call may have
// changed.
void Kernel::Impl::Block(std::unique_lock<std::mutex>& held, kernel::Thread* self) {
    self->TimedOut = false;
    // Tested before the deadline, so a zero time-out on a signalled event succeeds instead of
    // timing out.
    if (TrySatisfy(self)) {
        self->Waiting = kernel::Thread::WaitKind::None;
        self->Condition = nullptr;
        return;
    }
    if (self->Deadline != kNever && self->Deadline <= Now()) {
        self->TimedOut = true;
        self->Waiting = kernel::Thread::WaitKind::None;
        self->Condition = nullptr;
        return;
    }
    self->Status = kernel::Thread::State::Blocked;
    if (clock == Clock::Virtual) {
        // Back to the scheduler, which switches here again when the wait has ended.
        running = nullptr;
        // The scheduler takes this lock again on the same host thread as soon as it resumes, so
        // switching with it held would lock up.
        held.unlock();
        Fiber::Switch(*self->Stack, *hostFiber);
        held.lock();
        return;
    }
    // The state and not the wake-up ends the wait, which covers spurious wake-ups.
    while (self->Status == kernel::Thread::State::Blocked) {
        if (self->Deadline == kNever) {
            self->Wake.wait(held);
            continue;
        }
        const auto due = realStart + std::chrono::nanoseconds(self->Deadline * 100);
        // A time-out counts only if the thread is still blocked. If MakeReady got there first, the
        // wait was satisfied even though the clock also ran out.
        if (self->Wake.wait_until(held, due) == std::cv_status::timeout &&
            self->Status == kernel::Thread::State::Blocked) {
            self->TimedOut = true;
            self->Waiting = kernel::Thread::WaitKind::None;
            self->Condition = nullptr;
            self->Status = kernel::Thread::State::Running;
        }
    }
}

// Gives the other ready threads a turn by going to the back of the queue. It does nothing in real
// time, for the deferred call thread, or above passive level, where a thread must not be switched
// out.
void Kernel::Impl::Preempt(std::unique_lock<std::mutex>& held, kernel::Thread* self) {
    if (clock != Clock::Virtual || self == nullptr || self->IsDpc ||
        self->Level != kernel::kPassiveLevel || running != self) {
        return;
    }
    self->Status = kernel::Thread::State::Ready;
    ready.push_back(self);
    // Back to the scheduler, which switches here again at this thread's next turn.
    running = nullptr;
    held.unlock();
    Fiber::Switch(*self->Stack, *hostFiber);
    held.lock();
}

void Kernel::Impl::ExpireTimers() {
    const Time now = Now();
    bool queued = false;
    // The map is ordered by due time, so the loop can stop at the first timer not yet due.
    while (!armedTimers.empty() && armedTimers.begin()->first.first <= now) {
        kernel::Timer* timer = armedTimers.begin()->second;
        armedTimers.erase(armedTimers.begin());
        timer->Armed = 0;
        // A timer whose call is still waiting in the queue is not added twice; the two expiries
        // merge into one call.
        if (timer->DpcQueued == 0) {
            timer->DpcQueued = 1;
            dpcQueue.push_back(timer);
            queued = true;
        }
    }
    if (queued) {
        // The first call wakes the virtual loop, which blocks like any thread; the second wakes
        // the real loop, which sleeps on its own condition variable.
        WakeWaiters();
        dpcWake.notify_all();
    }
}

Time Kernel::Impl::NextDue() const {
    Time next = kNever;
    const auto consider = [&next](Time t) {
        // kNever means no due time, whatever its numeric value, so it is tested apart from the
        // comparison. From 500, kNever and 300 the result is 300.
        if (t != kNever && (next == kNever || t < next)) {
            next = t;
        }
    };
    if (!armedTimers.empty()) {
        consider(armedTimers.begin()->first.first);
    }
    if (!hostEvents.empty()) {
        consider(hostEvents.begin()->first.first);
    }
    for (const auto& owned : threads) {
        // A thread that is not blocked may still carry the deadline of an old wait, which must not
        // count.
        if (owned->Status == kernel::Thread::State::Blocked) {
            consider(owned->Deadline);
        }
    }
    return next;
}

// The clock interrupt comes once per timer resolution (the one in force: 15.625 ms unless a
// driver asked for less), and only an interrupt ends a wait, a sleep or a timer: each ends on the
// first interrupt after its due time. The one at the due time itself is already past: the thread
// that sets a due time has run after the interrupt that woke it. A zero time-out only tests.
Time Kernel::Impl::DueIn(int64_t ms) const {
    const Time due = Now() + ms * kMillisecond;
    if (ms <= 0) {
        return due;
    }
    const Time tick = timerResolution;
    // With a tick of 156,250 units and now at 0, a wait of 16 ms is due at 160,000; the division
    // gives 1, and the wait ends at tick 2, at 312,500. A due time exactly on a tick also moves to
    // the next one.
    return (due / tick + 1) * tick;
}

void Kernel::Impl::RunOne(std::unique_lock<std::mutex>& held) {
    kernel::Thread* thread = ready.front();
    ready.pop_front();
    thread->Status = kernel::Thread::State::Running;
    running = thread;
    // Made once, before the first switch, as the place that threads switch back to.
    if (!hostFiber) {
        hostFiber = std::make_unique<Fiber>();
    }
    // The thread runs until it blocks or ends: then it switches back here.
    t_thread = thread;
    // The thread takes the lock itself when it starts or resumes, so it must be free during the
    // switch.
    held.unlock();
    Fiber::Switch(*hostFiber, *thread->Stack);
    held.lock();
    t_thread = nullptr;
    if (thread->Status == kernel::Thread::State::Done) {
        // The stack goes first because ReclaimIfUnused leaves a thread that still has one.
        // Clearing the body releases what it captured even if references keep the thread object.
        thread->Stack.reset();
        thread->Body = nullptr;
        ReclaimIfUnused(thread);
    }
}

// Each pass handles expired timers, timed-out waits, then one host event or one thread turn, and
// starts over. The clock jumps to the next due time only when nothing is left to run, so simulated
// work takes no virtual time. The host thread must call this without holding the lock.
void Kernel::Impl::RunVirtual(Time until, const std::function<bool()>& done) {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        ExpireTimers();
        // Waits whose time is up.
        for (const auto& owned : threads) {
            kernel::Thread* thread = owned.get();
            if (thread->Status == kernel::Thread::State::Blocked && thread->Deadline != kNever &&
                thread->Deadline <= virtualNow) {
                thread->TimedOut = true;
                MakeReady(thread);
            }
        }
        // Host events due now, in the order they were scheduled.
        if (!hostEvents.empty() && hostEvents.begin()->first.first <= virtualNow) {
            // Moved out and erased before it runs, since the function may schedule further events,
            // which changes this map.
            auto fn = std::move(hostEvents.begin()->second);
            hostEvents.erase(hostEvents.begin());
            inHostEvent = true;
            held.unlock();
            const kernel::Irql saved = t_hostLevel;
            t_hostLevel = kernel::kDispatchLevel;
            fn();
            t_hostLevel = saved;
            held.lock();
            inHostEvent = false;
            // Starting over here means that all host events due now run before any ready thread.
            continue;
        }
        if (!ready.empty()) {
            RunOne(held);
            continue;
        }
        // Asked only when no thread is ready, so work already under way settles first. It is
        // called with the lock held.
        if (done && done()) {
            return;
        }
        const Time next = NextDue();
        // With until at 1000 and the next due time at 1200, the clock stops at 1000 and the call
        // returns; with the next at 800 it jumps there and goes on. With no limit and nothing due,
        // no progress is possible, which is a deadlock.
        if (next == kNever || (until != kNever && next > until)) {
            if (until == kNever) {
                std::string blocked;
                for (const auto& owned : threads) {
                    // The deferred call thread is left out, as it is normally blocked when idle.
                    if (owned->Status == kernel::Thread::State::Blocked && !owned->IsDpc) {
                        blocked += " '" + owned->Name + "'";
                    }
                }
                Fault("deadlock: nothing left to run while waiting; blocked threads:" + blocked);
                return;
            }
            virtualNow = std::max(virtualNow, until);
            return;
        }
        virtualNow = std::max(virtualNow, next);
    }
}

void Kernel::Impl::DpcLoopVirtual() {
    kernel::Thread* self = t_thread;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        self->Waiting = kernel::Thread::WaitKind::DpcWork;
        self->Deadline = kNever;
        Block(held, self);
        // Shutdown ends the loop only once the queue is empty, so calls already queued still run.
        if (dpcQueue.empty() && shuttingDown) {
            return;
        }
        kernel::Timer* timer = dpcQueue.front();
        dpcQueue.pop_front();
        // Cleared before the routine runs, so an expiry during the routine queues the timer again.
        // Routine and context are copied under the lock, as the timer may be changed once it is
        // released.
        timer->DpcQueued = 0;
        auto* routine = timer->Routine;
        void* context = timer->Context;
        // Keeps waits for an idle queue blocked while the routine runs; the WakeWaiters call after
        // it lets them go.
        dpcRunning = true;
        held.unlock();
        self->Level = kernel::kDispatchLevel;
        routine(context);
        held.lock();
        if (self->Level != kernel::kDispatchLevel) {
            Fault("a deferred procedure call changed the interrupt level and did not restore it");
        }
        self->Level = kernel::kPassiveLevel;
        dpcRunning = false;
        WakeWaiters();
    }
}

// Does for real time what RunVirtual and DpcLoopVirtual share in virtual time, except wait
// deadlines, which each blocked thread watches for itself in Block. Host events that are due go
// before queued calls.
void Kernel::Impl::DpcLoopReal() {
    kernel::Thread* self = t_thread;
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
        ExpireTimers();
        if (!hostEvents.empty() && hostEvents.begin()->first.first <= Now()) {
            auto fn = std::move(hostEvents.begin()->second);
            hostEvents.erase(hostEvents.begin());
            held.unlock();
            self->Level = kernel::kDispatchLevel;
            fn();
            self->Level = kernel::kPassiveLevel;
            held.lock();
            continue;
        }
        if (!dpcQueue.empty()) {
            kernel::Timer* timer = dpcQueue.front();
            dpcQueue.pop_front();
            timer->DpcQueued = 0;
            auto* routine = timer->Routine;
            void* context = timer->Context;
            dpcRunning = true;
            held.unlock();
            self->Level = kernel::kDispatchLevel;
            routine(context);
            self->Level = kernel::kPassiveLevel;
            held.lock();
            dpcRunning = false;
            WakeWaiters();
            continue;
        }
        // Reached only when nothing is due or queued; timers and events set for later are dropped
        // at shutdown.
        if (shuttingDown) {
            return;
        }
        // The loop recomputes this after each wake-up, so an earlier event added by At shortens
        // the sleep and a spurious wake-up does no harm.
        Time next = kNever;
        if (!armedTimers.empty()) {
            next = armedTimers.begin()->first.first;
        }
        if (!hostEvents.empty() && (next == kNever || hostEvents.begin()->first.first < next)) {
            next = hostEvents.begin()->first.first;
        }
        if (next == kNever) {
            dpcWake.wait(held);
        } else {
            dpcWake.wait_until(held, realStart + std::chrono::nanoseconds(next * 100));
        }
    }
}

// ---- Kernel -------------------------------------------------------------------------------

Kernel::Kernel(Clock clock) : impl_(std::make_unique<Impl>()) {
    if (g_current != nullptr) {
        DefaultFault("a second simulated kernel was created while one exists");
    }
    impl_->clock = clock;
    impl_->owner = this;
    impl_->realStart = std::chrono::steady_clock::now();
    g_current = impl_.get();
    Impl* impl = impl_.get();
    // In real time the new thread starts at once, but its loop takes this lock first and so waits
    // until the fields below are set.
    std::unique_lock<std::mutex> held(impl->lock);
    kernel::Thread* dpc = impl->NewThread("deferred procedure calls", [impl] {
        if (impl->clock == Clock::Virtual) {
            impl->DpcLoopVirtual();
        } else {
            impl->DpcLoopReal();
        }
    });
    dpc->IsDpc = true;
    dpc->References = 1;  // the kernel's: it looks at the thread until it goes away
    impl->dpcThread = dpc;
}

Kernel::~Kernel() {
    Impl* impl = impl_.get();
    {
        std::unique_lock<std::mutex> held(impl->lock);
        impl->shuttingDown = true;
        impl->WakeWaiters();
        impl->dpcWake.notify_all();
    }
    if (impl->clock == Clock::Virtual) {
        // With the current time as the limit the clock does not advance: ready threads run and the
        // deferred call thread ends, but sleepers are not waited for. A finite limit also avoids
        // the deadlock fault.
        impl->RunVirtual(impl->virtualNow,
                         [impl] { return impl->dpcThread->Status == kernel::Thread::State::Done; });
    }
    std::string alive;
    {
        std::unique_lock<std::mutex> held(impl->lock);
        if (impl->timerResolutionRequests != 0) {
            impl->Fault("a timer resolution still asked for when the kernel went away");
        }
        if (impl->clock == Clock::Real) {
            // Only the deferred call thread is waited for; any other thread must have ended by now
            // or is reported below.
            impl->hostWake.wait(
                held, [impl] { return impl->dpcThread->Status == kernel::Thread::State::Done; });
        }
        for (const auto& owned : impl->threads) {
            if (owned->Status != kernel::Thread::State::Done) {
                alive += " '" + owned->Name + "'";
            }
        }
    }
    if (!alive.empty()) {
        impl->Fault("threads still running when the kernel went away:" + alive);
        // They wait on this kernel's lock forever; keep it alive rather than pull it away (and
        // keep their stacks, which may hold the only references to memory they own).
        for (const auto& owned : impl->threads) {
            if (owned->Status != kernel::Thread::State::Done) {
                if (owned->Real.joinable()) {
                    owned->Real.detach();
                }
                static_cast<void>(owned->Stack.release());
            }
        }
        static_cast<void>(impl->hostFiber.release());
        g_current = nullptr;
        static_cast<void>(impl_.release());
        return;
    }
    for (const auto& owned : impl->threads) {
        if (owned->Real.joinable()) {
            // A thread marked Done may still be releasing the lock, so it is joined before the
            // kernel's state is destroyed.
            owned->Real.join();
        }
    }
    g_current = nullptr;
}

Kernel& Kernel::Current() {
    return *CurrentImpl().owner;
}

Clock Kernel::clock() const {
    return impl_->clock;
}

Time Kernel::Now() const {
    // Takes the lock, so code that already holds it must use the inner Now instead.
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->Now();
}

void Kernel::RunUntil(Time until) {
    // On a simulated thread, virtual time would enter the scheduler from inside one of its own
    // turns.
    if (t_thread != nullptr) {
        impl_->Fault("RunUntil called on a simulated thread");
        return;
    }
    if (impl_->clock == Clock::Virtual) {
        impl_->RunVirtual(until, nullptr);
        return;
    }
    // Real threads run by themselves, so the host only has to let the time pass.
    std::this_thread::sleep_until(impl_->realStart + std::chrono::nanoseconds(until * 100));
}

void Kernel::At(Time at, std::function<void()> fn) {
    std::unique_lock<std::mutex> held(impl_->lock);
    // A time in the past becomes now. The sequence number in the key keeps events of the same time
    // in the order they were added.
    const Time when = std::max(at, impl_->Now());
    impl_->hostEvents.emplace(std::make_pair(when, impl_->nextSequence++), std::move(fn));
    impl_->dpcWake.notify_all();
}

Time Kernel::ClockTick() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->timerResolution;
}

void** Kernel::ThreadLocal() {
    kernel::Thread* thread = t_thread;
    // The slot lives in the thread object, so the pointer must not outlive the thread. Host code
    // gets null.
    return thread == nullptr ? nullptr : &thread->Local;
}

// Sets aside positions in the order of equal times for later use by AtPlace. With the next number
// at 7 and a count of 3 it returns 7, and a later At gets 10; an event put at place 8 for the same
// time still runs before it.
uint64_t Kernel::ReservePlaces(uint64_t count) {
    std::unique_lock<std::mutex> held(impl_->lock);
    const uint64_t first = impl_->nextSequence;
    impl_->nextSequence += count;
    return first;
}

void Kernel::AtPlace(Time at, uint64_t place, std::function<void()> fn) {
    std::unique_lock<std::mutex> held(impl_->lock);
    const Time when = std::max(at, impl_->Now());
    impl_->hostEvents.emplace(std::make_pair(when, place), std::move(fn));
    impl_->dpcWake.notify_all();
}

void Kernel::Spawn(const std::string& name, std::function<void()> fn) {
    std::unique_lock<std::mutex> held(impl_->lock);
    // Returns without waiting. In virtual time the thread first runs when the host next drives the
    // scheduler.
    impl_->NewThread(name, std::move(fn));
}

void Kernel::RunOnThread(const std::string& name, std::function<void()> fn) {
    // Blocks the host until the thread ends, which a simulated thread cannot do without stopping
    // the scheduler it depends on.
    if (t_thread != nullptr) {
        impl_->Fault("RunOnThread called on a simulated thread");
        return;
    }
    kernel::Thread* thread = nullptr;
    {
        std::unique_lock<std::mutex> held(impl_->lock);
        thread = impl_->NewThread(name, std::move(fn));
        // Without this reference the scheduler could erase the thread as soon as it ended, and the
        // checks of its state below would read freed memory.
        thread->References = 1;  // ours, until we have seen it end
    }
    if (impl_->clock == Clock::Virtual) {
        // Returns early only on a deadlock, reported as a fault.
        impl_->RunVirtual(kNever,
                          [thread] { return thread->Status == kernel::Thread::State::Done; });
    }
    std::unique_lock<std::mutex> held(impl_->lock);
    if (impl_->clock == Clock::Real) {
        impl_->hostWake.wait(held,
                             [thread] { return thread->Status == kernel::Thread::State::Done; });
    }
    // In virtual time this erases the ended thread; in real time it stays listed until the kernel
    // joins it.
    impl_->ReleaseThread(thread);
}

size_t Kernel::LiveThreads() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    // Includes the deferred call thread and, in real time, threads that have ended.
    return impl_->threads.size();
}

size_t Kernel::LiveDriverObjects() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->drivers.size();
}

size_t Kernel::LiveDeviceObjects() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->devices.size();
}

size_t Kernel::LiveNotifications() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->notifications.size();
}

void Kernel::SetCancelPreemption(Time slice) {
    std::unique_lock<std::mutex> held(impl_->lock);
    impl_->cancelPreemption = slice;
}

uint32_t Kernel::TimerResolutionRequests() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->timerResolutionRequests;
}

uint32_t Kernel::TimerResolution() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->timerResolution;
}

size_t Kernel::LiveAllocations() const {
    std::unique_lock<std::mutex> held(impl_->lock);
    return impl_->allocations.size();
}

void Kernel::FailAllocations(int64_t skip, int64_t count) {
    std::unique_lock<std::mutex> held(impl_->lock);
    // Lets the first skip allocations pass and fails the next count of them; a negative count
    // fails all that follow, and a count of zero turns failures off.
    impl_->failSkip = skip;
    impl_->failCount = count;
}

void Kernel::SetRegistry(registry::Registry* registry) {
    std::unique_lock<std::mutex> held(impl_->lock);
    impl_->registry = registry;
}

void Kernel::SetWdmAvailable(bool available) {
    std::unique_lock<std::mutex> held(impl_->lock);
    impl_->wdmAvailable = available;
}

void Kernel::WatchListInserts(kernel::ListEntry* head, std::function<void()> onInsert) {
    std::unique_lock<std::mutex> held(impl_->lock);
    // An empty function removes the watcher; otherwise one watcher per list head is kept and a new
    // one replaces it.
    if (onInsert) {
        impl_->listWatchers[head] = std::move(onInsert);
    } else {
        impl_->listWatchers.erase(head);
    }
}

void Kernel::SetFaultHandler(std::function<void(const std::string&)> handler) {
    std::unique_lock<std::mutex> held(impl_->lock);
    // An empty handler brings back the default, which prints the message and aborts.
    impl_->faultHandler = std::move(handler);
}

}  // namespace orv::sim
