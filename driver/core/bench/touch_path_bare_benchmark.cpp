// The driver's own cost per touch report: the touch path of touch_path_benchmark.cpp over the
// minimal kernel layer of bare_kernel_layer.cpp (what the real kernel's primitives cost, no
// global lock, no rule checks) and a mouse class that only copies the records into its queue, as
// the system's class does. The figure to hold against the line's pace: a report every 10.4 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "driver/core/bench/per_report_reporter.h"
#include "driver/core/bench/touch_reports.h"
#include "driver/core/touch_event_queue.h"
#include "driver/core/touch_path.h"

namespace orv::driver {
namespace {

// The class's input queue: records are copied in and, here, dropped once it wraps.
struct ClassQueue {
    kernel::MouseInputData Records[64];
    uint32_t Next;
};
ClassQueue g_classQueue;

void ClassService(kernel::DeviceObject*, kernel::MouseInputData* start, kernel::MouseInputData* end,
                  uint32_t* consumed) {
    uint32_t count = 0;
    for (kernel::MouseInputData* record = start; record < end; ++record, ++count) {
        g_classQueue.Records[g_classQueue.Next++ % 64] = *record;
    }
    *consumed = count;
}

void TouchPathPerReportBare(benchmark::State& state) {
    // The device context as the system hands it over: zeroed, in memory that stays put.
    auto memory = std::make_unique<DeviceContext>();
    DeviceContext* context = memory.get();
    std::memset(static_cast<void*>(context), 0, sizeof(DeviceContext));
    InitializeTouchPath(context);
    bench::ConfigureSettings(context->Settings);
    context->ClassDevice = reinterpret_cast<kernel::DeviceObject*>(&g_classQueue);
    context->ClassService.Store(&ClassService);

    const std::vector<std::vector<uint8_t>> reports = bench::Strokes();
    bench::PollsPerReport polls = bench::PollCount(state);
    state.SetLabel(bench::PollCountLabel(polls));
    SmoothingMachine machine;
    InitializeSmoothingMachine(&machine);
    size_t index = 0;
    uint64_t records = 0;
    for (auto _ : state) {
        records += bench::RunReport(context, &machine, reports[index], polls.Next());
        index = index + 1 == reports.size() ? 0 : index + 1;
    }
    state.counters["records_per_report"] =
        static_cast<double>(records) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    FreeTouchEventQueue(&context->SmoothingQueue);
    FreeTouchEventQueue(&context->OutputQueue);
}
BENCHMARK(TouchPathPerReportBare)
    ->Apply(bench::RegisterPollCounts)
    ->UseRealTime()
    ->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orv::driver

int main(int argc, char** argv) {
    return orv::driver::bench::RunBenchmarks(argc, argv, "touch path (driver's own)");
}
