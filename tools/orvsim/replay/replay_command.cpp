/*
 * Turns a settings file and a capture into a trace by running the driver in a simulated world.
 * RunReplay checks the output paths, loads and checks the settings and calls Replay, which reads
 * the capture through once to check it, hooks up observers that feed the trace, the pointer
 * recorder and the account, boots the world and lets the feed play the capture into it. The trace
 * and the account are closed before the commands finish, so the teardown leaves no mark in them.
 * Failures travel as exceptions up to RunReplay, which turns them into a message and exit code 1.
 */
#include "tools/orvsim/replay/replay_command.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sim/forms/png_file.h"
#include "sim/registry/reg_file.h"
#include "sim/world/driver_world.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/capture/time_text.h"
#include "tools/orvsim/replay/capture_feed.h"
#include "tools/orvsim/replay/world_commands.h"
#include "tools/orvsim/report/pointer_picture.h"
#include "tools/orvsim/report/session_account.h"
#include "tools/orvsim/report/trace_writer.h"
#include "utility/windows/app_windows.h"

namespace orv::tools {

namespace {

using sim::DriverWorld;

// Lines the world cannot carry out are refused before anything runs. Returns the time of the
// first `end` line, which ends the run.
std::optional<sim::Time> CheckCapture(CaptureSource& capture, DriverWorld& world) {
    std::optional<sim::Time> end;
    CaptureEntry entry;
    while (capture.Next(entry)) {
        // Only the first `end` sets the time, but the loop goes on past it: lines after the end
        // are checked too and can still refuse the capture.
        if (!end && !entry.command.empty() && entry.parsed.action == CaptureAction::Desktop &&
            entry.parsed.desktop.kind == DesktopCommand::Kind::End) {
            end = entry.time;
        }
        if (!entry.bytes.empty() && world.comPort() == nullptr) {
            throw InputError(capture.file(), entry.line,
                             "bytes for the COM port, but the settings name no port "
                             "(Default\\Port is 0 or missing)");
        }
        if (!entry.command.empty() && entry.parsed.action == CaptureAction::Port &&
            (world.comPort() == nullptr || world.comPort()->number() != entry.parsed.comNumber)) {
            throw InputError(capture.file(), entry.line,
                             "COM" + std::to_string(entry.parsed.comNumber) +
                                 " is not the controller's port (Default\\Port)");
        }
        const DesktopCommand::Kind kind = entry.parsed.desktop.kind;
        // The kind counts only when the action is Desktop, so a controller command is either an
        // action of its own or one of these four desktop kinds.
        const bool controllerCommand = entry.parsed.action == CaptureAction::Controller ||
                                       (entry.parsed.action == CaptureAction::Desktop &&
                                        (kind == DesktopCommand::Kind::ControllerModel ||
                                         kind == DesktopCommand::Kind::ControllerResolution ||
                                         kind == DesktopCommand::Kind::ControllerSensors ||
                                         kind == DesktopCommand::Kind::ControllerLevels));
        if (entry.command.empty() || !controllerCommand) {
            continue;
        }
        if (world.controller() == nullptr) {
            throw InputError(capture.file(), entry.line,
                             "no touch controller on the line (--no-controller)");
        }
    }
    // The check has used up the source; the feed needs it from the start again.
    capture.Rewind();
    return end;
}

// A picture (or the account) that cannot be written is refused before the replay runs where that is
// plain: a folder that is not there, or a folder in the file's place.
void CheckPicturePath(const std::string& path, const std::string& what = "the picture") {
    namespace fs = std::filesystem;
    // With an error_code, is_directory answers false for a path it cannot examine instead of
    // throwing. Such a path passes the first test, while a folder that cannot be examined fails
    // the second.
    std::error_code error;
    const fs::path file(path);
    if (fs::is_directory(file, error)) {
        throw std::runtime_error("cannot write " + what + " " + path + ": it is a folder");
    }
    // A bare name such as path.png has an empty parent and means the current folder, so there is
    // no folder to test.
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error)) {
        throw std::runtime_error("cannot write " + what + " " + path + ": no folder " +
                                 folder.string());
    }
}

void SavePicture(const PointerScene& scene, const std::string& path) {
    std::string error;
    if (!sim::forms::WritePng(DrawPointerPicture(scene).bitmap, path, &error)) {
        throw std::runtime_error("cannot write the picture " + error);
    }
}

}  // namespace

