// What a capture's commands do to the driver's simulated world: control requests and reads of
// the utility's client, Plug and Play and power actions of the system, the serial cable and the
// touch controller's faults. Each is given at its time from host context; what has to wait runs
// on simulated threads, Plug and Play and power actions one at a time in their order (as the
// system's manager runs them), the utility's requests likewise (as its window thread makes
// them).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/world/driver_world.h"
#include "tools/orvsim/capture/world_command_parse.h"
#include "tools/orvsim/replay/desktop_commands.h"
#include "tools/orvsim/replay/job_queue.h"
#include "tools/orvsim/replay/utility_session.h"
#include "tools/orvsim/report/trace_writer.h"

namespace orv::tools {

class WorldCommands {
public:
    WorldCommands(sim::DriverWorld& world, TraceWriter& trace, const DesktopOptions& desktop = {});
    WorldCommands(const WorldCommands&) = delete;
    WorldCommands& operator=(const WorldCommands&) = delete;

    // Load, add and start, as the system does at boot; traced only when it fails
    // ("pnp boot status=...").
    void Boot();
    // Host context: carries out one command (its outcome is traced when it ends).
    void Run(const CaptureCommand& command);

    // From the host once the run is over: nothing more starts, what is under way ends, the
    // utility quits and the device is removed, so that no thread is left inside the driver when
    // the world goes.
    // Returns the names of the requests and actions dropped unrun.
    std::vector<std::string> Finish();
    // The first act on the utility's windows that was refused (the trace stopped there).
    std::optional<RefusedAct> refused() const { return desktop_.refused(); }
    sim::Desktop& desktop() { return desktop_.desktop(); }

private:
    // A job of the system (the Plug and Play manager's, one at a time), named for the drop list.
    void System(std::string name, std::function<void()> job);
    NtStatus Pnp(PnpAction action);
    void SetPlugged(bool plugged);

    sim::DriverWorld& world_;
    TraceWriter& trace_;
    std::atomic<bool> ended_{false};
    std::mutex droppedLock_;
    std::vector<std::string> dropped_;
    JobQueue system_;
    UtilitySession utility_;
    DesktopCommands desktop_;
};

}  // namespace orv::tools
