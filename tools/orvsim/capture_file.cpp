/*
 * Reads a capture, a text of timed lines, into a list of entries in file order. ParseCapture cuts
 * each line's comment, splits the rest at blanks, reads the time and then takes the remaining
 * tokens either as hex bytes or as a command for ParseCaptureCommand. Times may repeat but not go
 * back. The first bad line ends the parse with an InputError that names the file and the line, so
 * a caller gets a whole capture or none.
 */
#include "tools/orvsim/capture_file.h"

#include <cstdio>
#include <cstring>

#include "sim/files/whole_file.h"
#include "tools/orvsim/capture_commands.h"
#include "tools/orvsim/capture_text.h"
#include "tools/orvsim/input_error.h"
#include "tools/orvsim/time_text.h"

namespace orv::tools {

namespace {

// Where a comment starts: at a '#' that is not directly followed by a digit ("#2" is a list
// entry's index in "app set"), or at the end of the line.
size_t CommentStart(std::string_view line) {
    // The search goes on past an index such as #2, so a later '#' on the same line can still start
    // a comment. Quotes are not looked at: a '#' inside a quoted word cuts the line too.
    for (size_t hash = line.find('#'); hash != std::string_view::npos;
         hash = line.find('#', hash + 1)) {
        if (hash + 1 >= line.size() || line[hash + 1] < '0' || line[hash + 1] > '9') {
            return hash;
        }
    }
    return line.size();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A command word: a letter, then letters, digits, '-' or '_' ("ioctl", "serial-out").
bool IsWord(std::string_view token) {
    if (token.empty() || !IsLetter(token.front())) {
        return false;
    }
    for (char c : token) {
        if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

bool AllHexDigits(std::string_view token) {
    for (char c : token) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return !token.empty();
}

// The tokens are views into the given text and last no longer than it does. Quotes mean nothing
// here, so a quoted name with blanks comes out as several tokens.
std::vector<std::string_view> SplitBlanks(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string bytes;
    std::string error;
    if (!sim::ReadWholeFile(path, &bytes, &error)) {
        throw InputError(path.string(), 0, error);
    }
    return bytes;
}

}  // namespace

Capture ParseCapture(std::string_view text, const std::string& fileName) {
    Capture capture{fileName, {}};
    // A UTF-8 byte order mark would otherwise stick to the first time and make it unreadable.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int lineNumber = 0;
    sim::Time previous = 0;
    int previousLine = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so the numbers in messages match what an editor
        // shows.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        line = line.substr(0, CommentStart(line));
        // For files with CR LF line ends: the carriage return is not a blank and would stay on the
        // last token.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> tokens = SplitBlanks(line);
        if (tokens.empty()) {
            continue;
        }
        // This always throws, and the code after each call relies on it, as when the time is
        // dereferenced below.
        auto fail = [&](const std::string& message) {
            throw InputError(fileName, lineNumber, message);
        };

        CaptureEntry entry;
        entry.line = lineNumber;
        const ParsedTime time = ParseMilliseconds(tokens[0]);
        if (!time.time) {
            fail(Quote(tokens[0]) + " " + time.problem +
                 " (a line is <time_ms> <hex bytes> or <time_ms> <command>)");
        }
        entry.time = *time.time;
        // A previousLine of 0 means that no entry has been read yet.
        if (previousLine != 0 && entry.time < previous) {
            fail("time " + std::string(tokens[0]) + " ms goes back before the " +
                 FormatMilliseconds(previous) + " ms of line " + std::to_string(previousLine));
        }
        if (tokens.size() == 1) {
            fail("nothing after the time: expected hex bytes or a command");
        }
        // A token of hex digits only is a byte, however many digits it has ('c00' is a bad byte,
        // not an unknown command): no command word is made of hex digits alone.
        if (!ParseHexByte(tokens[1]) && IsWord(tokens[1]) && !AllHexDigits(tokens[1])) {
            entry.command = std::string(tokens[1]);
            for (size_t i = 2; i < tokens.size(); ++i) {
                // The words are copied, since the capture may outlive the text the tokens point
                // into.
                entry.args.emplace_back(tokens[i]);
            }
            ParsedCaptureCommand parsed = ParseCaptureCommand(entry.command, entry.args);
            if (!parsed.command) {
                fail(parsed.problem);
            }
            entry.parsed = std::move(*parsed.command);
            // The command parser is not told the line, so it is filled in here, after the move
            // that replaces the whole `parsed`.
            entry.parsed.desktop.line = entry.line;
        } else {
            // Starts at 1 because on a byte line the token after the time is data already.
            for (size_t i = 1; i < tokens.size(); ++i) {
                const auto byte = ParseHexByte(tokens[i]);
                if (!byte) {
                    fail(Quote(tokens[i]) + " is not a hex byte (one or two hex digits)");
                }
                entry.bytes.push_back(*byte);
            }
        }
        previous = entry.time;
        previousLine = lineNumber;
        capture.entries.push_back(std::move(entry));
    }
    return capture;
}

Capture LoadCapture(const std::filesystem::path& path) {
    return ParseCapture(ReadWholeFile(path), path.string());
}

}  // namespace orv::tools
