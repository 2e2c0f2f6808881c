// The statuses a control request of the utility may end with: those the control codes' table
// names, those of the port operations behind them (opening a COM port by name, a command
// exchange), and those of the remove lock while the device goes away.
#pragma once

#include "orv/nt_status.h"

namespace orv::driver::testing {

bool IsDefinedControlStatus(NtStatus status);

}  // namespace orv::driver::testing
