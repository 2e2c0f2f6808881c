// Counted UTF-16 strings in the system's layout, as the kernel takes names and paths.
#pragma once

#include <stdint.h>

namespace orv::kernel {

struct UnicodeString {
    uint16_t Length;  // in bytes, without a terminator
    uint16_t MaximumLength;
    char16_t* Buffer;
};

// A counted view of a zero-terminated literal (the kernel never writes through it).
template <uint16_t N>
UnicodeString LiteralString(const char16_t (&text)[N]) {
    return {static_cast<uint16_t>((N - 1) * 2), static_cast<uint16_t>(N * 2),
            const_cast<char16_t*>(text)};
}

}  // namespace orv::kernel
