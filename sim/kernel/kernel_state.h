// Inside of the simulated kernel: its threads, its lock, its clock and its queues. Shared by the
// scheduler (sim_kernel.cpp) and the layer functions (kernel_layer.cpp).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/kernel/fiber.h"
#include "sim/kernel/sim_kernel.h"
#include "sim/kernel/sim_objects.h"

namespace orv::sim::registry {
class Registry;
}

namespace orv::kernel {

// A simulated thread: on the virtual clock a fiber on the host's thread that runs only while the
// scheduler has switched to it; on the real clock a real thread.
struct Thread {
    enum class State { Ready, Running, Blocked, Done };
    enum class WaitKind { None, Events, Thread, Sleep, DpcWork, DpcIdle, Condition };

    std::string Name;
    uint64_t Id = 0;
    std::function<void()> Body;
    // The context a system thread was started with: memory it uses as long as it runs.
    const void* StartContext = nullptr;
    std::thread Real;                   // real clock
    std::unique_ptr<sim::Fiber> Stack;  // virtual clock, until the thread has ended
    std::condition_variable Wake;       // real clock
    State Status = State::Ready;
    Irql Level = kPassiveLevel;
    int32_t Priority = 8;
    // References of the thread object besides the kernel's own while it runs: the creator's
    // (CreateSystemThread) or a host's waiting for it. A thread that has ended is reclaimed
    // when none is left.
    int32_t References = 0;
    bool IsDpc = false;
    // The logon session the thread acts in (its "\??\" directory); empty: the system's.
    std::string Session;
    // The word the layers above the kernel keep for this thread (Kernel::ThreadLocal).
    void* Local = nullptr;

    // The wait the thread is blocked in.
    WaitKind Waiting = WaitKind::None;
    Event* Events[3] = {};
    uint32_t EventCount = 0;
    Thread* Target = nullptr;
    std::function<bool()> Condition;
    sim::Time Deadline = -1;  // -1: none
    uint32_t SignaledIndex = 0;
    bool TimedOut = false;
};

}  // namespace orv::kernel

namespace orv::sim {

inline constexpr Time kNever = -1;

struct Kernel::Impl {
    Kernel* owner = nullptr;
    Clock clock = Clock::Virtual;
    std::mutex lock;
    std::condition_variable hostWake;  // a joining host (real clock)
    std::condition_variable dpcWake;   // the timer and DPC thread (real clock)

    Time virtualNow = 0;
    std::chrono::steady_clock::time_point realStart;

    uint64_t nextThreadId = 1;
    uint64_t nextSequence = 1;
    // Threads not yet reclaimed: those running or blocked, and ended ones still referenced.
    std::vector<std::unique_ptr<kernel::Thread>> threads;
    std::deque<kernel::Thread*> ready;  // virtual clock: threads waiting for their turn
    kernel::Thread* running = nullptr;  // virtual clock: the thread whose turn it is
    std::unique_ptr<Fiber> hostFiber;   // virtual clock: the scheduler's, on the host's stack
    bool inHostEvent = false;

    std::multimap<std::pair<Time, uint64_t>, kernel::Timer*> armedTimers;
    std::deque<kernel::Timer*> dpcQueue;
    bool dpcRunning = false;
    kernel::Thread* dpcThread = nullptr;
    bool shuttingDown = false;

    std::multimap<std::pair<Time, uint64_t>, std::function<void()>> hostEvents;

    std::unordered_map<void*, size_t> allocations;
    int64_t failSkip = 0;
    int64_t failCount = 0;

    // ExSetTimerResolution's state, system-wide: the resolution in force (100 ns units) and the
    // requests for a finer one not yet given back. Every set is given back by one clear; a clear
    // without a set, and a set never cleared by the kernel's end, are faults.
    uint32_t timerResolution = 156250;
    uint32_t timerResolutionRequests = 0;
    // How long a thread that cancels a request is kept off the processor first (virtual clock).
    Time cancelPreemption = 0;

    // ---- I/O manager: device objects by name, symbolic links, file objects
    std::vector<std::unique_ptr<kernel::DriverObject>> drivers;
    std::vector<std::unique_ptr<kernel::DeviceObject>> devices;
    std::vector<std::unique_ptr<kernel::FileObject>> files;
    std::map<std::string, kernel::DeviceObject*> deviceNames;  // upper-cased kernel names
    std::map<std::string, std::string> links;                  // upper-cased link -> device name
    // Each logon session's own links, looked up before the global ones for "\??\" names.
    std::map<std::string, std::map<std::string, std::string>> sessionLinks;
    kernel::SpinLock cancelLock{};
    bool wdmAvailable = true;
    registry::Registry* registry = nullptr;
    std::set<void*> registryHandles;
    // The registrations not yet ended, and ended ones a delivery under way may still look at
    // (it walks a copy): those are freed once no delivery runs, so a run that registers and
    // ends them without end keeps the same memory and pace.
    std::vector<std::unique_ptr<kernel::Notification>> notifications;
    int deliveringNotifications = 0;
    // Called with the lock held: it must not call back into the kernel.
    std::function<void(const std::string&)> faultHandler;
    // Kernel::WatchListInserts: called after each insert at a watched list head.
    std::map<kernel::ListEntry*, std::function<void()>> listWatchers;

    // ---- used with `lock` held
    Time Now() const;
    void Fault(const std::string& what);
    kernel::Thread* NewThread(const std::string& name, std::function<void()> body);
    // Frees an ended thread that nothing references any more (virtual clock; on the real clock
    // threads are joined when the kernel goes away).
    void ReclaimIfUnused(kernel::Thread* thread);
    // Frees the ended notification registrations unless a delivery is under way.
    void DropEndedNotifications();
    // With the lock held, once a thread's body has returned: it is done, its waiters wake.
    void MarkEnded(kernel::Thread* thread);
    // Drops a reference taken on a thread.
    void ReleaseThread(kernel::Thread* thread);
    // Makes a blocked thread runnable with its wait's outcome already recorded.
    void MakeReady(kernel::Thread* thread);
    // Whether the thread's wait is satisfied now; records which object satisfied it.
    bool TrySatisfy(kernel::Thread* thread);
    // Re-examines every blocked thread after a state change.
    void WakeWaiters();
    // Virtual clock, passive level: the calling thread gives up the processor to every thread
    // and host event ready now, and goes on after them. Otherwise nothing happens.
    void Preempt(std::unique_lock<std::mutex>& held, kernel::Thread* self);
    // Blocks the calling simulated thread until its wait (already described) ends.
    void Block(std::unique_lock<std::mutex>& held, kernel::Thread* self);
    // Moves expired timers to the DPC queue.
    void ExpireTimers();
    Time NextDue() const;
    // When a wait, sleep or timer set now for `ms` milliseconds ends.
    Time DueIn(int64_t ms) const;

    // ---- scheduler (virtual clock), entered without `lock`
    static void FiberMain(void* thread);
    void RunVirtual(Time until, const std::function<bool()>& done);
    void RunOne(std::unique_lock<std::mutex>& held);
    void DpcLoopVirtual();
    void DpcLoopReal();
};

// The kernel in force; the layer functions act on it.
Kernel::Impl& CurrentImpl();
// The simulated thread the caller runs on, or nullptr in host context.
kernel::Thread* CurrentThread();
// Interrupt level of host context (outside any simulated thread).
kernel::Irql& HostLevel();

}  // namespace orv::sim
