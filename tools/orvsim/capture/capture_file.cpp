/*
 * Turns capture text into entries, one per line that holds an event. LineParser does the work for
 * both ways of reading: ParseCapture runs it over text in memory and collects all entries, while
 * CaptureFileReader feeds it one line at a time from an open file. The parser carries the line
 * number and the last event's time from line to line, so each pass needs a new one and must give
 * it every line in order, blank ones included. Errors leave as InputError exceptions; a false
 * result means only that there is no event.
 */
#include "tools/orvsim/capture/capture_file.h"

#include <cstdio>
#include <cstring>

#include "sim/files/whole_file.h"
#include "tools/orvsim/capture/capture_text.h"
#include "tools/orvsim/capture/input_error.h"
#include "tools/orvsim/capture/time_text.h"
#include "tools/orvsim/capture/world_command_parse.h"

namespace orv::tools {

namespace {

// Where a comment starts: at a '#' that is not directly followed by a digit ("#2" is a list
// entry's index in "app set"), or at the end of the line.
size_t CommentStart(std::string_view line) {
    // In "5 app set f.List #2 # pick" the first '#' is skipped because of the 2, and the cut is
    // made at the second. A note such as "#1 try" is therefore not a comment and stays in the
    // line.
    for (size_t hash = line.find('#'); hash != std::string_view::npos;
         hash = line.find('#', hash + 1)) {
        // The size test comes first, so a '#' that ends the line is a comment and nothing past the
        // end is read.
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

// The tokens are views into the text, valid only as long as its storage. Runs of blanks, also at
// either end, give no empty tokens.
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

// Parses a capture's lines in turn, checking that their times never go back.
struct CaptureFileReader::LineParser {
    explicit LineParser(std::string file) : fileName(std::move(file)) {}

    // One line of the file without its '\n': true with *out filled when it holds an event.
    bool Parse(std::string_view line, CaptureEntry& out) {
        // Counted before any early return, so blank and comment lines keep the numbers in messages
        // right.
        ++lineNumber;
        // A UTF-8 byte order mark would otherwise become part of the first token and spoil its
        // time.
        if (lineNumber == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") {
            line.remove_prefix(3);
        }
        line = line.substr(0, CommentStart(line));
        // Left over from a CRLF line end. It is not a blank to SplitBlanks, so it would stick to
        // the last token.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> tokens = SplitBlanks(line);
        if (tokens.empty()) {
            return false;
        }
        // Never returns, so the code after each check may rely on what was checked, such as
        // time.time holding a value.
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
        // Equal times are allowed: after "10 c0", "10 c1" passes and "9.5 c1" fails. The first
        // event has nothing to be compared with.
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
                entry.args.emplace_back(tokens[i]);
            }
            ParsedCaptureCommand parsed = ParseCaptureCommand(entry.command, entry.args);
            if (!parsed.command) {
                fail(parsed.problem);
            }
            entry.parsed = std::move(*parsed.command);
            // Set after the move, which replaces the whole of entry.parsed.
            entry.parsed.desktop.line = entry.line;
        } else {
            for (size_t i = 1; i < tokens.size(); ++i) {
                const auto byte = ParseHexByte(tokens[i]);
                if (!byte) {
                    fail(Quote(tokens[i]) + " is not a hex byte (one or two hex digits)");
                }
                entry.bytes.push_back(*byte);
            }
        }
        // Reached only by a good event, so comments and blank lines don't affect the time check.
        previous = entry.time;
        previousLine = lineNumber;
        out = std::move(entry);
        return true;
    }

    std::string fileName;
    int lineNumber = 0;
    sim::Time previous = 0;
    // Line of the last event, 0 before the first. The time can't serve as that mark, since 0 is a
    // valid time.
    int previousLine = 0;
};

Capture ParseCapture(std::string_view text, const std::string& fileName) {
    Capture capture{fileName, {}};
    CaptureFileReader::LineParser parser(fileName);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The '\n' is dropped with its line, so text ending in one yields no extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        CaptureEntry entry;
        if (parser.Parse(line, entry)) {
            capture.entries.push_back(std::move(entry));
        }
    }
    return capture;
}

// Hands out a copy, so the entries are still there after Rewind. The capture is held by reference
// and must outlive this object.
bool CaptureEntries::Next(CaptureEntry& entry) {
    if (next_ >= capture_.entries.size()) {
        return false;
    }
    entry = capture_.entries[next_++];
    return true;
}

CaptureFileReader::CaptureFileReader(const std::filesystem::path& path) : file_(path.string()) {
    // Binary mode keeps the bytes as they are; the parser strips '\r' itself.
    stream_ = std::fopen(file_.c_str(), "rb");
    if (stream_ == nullptr) {
        throw InputError(file_, 0, std::string("cannot open: ") + std::strerror(errno));
    }
    parser_ = std::make_unique<LineParser>(file_);
}

CaptureFileReader::~CaptureFileReader() {
    // The stream is open here: a constructor that throws on a failed open leaves no object to
    // destroy.
    std::fclose(stream_);
}

void CaptureFileReader::Rewind() {
    std::rewind(stream_);
    // A new parser, because the old one would go on counting lines and reject the first event as
    // going back in time.
    parser_ = std::make_unique<LineParser>(file_);
}

// Reads on past lines without an event until one parses or the file ends. The line buffer is
// reused between calls.
bool CaptureFileReader::Next(CaptureEntry& entry) {
    for (;;) {
        line_.clear();
        // An int, so that EOF stays distinct from the byte 0xFF.
        int c = 0;
        while ((c = std::getc(stream_)) != EOF && c != '\n') {
            line_.push_back(static_cast<char>(c));
        }
        if (c == EOF) {
            // getc gives EOF for a read error as well, which must not pass for the end of the
            // capture.
            if (std::ferror(stream_)) {
                throw InputError(file_, 0, std::string("cannot read: ") + std::strerror(errno));
            }
            // Nothing after the last '\n'. A last line without one is still parsed below, and its
            // event is returned before the end is reported.
            if (line_.empty()) {
                return false;
            }
        }
        if (parser_->Parse(line_, entry)) {
            return true;
        }
        if (c == EOF) {
            return false;
        }
    }
}

Capture LoadCapture(const std::filesystem::path& path) {
    return ParseCapture(ReadWholeFile(path), path.string());
}

}  // namespace orv::tools
