/*
 * Turns a command word and its arguments into a DesktopCommand. ParseDesktopCommand chooses by the
 * word; each branch checks count, shape and range, then stores the kind and values. App and
 * Controller handle the two larger groups, and App passes shell words and window acts on to their
 * own parsers before trying its own. A false result comes with a message in *problem. Fields may
 * already be written by then, and sensors and monitors are appended to, so callers should start
 * with a fresh command and an empty problem, and drop the command on failure.
 */
#include "tools/orvsim/capture/desktop_command_parse.h"

#include <charconv>

#include "tools/orvsim/capture/app_act_parse.h"
#include "tools/orvsim/capture/capture_text.h"
#include "tools/orvsim/capture/shell_command_parse.h"
#include "utility/platform/platform.h"

namespace orv::tools {

namespace {

bool ParseInt(std::string_view text, int64_t low, int64_t high, int64_t* value) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && *value >= low && *value <= high;
}

// Puts one space between words, so the blanks of the original line are not kept exactly.
std::string Joined(const std::vector<std::string>& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        text += (text.empty() ? "" : " ") + args[i];
    }
    return text;
}

bool App(const std::vector<std::string>& args, DesktopCommand* c, std::string* problem) {
    if (args.empty()) {
        *problem =
            "app needs start, close, answer or an act on a window (click, set, focus, "
            "key, dblclick, mouse, dump, picture)";
        return false;
    }
    if (args[0] == "tray" || args[0] == "files") {
        return ParseShellAppCommand(args, c, problem);
    }
    // True means the word named a window act, well formed or not, so the problem decides the
    // result. On false neither the command nor the problem was touched, and the words below can
    // still be tried.
    if (ParseAppAct(args, c, problem)) {
        return problem->empty();
    }
    // Anything may follow, including nothing, which leaves the text empty.
    if (args[0] == "start") {
        c->kind = DesktopCommand::Kind::AppStart;
        c->text = Joined(args, 1);
        return true;
    }
    // With extra words, close falls through to the general message at the end, as does answer with
    // an unknown button.
    if (args[0] == "close" && args.size() == 1) {
        c->kind = DesktopCommand::Kind::AppClose;
        return true;
    }
    if (args[0] == "answer" && args.size() == 2) {
        static const std::pair<const char*, int> kAnswers[] = {
            {"OK", utility::platform::kIdOk},
            {"Cancel", utility::platform::kIdCancel},
            {"Yes", utility::platform::kIdYes},
            {"No", utility::platform::kIdNo},
        };
        for (const auto& [name, answer] : kAnswers) {
            // Compared case-sensitively, so "ok" is not an answer.
            if (args[1] == name) {
                c->kind = DesktopCommand::Kind::AppAnswer;
                c->number = answer;
                return true;
            }
        }
    }
    *problem =
        "app needs start [command line], close, answer OK|Yes|No|Cancel, or an act on a window "
        "(click, set, focus, key, dblclick, mouse, dump, picture), not " +
        Quote(Joined(args, 0));
    return false;
}

