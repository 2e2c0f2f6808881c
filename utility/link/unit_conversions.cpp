#include "utility/link/unit_conversions.h"

#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

// A monitor one pixel wide (or none) has no span to divide by: everything maps to 0.
int32_t Scale(double numerator, double denominator, int32_t value) {
    return denominator <= 0 ? 0 : RoundHalfEven(numerator / denominator * value);
}

}  // namespace

const MonitorEntry& TouchMonitor(const Utility& utility) {
    static const MonitorEntry none;
    const int32_t display = utility.devices[0].DisplayDevice;
    if (display < 0 || display >= utility.monitors.count || display >= MonitorList::kMaxEntries) {
        return none;
    }
    return utility.monitors.entries[static_cast<size_t>(display)];
}

int32_t Px2NormX(const Utility& utility, int32_t pixels) {
    return Scale(65535.0, TouchMonitor(utility).width - 1, pixels);
}

int32_t Px2NormY(const Utility& utility, int32_t pixels) {
    return Scale(65535.0, TouchMonitor(utility).height - 1, pixels);
}

int32_t Norm2PxX(const Utility& utility, int32_t units) {
    const int32_t span = TouchMonitor(utility).width - 1;
    return span <= 0 ? 0 : RoundHalfEven(span / 65535.0 * units);
}

int32_t Norm2PxY(const Utility& utility, int32_t units) {
    const int32_t span = TouchMonitor(utility).height - 1;
    return span <= 0 ? 0 : RoundHalfEven(span / 65535.0 * units);
}

}  // namespace orv::utility
