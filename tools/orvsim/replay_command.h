// `orvsim replay`: a capture replayed through the driver's touch path in the simulated world.
#pragma once

#include <optional>
#include <ostream>

#include "sim/registry/registry.h"
#include "tools/orvsim/capture_file.h"
#include "tools/orvsim/replay_options.h"

namespace orv::tools {

// How long a replay runs after the last byte has arrived, so that the smoothing and output
// threads deliver everything and pending timers fire.
inline constexpr sim::Time kReplayTail = 1000 * sim::kMillisecond;

// Runs one replay on a fresh virtual-clock kernel: a port device's touch path with the settings
// of `registry`, the capture's bytes fed to the parser as they arrive on the line, the world run
// until `until` (or kReplayTail after the last arrival, plus LongP_Time, at most an hour, when
// LongP_RClick is 1, so that a pending long press can fire).
// Writes the trace to `trace`.
void Replay(const sim::registry::Registry& registry, const Capture& capture,
            std::optional<uint32_t> baud, std::optional<sim::Time> until, std::ostream& trace);

// Loads the files named by `options` and replays them: the trace goes to `out`, messages to
// `err`. Returns the exit code: 0, or 1 for a file that cannot be read or holds a malformed line.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orv::tools
