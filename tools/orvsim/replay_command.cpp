#include "tools/orvsim/replay_command.h"

#include <algorithm>
#include <exception>

#include "driver/core/testing/touch_rig.h"
#include "sim/registry/reg_file.h"
#include "tools/orvsim/line_pacer.h"
#include "tools/orvsim/replay_settings.h"
#include "tools/orvsim/time_text.h"
#include "tools/orvsim/trace_writer.h"

namespace orv::tools {

void Replay(const sim::registry::Registry& registry, const Capture& capture,
            std::optional<uint32_t> baud, std::optional<sim::Time> until, std::ostream& trace) {
    sim::Kernel kernel(sim::Clock::Virtual);
    driver::testing::TouchRig rig(kernel);
    CopyReplaySettings(registry, rig.settings());

    TraceWriter writer(trace);
    rig.mouse().SetObserver(
        [&writer](const sim::MouseRecord& record) { writer.Mouse(record.time, record.data); });
    rig.SetUtilityObserver([&writer](const driver::testing::TouchRig::UtilityFrame& frame) {
        writer.Utility(frame.time, frame.bytes.data(), frame.bytes.size());
    });
    rig.Start();

    LinePacer line(baud);
    for (const CaptureEntry& entry : capture.entries) {
        for (const auto& delivery : line.Send(entry.time, entry.bytes.size())) {
            if (until && delivery.time > *until) {
                break;
            }
            const auto first = entry.bytes.begin() + static_cast<ptrdiff_t>(delivery.offset);
            std::vector<uint8_t> bytes(first, first + static_cast<ptrdiff_t>(delivery.count));
            kernel.At(delivery.time, [&rig, bytes = std::move(bytes)] { rig.Feed(bytes); });
        }
    }

    sim::Time end = line.lastArrival() + kReplayTail;
    const driver::DriverSettings& settings = rig.settings();
    if (settings.LongP_RClick.Load() == 1) {
        // At most the longest capture, so that an absurd setting cannot run the world for weeks.
        end += std::clamp<sim::Time>(settings.LongP_Time.Load() * sim::kMillisecond, 0, kMaxTime);
    }
    kernel.RunUntil(until.value_or(end));

    // The trace ends where the run ends: nothing that stopping the threads may still deliver.
    rig.mouse().SetObserver(nullptr);
    rig.SetUtilityObserver(nullptr);
    rig.Stop();
}

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const sim::registry::Registry registry = sim::registry::LoadRegFile(options.settingsPath);
        const Capture capture = LoadCapture(options.inputPath);
        Replay(registry, capture, options.baud, options.until, out);
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace orv::tools
