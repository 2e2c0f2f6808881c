// The touch path's cost per touch report in the simulated world: parsing the report, mapping it,
// smoothing it and reporting what the smoothing emits to the simulated mouse class, all on one
// simulated thread, every kernel call going through the simulated kernel (its lock and its rule
// checks). The 100 µs busy wait after each frame runs on the virtual clock, where it advances
// the clock without taking real time, so it is excluded. The driver's own cost, over a layer
// that costs what the real kernel's primitives cost, is orv_touch_path_bare_benchmark's.
#include <benchmark/benchmark.h>

#include "driver/core/bench/per_report_reporter.h"
#include "driver/core/bench/touch_reports.h"
#include "driver/core/testing/touch_rig.h"

namespace orv::driver {
namespace {

void TouchPathPerReport(benchmark::State& state) {
    sim::Kernel kernel(sim::Clock::Virtual);
    testing::TouchRig rig(kernel);
    bench::ConfigureSettings(rig.settings());
    const std::vector<std::vector<uint8_t>> reports = bench::Strokes();
    DeviceContext* context = rig.context();

    bench::PollsPerReport polls = bench::PollCount(state);
    state.SetLabel(bench::PollCountLabel(polls));

    kernel.RunOnThread("touch path", [&] {
        SmoothingMachine machine;
        InitializeSmoothingMachine(&machine);
        size_t index = 0;
        uint64_t records = 0;
        uint64_t recordsAtClear = 0;
        for (auto _ : state) {
            records += bench::RunReport(context, &machine, reports[index], polls.Next());
            index = index + 1 == reports.size() ? 0 : index + 1;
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
BENCHMARK(TouchPathPerReport)
    ->Apply(bench::RegisterPollCounts)
    ->UseRealTime()
    ->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orv::driver

int main(int argc, char** argv) {
    return orv::driver::bench::RunBenchmarks(argc, argv, "touch path (simulated kernel)");
}