// Needs args[0] to be a word that IsControllerSetting accepts: it is read without a size test, and
// whatever is not model, sensors or levels is taken as resolution.
bool Controller(const std::vector<std::string>& args, DesktopCommand* c, std::string* problem) {
    if (args[0] == "model") {
        // The name is quoted and may hold blanks: the words are joined again.
        const std::string rest = Joined(args, 1);
        // For "AB C" in quotes followed by x 1f, open is 0 and close is 5, so the name is the four
        // characters between them. The tail becomes "x" and "1f", giving number 120 (the code of
        // 'x') and checksum 31.
        const size_t open = rest.find('"');
        const size_t close = rest.find('"', open + 1);
        // The quote must be the first character, so nothing can stand before the name.
        if (open == 0 && close != std::string::npos) {
            const std::string after = rest.substr(close + 1);
            std::vector<std::string> tail;
            for (size_t i = 0; i < after.size();) {
                const size_t start = after.find_first_not_of(' ', i);
                if (start == std::string::npos) {
                    break;
                }
                const size_t end = after.find(' ', start);
                // For the last piece end is npos, and the huge length makes substr take all that
                // is left.
                tail.push_back(after.substr(start, end - start));
                i = end == std::string::npos ? after.size() : end;
            }
            int64_t checksum = 0;
            const std::string name = rest.substr(1, close - 1);
            // The pieces in the tail are never empty and a failed from_chars leaves ptr at the
            // start, so comparing ptr with the end also catches text that is no number. Four
            // characters hold at most ffff, the largest 16-bit value. An empty name is accepted.
            if (name.size() <= 16 && tail.size() == 2 && tail[0].size() == 1 &&
                tail[1].size() <= 4 &&
                std::from_chars(tail[1].data(), tail[1].data() + tail[1].size(), checksum, 16)
                        .ptr == tail[1].data() + tail[1].size()) {
                c->kind = DesktopCommand::Kind::ControllerModel;
                c->text = name;
                // Through unsigned char, so that a character above 0x7F doesn't turn negative.
                c->number = static_cast<unsigned char>(tail[0][0]);
                c->checksum = static_cast<uint16_t>(checksum);
                return true;
            }
        }
        *problem =
            "controller model needs \"<name>\" (at most 16 characters), a version character and "
            "a checksum of at most four hex digits";
        return false;
    }
    if (args[0] == "sensors") {
        for (size_t i = 1; i < args.size(); ++i) {
            const std::string& word = args[i];
            // In "3=10,0,255" equals is 1 and the commas are at 4 and 6, which gives sensor 3 with
            // error 10, off 0 and on 255.
            const size_t equals = word.find('=');
            const size_t comma1 = word.find(',', equals);
            const size_t comma2 = comma1 == std::string::npos ? comma1 : word.find(',', comma1 + 1);
            int64_t n = 0, error = 0, off = 0, on = 0;
            const std::string_view text(word);
            // The positions are tested before the pieces are cut. A third comma would end up in
            // the last piece, where ParseInt refuses it.
            if (equals == std::string::npos || comma2 == std::string::npos ||
                !ParseInt(text.substr(0, equals), 1, 65535, &n) ||
                !ParseInt(text.substr(equals + 1, comma1 - equals - 1), 0, 255, &error) ||
                !ParseInt(text.substr(comma1 + 1, comma2 - comma1 - 1), 0, 255, &off) ||
                !ParseInt(text.substr(comma2 + 1), 0, 255, &on)) {
                *problem = Quote(word) +
                           " is not a sensor <n>=<error>,<off>,<on> (n 1..65535, "
                           "values 0..255)";
                return false;
            }
            // Added in the order written; a sensor named twice gets two entries. A bad word later
            // on leaves the earlier ones in the list.
            c->sensors.emplace_back(
                static_cast<uint32_t>(n),
                sim::SensorStatus{static_cast<uint8_t>(error), static_cast<uint8_t>(off),
                                  static_cast<uint8_t>(on)});
        }
        if (c->sensors.empty()) {
            *problem = "controller sensors needs at least one <n>=<error>,<off>,<on>";
            return false;
        }
        c->kind = DesktopCommand::Kind::ControllerSensors;
        return true;
    }
    // The 0..255 limits make the casts to uint8_t below lossless.
    if (args[0] == "levels") {
        int64_t press = 0;
        int64_t error = 0;
        if (args.size() == 3 && ParseInt(args[1], 0, 255, &press) &&
            ParseInt(args[2], 0, 255, &error)) {
            c->kind = DesktopCommand::Kind::ControllerLevels;
            c->pressLevel = static_cast<uint8_t>(press);
            c->errorLevel = static_cast<uint8_t>(error);
            return true;
        }
        *problem = "controller levels needs <press> <error> (0..255 each)";
        return false;
    }
    int64_t x = 0;
    int64_t y = 0;
    if ((args.size() == 3 || (args.size() == 4 && args[3] == "wide")) &&
        ParseInt(args[1], 1, 65535, &x) && ParseInt(args[2], 1, 65535, &y)) {
        c->kind = DesktopCommand::Kind::ControllerResolution;
        c->x = static_cast<uint16_t>(x);
        c->y = static_cast<uint16_t>(y);
        // A fourth word was accepted only if it was "wide", so the count alone tells.
        c->wide = args.size() == 4;
        return true;
    }
    *problem = "controller resolution needs <x> <y> (1..65535) and optionally wide";
    return false;
}

}  // namespace

// Guards Controller. A word added here needs its own branch there, or it would be parsed as a
// resolution.
bool IsControllerSetting(const std::string& word) {
    return word == "model" || word == "resolution" || word == "sensors" || word == "levels";
}

// For "1920x1080+-1920+0*" the star sets primary and is removed, then the 'x' at 4 and the pluses
// at 9 and 15 give 1920, 1080, -1920 and 0. The plus is a separator, so a negative position is
// written after it. On failure primary has been set already, but the four numbers have not.
bool ParseMonitor(const std::string& text, sim::MonitorSpec* monitor) {
    std::string body = text;
    monitor->primary = !body.empty() && body.back() == '*';
    if (monitor->primary) {
        body.pop_back();
    }
    const size_t x = body.find('x');
    const size_t plus1 = body.find('+', x);
    const size_t plus2 = plus1 == std::string::npos ? plus1 : body.find('+', plus1 + 1);
    if (x == std::string::npos || plus1 == std::string::npos || plus2 == std::string::npos) {
        return false;
    }
    int64_t w = 0, h = 0, left = 0, top = 0;
    if (!ParseInt(std::string_view(body).substr(0, x), 1, 32767, &w) ||
        !ParseInt(std::string_view(body).substr(x + 1, plus1 - x - 1), 1, 32767, &h) ||
        !ParseInt(std::string_view(body).substr(plus1 + 1, plus2 - plus1 - 1), -32768, 32767,
                  &left) ||
        !ParseInt(std::string_view(body).substr(plus2 + 1), -32768, 32767, &top)) {
        return false;
    }
    monitor->width = static_cast<int32_t>(w);
    monitor->height = static_cast<int32_t>(h);
    monitor->left = static_cast<int32_t>(left);
    monitor->top = static_cast<int32_t>(top);
    return true;
}

