/*
 * Turns one command word and its arguments into a CaptureCommand, or into a text that says why it
 * is refused. ParseCaptureCommand looks the word up in kCommands and calls the parser found there;
 * each parser starts from a fresh command, sets its action and fills the fields that action uses.
 * Words for the utility and its desktop go through Desktop to ParseDesktopCommand, and Port and
 * Controller pass some of their forms on to it as well. Nothing is run here and no state is kept
 * between calls.
 */
#include "tools/orvsim/capture/world_command_parse.h"

#include "orv/control_codes.h"
#include "tools/orvsim/capture/capture_text.h"

namespace orv::tools {

namespace {

// Problem and Command are the two ways out of the parsers, so a result holds either a command or a
// problem text and not both.
ParsedCaptureCommand Problem(std::string problem) {
    return {std::nullopt, std::move(problem)};
}

ParsedCaptureCommand Command(CaptureCommand command) {
    return {std::move(command), {}};
}

// Decimal digits, or 0x and hex digits; at most 32 bits.
std::optional<uint32_t> ParseCodeNumber(std::string_view text) {
    uint64_t base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Ten digits are enough for 4294967295, and even ten hex digits take only 40 bits, so the
    // 64-bit sum below cannot overflow before its range check. Leading zeros count towards the
    // ten.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : text) {
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<uint64_t>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    if (value > UINT32_MAX) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

// A name is tried before a number. Either way `name` ends up as the text to show: for a number
// found in the table it is the table's name, otherwise the number as it was written.
ParsedCaptureCommand Ioctl(const std::vector<std::string>& args) {
    if (args.empty()) {
        return Problem("ioctl needs a control code: a name such as IOCTL_CALIB_START, or a number");
    }
    CaptureCommand command;
    command.action = CaptureAction::Ioctl;
    const std::string& code = args[0];
    bool known = false;
    for (const ControlCodeName& entry : kControlCodeNames) {
        if (code == entry.name) {
            command.code = entry.code;
            known = true;
        }
    }
    if (known) {
        command.name = code;
    } else if (const auto number = ParseCodeNumber(code)) {
        command.code = *number;
        command.name = code;
        // The search runs to the end of the table, so if two entries shared a code the later name
        // would be the one shown.
        for (const ControlCodeName& entry : kControlCodeNames) {
            if (entry.code == *number) {
                command.name = entry.name;
            }
        }
    } else {
        return Problem(Quote(code) +
                       " is neither a control code's name (IOCTL_...) nor a number (decimal or "
                       "0x and hex digits, at most 32 bits)");
    }
    // The input bytes are optional; with none, `input` stays empty.
    for (size_t i = 1; i < args.size(); ++i) {
        const auto byte = ParseHexByte(args[i]);
        if (!byte) {
            return Problem(Quote(args[i]) + " is not a hex byte (one or two hex digits)");
        }
        command.input.push_back(*byte);
    }
    return Command(std::move(command));
}

// A command of one argument out of a fixed set.
template <typename T, size_t N>
std::optional<T> OneOf(const std::vector<std::string>& args,
                       const std::pair<const char*, T> (&choices)[N]) {
    // A wrong count and an unknown word give the same empty result, so callers cover both with one
    // message. T may be bool, so callers must test whether the optional holds a value: "answer"
    // yields one that holds false.
    if (args.size() != 1) {
        return std::nullopt;
    }
    for (const auto& [text, value] : choices) {
        if (args[0] == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The tail of a refusal, which repeats what was written; it is empty without arguments, so the
// message then ends after the list of choices.
std::string Given(const std::vector<std::string>& args) {
    if (args.empty()) {
        return "";
    }
    std::string given;
    for (const std::string& arg : args) {
        given += (given.empty() ? "" : " ") + arg;
    }
    return ", not " + Quote(given);
}

ParsedCaptureCommand Simple(std::string_view word, const std::vector<std::string>& args) {
    if (!args.empty()) {
        return Problem(std::string(word) + " takes no arguments" + Given(args));
    }
    CaptureCommand command;
    // Plug is what remains after the other two words, so a further word sent here from kCommands
    // would act as plug until it gets its own case.
    command.action = word == "read"     ? CaptureAction::Read
                     : word == "unplug" ? CaptureAction::Unplug
                                        : CaptureAction::Plug;
    return Command(std::move(command));
}

ParsedCaptureCommand Pnp(std::string_view, const std::vector<std::string>& args) {
    static constexpr std::pair<const char*, PnpAction> kActions[] = {
        {"start", PnpAction::Start},   {"stop", PnpAction::Stop}, {"stop-off", PnpAction::StopOff},
        {"remove", PnpAction::Remove}, {"add", PnpAction::Add},
    };
    const auto action = OneOf(args, kActions);
    if (!action) {
        return Problem("pnp needs one of start, stop, stop-off, remove, add" + Given(args));
    }
    CaptureCommand command;
    command.action = CaptureAction::Pnp;
    command.pnp = *action;
    // OneOf has matched exactly one argument by now, so args[0] exists and is one of the words in
    // the table.
    command.name = args[0];
    return Command(std::move(command));
}

ParsedCaptureCommand Power(std::string_view, const std::vector<std::string>& args) {
    static constexpr std::pair<const char*, int32_t> kStates[] = {{"D0", 1}, {"D3", 4}};
    const auto state = OneOf(args, kStates);
    if (!state) {
        return Problem("power needs D0 or D3" + Given(args));
    }
    CaptureCommand command;
    command.action = CaptureAction::Power;
    command.deviceState = *state;
    command.name = args[0];
    return Command(std::move(command));
}

ParsedCaptureCommand Desktop(std::string_view word, const std::vector<std::string>& args) {
    CaptureCommand command;
    command.action = CaptureAction::Desktop;
    std::string problem;
    // The word goes along because app, end, desktop, process, port and controller all share this
    // parser. A command left half filled by a failure is dropped with the local variable.
    if (!ParseDesktopCommand(std::string(word), args, &command.desktop, &problem)) {
        return Problem(problem);
    }
    return Command(std::move(command));
}

ParsedCaptureCommand Port(std::string_view word, const std::vector<std::string>& args) {
    if (!args.empty() && (args[0] == "busy" || args[0] == "free")) {
        return Desktop(word, args);  // another program holds or lets go of a COM port
    }
    static constexpr std::pair<const char*, bool> kChanges[] = {{"remove", true},
                                                                {"arrive", false}};
    // Only the first word is checked here, so a wrong one gets the message with all four choices,
    // while a bad port number after remove or arrive gets the narrower message below. OneOf wants
    // exactly one argument, hence the list made of args[0] alone.
    if (args.empty() || !OneOf(std::vector<std::string>{args[0]}, kChanges)) {
        return Problem("port needs busy, free, remove or arrive and COM<n> (1..255)" + Given(args));
    }
    const auto removed =
        args.size() == 2 ? OneOf(std::vector<std::string>{args[0]}, kChanges) : std::nullopt;
    uint32_t number = 0;
    // With a wrong count the port is an empty string, which fails the length test below. The
    // reference keeps the temporary string alive to the end of the function.
    const std::string& port = args.size() == 2 ? args[1] : std::string();
    // A length of 4 to 6 leaves one to three digits, so the number stays at 999 or less until the
    // range check. The prefix is COM or com; a mixed Com7 is refused.
    bool valid = port.size() > 3 && port.size() <= 6 &&
                 (port.compare(0, 3, "COM") == 0 || port.compare(0, 3, "com") == 0);
    for (size_t i = 3; valid && i < port.size(); ++i) {
        valid = port[i] >= '0' && port[i] <= '9';
        number = number * 10 + static_cast<uint32_t>(port[i] - '0');
    }
    if (!removed || !valid || number == 0 || number > 255) {
        return Problem("port needs remove or arrive and a port COM1..COM255" + Given(args));
    }
    CaptureCommand command;
    command.action = CaptureAction::Port;
    command.portRemoved = *removed;
    command.comNumber = number;
    // The name is built from the parsed number, so "remove com07" becomes "remove COM7".
    command.name = args[0] + " COM" + std::to_string(number);
    return Command(std::move(command));
}

ParsedCaptureCommand Controller(std::string_view word, const std::vector<std::string>& args) {
    // The settings have to be picked out first: they take further arguments, which OneOf would
    // refuse.
    if (!args.empty() && IsControllerSetting(args[0])) {
        return Desktop(word, args);
    }
    static constexpr std::pair<const char*, bool> kModes[] = {{"silent", true}, {"answer", false}};
    const auto silent = OneOf(args, kModes);
    if (!silent) {
        return Problem("controller needs silent, answer, model, resolution, sensors or levels" +
                       Given(args));
    }
    CaptureCommand command;
    command.action = CaptureAction::Controller;
    command.silent = *silent;
    return Command(std::move(command));
}

// Gives Ioctl the signature the table needs; the word itself is not used.
ParsedCaptureCommand IoctlCommand(std::string_view, const std::vector<std::string>& args) {
    return Ioctl(args);
}

// Every command word and its parser.
struct CommandParser {
    const char* word;
    ParsedCaptureCommand (*parse)(std::string_view word, const std::vector<std::string>& args);
};

constexpr CommandParser kCommands[] = {
    {"ioctl", IoctlCommand},    {"read", Simple},     {"unplug", Simple},
    {"plug", Simple},           {"pnp", Pnp},         {"power", Power},
    {"controller", Controller}, {"app", Desktop},     {"end", Desktop},
    {"desktop", Desktop},       {"process", Desktop}, {"port", Port},
};

}  // namespace

ParsedCaptureCommand ParseCaptureCommand(std::string_view word,
                                         const std::vector<std::string>& args) {
    // The comparison is exact, so upper-case spellings are unknown commands.
    for (const CommandParser& entry : kCommands) {
        if (word == entry.word) {
            return entry.parse(word, args);
        }
    }
    return Problem("unknown command " + Quote(word));
}

}  // namespace orv::tools