void CheckSettings(const sim::registry::Registry& registry, const std::string& settingsFile) {
    const sim::registry::Value* port = registry.FindValue(sim::kDefaultKey, "Port");
    // A missing Port is a valid setup: the world then has no COM port, and CheckCapture refuses a
    // capture that has bytes or a port command for it.
    if (port == nullptr) {
        return;
    }
    const std::optional<uint32_t> number = sim::SettingAsTheDriverReadsIt(*port);
    if (!number) {
        throw InputError(settingsFile, 0,
                         "Default\\Port holds " + std::to_string(port->data.size()) +
                             " bytes of data: the driver reads a number of 1 to 4 bytes (a "
                             "dword) and leaves the port unset");
    }
    // The driver reads the number as signed and names the port "COM" and its decimal digits.
    if (static_cast<int32_t>(*number) < 0) {
        // For example 0xFFFFFFFF is 4294967295 as stored and -1 as read, so it is refused, while
        // 0x7FFFFFFF is the highest number that passes.
        throw InputError(settingsFile, 0,
                         "Default\\Port " + std::to_string(*number) + " is " +
                             std::to_string(static_cast<int32_t>(*number)) +
                             " as the driver reads it: no COM port has that number "
                             "(0 for none, else 1..2147483647)");
    }
}

std::vector<std::string> Replay(const sim::registry::Registry& registry, const Capture& capture,
                                const ReplayParameters& parameters, std::ostream& trace,
                                const DesktopOptions& desktop, PointerScene* pointer) {
    CaptureEntries entries(capture);
    return Replay(registry, entries, parameters, trace, desktop, pointer);
}

std::vector<std::string> Replay(const sim::registry::Registry& registry, CaptureSource& capture,
                                const ReplayParameters& parameters, std::ostream& trace,
                                const DesktopOptions& desktop, PointerScene* pointer) {
    TraceWriter writer(trace);
    // Declared before the world, which may still run its threads while it is torn down.
    PointerRecorder recorder;
    // The observers test this flag while world threads may be running; clearing it at the end of
    // the run stops the recorder from being fed.
    std::atomic<bool> recording{pointer != nullptr};
    sim::DriverWorldOptions options;
    options.controllerPresent = parameters.controller;
    // The replay's controller: an infrared model with 40 x 30 sound sensors.
    options.controller.sensorsX = 40;
    options.controller.sensorsY = 30;
    options.controller.sensorLevels = sim::TypicalSensor;
    DriverWorld world(registry, options);
    // The check asks the world for its port and controller, so the world must exist, but it comes
    // before Boot so that a refused capture runs nothing.
    const std::optional<sim::Time> end = CheckCapture(capture, world);
    sim::Kernel& kernel = world.kernel();

    SessionAccount* const account = desktop.account;
    world.mouse().SetObserver(
        [&writer, &recorder, &recording, account](const sim::MouseRecord& record) {
            writer.Mouse(record.time, record.data);
            if (recording) {
                recorder.Mouse(record.data);
            }
            if (account != nullptr) {
                account->Mouse(record.time, record.data);
            }
        });
    world.SetComPortWriteObserver([&writer](sim::Time at, const std::vector<uint8_t>& bytes) {
        writer.SerialOut(at, bytes);
    });
    WorldCommands commands(world, writer, desktop);
    if (account != nullptr) {
        account->Monitors(0, commands.desktop().monitors());
    }

    // An `end` line ends the run at its time (before --until, when that comes later).
    std::optional<sim::Time> until = parameters.until;
    // The earlier time wins: --until 5000 with an `end` at 3000 ms stops at 3000, and with an
    // `end` at 8000 ms it stops at 5000.
    if (end) {
        until = until ? std::min(*until, *end) : *end;
    }
    CaptureFeed::Actions actions;
    actions.command = [&commands](const CaptureCommand& command) { commands.Run(command); };
    // The controller's bytes: what the controller sends besides its answers, so they go out of
    // its one transmitter between the frames it sends itself, and cross the cable (with it
    // pulled they never arrive).
    const auto arrive = [&world, &writer, &recorder, &recording,
                         account](const std::vector<uint8_t>& bytes) {
        // Nor while the COM port itself is away.
        if (!world.line().connected() || world.comPort() == nullptr) {
            return;
        }
        if (recording || account != nullptr) {
            // Placed with the driver's settings in force now.
            std::optional<driver::MappingSettings> mapping;
            // Without a device context there are no settings to place touches with; the bytes are
            // still recorded, with an empty mapping.
            if (const driver::DeviceContext* context = world.context()) {
                mapping = driver::ReadMappingSettings(context->Settings);
            }
            if (recording) {
                recorder.ControllerBytes(bytes, mapping);
            }
            if (account != nullptr) {
                account->ControllerBytes(world.kernel().Now(), bytes, mapping);
            }
        }
        // The loss is read as the growth of the port's overrun counter across Inject: 10 before
        // and 13 after are traced as 3 bytes lost.
        const uint64_t before = world.comPort()->counters().bytesOverrun;
        world.comPort()->Inject(bytes);
        const uint64_t lost = world.comPort()->counters().bytesOverrun - before;
        if (lost != 0) {
            writer.SerialOverrun(world.kernel().Now(), lost);
        }
    };
    actions.bytes = [&world, arrive](const std::vector<uint8_t>& bytes, bool first,
                                     sim::Time lineEnd) {
        // The callback holds its own copies of `arrive` and the bytes, so it does not depend on
        // this call's locals when the line delivers them.
        world.line().SendOutside(sim::SerialLine::End::Device, first, lineEnd,
                                 [arrive, bytes] { arrive(bytes); });
    };
    CaptureFeed feed(kernel, capture, parameters.baud, until, std::move(actions));
    // The extent supplies the number of places to reserve for the capture's events and the time of
    // the last one, from which the default end is reckoned.
    const CaptureFeed::Extent extent = feed.Measure();
    const sim::Time last = extent.last;

    commands.Boot();
    // The capture's events come after the boot's, as if all were scheduled now.
    feed.Start(kernel.ReservePlaces(extent.events));

    // Nothing is added to an end that was given: neither the tail nor the wait for a long press,
    // so whatever is due later is absent from the trace.
    if (until) {
        kernel.RunUntil(*until);
    } else {
        kernel.RunUntil(last + kReplayTail);
        // A long press still pending fires LongP_Time after its press, as the driver has it now.
        const driver::DeviceContext* context = world.context();
        // Looked up after the tail has run, because the capture may have changed the settings or
        // the device. With the last event at 2000 ms and LongP_Time 1500, the world runs to 2000 +
        // 1000 + 1500 = 4500 ms.
        if (context != nullptr && context->Settings.LongP_RClick.Load() == 1) {
            // At most the longest capture, so that an absurd setting cannot run the world for
            // weeks.
            kernel.RunUntil(
                last + kReplayTail +
                std::clamp<sim::Time>(context->Settings.LongP_Time.Load() * sim::kMillisecond, 0,
                                      kMaxTime));
        }
    }

    // The trace ends where the run ends, and so does the picture's track.
    writer.Close();
    if (account != nullptr) {
        account->Close();
    }
    if (pointer != nullptr) {
        // Recording stops before the track is taken, so that no observer adds to the recorder
        // afterwards. The monitors are read before Finish, as the run left them.
        recording = false;
        pointer->desktop = DesktopForPicture(commands.desktop().monitors(), world.registry());
        pointer->track = recorder.Take();
    }
    // The observers refer to locals of this function and are taken off before Finish ends the
    // utilities, so no mouse record or port write of the teardown reaches them.
    world.mouse().SetObserver(nullptr);
    world.SetComPortWriteObserver(nullptr);
    std::vector<std::string> dropped = commands.Finish();
    // An act is refused while the world runs, so the refusal can only be reported here. The
    // exception takes the place of the return value: the caller then does not learn the dropped
    // names.
    if (const std::optional<RefusedAct> refused = commands.refused()) {
        throw InputError(capture.file(), refused->line, refused->message);
    }
    return dropped;
}

