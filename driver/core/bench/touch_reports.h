// The workload of the touch path benchmarks: strokes of touch reports, the settings they are
// mapped with, the smoothing polls a report, and one report's trip through the driver as the
// reader, smoothing and output threads would take it, run on the calling thread.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/core/device_context.h"
#include "driver/core/motion_smoothing.h"
#include "driver/core/mouse_report.h"
#include "driver/core/touch_frames.h"

namespace orv::driver::bench {

inline std::vector<uint8_t> TouchReport(uint8_t kind, int x, int y) {
    char text[12];
    std::snprintf(text, sizeof(text), "%c%04X%04X\r", static_cast<char>(kind),
                  static_cast<unsigned>(x), static_cast<unsigned>(y));
    return std::vector<uint8_t>(text, text + 10);
}

// Strokes of a press, 62 moves and a release, inside the calibrated window; the finger stays
// within the long-press area, so the long-press check runs on every report.
inline std::vector<std::vector<uint8_t>> Strokes() {
    std::vector<std::vector<uint8_t>> reports;
    reports.push_back(TouchReport(kTouchPress, 1000, 1000));
    for (int i = 1; i <= 62; ++i) {
        reports.push_back(TouchReport(kTouchMove, 1000 + (i % 16), 1000 + (i % 9)));
    }
    reports.push_back(TouchReport(kTouchRelease, 1015, 1008));
    return reports;
}

inline void ConfigureSettings(DriverSettings& s) {
    s.CalibX0.Store(100);
    s.CalibX1.Store(3995);
    s.CalibY0.Store(100);
    s.CalibY1.Store(3995);
    s.ScrMaxResX.Store(65535);
    s.ScrMaxResY.Store(65535);
    s.LongP_RClick.Store(1);
    s.LongP_Time.Store(1000);
    s.LongP_Area.Store(20);
}

// How many smoothing polls come between one report and the next: `numerator / denominator` on
// average, spread as the polls fall (at 9600 baud a report takes 100 bits, 125/12 ms, so 1 ms
// polls come 10 or 11 times a report). Worked out beforehand, so that the benchmark's loop only
// reads them.
class PollsPerReport {
public:
    PollsPerReport(uint32_t numerator, uint32_t denominator) : numerator_(numerator) {
        uint32_t carried = 0;
        for (uint32_t k = 0; k < denominator; ++k) {
            carried += numerator;
            schedule_.push_back(carried / denominator);
            carried %= denominator;
        }
        denominator_ = denominator;
    }

    uint32_t Next() {
        const uint32_t polls = schedule_[next_];
        next_ = next_ + 1 == schedule_.size() ? 0 : next_ + 1;
        return polls;
    }

    double Average() const {
        return static_cast<double>(numerator_) / static_cast<double>(denominator_);
    }

private:
    uint32_t numerator_;
    uint32_t denominator_ = 1;
    std::vector<uint32_t> schedule_;
    size_t next_ = 0;
};

// The benchmarks' two poll counts: 3, each report's samples come out with a few polls to spare;
// and what the smoothing's 1 ms pace gives at 9600 baud, idle polls included.
inline void RegisterPollCounts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"polls", "reports"})->Args({3, 1})->Args({125, 12});
}

inline PollsPerReport PollCount(const benchmark::State& state) {
    return PollsPerReport(static_cast<uint32_t>(state.range(0)),
                          static_cast<uint32_t>(state.range(1)));
}

inline std::string PollCountLabel(const PollsPerReport& polls) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f smoothing polls a report", polls.Average());
    return text;
}

// One report parsed, mapped and checked for a long press, then smoothed over `polls` polls of the
// smoothing thread and delivered: the output thread's takes come after the polls, and the last
// finds the output queue empty, as its next period does. Returns the mouse records delivered.
inline uint64_t RunReport(DeviceContext* context, SmoothingMachine* machine,
                          const std::vector<uint8_t>& report, uint32_t polls) {
    ParseInput(context, report.data(), static_cast<uint32_t>(report.size()));
    for (uint32_t poll = 0; poll < polls; ++poll) {
        SmoothingPoll(context, machine);
    }
    uint64_t records = 0;
    TouchEvent event;
    while (TakeTouchEvent(&context->OutputQueue, &event)) {
        ReportTouch(context, static_cast<uint8_t>(event.Kind), event.X, event.Y);
        ++records;
    }
    return records;
}

}  // namespace orv::driver::bench
