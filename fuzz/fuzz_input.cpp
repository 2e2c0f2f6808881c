/*
 * Reports a fault on standard error, then aborts the process.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>

namespace orv::fuzz {

void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace orv::fuzz
