// The Windows kernel's own declarations (mingw-w64's DDK headers) for the layer's backend.
//
// Include this after the layer's headers (driver/kernel/*.h): they pull in orv/nt_status.h, whose
// STATUS_* constants must be declared before the system's STATUS_* macros exist. From here on a
// STATUS_* name is the system's macro; the layer's values are the same numbers.
#pragma once

// The driver kit's headers define these two interlocked routines themselves; the compiler's
// intrinsic header must then leave them out.
#define __INTRINSIC_DEFINED_InterlockedBitTestAndSet
#define __INTRINSIC_DEFINED_InterlockedBitTestAndReset
#include <stdint.h>

#include <ddk/ntifs.h>

#include <ddk/ntddk.h>

namespace orv::wdm {

// The tag of every allocation the driver makes ("OrvI" in a pool dump).
inline constexpr ULONG kPoolTag = 'O' | ('r' << 8) | ('v' << 16) | (static_cast<ULONG>('I') << 24);

// A relative kernel due time (negative, in 100 ns units) for a time in milliseconds; times that
// do not fit are held at the longest one.
inline LARGE_INTEGER RelativeTime(int64_t milliseconds) {
    constexpr int64_t kLongest = INT64_MAX / 10'000;
    const int64_t ms = milliseconds < 0 ? 0 : (milliseconds > kLongest ? kLongest : milliseconds);
    LARGE_INTEGER due;
    due.QuadPart = -ms * 10'000;
    return due;
}

}  // namespace orv::wdm
