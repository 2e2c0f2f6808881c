// Import of registry export files.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "orv/hex_digits.h"
#include "sim/files/whole_file.h"
#include "sim/registry/reg_file.h"
#include "sim/registry/text_encoding.h"

namespace orv::sim::registry {

namespace {

constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kHeader4 = "REGEDIT4";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the same text, so it is valid only as long as that text is.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

// A piece of text shown in a message: at most 40 characters, control characters escaped.
std::string Quote(std::string_view text) {
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < 40; ++i) {
        // Made unsigned because a plain char may be signed; bytes of 0x80 and above would then be
        // negative and be escaped as control characters.
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            // The byte 0x1b becomes the four characters \x1b, which fit the buffer with their
            // terminator.
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out.push_back(text[i]);
        }
    }
    if (text.size() > 40) {
        out += "...";
    }
    return out + "'";
}

// The file's text as UTF-8, whatever its encoding.
std::string DecodeText(std::string_view bytes, const std::string& file) {
    // Compared as unsigned bytes, since a signed 0xFF would be -1 and match no mark. Each test
    // below checks the size first, so short or empty input is not read past its end.
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() >= 2 && raw[0] == 0xFE && raw[1] == 0xFF) {
        throw RegFileError(file, 0, "UTF-16 big-endian files are not supported");
    }
    if (bytes.size() >= 2 && raw[0] == 0xFF && raw[1] == 0xFE) {
        auto units = FromUtf16LeBytes(raw + 2, bytes.size() - 2);
        if (!units) {
            throw RegFileError(file, 0, "a UTF-16 file with an odd number of bytes");
        }
        std::string text;
        int line = 1;
        size_t start = 0;
        // Converts line by line, so that bad UTF-16 can be reported with its line number. For the
        // units "a\nb" the first piece is 0 to 1, start becomes 2, and the second piece ends at
        // the size, 3. A text that ends in a line feed gives one last empty piece, with start
        // equal to the size.
        while (start <= units->size()) {
            size_t end = units->find(u'\n', start);
            if (end == std::u16string::npos) {
                end = units->size();
            }
            auto piece = Utf16ToUtf8(std::u16string_view(*units).substr(start, end - start));
            if (!piece) {
                throw RegFileError(file, line, "text is not valid UTF-16");
            }
            text += *piece;
            // Leaves before a line feed is added, so the result ends exactly as the file does.
            if (end == units->size()) {
                break;
            }
            text.push_back('\n');
            start = end + 1;
            ++line;
        }
        return text;
    }
    // Left in place, the mark would stand before the header and make its comparison fail. Other
    // bytes pass through as they are; key paths and quoted text are checked for UTF-8 when they
    // are parsed.
    if (bytes.size() >= 3 && raw[0] == 0xEF && raw[1] == 0xBB && raw[2] == 0xBF) {
        bytes.remove_prefix(3);
    }
    return std::string(bytes);
}

// The rest of one line being parsed, with its line number.
struct Cursor {
    std::string_view rest;
    int line;

    bool empty() const { return rest.empty(); }
    // The rest must not be empty; callers test that first.
    char peek() const { return rest.front(); }
    void SkipBlanks() {
        while (!rest.empty() && IsBlank(rest.front())) {
            rest.remove_prefix(1);
        }
    }
    // Takes the character only if it matches, so after a false the cursor has not moved and the
    // next alternative can be tried.
    bool Consume(char c) {
        if (rest.empty() || rest.front() != c) {
            return false;
        }
        rest.remove_prefix(1);
        return true;
    }
};

