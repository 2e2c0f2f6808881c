/*
 * Reports the library's version constant, which drivers can check against kRequiredGenericVersion.
 */
#include "driver/support/library_version.h"

extern "C" uint32_t GenericGetVersion() {
    return orv::support::kLibraryVersion;
}