// The same eight kinds that ParseAppAct can set. A new act has to be added to both, or it won't
// count as a window act here.
bool IsWindowAct(DesktopCommand::Kind kind) {
    using Kind = DesktopCommand::Kind;
    switch (kind) {
        case Kind::AppClick:
        case Kind::AppSet:
        case Kind::AppFocus:
        case Kind::AppKey:
        case Kind::AppDblClick:
        case Kind::AppMouse:
        case Kind::AppDump:
        case Kind::AppPicture:
            return true;
        default:
            return false;
    }
}

bool ParseDesktopCommand(const std::string& word, const std::vector<std::string>& args,
                         DesktopCommand* c, std::string* problem) {
    if (word == "app") {
        return App(args, c, problem);
    }
    if (word == "end") {
        if (!args.empty()) {
            *problem = "end takes no arguments";
            return false;
        }
        c->kind = DesktopCommand::Kind::End;
        return true;
    }
    if (word == "desktop") {
        if (args.size() == 1 && args[0] == "display-change") {
            c->kind = DesktopCommand::Kind::DisplayChange;
            return true;
        }
        if (!args.empty() && args[0] == "language") {
            return ParseLanguageCommand(args, c, problem);
        }
        // Without any monitor after it, the word falls through to the general desktop message.
        if (args.size() >= 2 && args[0] == "monitors") {
            c->kind = DesktopCommand::Kind::Monitors;
            int primaries = 0;
            for (size_t i = 1; i < args.size(); ++i) {
                sim::MonitorSpec monitor;
                if (!ParseMonitor(args[i], &monitor)) {
                    *problem = Quote(args[i]) + " is not a monitor <W>x<H>+<left>+<top>[*]";
                    return false;
                }
                // Counted over the whole list, since both no primary monitor and two of them are
                // errors that show only at the end.
                primaries += monitor.primary ? 1 : 0;
                c->monitors.push_back(monitor);
            }
            if (primaries != 1) {
                *problem = "desktop monitors needs exactly one primary monitor (marked *)";
                return false;
            }
            return true;
        }
        if (!args.empty() && args[0] == "dblclick") {
            int64_t ms = 0;
            int64_t width = 0;
            int64_t height = 0;
            // The count is tested first, so the arguments read next exist. The limits keep all
            // three values well within int.
            if (args.size() == 4 && ParseInt(args[1], 1, 5000, &ms) &&
                ParseInt(args[2], 1, 255, &width) && ParseInt(args[3], 1, 255, &height)) {
                c->kind = DesktopCommand::Kind::DoubleClick;
                c->number = static_cast<int>(ms);
                c->width = static_cast<int>(width);
                c->height = static_cast<int>(height);
                return true;
            }
            *problem = "desktop dblclick needs <ms> (1..5000) <width> <height> (1..255 pixels)";
            return false;
        }
        *problem =
            "desktop needs monitors <W>x<H>+<left>+<top>[*] ..., display-change, dblclick <ms> "
            "<width> <height> or language";
        return false;
    }
    if (word == "process") {
        if (args.size() == 2 && (args[0] == "start" || args[0] == "end")) {
            c->kind = args[0] == "start" ? DesktopCommand::Kind::ProcessStart
                                         : DesktopCommand::Kind::ProcessEnd;
            // Stored as written; only the number of words is checked, so a name with a blank in it
            // is refused.
            c->text = args[1];
            return true;
        }
        *problem = "process needs start or end and a program's file name";
        return false;
    }
    if (word == "port") {
        int64_t port = 0;
        // The prefix test must come before substr(3), which would throw on a text shorter than
        // three characters. "COM3" leaves "3", so the port number is 3.
        if (args.size() == 2 && (args[0] == "busy" || args[0] == "free") &&
            args[1].rfind("COM", 0) == 0 && ParseInt(args[1].substr(3), 1, 255, &port)) {
            c->kind =
                args[0] == "busy" ? DesktopCommand::Kind::PortBusy : DesktopCommand::Kind::PortFree;
            c->number = static_cast<int>(port);
            return true;
        }
        *problem = "port needs busy or free and COM<n> (1..255)";
        return false;
    }
    // Controller relies on both tests. If either fails, the message below quotes "controller"
    // itself, not the word after it.
    if (word == "controller" && !args.empty() && IsControllerSetting(args[0])) {
        return Controller(args, c, problem);
    }
    *problem = "unknown command " + Quote(word);
    return false;
}

}  // namespace orv::tools