// Parses one file in a single pass: the constructor decodes and splits the text, and Run checks
// the header, then gives each line to the key or the value parser. A value goes to the key opened
// last. Changes reach the registry as each line is read, so an error halfway leaves the earlier
// ones in it; the caller passes a copy for that reason.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& file, Registry& registry)
        : file_(file), registry_(registry) {
        // The lines are views into text_, so text_ must not change, and the Reader must stay where
        // it is, while they are in use.
        text_ = DecodeText(bytes, file);
        std::string_view all = text_;
        while (true) {
            const size_t end = all.find('\n');
            // Without a further line feed, end is npos and substr takes all that is left, so a
            // last line with no line end still counts. Even an empty text gives one empty line.
            std::string_view line = all.substr(0, end);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            lines_.push_back(line);
            if (end == std::string_view::npos) {
                break;
            }
            all.remove_prefix(end + 1);
        }
    }

    void Run() {
        ReadHeader();
        while (next_ < lines_.size()) {
            // The index moves on before the line is parsed: its new value is this line's number
            // counted from 1, and also the index of the line where a continued value reads on.
            const int line = static_cast<int>(++next_);
            const std::string_view text = TrimBlanks(lines_[next_ - 1]);
            if (text.empty() || text.front() == ';') {
                continue;
            }
            if (text.front() == '[') {
                ParseKeyLine(text, line);
            } else if (text.front() == '"' || text.front() == '@') {
                ParseValueLine(Cursor{text, line});
            } else {
                Fail(line,
                     "expected a [key], a \"value\"= line or a ; comment, found " + Quote(text));
            }
        }
    }

