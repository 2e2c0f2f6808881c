#include "sim/kernel/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define ORV_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#define ORV_FIBER_TSAN 1
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORV_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define ORV_FIBER_TSAN 1
#endif
#endif
#ifndef ORV_FIBER_ASAN
#define ORV_FIBER_ASAN 0
#endif
#ifndef ORV_FIBER_TSAN
#define ORV_FIBER_TSAN 0
#endif

#if ORV_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif
#if ORV_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

#if !defined(__x86_64__)
#include <ucontext.h>
#endif

namespace orv::sim {

namespace {

// Room for the deepest call chains of the tests' own code on a simulated thread (a kernel stack
// is far smaller; these pages are only reserved, and only those touched take memory).
#if ORV_FIBER_ASAN
constexpr size_t kStackBytes = size_t{4} << 20;
#else
constexpr size_t kStackBytes = size_t{1} << 20;
#endif

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "fiber: %s\n", what);
    std::abort();
}

}  // namespace

struct Fiber::State {
#if defined(__x86_64__)
    void* savedStack = nullptr;  // the stack pointer while switched away
#else
    ucontext_t context{};
#endif
    char* mapping = nullptr;  // the stack with its guard page; null for a real thread's own
    size_t mapped = 0;
    // The usable stack (AddressSanitizer needs to know which stack a switch goes to); learnt at
    // the first switch away from a real thread's own stack.
    const void* bottom = nullptr;
    size_t size = 0;
    Entry entry = nullptr;
    void* argument = nullptr;
    void* fakeStack = nullptr;  // AddressSanitizer's frames moved off this stack
    void* tsanFiber = nullptr;
    bool ownsTsanFiber = false;
};

namespace {

thread_local Fiber::State* t_from = nullptr;  // the fiber that switched to the one now running
thread_local Fiber::State* t_to = nullptr;

void BeforeSwitch(Fiber::State* from, Fiber::State* to, bool last) {
    t_from = from;
    t_to = to;
#if ORV_FIBER_ASAN
    __sanitizer_start_switch_fiber(last ? nullptr : &from->fakeStack, to->bottom, to->size);
#else
    static_cast<void>(last);
#endif
#if ORV_FIBER_TSAN
    __tsan_switch_to_fiber(to->tsanFiber, 0);
#endif
}

// On the fiber just resumed (or started).
void AfterSwitch(Fiber::State* self) {
#if ORV_FIBER_ASAN
    const void* fromBottom = nullptr;
    size_t fromSize = 0;
    __sanitizer_finish_switch_fiber(self->fakeStack, &fromBottom, &fromSize);
    t_from->bottom = fromBottom;
    t_from->size = fromSize;
#else
    static_cast<void>(self);
#endif
}

[[noreturn]] void FiberStart() {
    Fiber::State* self = t_to;
    AfterSwitch(self);
    self->entry(self->argument);
    Die("a fiber's entry returned");
}

}  // namespace

#if defined(__x86_64__)
// Saves the callee-saved registers, the SSE control word and the x87 control word on the current
// stack, stores the stack pointer in *save and continues on the stack `next` with its own.
extern "C" void orv_fiber_switch(void** save, void* next);
asm(R"(
    .text
    .globl orv_fiber_switch
    .hidden orv_fiber_switch
    .type orv_fiber_switch, @function
orv_fiber_switch:
    .cfi_startproc
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .cfi_endproc
    .size orv_fiber_switch, .-orv_fiber_switch
)");
#endif

Fiber::Fiber() : state_(new State) {
#if ORV_FIBER_TSAN
    state_->tsanFiber = __tsan_get_current_fiber();
#endif
}

Fiber::Fiber(Entry entry, void* argument) : state_(new State) {
    State& s = *state_;
    s.entry = entry;
    s.argument = argument;
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    s.mapped = kStackBytes + page;
    void* mapping = mmap(nullptr, s.mapped, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        Die("no memory for a stack");
    }
    s.mapping = static_cast<char*>(mapping);
    // A guard page below the stack turns an overflow into a fault instead of silent damage.
    if (mprotect(s.mapping, page, PROT_NONE) != 0) {
        Die("cannot protect a stack's guard page");
    }
    s.bottom = s.mapping + page;
    s.size = kStackBytes;
#if ORV_FIBER_ASAN
    __lsan_register_root_region(s.bottom, s.size);
#endif
#if ORV_FIBER_TSAN
    s.tsanFiber = __tsan_create_fiber(0);
    s.ownsTsanFiber = true;
#endif
#if defined(__x86_64__)
    // The first switch to this fiber pops the register slots and returns into FiberStart with
    // the stack aligned as after a call.
    auto* top = reinterpret_cast<uint64_t*>(s.mapping + s.mapped);
    top[-1] = 0;  // FiberStart's return address: it never returns
    top[-2] = reinterpret_cast<uint64_t>(&FiberStart);
    for (int slot = 3; slot <= 8; ++slot) {
        top[-slot] = 0;  // rbp, rbx, r12..r15
    }
    top[-9] = uint64_t{0x037F} << 32 | 0x1F80;  // default x87 and SSE control words
    s.savedStack = &top[-9];
#else
    if (getcontext(&s.context) != 0) {
        Die("getcontext failed");
    }
    s.context.uc_stack.ss_sp = const_cast<void*>(s.bottom);
    s.context.uc_stack.ss_size = s.size;
    s.context.uc_link = nullptr;
    makecontext(&s.context, &FiberStart, 0);
#endif
}

Fiber::~Fiber() {
    State& s = *state_;
    if (s.mapping != nullptr) {
#if ORV_FIBER_ASAN
        __lsan_unregister_root_region(s.bottom, s.size);
        // Frames left on the stack keep their red zones poisoned; the next stack mapped here
        // must not inherit them.
        __asan_unpoison_memory_region(s.bottom, s.size);
#endif
        munmap(s.mapping, s.mapped);
    }
#if ORV_FIBER_TSAN
    if (s.ownsTsanFiber) {
        __tsan_destroy_fiber(s.tsanFiber);
    }
#endif
    delete state_;
}

void Fiber::Switch(Fiber& from, Fiber& to) {
    BeforeSwitch(from.state_, to.state_, false);
#if defined(__x86_64__)
    orv_fiber_switch(&from.state_->savedStack, to.state_->savedStack);
#else
    swapcontext(&from.state_->context, &to.state_->context);
#endif
    AfterSwitch(from.state_);
}

void Fiber::SwitchForLast(Fiber& from, Fiber& to) {
    BeforeSwitch(from.state_, to.state_, true);
#if defined(__x86_64__)
    orv_fiber_switch(&from.state_->savedStack, to.state_->savedStack);
#else
    swapcontext(&from.state_->context, &to.state_->context);
#endif
    Die("a finished fiber was resumed");
}

}  // namespace orv::sim
