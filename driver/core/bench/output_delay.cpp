// How far the pointer trails the finger in a long continuous drag: a press, then move reports
// back to back at the line's pace (10 bits a byte, 10 bytes a report) along X, on the virtual
// clock through the whole touch path. A report's delay is the time from its last byte's arrival
// until the first mouse record that reaches its position. Prints p50, p99 and max.
//
//   orv_output_delay [BAUD [REPORTS]]     (defaults: 9600 baud, 100000 reports)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/core/testing/touch_rig.h"

namespace {

using orv::sim::Time;

// One sweep of the drag: raw X from kFirstX on, one unit a report; the pointer then jumps back.
constexpr int kSweep = 3800;
constexpr int kFirstX = 100;
// Reports at either end of a sweep, where the curve turns back, are not counted.
constexpr int kSettle = 8;

std::vector<uint8_t> Report(uint8_t kind, int x) {
    char text[16];
    std::snprintf(text, sizeof(text), "%04X0800", x);
    std::vector<uint8_t> bytes = {kind};
    bytes.insert(bytes.end(), text, text + 8);
    bytes.push_back(0x0D);
    return bytes;
}

double Percentile(std::vector<Time> sorted, double fraction) {
    const auto index = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return static_cast<double>(sorted[index]) / orv::sim::kMillisecond;
}

}  // namespace

int main(int argc, char** argv) {
    const long baud = argc > 1 ? std::atol(argv[1]) : 9600;
    const int reports = argc > 2 ? std::atoi(argv[2]) : 100'000;
    if (baud <= 0 || reports <= 0) {
        std::fprintf(stderr, "usage: orv_output_delay [BAUD [REPORTS]]\n");
        return 2;
    }
    orv::sim::Kernel kernel;
    std::vector<Time> arrival(static_cast<size_t>(reports));
    std::vector<int32_t> target(static_cast<size_t>(reports));
    std::vector<Time> delays;
    int unreached = 0;
    {
        orv::driver::testing::TouchRig rig(kernel);
        orv::driver::DriverSettings& s = rig.settings();
        s.CalibX0.Store(0);
        s.CalibX1.Store(4095);
        s.CalibY0.Store(0);
        s.CalibY1.Store(4095);
        s.ScrMaxResX.Store(65536);
        s.ScrMaxResY.Store(65536);
        s.TouchMode.Store(3);
        rig.Start();
        const Time start = 100 * orv::sim::kMillisecond;
        const Time perReport = 100 * orv::sim::kSecond / baud;  // 100 bits
        rig.Feed(Report(0xC0, kFirstX));
        for (int k = 0; k < reports; ++k) {
            const int x = kFirstX + 1 + k % kSweep;
            arrival[static_cast<size_t>(k)] = start + (k + 1) * perReport;
            target[static_cast<size_t>(k)] = x * 16;  // the mapping of this calibration
            kernel.At(arrival[static_cast<size_t>(k)], [&rig, x] { rig.Feed(Report(0xC1, x)); });
        }
        kernel.RunUntil(arrival.back() + 60 * orv::sim::kSecond);
        const std::vector<orv::sim::MouseRecord> records = rig.mouse().records();
        size_t r = 0;
        for (int k = 0; k < reports; ++k) {
            const size_t i = static_cast<size_t>(k);
            if (k % kSweep < kSettle || k % kSweep >= kSweep - kSettle) {
                continue;  // the turn at either end of a sweep
            }
            size_t j = r;
            while (j < records.size() &&
                   (records[j].time < arrival[i] || records[j].data.LastX < target[i] ||
                    records[j].data.LastX > target[i] + 16 * kSettle)) {
                ++j;
            }
            if (j == records.size()) {
                ++unreached;
                continue;
            }
            r = j;
            delays.push_back(records[j].time - arrival[i]);
        }
        rig.Stop();
    }
    if (delays.empty()) {
        std::printf("no report reached\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    std::printf(
        "baud %ld, %d reports (%zu counted, %d never reached): delay p50 %.3f ms, p99 %.3f ms, "
        "max %.3f ms\n",
        baud, reports, delays.size(), unreached, Percentile(delays, 0.5), Percentile(delays, 0.99),
        Percentile(delays, 1.0));
    return 0;
}
