/*
 * Checks the words of one act on a window and stores them in a DesktopCommand. ParseAppAct looks
 * up the act's word first, then lets the branch for that act test the word count and the shape of
 * each argument with the helpers above it. Its result only tells whether the word was known: a
 * malformed act also gives true, with the message in *problem, so the caller must pass an empty
 * problem and test it afterwards. Kind and text are written before the checks, so the command
 * counts only when problem stayed empty.
 */
#include "tools/orvsim/capture/app_act_parse.h"

#include <charconv>

#include "tools/orvsim/capture/capture_text.h"
#include "utility/forms/keys.h"

namespace orv::tools {

namespace {

using Kind = DesktopCommand::Kind;

// ASCII letters, digits and '_', not starting with a digit. A dot or bracket fails, which is what
// lets IsTarget cut at those characters and test the pieces.
bool IsName(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) {
        return false;
    }
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    return true;
}

// One to five digits with no sign, so 0 to 99999; leading zeros pass.
bool IsIndex(std::string_view text) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// "<form>", "<form>.<control>" or "<form>.<control>(<index>)".
bool IsTarget(std::string_view text, bool controlNeeded) {
    const size_t dot = text.find('.');
    // Without a dot, substr(0, npos) is the whole text, so a window alone is tested here too.
    if (!IsName(text.substr(0, dot))) {
        return false;
    }
    if (dot == std::string_view::npos) {
        return !controlNeeded;
    }
    std::string_view control = text.substr(dot + 1);
    // For "f_main.Tab_Menu(2)" the control part is "Tab_Menu(2)": open is 8, the index is "2", and
    // "Tab_Menu" is left for the name test. "(2)" alone leaves an empty name and fails.
    if (!control.empty() && control.back() == ')') {
        const size_t open = control.find('(');
        if (open == std::string_view::npos ||
            !IsIndex(control.substr(open + 1, control.size() - open - 2))) {
            return false;
        }
        control = control.substr(0, open);
    }
    return IsName(control);
}

// The whole text must be a decimal number in the signed 16-bit range. "-5" passes; "+5" and "5px"
// fail, as from_chars takes no plus sign and must stop at the end.
bool Coordinate(const std::string& text, int* value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return !text.empty() && ec == std::errc() && ptr == end && *value >= -32768 && *value <= 32767;
}

// The optional "<x> <y>" from args[from].
bool Point(const std::vector<std::string>& args, size_t from, DesktopCommand* c) {
    // No words left means no point was given, and c->at stays as it was. A single number is
    // refused, as in "dblclick f_main 10".
    if (args.size() == from) {
        return true;
    }
    int x = 0;
    int y = 0;
    if (args.size() != from + 2 || !Coordinate(args[from], &x) || !Coordinate(args[from + 1], &y)) {
        return false;
    }
    c->at = std::make_pair(x, y);
    return true;
}

std::string Rest(const std::vector<std::string>& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        text += (i == from ? "" : " ") + args[i];
    }
    return text;
}

}  // namespace

bool ParseAppAct(const std::vector<std::string>& args, DesktopCommand* c, std::string* problem) {
    static const std::pair<const char*, Kind> kActs[] = {
        {"click", Kind::AppClick}, {"set", Kind::AppSet},           {"focus", Kind::AppFocus},
        {"key", Kind::AppKey},     {"dblclick", Kind::AppDblClick}, {"mouse", Kind::AppMouse},
        {"dump", Kind::AppDump},   {"picture", Kind::AppPicture},
    };
    const Kind* kind = nullptr;
    for (const auto& [word, k] : kActs) {
        if (!args.empty() && args[0] == word) {
            // Points into the static table, so it stays valid after the loop.
            kind = &k;
        }
    }
    if (kind == nullptr) {
        return false;
    }
    c->kind = *kind;
    const std::string target = args.size() > 1 ? args[1] : "";
    c->text = target;
    // Returns true so that a branch can report the problem and still claim the word as an act.
    const auto bad = [&](const std::string& what) {
        *problem = "app " + args[0] + " needs " + what + ", not " + Quote(Rest(args, 1));
        return true;
    };
    switch (*kind) {
        case Kind::AppClick:
        case Kind::AppFocus:
            if (args.size() != 2 || !IsTarget(target, true)) {
                return bad("<form>.<control>[(<index>)]");
            }
            return true;
        case Kind::AppSet:
            if (args.size() < 3 || !IsTarget(target, true)) {
                return bad("<form>.<control>[(<index>)] and a value");
            }
            // The value may hold several words; they are joined with one space each, however many
            // blanks the line had.
            c->value = Rest(args, 2);
            return true;
        case Kind::AppKey:
            // IsName rather than IsTarget: a key goes to a window, so "f_main.Tab_Menu" is refused
            // here.
            if (args.size() != 3 || !IsName(target) || !orv::forms::ParseKeyStroke(args[2])) {
                return bad("<form> and a key (F5, Esc, N, Left, Ctrl+Alt+X)");
            }
            c->value = args[2];
            return true;
        case Kind::AppDblClick:
            if (args.size() < 2 || !IsTarget(target, false) || !Point(args, 2, c)) {
                return bad("<form>[.<control>] and optionally <x> <y>");
            }
            return true;
        case Kind::AppMouse:
            // The size test must come first, as args[2] is read next. The point starts one word
            // later than in dblclick, after down or up.
            if (args.size() < 3 || !IsTarget(target, false) ||
                (args[2] != "down" && args[2] != "up") || !Point(args, 3, c)) {
                return bad("<form>[.<control>], down or up, and optionally <x> <y>");
            }
            c->down = args[2] == "down";
            return true;
        case Kind::AppDump:
            if (args.size() != 2 || !IsTarget(target, false)) {
                return bad("<form>[.<control>]");
            }
            return true;
        case Kind::AppPicture:
            // More than four characters are needed, which refuses a bare ".png" and keeps size() -
            // 4 from wrapping. The ending is compared case-sensitively.
            if (args.size() != 3 || !IsTarget(target, false) || args[2].size() <= 4 ||
                args[2].compare(args[2].size() - 4, 4, ".png") != 0) {
                return bad("<form>[.<control>] and a file name ending in .png");
            }
            c->value = args[2];
            return true;
        default:
            return false;
    }
}

}  // namespace orv::tools
