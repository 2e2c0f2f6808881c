// The workload of the touch path benchmarks: strokes of touch reports, the settings they are
// mapped with, and one report's trip through the driver as the reader, smoothing and output
// threads would take it, run on the calling thread.
#pragma once

#include <cstdint>
#include <cstdio>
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

// One report parsed, mapped and checked for a long press, then smoothed and delivered: a report
// takes about 10 ms on the line, time for many 1 ms smoothing polls; a move needs three steps to
// pass through. Returns the mouse records delivered.
inline uint64_t RunReport(DeviceContext* context, SmoothingMachine* machine,
                          const std::vector<uint8_t>& report) {
    ParseInput(context, report.data(), static_cast<uint32_t>(report.size()));
    for (int step = 0; step < 3; ++step) {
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
