/*
 * Builds the list of monitors on the desktop and converts their rectangles to a scale of 0 to
 * 65535. LoadMonitorList walks the display adapters, fills an entry for each attached one and then
 * calls one of two normalising functions. One measures against the primary monitor, the other
 * against the whole virtual desktop. Both need the monitor rectangles filled in first.
 */
#include "utility/link/monitor_list.h"

#include <algorithm>

#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

// Drops every NUL character, so that text made up only of NULs counts as empty.
std::string WithoutZeros(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (c != '\0') {
            kept += c;
        }
    }
    return kept;
}

double Scale(int32_t extent) {
    // A zero-sized primary or desktop would divide by zero: its entries stay at 0.
    return extent == 0 ? 0.0 : 65535.0 / extent;
}

}  // namespace

// The primary monitor starts at 0,0, so its right and bottom edges serve as its width and height.
// Other monitors can fall outside 0 to 65535: beside a 1920 wide primary, a left edge of -1920
// becomes -65535.
void NormaliseToPrimary(MonitorList& list, int n) {
    n = std::clamp(n, 0, MonitorList::kMaxEntries);
    // Clamping keeps the index inside the array whatever value the list holds.
    const int primary = std::clamp<int>(list.primary, 0, MonitorList::kMaxEntries - 1);
    const platform::Rect p = list.entries[static_cast<size_t>(primary)].monitor;
    const double sx = Scale(p.right);
    const double sy = Scale(p.bottom);
    for (int i = 0; i < n; ++i) {
        MonitorEntry& e = list.entries[static_cast<size_t>(i)];
        // The primary gets its exact range directly, independent of scaling and rounding.
        if (i == primary) {
            e.normalised = {0, 0, 65535, 65535};
            continue;
        }
        e.normalised = {RoundHalfEven(sx * e.monitor.left), RoundHalfEven(sy * e.monitor.top),
                        RoundHalfEven(sx * e.monitor.right), RoundHalfEven(sy * e.monitor.bottom)};
    }
}

// Shifts all monitors so that the leftmost and topmost edges lie at 0, then scales by the desktop
// size. For monitors at -1920 to 0 and 0 to 1920 on a 3840 wide desktop, mx is -1920 and the
// second spans 1920 to 3840, normalised to 32768 to 65535. The shifted rectangle replaces the work
// area in each entry.
void NormaliseToVirtualDesktop(MonitorList& list, int n, int virtualWidth, int virtualHeight) {
    n = std::clamp(n, 0, MonitorList::kMaxEntries);
    // Starting from 0 means only negative edges cause a shift; a desktop with none keeps its
    // coordinates.
    int32_t mx = 0;
    int32_t my = 0;
    for (int i = 0; i < n; ++i) {
        mx = std::min(mx, list.entries[static_cast<size_t>(i)].monitor.left);
        my = std::min(my, list.entries[static_cast<size_t>(i)].monitor.top);
    }
    const double sx = Scale(virtualWidth);
    const double sy = Scale(virtualHeight);
    for (int i = 0; i < n; ++i) {
        MonitorEntry& e = list.entries[static_cast<size_t>(i)];
        e.work = {e.monitor.left - mx, e.monitor.top - my, e.monitor.right - mx,
                  e.monitor.bottom - my};
        e.normalised = {RoundHalfEven(sx * e.work.left), RoundHalfEven(sy * e.work.top),
                        RoundHalfEven(sx * e.work.right), RoundHalfEven(sy * e.work.bottom)};
    }
}

void LoadMonitorList(platform::Platform& system, MonitorList& list, Normalisation normalisation) {
    int j = 0;
    platform::MonitorInfo info;  // the rectangles read last
    platform::DisplayDevice adapter;
    for (uint32_t index = 0; system.EnumDisplayDevices("", index, &adapter); ++index) {
        // Mirroring drivers are pseudo devices with no monitor of their own, so they take no place
        // in the list.
        if ((adapter.stateFlags & platform::kDisplayMirroringDriver) != 0) {
            continue;
        }
        platform::DisplayDevice monitor;
        for (int tries = 0; tries < 5; ++tries) {
            if (!system.EnumDisplayDevices(adapter.name, 0, &monitor) ||
                (monitor.stateFlags & platform::kDisplayActive) != 0) {
                break;
            }
        }
        // The monitor's description is looked at only to be sure one is there; the list keeps
        // the adapter's.
        if (WithoutZeros(monitor.description).empty()) {
            system.EnumDisplayDevices(adapter.name, 0, &monitor);
        }
        platform::DisplayMode mode;
        // The second query, with the flag set, runs only when the first yields no mode.
        if (!system.EnumDisplaySettings(adapter.name, false, &mode)) {
            system.EnumDisplaySettings(adapter.name, true, &mode);
        }
        if ((adapter.stateFlags & platform::kDisplayAttachedToDesktop) == 0) {
            continue;
        }
        // The position from the display mode is the link between adapter and monitor: the monitor
        // found at that point supplies both rectangles.
        if (!system.MonitorFromPoint(mode.x, mode.y, &info)) {
            system.MessageBox("Failed to get Monitor info!", "Monitor Info",
                              platform::kMbOk | platform::kMbIconInformation);
        }
        if (j >= MonitorList::kMaxEntries) {
            continue;  // the list holds four; further monitors are left out
        }
        MonitorEntry& e = list.entries[static_cast<size_t>(j)];
        e.width = mode.width;
        e.height = mode.height;
        e.monitor = info.monitor;
        e.work = info.work;
        e.DeviceName = adapter.name;
        e.DeviceString = adapter.description;
        e.bitsPerPixel = static_cast<int16_t>(mode.bitsPerPixel);
        if ((adapter.stateFlags & platform::kDisplayPrimaryDevice) != 0) {
            // The index is that of the list, not of the adapter enumeration, because skipped
            // adapters take no entry.
            list.primary = static_cast<int16_t>(j);
        }
        ++j;
    }
    // The system's monitor count is capped at the array size. If it is zero or less, the previous
    // count and normalised rectangles stay as they were.
    const int n = std::min(system.MonitorCount(), MonitorList::kMaxEntries);
    if (n <= 0) {
        return;
    }
    if (normalisation == Normalisation::Primary) {
        NormaliseToPrimary(list, n);
    } else {
        NormaliseToVirtualDesktop(list, n, system.VirtualScreenWidth(),
                                  system.VirtualScreenHeight());
    }
    list.count = static_cast<int16_t>(n);
}

}  // namespace orv::utility
