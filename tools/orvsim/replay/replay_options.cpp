/*
 * Turns the arguments of `orvsim replay` into options, a request for help or the first error
 * found. The parser walks the arguments once from left to right, taking a value from
 * `--name=value` or from the next argument, and tests for the two required options after the walk.
 * Options are handed over only at the very end, so a caller must look at help and error before
 * using them. Numbers are checked here, but no file is opened.
 */
#include "tools/orvsim/replay/replay_options.h"

#include "tools/orvsim/capture/time_text.h"
#include "tools/orvsim/replay/line_pacer.h"

namespace orv::tools {

const char kReplayUsage[] =
    "usage: orvsim replay --settings FILE.reg --input CAPTURE [--baud B] [--until MS]\n"
    "                     [--no-controller] [--app-dir DIR] [--debug-log] [--picture FILE.png]\n"
    "                     [--pictures DIR] [--account FILE]\n"
    "  --settings FILE.reg  the machine's registry, a registry export file: the driver's\n"
    "                       settings, and in Default\\Port the COM port of the controller\n"
    "  --input CAPTURE      the capture to replay: lines of <time_ms> <hex bytes> (what the\n"
    "                       controller sends) or <time_ms> <command> (ioctl, read, pnp, power,\n"
    "                       unplug, plug, port, controller, app, end, desktop, process)\n"
    "  --baud B             pace the capture's bytes at B baud, 8N1 (1..1000000)\n"
    "  --until MS           run the world until MS milliseconds instead of 1000 ms after the\n"
    "                       last event (plus LongP_Time when LongP_RClick is 1)\n"
    "  --no-controller      no touch controller on the COM port's line: nothing answers\n"
    "  --app-dir DIR        the configuration utility's folder, where Orvanta.ini may lie\n"
    "  --debug-log          trace every line of the utility's debug log (app log)\n"
    "  --picture FILE.png   draw the pointer's path on the desktop's monitors: the touch\n"
    "                       reports, the mouse records as a line, presses and releases\n"
    "  --pictures DIR       the folder where `app picture` lines save the windows' pictures\n"
    "  --account FILE       write the session told step by step: the utility's steps and\n"
    "                       each gesture with what the mouse received\n";

namespace {

// Takes digits only, without sign or blanks. Seven digits give at most 9999999, so the sum cannot
// overflow before the range test. Leading zeros count towards the length: 0000001 is 1, but
// 00000001 is refused.
std::optional<uint32_t> ParseBaud(const std::string& text) {
    if (text.empty() || text.size() > 7) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > kMaxBaud) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

ParsedReplayOptions ParseReplayOptions(const std::vector<std::string>& args) {
    ParsedReplayOptions result;
    ReplayOptions options;
    bool haveSettings = false;
    bool haveInput = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Help ends the parse at once and later arguments are not looked at, but an error in an
        // earlier one has already been returned.
        if (name == "--help" || name == "-h") {
            result.help = true;
            return result;
        }
        // Splits at the first '=', so --input=a=b.txt names the file a=b.txt. Names with a single
        // dash are not split.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (name.rfind("-", 0) != 0) {
            result.error = "unexpected argument '" + name + "'";
            return result;
        }
        // Both flags share the assignment below. Its right side is true for --debug-log, which
        // turns debugLog on, and false for --no-controller, which turns controller off.
        if (name == "--no-controller" || name == "--debug-log") {
            if (value) {
                result.error = "option " + name + " takes no value";
                return result;
            }
            (name == "--debug-log" ? options.debugLog : options.controller) = name == "--debug-log";
            continue;
        }
        // Tested before a value is fetched, so a mistyped last option is reported as unknown and
        // not as lacking a value.
        const bool known = name == "--settings" || name == "--input" || name == "--baud" ||
                           name == "--until" || name == "--app-dir" || name == "--picture" ||
                           name == "--pictures" || name == "--account";
        if (!known) {
            result.error = "unknown option '" + name + "'";
            return result;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                result.error = "option " + name + " needs a value";
                return result;
            }
            // The next argument is taken whatever it looks like: `--input --baud` names a file
            // "--baud". Advancing i keeps the loop from reading it again as an option.
            value = args[++i];
        }
        // An option given twice keeps its last value.
        if (name == "--settings") {
            options.settingsPath = *value;
            haveSettings = true;
        } else if (name == "--input") {
            options.inputPath = *value;
            haveInput = true;
        } else if (name == "--app-dir") {
            options.appDir = *value;
        } else if (name == "--picture") {
            if (value->empty()) {
                result.error = "--picture needs a file name";
                return result;
            }
            options.picturePath = *value;
        } else if (name == "--pictures" || name == "--account") {
            if (value->empty()) {
                result.error =
                    name + " needs a " + (name == "--account" ? "file" : "folder") + " name";
                return result;
            }
            (name == "--account" ? options.accountPath : options.picturesDir) = *value;
        } else if (name == "--baud") {
            options.baud = ParseBaud(*value);
            if (!options.baud) {
                result.error =
                    "--baud needs a whole number from 1 to 1000000, not '" + *value + "'";
                return result;
            }
        } else {
            // Only --until can get here, because the list of known names lets no other through. A
            // name added to that list needs a branch of its own, or its value is parsed as a time.
            const ParsedTime until = ParseMilliseconds(*value);
            if (!until.time) {
                result.error = "--until '" + *value + "' " + until.problem;
                return result;
            }
            options.until = until.time;
        }
    }
    // An empty value, as in `--settings=`, counts as missing too.
    if (!haveSettings || options.settingsPath.empty()) {
        result.error = "missing --settings FILE.reg";
        return result;
    }
    if (!haveInput || options.inputPath.empty()) {
        result.error = "missing --input CAPTURE";
        return result;
    }
    result.options = std::move(options);
    return result;
}

}  // namespace orv::tools
