// Fibers: stacks of execution that take turns on one real thread, switched by the program itself.
// The virtual clock runs every simulated thread as a fiber on the host's thread: a hand-over is a
// switch of a few registers instead of a wake-up of another real thread, and one processor does
// all the work. The sanitizers are told about every switch (AddressSanitizer's stack bounds,
// ThreadSanitizer's fibers) and LeakSanitizer scans every fiber's stack.
#pragma once

#include <cstddef>

namespace orv::sim {

class Fiber {
public:
    using Entry = void (*)(void* argument);

    // The fiber of the calling real thread's own stack: the one the others switch back to.
    Fiber();
    // A new fiber with a stack of its own that starts in entry(argument) at its first switch.
    // Entry must not return: it ends with SwitchForLast.
    Fiber(Entry entry, void* argument);
    // Releases the stack. The fiber must not be running; one that never finished is abandoned
    // without unwinding.
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    // Switches from the running fiber `from` to `to`; returns when something switches back.
    static void Switch(Fiber& from, Fiber& to);
    // The last switch away from a fiber whose work is done: it is never resumed.
    [[noreturn]] static void SwitchForLast(Fiber& from, Fiber& to);

    struct State;

private:
    State* state_;
};

}  // namespace orv::sim
