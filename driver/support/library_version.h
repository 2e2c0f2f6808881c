// The version this support library reports to the drivers that link against it.
#pragma once

#include <stdint.h>

#include "driver/kernel/support_library.h"

namespace orv::support {

// 3.0: the interface of the 216-byte initialisation record.
inline constexpr uint32_t kLibraryVersion = 0x30000;
static_assert(kLibraryVersion >= kernel::kRequiredGenericVersion);

}  // namespace orv::support
