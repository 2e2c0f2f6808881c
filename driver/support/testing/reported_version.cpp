// Replaces generic_version.cpp in the simulated build: GenericGetVersion reports the library's
// version unless a test has asked for another.
#include "driver/support/testing/reported_version.h"

#include "driver/support/library_version.h"

namespace orv::support::testing {

namespace {

// 0: no override. Read and written whole, without a lock.
uint32_t g_override;

}  // namespace

void SetReportedVersion(uint32_t version) {
    __atomic_store_n(&g_override, version, __ATOMIC_SEQ_CST);
}

void ResetReportedVersion() {
    __atomic_store_n(&g_override, 0u, __ATOMIC_SEQ_CST);
}

}  // namespace orv::support::testing

extern "C" uint32_t GenericGetVersion() {
    const uint32_t reported = __atomic_load_n(&orv::support::testing::g_override, __ATOMIC_SEQ_CST);
    return reported != 0 ? reported : orv::support::kLibraryVersion;
}
