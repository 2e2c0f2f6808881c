// The desktop's monitors as the utility keeps them: up to four entries in the order the display
// adapters are enumerated, each with its rectangles in desktop pixels and in 0..65535 units,
// normalised either to the primary monitor or to the whole virtual desktop.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "utility/platform/platform.h"

namespace orv::utility {

struct MonitorEntry {
    std::string DeviceName;
    std::string DeviceString;
    int32_t width = 0;
    int32_t height = 0;
    platform::Rect work;
    platform::Rect monitor;
    platform::Rect normalised;
    int16_t bitsPerPixel = 0;
};

struct MonitorList {
    static constexpr int kMaxEntries = 4;
    int16_t count = 0;
    int16_t primary = 0;
    std::array<MonitorEntry, kMaxEntries> entries{};
};

enum class Normalisation { Primary, VirtualDesktop };

// Fills `list` from the system's display adapters (Load_MonitorList, Load_MonitorListVirtual).
// More than four attached monitors: the first four are kept.
void LoadMonitorList(platform::Platform& system, MonitorList& list, Normalisation normalisation);

// The normalised rectangles of the first n entries (n at most four).
void NormaliseToPrimary(MonitorList& list, int n);
void NormaliseToVirtualDesktop(MonitorList& list, int n, int virtualWidth, int virtualHeight);

}  // namespace orv::utility