private:
    // Marked as never returning, so a function that returns a value may end with this call.
    [[noreturn]] void Fail(int line, const std::string& message) const {
        throw RegFileError(file_, line, message);
    }

    void ReadHeader() {
        // Blank lines may stand before the header, but a comment may not. If all lines are blank,
        // the loop runs out and the file is reported as empty.
        while (next_ < lines_.size()) {
            const int line = static_cast<int>(++next_);
            const std::string_view text = TrimBlanks(lines_[next_ - 1]);
            if (text.empty()) {
                continue;
            }
            if (text == kHeader5) {
                return;
            }
            if (text == kHeader4) {
                regedit4_ = true;
                return;
            }
            Fail(line,
                 "expected the header \"Windows Registry Editor Version 5.00\" or "
                 "\"REGEDIT4\", found " +
                     Quote(text));
        }
        Fail(1, "empty file: expected the header \"Windows Registry Editor Version 5.00\"");
    }

    void ParseKeyLine(std::string_view text, int line) {
        // The text starts with '[', so a lone "[" fails here. Past this test it has at least two
        // characters, and size() - 2 below cannot wrap around.
        if (text.back() != ']') {
            Fail(line, "a key line must end with ']'");
        }
        std::string_view path = text.substr(1, text.size() - 2);
        const bool remove = !path.empty() && path.front() == '-';
        if (remove) {
            path.remove_prefix(1);
        }
        if (!Utf8ToUtf16(path)) {
            Fail(line, "key path is not valid UTF-8");
        }
        if (auto problem = Registry::CheckKeyPath(path)) {
            Fail(line, *problem);
        }
        if (remove) {
            registry_.DeleteKey(path);
            // The open key may be the deleted one or lie below it, so the pointer is dropped. A
            // value line that comes next fails as being outside any key.
            current_ = nullptr;
        } else {
            current_ = registry_.CreateKey(path);
        }
    }

    void ParseValueLine(Cursor c) {
        const int line = c.line;
        std::string name;
        // An '@' leaves the name empty, which is how the default value is named.
        if (!c.Consume('@')) {
            name = ParseQuoted(c, "value name");
        }
        c.SkipBlanks();
        if (!c.Consume('=')) {
            Fail(line, "expected '=' after the value name");
        }
        c.SkipBlanks();
        // Tested before the branches below, as each of them that succeeds works through current_.
        if (current_ == nullptr) {
            Fail(line, "a value outside any key (a [key] line must come first)");
        }
        if (c.Consume('-')) {
            ExpectEnd(c);
            current_->DeleteValue(name);
            return;
        }
        if (!c.empty() && c.peek() == '"') {
            const std::string text = ParseQuoted(c, "string");
            ExpectEnd(c);
            auto value = Value::String(name, text);
            if (!value) {
                Fail(line, "string is not valid UTF-8");
            }
            current_->SetValue(std::move(*value));
            return;
        }
        if (StartsWithNoCase(c.rest, "dword:")) {
            c.rest.remove_prefix(6);
            // The value is set before the rest of the line is checked. An error there still leaves
            // the caller's registry alone, because the import works on a copy.
            current_->SetValue(Value::Dword(name, ParseHexNumber(c, "dword")));
            ExpectEnd(c);
            return;
        }
        if (StartsWithNoCase(c.rest, "hex")) {
            c.rest.remove_prefix(3);
            uint32_t type = kRegBinary;
            if (c.Consume('(')) {
                // The type is written in hex too, so hex(b) means type 11.
                type = ParseHexNumber(c, "value type");
                if (!c.Consume(')')) {
                    Fail(line, "expected ')' after the value type of hex(N):");
                }
            }
            if (!c.Consume(':')) {
                Fail(line, "expected ':' after hex or hex(N)");
            }
            // Reads up to the end of the line or a comment by itself, so no ExpectEnd follows. The
            // cursor may stand on a later line afterwards.
            std::vector<uint8_t> data = ParseHexBytes(c);
            if (regedit4_ && (type == kRegExpandSz || type == kRegMultiSz)) {
                data = Widen(data);
            }
            current_->SetValue(Value{name, type, std::move(data)});
            return;
        }
        Fail(line, "unrecognised value data " + Quote(c.rest) +
                       ": expected \"text\", dword:, hex:, hex(N): or -");
    }

    // Starts at the opening quote and stops just after the closing one, leaving the caller to
    // judge what follows. A ';' between the quotes is plain text.
    std::string ParseQuoted(Cursor& c, const char* what) {
        std::string out;
        if (!c.Consume('"')) {
            Fail(c.line, std::string("expected a quoted ") + what);
        }
        while (!c.empty()) {
            const char ch = c.peek();
            c.rest.remove_prefix(1);
            if (ch == '"') {
                if (!Utf8ToUtf16(out)) {
                    Fail(c.line, std::string(what) + " is not valid UTF-8");
                }
                return out;
            }
            if (ch == '\\') {
                // A backslash as the last character is caught first, because peek needs a
                // character to look at.
                if (c.empty() || (c.peek() != '\\' && c.peek() != '"')) {
                    Fail(c.line, std::string("unknown escape ") + Quote(c.rest.substr(0, 1)) +
                                     " in a " + what + " (only \\\\ and \\\" are known)");
                }
                out.push_back(c.peek());
                c.rest.remove_prefix(1);
                continue;
            }
            out.push_back(ch);
        }
        Fail(c.line, std::string("unterminated ") + what + ": missing the closing '\"'");
    }

    uint32_t ParseHexNumber(Cursor& c, const char* what) {
        size_t n = 0;
        uint32_t value = 0;
        // All digits are counted, although the value holds only the last eight, so a longer number
        // is refused below instead of being cut. For "1f" the value is 1, then 1 * 16 + 15 = 31.
        while (n < c.rest.size() && HexDigitValue(c.rest[n]) >= 0) {
            value = (value << 4) | static_cast<uint32_t>(HexDigitValue(c.rest[n]));
            ++n;
        }
        if (n == 0 || n > 8) {
            Fail(c.line, std::string("a ") + what + " needs one to eight hex digits, found " +
                             Quote(c.rest.substr(0, n == 0 ? 1 : n)));
        }
        c.rest.remove_prefix(n);
        return value;
    }

    // Comma-separated bytes of one or two hex digits; a trailing backslash continues the list on
    // the next line.
    std::vector<uint8_t> ParseHexBytes(Cursor& c) {
        std::vector<uint8_t> bytes;
        // True at the start and after a comma. The end of the line is accepted either way, so
        // "hex:" gives empty data and a final comma does no harm.
        bool wantByte = true;
        while (true) {
            c.SkipBlanks();
            if (c.empty() || c.peek() == ';') {
                return bytes;
            }
            // Whether a byte is due carries over to the next line, so the comma has to stand
            // before the backslash, as in "01,\".
            if (c.peek() == '\\') {
                c.rest.remove_prefix(1);
                c.SkipBlanks();
                if (!c.empty()) {
                    Fail(c.line, "unexpected text after the continuation '\\': " + Quote(c.rest));
                }
                if (next_ >= lines_.size()) {
                    Fail(c.line, "the value is continued past the end of the file");
                }
                c = Cursor{lines_[next_], static_cast<int>(next_ + 1)};
                ++next_;
                continue;
            }
            if (!wantByte) {
                Fail(c.line, "expected ',' between hex bytes, found " + Quote(c.rest));
            }
            size_t n = 0;
            while (n < c.rest.size() && HexDigitValue(c.rest[n]) >= 0) {
                ++n;
            }
            // Runs on to the end of the whole word so that the message can show it: for "1g," n is
            // 1 and token is 2, and '1g' is reported.
            size_t token = n;
            while (token < c.rest.size() && c.rest[token] != ',' && c.rest[token] != '\\' &&
                   c.rest[token] != ';' && !IsBlank(c.rest[token])) {
                ++token;
            }
            if (n == 0 || n > 2 || token != n) {
                Fail(c.line, Quote(c.rest.substr(0, token)) + " is not a hex byte");
            }
            uint32_t value = 0;
            for (size_t i = 0; i < n; ++i) {
                value = (value << 4) | static_cast<uint32_t>(HexDigitValue(c.rest[i]));
            }
            bytes.push_back(static_cast<uint8_t>(value));
            c.rest.remove_prefix(n);
            c.SkipBlanks();
            wantByte = c.Consume(',');
        }
    }

    void ExpectEnd(Cursor& c) const {
        c.SkipBlanks();
        if (!c.empty() && c.peek() != ';') {
            Fail(c.line, "unexpected text after the value: " + Quote(c.rest));
        }
    }

    // Appends a zero high byte to each byte, giving little-endian UTF-16: 41 00 becomes 41 00 00
    // 00.
    static std::vector<uint8_t> Widen(const std::vector<uint8_t>& narrow) {
        std::vector<uint8_t> wide;
        wide.reserve(narrow.size() * 2);
        for (uint8_t b : narrow) {
            wide.push_back(b);
            wide.push_back(0);
        }
        return wide;
    }

    std::string file_;
    Registry& registry_;
    std::string text_;
    std::vector<std::string_view> lines_;
    size_t next_ = 0;  // index of the next line to read
    bool regedit4_ = false;
    // Belongs to the registry; null before the first key line and after a deletion.
    Key* current_ = nullptr;
};

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::string bytes;
    std::string error;
    // The sim:: is needed, as the bare name would find this function instead.
    if (!sim::ReadWholeFile(path, &bytes, &error)) {
        throw RegFileError(path.string(), 0, error);
    }
    return bytes;
}

std::string Describe(const std::string& file, int line, const std::string& message) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
}

}  // namespace

// The base class is initialised before the members, so Describe reads the file name before it is
// moved away.
RegFileError::RegFileError(std::string file, int line, const std::string& message)
    : std::runtime_error(Describe(file, line, message)), file_(std::move(file)), line_(line) {}

void ImportRegText(std::string_view bytes, const std::string& fileName, Registry& registry) {
    // The copy starts with the present keys, so deletions in the file can act on them. If the
    // Reader throws, the assignment below is not reached and the caller's registry stays as it
    // was.
    Registry work = registry;
    Reader(bytes, fileName, work).Run();
    registry = std::move(work);
}

void ImportRegFile(const std::filesystem::path& path, Registry& registry) {
    ImportRegText(ReadWholeFile(path), path.string(), registry);
}

Registry LoadRegFile(const std::filesystem::path& path) {
    // Starts empty, so a deletion in the file can affect only what earlier lines of it created.
    Registry registry;
    ImportRegFile(path, registry);
    return registry;
}

}  // namespace orv::sim::registry
