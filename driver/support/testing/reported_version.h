// The simulated build's control over the version the support library reports, so that a test
// can show what a driver does with an older library. Not part of the library's portable sources.
#pragma once

#include <stdint.h>

namespace orv::support::testing {

// GenericGetVersion reports `version` from now on.
void SetReportedVersion(uint32_t version);
// GenericGetVersion reports the library's own version again.
void ResetReportedVersion();

}  // namespace orv::support::testing
