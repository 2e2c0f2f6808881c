/*
 * Replays a capture through the simulated driver world and reports what was left undone. RunReplay
 * loads and checks the inputs; Replay then builds the world, refuses lines it cannot carry out,
 * books commands and byte deliveries as timed events, and only then lets the clock run. The
 * observers, the deliveries and the commands all write to one TraceWriter, which is closed before
 * the world is taken down. Bad input travels as an exception up to RunReplay, which turns it into
 * a message and an exit code.
 */
#include "tools/orvsim/replay_command.h"

#include <algorithm>
#include <exception>

#include "driver/core/testing/driver_world.h"
#include "sim/registry/reg_file.h"
#include "tools/orvsim/input_error.h"
#include "tools/orvsim/line_pacer.h"
#include "tools/orvsim/time_text.h"
#include "tools/orvsim/trace_writer.h"
#include "tools/orvsim/world_commands.h"
#include "utility/app/app_windows.h"

namespace orv::tools {

namespace {

using driver::testing::DriverWorld;

// Lines the world cannot carry out are refused before anything runs.
void CheckCapture(const Capture& capture, DriverWorld& world) {
    // The whole capture is checked, even entries later than the end of the run, so a bad line is
    // refused whatever --until says.
    for (const CaptureEntry& entry : capture.entries) {
        if (!entry.bytes.empty() && world.comPort() == nullptr) {
            throw InputError(capture.file, entry.line,
                             "bytes for the COM port, but the settings name no port "
                             "(Default\\Port is 0 or missing)");
        }
        // The world is told to remove or bring back its port without a number, so a line naming
        // another port would act on this one unnoticed. With port 3 in the settings, a line for
        // COM4 is refused here.
        if (!entry.command.empty() && entry.parsed.action == CaptureAction::Port &&
            (world.comPort() == nullptr || world.comPort()->number() != entry.parsed.comNumber)) {
            throw InputError(capture.file, entry.line,
                             "COM" + std::to_string(entry.parsed.comNumber) +
                                 " is not the controller's port (Default\\Port)");
        }
        const DesktopCommand::Kind kind = entry.parsed.desktop.kind;
        const bool controllerCommand = entry.parsed.action == CaptureAction::Controller ||
                                       (entry.parsed.action == CaptureAction::Desktop &&
                                        (kind == DesktopCommand::Kind::ControllerModel ||
                                         kind == DesktopCommand::Kind::ControllerResolution));
        if (entry.command.empty() || !controllerCommand) {
            continue;
        }
        // Let through, a Controller action would vanish without a word, since WorldCommands::Run
        // skips it when there is no controller.
        if (world.controller() == nullptr) {
            throw InputError(capture.file, entry.line,
                             "no touch controller on the line (--no-controller)");
        }
    }
}

}  // namespace

// A missing value passes, and so does 0: both mean no port, and CheckCapture then refuses the
// lines that need one.
void CheckSettings(const sim::registry::Registry& registry, const std::string& settingsFile) {
    const sim::registry::Value* port = registry.FindValue(driver::testing::kDefaultKey, "Port");
    if (port == nullptr) {
        return;
    }
    const std::optional<uint32_t> number = driver::testing::SettingAsTheDriverReadsIt(*port);
    if (!number) {
        throw InputError(settingsFile, 0,
                         "Default\\Port holds " + std::to_string(port->data.size()) +
                             " bytes of data: the driver reads a number of 1 to 4 bytes (a "
                             "dword) and leaves the port unset");
    }
    // The driver reads the number as signed and names the port "COM" and its decimal digits.
    if (static_cast<int32_t>(*number) < 0) {
        // Both readings are shown so that the value can be found in the file: 4294967295 there is
        // -1 to the driver.
        throw InputError(settingsFile, 0,
                         "Default\\Port " + std::to_string(*number) + " is " +
                             std::to_string(static_cast<int32_t>(*number)) +
                             " as the driver reads it: no COM port has that number "
                             "(0 for none, else 1..2147483647)");
    }
}

// Returns the names of requests and actions dropped unrun. Throws InputError for a line that
// cannot be carried out, either before the run (CheckCapture) or after it (a refused act on the
// utility's windows).
std::vector<std::string> Replay(const sim::registry::Registry& registry, const Capture& capture,
                                const ReplayParameters& parameters, std::ostream& trace,
                                const DesktopOptions& desktop) {
    // Declared before the world and the commands, so it is destroyed after both, which hold
    // references to it.
    TraceWriter writer(trace);
    driver::testing::DriverWorldOptions options;
    options.controllerPresent = parameters.controller;
    // The replay's controller: an infrared model with 40 x 30 sensors.
    options.controller.sensorsX = 40;
    options.controller.sensorsY = 30;
    DriverWorld world(registry, options);
    // Needs the world, to ask for its port and controller, but comes before Boot posts the first
    // job.
    CheckCapture(capture, world);
    sim::Kernel& kernel = world.kernel();

    // Both observers are in place before Boot, so that what the driver sends while it starts is
    // traced too.
    world.mouse().SetObserver(
        [&writer](const sim::MouseRecord& record) { writer.Mouse(record.time, record.data); });
    world.SetComPortWriteObserver([&writer](sim::Time at, const std::vector<uint8_t>& bytes) {
        writer.SerialOut(at, bytes);
    });
    WorldCommands commands(world, writer, desktop);
    // Posted to the system queue before any command is booked, so a pnp or power line at time 0
    // waits behind the boot.
    commands.Boot();

    // An `end` line ends the run at its time (before --until, when that comes later).
    std::optional<sim::Time> until = parameters.until;
    for (const CaptureEntry& entry : capture.entries) {
        if (!entry.command.empty() && entry.parsed.action == CaptureAction::Desktop &&
            entry.parsed.desktop.kind == DesktopCommand::Kind::End) {
            // The first end line decides: with --until at 5000 ms and an end at 3000 ms the run
            // stops at 3000 ms.
            until = until ? std::min(*until, entry.time) : entry.time;
            break;
        }
    }
    LinePacer line(parameters.baud);
    sim::Time last = 0;
    for (const CaptureEntry& entry : capture.entries) {
        // Stopping at the first later entry relies on entries being in time order. One at exactly
        // until is still booked, and so is the end line itself.
        if (until && entry.time > *until) {
            break;
        }
        if (!entry.command.empty()) {
            last = std::max(last, entry.time);
            kernel.At(entry.time, [&commands, command = entry.parsed] { commands.Run(command); });
            continue;
        }
        for (const auto& delivery : line.Send(entry.time, entry.bytes.size())) {
            // One line of bytes can become several deliveries. A line begun shortly before until
            // keeps its early ones and loses the rest.
            if (until && delivery.time > *until) {
                break;
            }
            last = std::max(last, delivery.time);
            const auto first = entry.bytes.begin() + static_cast<ptrdiff_t>(delivery.offset);
            std::vector<uint8_t> bytes(first, first + static_cast<ptrdiff_t>(delivery.count));
            // The controller's bytes cross the cable: with it pulled they never arrive.
            kernel.At(delivery.time, [&world, &writer, bytes = std::move(bytes)] {
                // Nor while the COM port itself is away.
                if (!world.line().connected() || world.comPort() == nullptr) {
                    // Tested when the bytes arrive and not when they are booked, because cable and
                    // port commands change both during the run.
                    return;
                }
                // The counter runs on through the whole replay, so this delivery's loss is the
                // difference: 12 before and 15 after reports 3.
                const uint64_t before = world.comPort()->counters().bytesOverrun;
                world.comPort()->Inject(bytes);
                const uint64_t lost = world.comPort()->counters().bytesOverrun - before;
                if (lost != 0) {
                    writer.SerialOverrun(world.kernel().Now(), lost);
                }
            });
        }
    }

    if (until) {
        kernel.RunUntil(*until);
    } else {
        // An empty capture leaves last at 0 and still runs for the tail, which gives the boot its
        // time.
        kernel.RunUntil(last + kReplayTail);
        // A long press still pending fires LongP_Time after its press, as the driver has it now.
        const driver::DeviceContext* context = world.context();
        // Read after the tail, when the driver has loaded its settings. With the last event at
        // 4000 ms and LongP_Time 1500, the run goes on to 4000 + 1000 + 1500 = 6500 ms. Without a
        // device context it stops at the tail.
        if (context != nullptr && context->Settings.LongP_RClick.Load() == 1) {
            // At most the longest capture, so that an absurd setting cannot run the world for
            // weeks.
            kernel.RunUntil(
                last + kReplayTail +
                std::clamp<sim::Time>(context->Settings.LongP_Time.Load() * sim::kMillisecond, 0,
                                      kMaxTime));
        }
    }

    // The trace ends where the run ends.
    writer.Close();
    // Taken off before Finish, which keeps the world running until its jobs are done and removes
    // the device; what happens there belongs to no capture line.
    world.mouse().SetObserver(nullptr);
    world.SetComPortWriteObserver(nullptr);
    std::vector<std::string> dropped = commands.Finish();
    // Looked at after Finish, so that the jobs under way have been given their time to end before
    // the exception unwinds the world.
    if (const std::optional<RefusedAct> refused = commands.refused()) {
        throw InputError(capture.file, refused->line, refused->message);
    }
    return dropped;
}

// Dropped commands bring a message on err but still return 0; an exception from loading, checking
// or replaying returns 1.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const sim::registry::Registry registry = sim::registry::LoadRegFile(options.settingsPath);
        CheckSettings(registry, options.settingsPath);
        const Capture capture = LoadCapture(options.inputPath);
        ReplayParameters parameters;
        parameters.baud = options.baud;
        parameters.until = options.until;
        parameters.controller = options.controller;
        DesktopOptions desktop;
        desktop.appDir = options.appDir;
        desktop.debugLog = options.debugLog;
        desktop.windows = utility::app::MakeWindows;
        const std::vector<std::string> dropped =
            Replay(registry, capture, parameters, out, desktop);
        out.flush();
        if (!dropped.empty()) {
            err << options.inputPath << ": " << dropped.size()
                << " still queued when the run ended, not carried out:";
            for (const std::string& name : dropped) {
                err << ' ' << name;
            }
            err << " (give --until a later time)\n";
        }
        return 0;
    } catch (const std::exception& e) {
        // Flushed first, so that the trace written up to the failure comes out ahead of the
        // message when both streams share a terminal.
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace orv::tools
