// A capture's events handed to the simulated world one at a time: each, when it runs, schedules
// the next, so that however long the capture only one waits in the kernel's queue, and the events
// keep the order they would have had all scheduled at the start (in places reserved for them).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sim/kernel/sim_kernel.h"
#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/replay/line_pacer.h"

namespace orv::tools {

class CaptureFeed {
public:
    struct Actions {
        std::function<void(const CaptureCommand&)> command;
        // Bytes of the controller that reach the COM port's end of the line: a capture line's,
        // or with a baud rate a part of one; `first` for its first part, `lineEnd` the time of
        // its last.
        std::function<void(const std::vector<uint8_t>&, bool first, sim::Time lineEnd)> bytes;
    };

    // Events after `until` are left out.
    CaptureFeed(sim::Kernel& kernel, CaptureSource& source, std::optional<uint32_t> baud,
                std::optional<sim::Time> until, Actions actions);

    // Counts the events (places to reserve) and the time of the last, reading the source from
    // its start; leaves it rewound.
    struct Extent {
        uint64_t events = 0;
        sim::Time last = 0;
    };
    Extent Measure();
    // Schedules the first event, in places from `firstPlace` on.
    void Start(uint64_t firstPlace);

private:
    struct Step {
        sim::Time time = 0;
        const CaptureCommand* command = nullptr;  // into entry_, or null for bytes
        std::vector<uint8_t> bytes;
        bool first = false;
        sim::Time lineEnd = 0;
    };
    bool NextStep(Step& step);
    void ScheduleNext();

    sim::Kernel& kernel_;
    CaptureSource& source_;
    std::optional<uint32_t> baud_;
    std::optional<sim::Time> until_;
    Actions actions_;
    LinePacer line_;
    CaptureEntry entry_;
    std::vector<LinePacer::Delivery> deliveries_;
    size_t nextDelivery_ = 0;
    bool finished_ = false;
    uint64_t nextPlace_ = 0;
};

}  // namespace orv::tools
