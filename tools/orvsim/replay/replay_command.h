// `orvsim replay`: a capture replayed through the whole driver in the simulated world.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/registry/registry.h"
#include "tools/orvsim/capture/capture_file.h"
#include "tools/orvsim/replay/desktop_commands.h"
#include "tools/orvsim/replay/replay_options.h"
#include "tools/orvsim/report/pointer_track.h"

namespace orv::tools {

// How long a replay runs after the last event, so that the smoothing and output threads deliver
// everything and pending timers fire.
inline constexpr sim::Time kReplayTail = 1000 * sim::kMillisecond;

struct ReplayParameters {
    std::optional<uint32_t> baud;    // capture bytes paced at this rate, 8N1; else a line at once
    std::optional<sim::Time> until;  // run until then instead of the default end
    bool controller = true;          // a touch controller on the COM port's line
};

// Runs one replay on a fresh virtual-clock world with `registry` as the machine's registry: at
// time 0 the driver is loaded, its device added and started as the system does, with the COM port
// of the registry's Default\Port and (unless told otherwise) a touch controller on its line; the
// capture's bytes arrive at the COM port and its commands act on the world at their times; the
// world runs until `until`, or kReplayTail after the last event plus, when the driver's
// LongP_RClick is then 1, its LongP_Time (at most an hour), so that a pending long press can fire.
// Writes the trace to `trace`; nothing after the run's end (the teardown is not traced).
// Throws InputError for a capture line the world cannot carry out (bytes without a COM port, a
// controller command without a controller), before anything runs; and, once the run is over,
// for an act on the utility's windows they refused (the trace stops at that act). Returns the names
// of the requests and actions still queued behind others when the run ended, which were dropped
// unrun. `desktop`: the configuration utility's folder, whether its debug log is traced, and what
// makes its windows. `pointer`, when given, receives what a picture of the pointer's path is
// drawn from: the mouse records and touch reports of the run, the desktop as the run ends.
std::vector<std::string> Replay(const sim::registry::Registry& registry, const Capture& capture,
                                const ReplayParameters& parameters, std::ostream& trace,
                                const DesktopOptions& desktop = {},
                                PointerScene* pointer = nullptr);
// As above, the capture read as the replay goes (it is read twice: checked whole first).
std::vector<std::string> Replay(const sim::registry::Registry& registry, CaptureSource& capture,
                                const ReplayParameters& parameters, std::ostream& trace,
                                const DesktopOptions& desktop = {},
                                PointerScene* pointer = nullptr);

// Refuses settings the simulated world cannot set up as the driver will read them: a Port that
// is not a dword, or one the driver reads as negative. InputError ("FILE: what is wrong").
void CheckSettings(const sim::registry::Registry& registry, const std::string& settingsFile);

// Loads the files named by `options` and replays them: the trace goes to `out`, messages to
// `err` (among them the requests and actions still queued when the run ended, which were not
// carried out). With a picture path, draws the pointer's path there (a folder that is not there
// is refused before the replay runs). Returns the exit code: 0, or 1 for a file that cannot be
// read or holds a malformed line, or a picture that cannot be written.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace orv::tools
