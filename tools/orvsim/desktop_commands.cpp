/*
 * Carries desktop commands into a simulated desktop and writes what happens there as trace lines.
 * Control goes two ways: Run turns a command into calls on desktop_, on the started utility
 * programs or on the world's touch controller, while the reporting methods, from Request down,
 * format what they are told into a trace event. The object hands itself to desktop_ at
 * construction to receive those reports. Started programs stay in apps_ after they end, so the
 * loops over it test ended() first. Finish belongs at the close of a run, because it kills what is
 * still running.
 */
#include "tools/orvsim/desktop_commands.h"

#include <cstdio>

#include "orv/control_codes.h"

namespace orv::tools {

namespace {

// Puts a backslash before quotes and backslashes so that the closing quote stays unambiguous: a"b
// becomes "a\"b". Other characters, line breaks included, pass through unchanged.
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

// Tries the most readable form first and falls back to a list of hex bytes, so a value whose data
// does not fit its type still shows what it holds.
std::string RegistryData(const sim::registry::Value& value) {
    char text[32];
    // The size test comes before the dereference of AsDword. A dword with three bytes goes to the
    // hex list below, and a proper one holding 26 prints as dword:0000001a.
    if (value.type == sim::registry::kRegDword && value.data.size() == 4) {
        std::snprintf(text, sizeof text, "dword:%08x", *value.AsDword());
        return text;
    }
    if (value.type == sim::registry::kRegSz) {
        // A string value that AsString cannot give falls through to the hex form, prefixed with
        // its type number.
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
    // The comma goes before the second and later bytes, so 01 0a ff prints as 01,0a,ff. Empty data
    // leaves the bare prefix.
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(text, sizeof text, i == 0 ? "%02x" : ",%02x", value.data[i]);
        out += text;
    }
    return out;
}

DesktopCommands::DesktopCommands(driver::testing::DriverWorld& world, TraceWriter& trace,
                                 const DesktopOptions& options)
    : world_(world),
      trace_(trace),
      options_(options),
      desktop_(
          world.kernel(), world.registry(),
          [&options] {
              // This lambda runs at once, while desktop_ is being initialised, so its reference to
              // the constructor's argument does not outlive the call.
              sim::DesktopSettings settings;
              settings.appDir = options.appDir;
              return settings;
          }(),
          this) {
    // Looks the COM port up in the world at each call, so the answer follows the port's present
    // state. No port, another number or a closed port gives false.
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
            // The program joins the list before it starts, and another start adds a second entry
            // instead of replacing the first.
            apps_.push_back(std::make_unique<sim::UtilityApp>(desktop_));
            apps_.back()->Start(command.text);
            break;
        }
        case Kind::AppClose:
            for (auto& app : apps_) {
                if (!app->ended()) {
                    app->Close();
                }
            }
            break;
        case Kind::AppAnswer:
            desktop_.QueueAnswer(command.number);
            break;
        case Kind::Monitors:
            desktop_.SetMonitors(command.monitors);
            break;
        case Kind::DisplayChange:
            for (auto& app : apps_) {
                if (!app->ended()) {
                    app->DisplayChange();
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
            // One call serves both kinds: the comparison yields true for PortBusy and false for
            // PortFree.
            desktop_.SetPortBusy(command.number, command.kind == Kind::PortBusy);
            break;
        case Kind::ControllerModel:
            if (world_.controller() != nullptr) {
                // The settings are read whole, changed in a copy and written back, so the fields
                // not named here keep their values. Without a controller the command does nothing.
                sim::TouchControllerSettings settings = world_.controller()->settings();
                settings.model = command.text;
                // The number is taken as a character code, so 65 becomes 'A'.
                settings.version = static_cast<char>(command.number);
                settings.checksum = command.checksum;
                world_.controller()->SetSettings(settings);
            }
            break;
        case Kind::ControllerResolution:
            if (world_.controller() != nullptr) {
                sim::TouchControllerSettings settings = world_.controller()->settings();
                settings.sensorsX = command.x;
                settings.sensorsY = command.y;
                settings.wideResolution = command.wide;
                world_.controller()->SetSettings(settings);
            }
            break;
        case Kind::AppTray:
            for (auto& app : apps_) {
                if (!app->ended()) {
                    app->platform().ClickTray(static_cast<uint32_t>(command.number));
                }
            }
            break;
        case Kind::AppFiles:
            desktop_.QueueFileAnswer(command.files);
            break;
        case Kind::Language:
            // The cast keeps the low 16 bits of the number.
            desktop_.SetUiLanguage(static_cast<uint16_t>(command.number));
            break;
        case Kind::End:
            break;
    }
}

void DesktopCommands::Finish() {
    for (auto& app : apps_) {
        if (!app->ended()) {
            app->Kill();
        }
    }
    // The processes' threads leave at their next step; their handles close.
    for (int step = 0; step < 50; ++step) {
        // Fifty steps of 10 ms give the threads half a second of simulated time to leave.
        world_.kernel().RunFor(10 * sim::kMillisecond);
    }
}

void DesktopCommands::Request(sim::Time at, uint32_t code, const std::vector<uint8_t>& input,
                              uint32_t error) {
    // The text needs ten characters and a terminator, so sixteen bytes are enough.
    char number[16];
    std::snprintf(number, sizeof number, "0x%08x", code);
    std::string name = number;
    // The hex number stands unless the table knows the code. The search does not stop at a match,
    // so of two entries with the same code the later one would win.
    for (const ControlCodeName& entry : kControlCodeNames) {
        if (entry.code == code) {
            name = entry.name;
        }
    }
    std::string text = name;
    // Without input no space is added, which keeps the line free of a double space before error=.
    if (!input.empty()) {
        text += " " + HexBytes(input.data(), input.size());
    }
    trace_.Event(at, "app", "request " + text + " error=" + std::to_string(error));
}

void DesktopCommands::RegistrySet(sim::Time at, const std::string& path,
                                  const sim::registry::Value& value) {
    trace_.Event(at, "registry", "set " + path + " " + RegistryData(value));
}

void DesktopCommands::RegistryDelete(sim::Time at, const std::string& path) {
    trace_.Event(at, "registry", "delete " + path);
}

void DesktopCommands::Message(sim::Time at, const std::string& title, const std::string& text,
                              int answer) {
    trace_.Event(at, "app",
                 "message " + Quoted(title) + " " + Quoted(text) + " " + AnswerName(answer));
}

void DesktopCommands::Exit(sim::Time at, int code) {
    trace_.Event(at, "app", "exit " + std::to_string(code));
}

void DesktopCommands::SecondStart(sim::Time at, int key) {
    trace_.Event(at, "app", "second-start " + std::to_string(key));
}

void DesktopCommands::Log(sim::Time at, const std::string& text, long code) {
    // These lines depend on an option, unlike the other reports, so turning it off leaves the rest
    // of the trace as it was.
    if (options_.debugLog) {
        trace_.Event(at, "app", "log " + Quoted(text) + " " + std::to_string(code));
    }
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
    trace_.Event(at, "app", "device " + Quoted(label));
}

void DesktopCommands::TrayIcon(sim::Time at, bool present, const std::string& tip) {
    // The tip is used just while the icon is present; a removal ignores it.
    trace_.Event(at, "app",
                 present ? "tray-icon " + Quoted(tip) : std::string("tray-icon removed"));
}

// The flags are written as digits, for example "menu 2 checked=1 enabled=0". The inner parentheses
// are needed because + binds tighter than the conditional operator.
void DesktopCommands::MenuEntry(sim::Time at, int index, bool checked, bool enabled) {
    trace_.Event(at, "app",
                 "menu " + std::to_string(index) + " checked=" + (checked ? "1" : "0") +
                     " enabled=" + (enabled ? "1" : "0"));
}

}  // namespace orv::tools
