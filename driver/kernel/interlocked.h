// Atomic operations on 32-bit words, as the kernel's interlocked functions do them (full
// barriers), and AtomicWord: a word that several threads read and write without a lock.
#pragma once

#include <stdint.h>

namespace orv::kernel {

inline int32_t InterlockedIncrement(volatile int32_t* value) {
    return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline int32_t InterlockedDecrement(volatile int32_t* value) {
    return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}
inline int32_t InterlockedExchange(volatile int32_t* value, int32_t replacement) {
    return __atomic_exchange_n(value, replacement, __ATOMIC_SEQ_CST);
}

// A word written by one thread and read by others without a lock: every access is one whole,
// untorn load or store. Zeroed memory is a valid AtomicWord holding 0.
template <typename T>
struct AtomicWord {
    T raw;

    T Load() const { return __atomic_load_n(&raw, __ATOMIC_RELAXED); }
    void Store(T value) { __atomic_store_n(&raw, value, __ATOMIC_RELAXED); }
    T Exchange(T value) { return __atomic_exchange_n(&raw, value, __ATOMIC_SEQ_CST); }
    T Increment() { return __atomic_add_fetch(&raw, T{1}, __ATOMIC_SEQ_CST); }
    T Decrement() { return __atomic_sub_fetch(&raw, T{1}, __ATOMIC_SEQ_CST); }
    // Stores replacement when the word equals expected; returns the value found.
    T CompareExchange(T replacement, T expected) {
        __atomic_compare_exchange_n(&raw, &expected, replacement, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST);
        return expected;
    }
};

}  // namespace orv::kernel
