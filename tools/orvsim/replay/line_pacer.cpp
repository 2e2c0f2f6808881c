#include "tools/orvsim/replay/line_pacer.h"

#include <algorithm>

namespace orv::tools {

namespace {

// Ten bits per byte: 10 / baud seconds = 10 * kSecond / baud clock units.
constexpr int64_t kBitsPerByte = 10;

}  // namespace

std::vector<LinePacer::Delivery> LinePacer::Send(sim::Time time, size_t count) {
    std::vector<Delivery> deliveries;
    if (count == 0) {
        return deliveries;
    }
    if (!baud_) {
        deliveries.push_back({time, 0, count});
        lastArrival_ = std::max(lastArrival_, time);
        return deliveries;
    }
    const auto baud = static_cast<int64_t>(*baud_);
    deliveries.reserve(count);
    // Times are at most kMaxTime (3.6e10 units) and baud at most 1e6, so the scaled values stay
    // far below the 64-bit limit.
    busyUntil_ = std::max(busyUntil_, time * baud);
    for (size_t i = 0; i < count; ++i) {
        busyUntil_ += kBitsPerByte * sim::kSecond;
        // Rounded to the nearest clock unit, halves up.
        const sim::Time arrival = (busyUntil_ + baud / 2) / baud;
        deliveries.push_back({arrival, i, 1});
        lastArrival_ = arrival;
    }
    return deliveries;
}

}  // namespace orv::tools
