// When bytes put on the serial line reach the other end. Without a baud rate a capture line's
// bytes arrive together at its time. With one, the line is 8N1 (ten bits per byte) and carries
// one byte at a time: a byte arrives when its ten bits have crossed, at
// max(the line's time, the previous byte's arrival) + 10 / baud seconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/kernel/sim_kernel.h"

namespace orv::tools {

inline constexpr uint32_t kMaxBaud = 1'000'000;

class LinePacer {
public:
    // baud: 1..kMaxBaud, or nullopt for bytes that arrive at once.
    explicit LinePacer(std::optional<uint32_t> baud) : baud_(baud) {}

    // Bytes [offset, offset + count) of a line arrive together at `time`.
    struct Delivery {
        sim::Time time;
        size_t offset;
        size_t count;
    };
    // The arrivals of `count` bytes put on the line at `time` (not before the previous call's).
    std::vector<Delivery> Send(sim::Time time, size_t count);

    // Arrival of the last byte sent so far (0 before any).
    sim::Time lastArrival() const { return lastArrival_; }

private:
    std::optional<uint32_t> baud_;
    // End of the last byte on the line, exactly, in units of 100 ns / baud: the sum of byte
    // times is kept unrounded so that a long burst does not drift.
    int64_t busyUntil_ = 0;
    sim::Time lastArrival_ = 0;
};

}  // namespace orv::tools
