// The driver's settings for a replay, taken from a registry model.
#pragma once

#include "driver/core/device_context.h"
#include "sim/registry/registry.h"

namespace orv::tools {

// Full path of the driver's settings subkeys under HKEY_LOCAL_MACHINE.
std::string DefaultSettingsKeyPath();
std::string Mode1SettingsKeyPath();

// Reads `Ser001\Default` then `Ser001\Mode1` of the driver's service key into `settings`, value
// by value in the driver's order, as the driver reads them: a present value's data, at most four
// bytes and whatever its type, is copied raw over the start of the 32-bit field; a missing value
// leaves the field as it is (0 in a fresh device context).
void CopyReplaySettings(const sim::registry::Registry& registry, driver::DriverSettings& settings);

}  // namespace orv::tools
