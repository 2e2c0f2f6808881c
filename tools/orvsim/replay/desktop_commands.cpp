/*
 * Plays a capture's desktop commands against the simulated desktop and records the results twice:
 * as trace lines and, when options_.account is set, as entries in a session account. Run handles
 * commands for the desktop and the controller itself and passes acts on windows to Act, which
 * posts them to the running program's user. An act that cannot be done ends in Refuse, which keeps
 * the first refusal for refused() and closes the trace. The reporting methods are the way back
 * from desktop_, which receives this object at construction. Finish kills what still runs and lets
 * its threads leave.
 */
#include "tools/orvsim/replay/desktop_commands.h"

#include <cstdio>
#include <filesystem>

#include "orv/control_codes.h"
#include "tools/orvsim/replay/app_acts.h"
#include "tools/orvsim/report/session_account.h"

namespace orv::tools {

namespace {

// Escapes quotes and backslashes, so C:\a is written as "C:\\a" and a reader can tell an inner
// quote from the closing one.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// An answer outside the four known ones is traced as a question mark instead of failing.
const char* AnswerName(int answer) {
    switch (answer) {
        case utility::platform::kIdOk:
            return "OK";
        case utility::platform::kIdCancel:
            return "Cancel";
        case utility::platform::kIdYes:
            return "Yes";
        case utility::platform::kIdNo:
            return "No";
        default:
            return "?";
    }
}

}  // namespace

// The form follows the type and, where the data does not suit it, the raw bytes: a string that
// cannot be read as one comes out as hex with its type number.
std::string RegistryData(const sim::registry::Value& value) {
    char text[32];
    // AsDword is dereferenced without a further test, so the length must be checked here.
    if (value.type == sim::registry::kRegDword && value.data.size() == 4) {
        std::snprintf(text, sizeof text, "dword:%08x", *value.AsDword());
        return text;
    }
    if (value.type == sim::registry::kRegSz) {
        if (const auto string = value.AsString()) {
            return Quoted(*string);
        }
    }
    std::string out;
    if (value.type == sim::registry::kRegBinary) {
        out = "hex:";
    } else {
        std::snprintf(text, sizeof text, "hex(%x):", value.type);
        out = text;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        // The format changes after the first byte, which puts commas between bytes and none at the
        // ends.
        std::snprintf(text, sizeof text, i == 0 ? "%02x" : ",%02x", value.data[i]);
        out += text;
    }
    return out;
}

DesktopCommands::DesktopCommands(sim::DriverWorld& world, TraceWriter& trace,
                                 const DesktopOptions& options)
    : world_(world),
      trace_(trace),
      options_(options),
      desktop_(
          world.kernel(), world.registry(),
          [&options] {
              // Built by a lambda called on the spot, so that desktop_ can be initialised with
              // settings that differ from the defaults in one field.
              sim::DesktopSettings settings;
              settings.appDir = options.appDir;
              return settings;
          }(),
          this) {
    // The desktop asks this when it needs to know whether the driver holds a port. The number must
    // match as well, so an open port 1 does not make port 2 look taken.
    desktop_.portOpenedByDriver = [this](int port) {
        return world_.comPort() != nullptr &&
               static_cast<int>(world_.comPort()->number()) == port && world_.comPort()->open();
    };
}

DesktopCommands::~DesktopCommands() = default;

void DesktopCommands::Run(const DesktopCommand& command) {
    using Kind = DesktopCommand::Kind;
    switch (command.kind) {
        case Kind::AppStart: {
            Program program;
            program.app = std::make_unique<sim::UtilityApp>(desktop_, options_.windows);
            program.user = std::make_unique<sim::DesktopUser>(*program.app);
            // The watcher is set before Start so that windows shown during the start are traced
            // too.
            program.app->backend().SetWindowWatcher([this](orv::forms::Form& form,
                                                           sim::forms::WindowChange change) {
                // Indexed by the value of the change, so the order of these words must match the
                // order of WindowChange.
                static const char* const kChanges[] = {"shown", "hidden", "closed"};
                trace_.Event(world_.kernel().Now(), "app",
                             "window " + form.name() + " " + kChanges[static_cast<int>(change)]);
                // The account hears of showing and hiding, passed as true and false; a closed
                // window appears in the trace alone.
                if (options_.account != nullptr && change != sim::forms::WindowChange::Closed) {
                    options_.account->Window(world_.kernel().Now(), form.name(),
                                             change == sim::forms::WindowChange::Shown);
                }
            });
            program.app->Start(command.text);
            // Moving the program into the list moves the owning pointers, not the objects, so the
            // user's link to its app stays good. Until this line the loops over apps_ do not see
            // the new program.
            apps_.push_back(std::move(program));
            break;
        }
        case Kind::AppClose:
            for (auto& program : apps_) {
                if (!program.app->ended()) {
                    program.app->Close();
                }
            }
            break;
        case Kind::DoubleClick:
            // The three values go in the order time, width, height.
            desktop_.SetDoubleClick(
                {static_cast<uint32_t>(command.number), command.width, command.height});
            break;
        case Kind::AppAnswer:
            desktop_.QueueAnswer(command.number);
            break;
        case Kind::Monitors:
            desktop_.SetMonitors(command.monitors);
            if (options_.account != nullptr) {
                // The account gets the list as the desktop now holds it, so this must follow
                // SetMonitors.
                options_.account->Monitors(world_.kernel().Now(), desktop_.monitors());
            }
            break;
        case Kind::DisplayChange:
            for (auto& program : apps_) {
                if (!program.app->ended()) {
                    program.app->DisplayChange();
                }
            }
            break;
        case Kind::ProcessStart:
            desktop_.StartProcess(command.text);
            break;
        case Kind::ProcessEnd:
            desktop_.EndProcess(command.text);
            break;
        case Kind::PortBusy:
        case Kind::PortFree:
            desktop_.SetPortBusy(command.number, command.kind == Kind::PortBusy);
            break;
        case Kind::ControllerModel:
            if (world_.controller() != nullptr) {
                // Changing a copy of the current settings keeps the resolution and other fields
                // that this command does not carry.
                sim::TouchControllerSettings settings = world_.controller()->settings();
                settings.model = command.text;
                settings.version = static_cast<char>(command.number);
                settings.checksum = command.checksum;
                world_.controller()->SetSettings(settings);
            }
            break;
        case Kind::ControllerResolution:
            if (world_.controller() != nullptr) {
                // Model, version and checksum survive this command for the same reason, so the two
                // can come in either order.
                sim::TouchControllerSettings settings = world_.controller()->settings();
                settings.sensorsX = command.x;
                settings.sensorsY = command.y;
                settings.wideResolution = command.wide;
                world_.controller()->SetSettings(settings);
            }
            break;
        case Kind::ControllerSensors:
            if (world_.controller() != nullptr) {
                // Sensors are set one by one, and those the command does not list are left alone.
                // If one is listed twice, the later status is applied last.
                for (const auto& [sensor, status] : command.sensors) {
                    world_.controller()->SetSensor(sensor, status);
                }
            }
            break;
        case Kind::ControllerLevels:
            if (world_.controller() != nullptr) {
                sim::TouchControllerSettings settings = world_.controller()->settings();
                // Entries 0 and 2 are replaced; the others keep what the controller had.
                settings.resolutionExtra[0] = command.pressLevel;
                settings.resolutionExtra[2] = command.errorLevel;
                world_.controller()->SetSettings(settings);
            }
            break;
        case Kind::AppTray: {
            bool clicked = false;
            for (auto& program : apps_) {
                if (!program.app->ended()) {
                    // ClickTray stands before the || so that it is called for each running program
                    // even after one has taken the click. With the operands swapped, the first
                    // success would skip the rest.
                    clicked =
                        program.app->platform().ClickTray(static_cast<uint32_t>(command.number)) ||
                        clicked;
                }
            }
            // This also covers the case where no program is running, since the loop then clicks
            // nothing.
            if (!clicked) {
                Refuse(command.line, "app tray: the utility shows no tray icon");
            }
            break;
        }
        case Kind::AppFiles:
            desktop_.QueueFileAnswer(command.files);
            break;
        case Kind::Language:
            desktop_.SetUiLanguage(static_cast<uint16_t>(command.number));
            break;
        case Kind::End:
            break;
        default:
            // Window acts share this branch instead of having cases of their own. A kind that is
            // neither handled above nor a window act is ignored.
            if (IsWindowAct(command.kind)) {
                Act(command);
            }
            break;
    }
}

// Finds the program, then posts a job to its user and returns. A failure inside the job is thus
// reported through the second callback, not to the caller of Run.
void DesktopCommands::Act(const DesktopCommand& act) {
    // The copy that runs: a second start ends at once.
    Program* running = nullptr;
    for (auto& program : apps_) {
        if (!program.app->ended()) {
            running = &program;
            break;
        }
    }
    if (running == nullptr) {
        Refuse(act.line, AppActText(act) + ": the utility is not running");
        return;
    }
    // The job keeps the app's own address and not that of the Program, because a later start can
    // make apps_ grow and move its elements.
    sim::UtilityApp* app = running->app.get();
    // Both callbacks hold a copy of the act, since the caller's command need not last until they
    // run. The string returned by the first tells the second why the act failed, and an empty one
    // means it was done.
    running->user->Post(
        [this, act, app](sim::forms::HeadlessUser& hands) {
            std::vector<std::string> dump;
            DesktopCommand target = act;
            // A relative picture path is joined to the picture directory when one is set: "a.bmp"
            // under "out" becomes a file in "out". An absolute path is used as written.
            if (target.kind == DesktopCommand::Kind::AppPicture && !options_.pictureDir.empty() &&
                std::filesystem::path(target.value).is_relative()) {
                target.value = (std::filesystem::path(options_.pictureDir) / target.value).string();
            }
            // "tray.MFILE_SUB(2)": an entry of the menu the tray icon popped up, on the window
            // that owns it.
            if (target.text.rfind("tray.", 0) == 0) {
                const orv::forms::Form* owner = nullptr;
                // The search runs through the whole order, so if several windows had an open menu
                // the last one would be taken. A form without a headless peer is passed over.
                for (orv::forms::Form* form : app->forms().zOrder()) {
                    const auto* peer = sim::forms::HeadlessPeerOf(*form);
                    if (peer != nullptr && peer->openMenu() != nullptr) {
                        owner = form;
                    }
                }
                if (owner == nullptr) {
                    // The explicit std::string keeps the lambda's return type the same at both
                    // returns.
                    return std::string("the tray menu is not open");
                }
                // Cutting four characters removes "tray" and keeps the dot, so with an owner
                // called f_main, "tray.MFILE_SUB(2)" becomes "f_main.MFILE_SUB(2)".
                target.text = owner->name() + target.text.substr(4);
            }
            std::string why = RunAppAct(target, hands, &dump);
            // The dump is written before the result is returned, so its lines are in the trace
            // before a refusal could close it. The cut needs lines of at least four characters, as
            // substr throws beyond the end.
            for (const std::string& line : dump) {
                // "app control ...": the trace's kind is "app".
                trace_.Event(world_.kernel().Now(), "app", line.substr(4));
            }
            return why;
        },
        [this, act](const std::string& why) {
            if (!why.empty()) {
                // The message is built from the original act, not from the rewritten target, so it
                // shows the words of the capture.
                Refuse(act.line, AppActText(act) + ": " + why);
            }
        });
}

// The lock is needed because acts run on the utility's window thread while refused() may be asked
// from another.
void DesktopCommands::Refuse(int line, const std::string& message) {
    std::lock_guard<std::mutex> held(refusedLock_);
    // Later refusals are dropped, so the line reported is the one where the replay first went
    // wrong, and the trace is closed once.
    if (!refused_) {
        refused_ = RefusedAct{line, message};
        trace_.Close();
    }
}

// Returns a copy made under the lock, so the caller can read it freely afterwards; it is empty if
// nothing was refused.
std::optional<RefusedAct> DesktopCommands::refused() const {
    std::lock_guard<std::mutex> held(refusedLock_);
    return refused_;
}

void DesktopCommands::Finish() {
    for (auto& program : apps_) {
        if (!program.app->ended()) {
            program.app->Kill();
        }
    }
    // The processes' threads leave at their next step; their handles close.
    for (int step = 0; step < 50; ++step) {
        // Killing alone is not enough: the threads need simulated time to run out, and 50 steps of
        // 10 ms give them 500 ms.
        world_.kernel().RunFor(10 * sim::kMillisecond);
    }
}

void DesktopCommands::Request(sim::Time at, uint32_t code, const std::vector<uint8_t>& input,
                              uint32_t error) {
    // The account is optional, so here and in the reports below it is tested for null. It gets the
    // raw values, while the trace gets formatted text.
    if (options_.account != nullptr) {
        options_.account->Request(at, code, input, error);
    }
    char number[16];
    std::snprintf(number, sizeof number, "0x%08x", code);
    std::string name = number;
    // Starts from the hex form and replaces it when the table has a name, so an unknown code such
    // as 0x1f is still traced, as 0x0000001f.
    for (const ControlCodeName& entry : kControlCodeNames) {
        if (entry.code == code) {
            name = entry.name;
        }
    }
    std::string text = name;
    // The input bytes are optional in the line, and their separating space is added with them.
    if (!input.empty()) {
        text += " " + HexBytes(input.data(), input.size());
    }
    trace_.Event(at, "app", "request " + text + " error=" + std::to_string(error));
}

void DesktopCommands::RegistrySet(sim::Time at, const std::string& path,
                                  const sim::registry::Value& value) {
    if (options_.account != nullptr) {
        options_.account->RegistrySet(at, path, value);
    }
    trace_.Event(at, "registry", "set " + path + " " + RegistryData(value));
}

void DesktopCommands::RegistryDelete(sim::Time at, const std::string& path) {
    trace_.Event(at, "registry", "delete " + path);
}

void DesktopCommands::Message(sim::Time at, const std::string& title, const std::string& text,
                              int answer) {
    if (options_.account != nullptr) {
        options_.account->Message(at, title, text, answer);
    }
    trace_.Event(at, "app",
                 "message " + Quoted(title) + " " + Quoted(text) + " " + AnswerName(answer));
}

void DesktopCommands::Exit(sim::Time at, int code) {
    if (options_.account != nullptr) {
        options_.account->Exit(at, code);
    }
    trace_.Event(at, "app", "exit " + std::to_string(code));
}

void DesktopCommands::SecondStart(sim::Time at, int key) {
    if (options_.account != nullptr) {
        options_.account->SecondStart(at, key);
    }
    trace_.Event(at, "app", "second-start " + std::to_string(key));
}

void DesktopCommands::Log(sim::Time at, const std::string& text, long code) {
    // Debug text goes to the trace when the option asks for it and is not passed to the account.
    if (options_.debugLog) {
        trace_.Event(at, "app", "log " + Quoted(text) + " " + std::to_string(code));
    }
}

// Filed under "desktop" and not "app", since the setting belongs to the whole desktop. Time comes
// first, then width and height.
void DesktopCommands::DoubleClickChanged(sim::Time at, const sim::DoubleClickSettings& settings) {
    trace_.Event(at, "desktop",
                 "dblclick " + std::to_string(settings.time) + " " +
                     std::to_string(settings.width) + " " + std::to_string(settings.height));
}

void DesktopCommands::PointersReloaded(sim::Time at, const std::string& arrow) {
    trace_.Event(at, "desktop", "pointers " + Quoted(arrow));
}

void DesktopCommands::Mode(sim::Time at, int mode) {
    trace_.Event(at, "app", "mode " + std::to_string(mode));
}

void DesktopCommands::Frame(sim::Time at, const std::vector<uint8_t>& frame) {
    trace_.Event(at, "app", "frame " + HexBytes(frame.data(), frame.size()));
}

void DesktopCommands::Status(sim::Time at, const std::string& text) {
    trace_.Event(at, "app", "status " + Quoted(text));
}

void DesktopCommands::Device(sim::Time at, const std::string& label) {
    if (options_.account != nullptr) {
        options_.account->Device(at, label);
    }
    trace_.Event(at, "app", "device " + Quoted(label));
}

void DesktopCommands::TrayIcon(sim::Time at, bool present, const std::string& tip) {
    // A present icon is traced with its quoted tip, even an empty one, which keeps it distinct
    // from a removal.
    trace_.Event(at, "app",
                 present ? "tray-icon " + Quoted(tip) : std::string("tray-icon removed"));
}

void DesktopCommands::MenuEntry(sim::Time at, int index, bool checked, bool enabled) {
    trace_.Event(at, "app",
                 "menu " + std::to_string(index) + " checked=" + (checked ? "1" : "0") +
                     " enabled=" + (enabled ? "1" : "0"));
}

void DesktopCommands::CalibrationRefused(sim::Time at, int target, const std::string& reason) {
    if (options_.account != nullptr) {
        options_.account->CalibrationRefused(at, target, reason);
    }
    // The reason is written without quotes and comes last, so a reader can take the rest of the
    // line after the target number.
    trace_.Event(at, "app", "calibration refused " + std::to_string(target) + " " + reason);
}

void DesktopCommands::CalibrationFit(sim::Time at, double pixels) {
    if (options_.account != nullptr) {
        options_.account->CalibrationFit(at, pixels);
    }
    char text[48];
    // One decimal is kept in the trace, so 2.34 prints as 2.3, while the account receives the full
    // value. snprintf cuts a text too long for the buffer instead of overrunning it.
    std::snprintf(text, sizeof text, "calibration fit %.1f", pixels);
    trace_.Event(at, "app", text);
}

}  // namespace orv::tools
