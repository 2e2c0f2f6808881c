// The touch path's cost per touch report: parsing the report, mapping it, smoothing it and
// reporting what the smoothing emits to the mouse class, all on one simulated thread. The
// 100 µs busy wait after each frame runs on the virtual clock, where it advances the clock
// without taking real time, so it is excluded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "driver/core/motion_smoothing.h"
#include "driver/core/mouse_report.h"
#include "driver/core/testing/touch_rig.h"
#include "driver/core/touch_frames.h"

namespace orv::driver {
namespace {

std::vector<uint8_t> TouchReport(uint8_t kind, int x, int y) {
    char text[12];
    std::snprintf(text, sizeof(text), "%c%04X%04X\r", static_cast<char>(kind),
                  static_cast<unsigned>(x), static_cast<unsigned>(y));
    return std::vector<uint8_t>(text, text + 10);
}

// Strokes of a press, 62 moves and a release, inside the calibrated window; the finger stays
// within the long-press area, so the long-press check runs on every report.
std::vector<std::vector<uint8_t>> Strokes() {
    std::vector<std::vector<uint8_t>> reports;
    reports.push_back(TouchReport(kTouchPress, 1000, 1000));
    for (int i = 1; i <= 62; ++i) {
        reports.push_back(TouchReport(kTouchMove, 1000 + (i % 16), 1000 + (i % 9)));
    }
    reports.push_back(TouchReport(kTouchRelease, 1015, 1008));
    return reports;
}

void TouchPathPerReport(benchmark::State& state) {
    sim::Kernel kernel(sim::Clock::Virtual);
    testing::TouchRig rig(kernel);
    DriverSettings& s = rig.settings();
    s.CalibX0.Store(100);
    s.CalibX1.Store(3995);
    s.CalibY0.Store(100);
    s.CalibY1.Store(3995);
    s.ScrMaxResX.Store(65535);
    s.ScrMaxResY.Store(65535);
    s.LongP_RClick.Store(1);
    s.LongP_Time.Store(1000);
    s.LongP_Area.Store(20);
    const std::vector<std::vector<uint8_t>> reports = Strokes();
    DeviceContext* context = rig.context();

    kernel.RunOnThread("touch path", [&] {
        SmoothingMachine machine;
        InitializeSmoothingMachine(&machine);
        size_t index = 0;
        uint64_t records = 0;
        uint64_t recordsAtClear = 0;
        for (auto _ : state) {
            const std::vector<uint8_t>& report = reports[index];
            index = index + 1 == reports.size() ? 0 : index + 1;
            ParseInput(context, report.data(), static_cast<uint32_t>(report.size()));
            // A report takes about 10 ms on the line, time for many 1 ms smoothing polls; a
            // move needs three steps to pass through.
            for (int step = 0; step < 3; ++step) {
                SmoothingStep(context, &machine);
            }
            TouchEvent event;
            while (TakeTouchEvent(&context->OutputQueue, &event)) {
                ReportTouch(context, static_cast<uint8_t>(event.Kind), event.X, event.Y);
                ++records;
            }
            if (records - recordsAtClear >= 4096) {
                rig.mouse().Clear();  // the simulated class keeps every record
                recordsAtClear = records;
            }
        }
        state.counters["records_per_report"] =
            static_cast<double>(records) / static_cast<double>(state.iterations());
    });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TouchPathPerReport)->UseRealTime()->Unit(benchmark::kNanosecond);

// Adds one plain line per run: the figure this benchmark exists for.
class PerReportReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                std::printf("touch path: %.0f ns per report\n", run.GetAdjustedRealTime());
            }
        }
    }
};

}  // namespace
}  // namespace orv::driver

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    orv::driver::PerReportReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
