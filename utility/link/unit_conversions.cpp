/*
 * Scales pixel positions on the touch monitor to 0..65535 units and back. The overloads taking a
 * link look up its touch monitor and pass it to those taking an entry, which choose width or
 * height and leave the arithmetic to two shared helpers.
 */
#include "utility/link/unit_conversions.h"

#include "utility/link/value_routines.h"

namespace orv::utility {

namespace {

constexpr double kFullScale = 65535.0;

// The pixel size less one: the span 0..65535 is stretched over.
double Span(int32_t pixels) {
    return static_cast<double>(pixels) - 1.0;
}

// At 1920 pixels the span is 1919, so pixel 1919 gives 65535. Positions off the monitor are not
// cut to the range: pixel 1920 gives 65569.
int32_t ToNorm(double span, double pixels) {
    return span > 0 ? RoundClamped(kFullScale / span * pixels) : 0;
}

int32_t ToPx(double span, double units) {
    return span > 0 ? RoundClamped(span / kFullScale * units) : 0;
}

}  // namespace

// Returns a reference into the caller's list, valid only as long as that list. The fallback is
// static so that it outlives the call.
const MonitorEntry& TouchMonitor(const MonitorList& monitors, int32_t displayDevice) {
    static const MonitorEntry none;
    if (displayDevice < 0 || displayDevice >= monitors.count ||
        displayDevice >= MonitorList::kMaxEntries) {
        return none;
    }
    return monitors.entries[static_cast<size_t>(displayDevice)];
}

const MonitorEntry& TouchMonitor(const Link& link) {
    return TouchMonitor(link.monitors(), link.settings().device().DisplayDevice);
}

int32_t Px2NormX(const MonitorEntry& touchMonitor, double pixels) {
    return ToNorm(Span(touchMonitor.width), pixels);
}

int32_t Px2NormY(const MonitorEntry& touchMonitor, double pixels) {
    return ToNorm(Span(touchMonitor.height), pixels);
}

int32_t Norm2PxX(const MonitorEntry& touchMonitor, double units) {
    return ToPx(Span(touchMonitor.width), units);
}

int32_t Norm2PxY(const MonitorEntry& touchMonitor, double units) {
    return ToPx(Span(touchMonitor.height), units);
}

int32_t Px2NormX(const Link& link, double pixels) {
    return Px2NormX(TouchMonitor(link), pixels);
}

int32_t Px2NormY(const Link& link, double pixels) {
    return Px2NormY(TouchMonitor(link), pixels);
}

int32_t Norm2PxX(const Link& link, double units) {
    return Norm2PxX(TouchMonitor(link), units);
}

int32_t Norm2PxY(const Link& link, double units) {
    return Norm2PxY(TouchMonitor(link), units);
}

}  // namespace orv::utility
