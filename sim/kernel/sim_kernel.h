// The simulated kernel: the world the driver core runs in on this machine.
//
// Two clocks. With Clock::Virtual the kernel is deterministic: simulated threads take turns (one
// runs at a time, a wait, sleep or stall hands over to the next ready thread in a fixed order),
// and when every thread is blocked the clock jumps to the next timer, time-out or scheduled host
// event. A run is exactly repeatable and takes no real waiting. With Clock::Real the threads run
// freely on real threads against the real clock (benchmarks, demos, race detection).
//
// One Kernel exists at a time; the layer functions of driver/kernel/kernel.h act on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "driver/kernel/kernel.h"

namespace orv::sim {

namespace registry {
class Registry;
}

enum class Clock { Virtual, Real };

// Time in 100 ns units since the kernel started.
using Time = int64_t;
inline constexpr Time kMicrosecond = 10;
inline constexpr Time kMillisecond = 10'000;
inline constexpr Time kSecond = 10'000'000;

class Kernel {
public:
    explicit Kernel(Clock clock = Clock::Virtual);
    // Asks every simulated thread still running to be abandoned, and releases the world. Threads
    // that are blocked stay blocked forever; their real threads are ended.
    ~Kernel();
    Kernel(const Kernel&) = delete;
    Kernel& operator=(const Kernel&) = delete;

    static Kernel& Current();

    Clock clock() const;
    // Time since start, 100 ns units.
    Time Now() const;
    double NowMs() const { return static_cast<double>(Now()) / static_cast<double>(kMillisecond); }

    // Runs the world until the clock reaches `until` (virtual: every thread ready at that time has
    // run and blocked; real: the calling thread sleeps until then).
    void RunUntil(Time until);
    void RunFor(Time duration) { RunUntil(Now() + duration); }

    // Runs fn at time `at` (not before Now()) in host context: on no simulated thread, with every
    // simulated thread blocked (virtual clock). It may set events and arm timers but not wait.
    // Events scheduled for the same time run in the order they were scheduled.
    void At(Time at, std::function<void()> fn);
    // Reserves `count` places in the order of events of the same time: after every event
    // scheduled so far, before any scheduled later. Returns the first. An event put in a reserved
    // place runs where it would have run had it been scheduled now, so a long list of events can
    // be fed one at a time (each scheduling the next) in the order of scheduling them all at once.
    uint64_t ReservePlaces(uint64_t count);
    // As At, in a reserved place (each used once).
    void AtPlace(Time at, uint64_t place, std::function<void()> fn);

    // Creates a simulated thread that runs fn, then runs the world until that thread has ended
    // (virtual clock) or joins it (real clock). For calling driver code that waits.
    void RunOnThread(const std::string& name, std::function<void()> fn);
    // Starts a simulated thread that runs fn; it is never joined by the caller.
    void Spawn(const std::string& name, std::function<void()> fn);

    // Requests for a finer timer resolution not yet given back, and the resolution in force
    // (100 ns units).
    uint32_t TimerResolutionRequests() const;
    uint32_t TimerResolution() const;

    // A thread at passive level that cancels a request loses the processor first: to the threads
    // ready at that moment, and for `slice` more when it is not zero (virtual clock; whole ms).
    void SetCancelPreemption(Time slice);

    // Threads the kernel still keeps: those not ended, and ended ones still referenced (the
    // deferred procedure calls' own included). An ended thread is freed with its stack once
    // nothing references it.
    size_t LiveThreads() const;
    // Plug and Play notification registrations the kernel keeps: those not ended (an ended one
    // is freed at once, or after the delivery under way).
    size_t LiveNotifications() const;

    // The I/O manager's objects it still keeps: driver objects, and device objects (deleted ones
    // included until nothing can reach them any more).
    size_t LiveDriverObjects() const;
    size_t LiveDeviceObjects() const;

    // Memory: allocations made through the layer that are still live, and injected failures.
    size_t LiveAllocations() const;
    // The next `count` allocations after the next `skip` succeed... fail (count < 0: all of them).
    void FailAllocations(int64_t skip, int64_t count);

    // Called for every failure of the simulated kernel's rules (a wait at dispatch level, a lock
    // released twice, freeing an armed timer, ...). By default prints and aborts.
    void SetFaultHandler(std::function<void(const std::string&)> handler);

    // The registry the kernel's registry functions act on (owned by the caller).
    void SetRegistry(registry::Registry* registry);
    // Whether the kernel reports support for the driver model (an old system does not).
    void SetWdmAvailable(bool available);
    // The clock interrupt's period now in force, 100 ns units (15.625 ms unless a driver asked
    // for a finer one): user-mode timers expire on its ticks.
    Time ClockTick() const;

    // A word of the calling simulated thread's own for the layers above the kernel (what a
    // process keeps for each of its threads); null on no simulated thread. A thread_local does
    // not do: on the virtual clock every simulated thread runs on the one host thread.
    static void** ThreadLocal();

    // Test hook: calls onInsert, on the inserting thread with the list's lock already released,
    // each time InterlockedInsertTailList appends to the list at `head`. Lets a rig learn that a
    // driver stored something without the driver keeping state for it. One watcher per list; an
    // empty function removes it.
    void WatchListInserts(kernel::ListEntry* head, std::function<void()> onInsert);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace orv::sim
