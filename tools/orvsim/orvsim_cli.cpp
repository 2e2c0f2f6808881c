/*
 * Chooses the command from the first argument and returns the program's exit code, which for a
 * replay that starts is whatever RunReplay returns. Usage text goes to `out` when it was asked for
 * and to `err` when it answers a mistake.
 */
#include "tools/orvsim/orvsim_cli.h"

#include "tools/orvsim/replay/replay_command.h"
#include "tools/orvsim/replay/replay_options.h"

namespace orv::tools {

namespace {

constexpr int kExitUsage = 2;

constexpr char kUsage[] =
    "usage: orvsim <command> [options]\n"
    "commands:\n"
    "  replay   replay a capture through the whole driver in the simulated world and print\n"
    "           what reached the mouse class, the utility and the controller\n"
    "'orvsim <command> --help' shows the options of a command.\n";

}  // namespace

int RunOrvsim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage;
        return kExitUsage;
    }
    const std::string& command = args.front();
    if (command == "--help" || command == "-h" || command == "help") {
        out << kUsage;
        return 0;
    }
    if (command == "replay") {
        // The command's own name is dropped, so the parser sees just what follows it.
        const ParsedReplayOptions parsed =
            ParseReplayOptions(std::vector<std::string>(args.begin() + 1, args.end()));
        // Help is tested before the options, so a request for it succeeds even when no usable
        // options were parsed.
        if (parsed.help) {
            out << kReplayUsage;
            return 0;
        }
        if (!parsed.options) {
            err << "orvsim replay: " << parsed.error << '\n' << kReplayUsage;
            return kExitUsage;
        }
        return RunReplay(*parsed.options, out, err);
    }
    err << "orvsim: unknown command '" << command << "'\n" << kUsage;
    return kExitUsage;
}

}  // namespace orv::tools