int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err) {
    try {
        if (!options.picturePath.empty()) {
            CheckPicturePath(options.picturePath);
        }
        if (!options.accountPath.empty()) {
            CheckPicturePath(options.accountPath, "the account");
        }
        if (!options.picturesDir.empty() && !std::filesystem::is_directory(options.picturesDir)) {
            throw std::runtime_error("cannot write the windows' pictures into " +
                                     options.picturesDir + ": no such folder");
        }
        const sim::registry::Registry registry = sim::registry::LoadRegFile(options.settingsPath);
        CheckSettings(registry, options.settingsPath);
        CaptureFileReader capture(options.inputPath);
        ReplayParameters parameters;
        parameters.baud = options.baud;
        parameters.until = options.until;
        parameters.controller = options.controller;
        DesktopOptions desktop;
        desktop.appDir = options.appDir;
        desktop.debugLog = options.debugLog;
        desktop.windows = utility::windows::MakeWindows;
        desktop.pictureDir = options.picturesDir;
        std::optional<SessionAccount> account;
        if (!options.accountPath.empty()) {
            // The account belongs to this function and Replay gets just a pointer to it, because
            // its text is written after the world is gone.
            account.emplace(registry);
            desktop.account = &*account;
        }
        PointerScene scene;
        const std::vector<std::string> dropped =
            Replay(registry, capture, parameters, out, desktop,
                   options.picturePath.empty() ? nullptr : &scene);
        out.flush();
        // Dropped work is a notice on `err` and does not change the exit code.
        if (!dropped.empty()) {
            err << options.inputPath << ": " << dropped.size()
                << " still queued when the run ended, not carried out:";
            for (const std::string& name : dropped) {
                err << ' ' << name;
            }
            err << " (give --until a later time)\n";
        }
        // Reached only when Replay has returned. After a refused act neither the picture nor the
        // account is written, although the trace up to that act has gone to `out`.
        if (!options.picturePath.empty()) {
            SavePicture(scene, options.picturePath);
        }
        if (account) {
            // Binary mode keeps the line ends as Text() made them on every platform.
            std::ofstream file(options.accountPath, std::ios::binary);
            file << account->Text();
            // The flush pushes out buffered text, so a file that did not open and a write that
            // failed both show up in this one test.
            if (!file.flush()) {
                throw std::runtime_error("cannot write the account " + options.accountPath);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        // What was traced before the failure goes out ahead of the message.
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace orv::tools
