// The touch path benchmarks' main: Google Benchmark's console output, and one plain line per run
// with the figure the benchmark exists for.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace orv::driver::bench {

class PerReportReporter : public benchmark::ConsoleReporter {
public:
    explicit PerReportReporter(const char* what) : what_(what) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                std::printf("%s, %s: %.0f ns per report\n", what_, run.report_label.c_str(),
                            run.GetAdjustedRealTime());
            }
        }
    }

private:
    const char* what_;
};

inline int RunBenchmarks(int argc, char** argv, const char* what) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    PerReportReporter reporter(what);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace orv::driver::bench
