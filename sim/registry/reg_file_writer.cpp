// Export of registry files, in the layout regedit writes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "sim/registry/reg_file.h"
#include "sim/registry/text_encoding.h"

namespace orv::sim::registry {

namespace {

constexpr const char* kEol = "\r\n";
// Hex data lines are wrapped before this column, as regedit wraps them.
constexpr size_t kWrapColumn = 77;

// Puts a backslash before each backslash and quote, so a\b comes out as "a\\b"; other bytes, UTF-8
// sequences included, pass through unchanged.
std::string Escaped(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    return out + "\"";
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names the format can carry: UTF-8 text on one line.
void CheckName(std::string_view name) {
    if (HasLineBreak(name) || !Utf8ToUtf16(name)) {
        throw std::invalid_argument("a name the file format cannot carry: '" + std::string(name) +
                                    "'");
    }
}

// "Name"=hex(N):xx,xx,... wrapped with trailing backslashes and two-blank indents.
std::string HexData(const std::string& prefix, const std::vector<uint8_t>& data) {
    std::string out;
    std::string line = prefix;
    for (size_t i = 0; i < data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        std::string token = byte;
        if (i + 1 < data.size()) {
            token.push_back(',');
        }
        // The comma counts towards the width but the trailing backslash does not, so a wrapped
        // line can reach 78 characters. With the prefix "B"=hex: (8 characters) and 3 per byte, 23
        // bytes fill the line to 77 and the 24th starts the next one. Empty data never enters the
        // loop and leaves just the prefix.
        if (line.size() + token.size() > kWrapColumn) {
            out += line + "\\" + kEol;
            line = "  ";
        }
        line += token;
    }
    return out + line + kEol;
}

std::string ValueLine(const Value& value) {
    CheckName(value.name);
    const std::string name = value.name.empty() ? "@" : Escaped(value.name);
    // A REG_DWORD whose data is not four bytes long falls through to hex(4), which keeps its exact
    // bytes.
    if (value.type == kRegDword && value.data.size() == 4) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", *value.AsDword());
        return name + "=dword:" + digits + kEol;
    }
    if (value.type == kRegSz) {
        // Quotes are used only when they can carry the data exactly. A string without its
        // terminator, with an inner NUL or with a line break goes out as hex(1) instead.
        if (auto text = value.AsString(); text && !HasLineBreak(*text)) {
            return name + "=" + Escaped(*text) + kEol;
        }
    }
    if (value.type == kRegBinary) {
        return HexData(name + "=hex:", value.data);
    }
    char type[16];
    std::snprintf(type, sizeof type, "%x", value.type);
    return HexData(name + "=hex(" + type + "):", value.data);
}

// Writes a key before its subkeys, depth first. A key without values still gets its header line,
// so empty keys survive a save.
void WriteKey(const Key& key, const std::string& path, std::string& out) {
    CheckName(key.name());
    out += "[" + path + "]" + kEol;
    for (const auto& value : key.values()) {
        out += ValueLine(value);
    }
    out += kEol;
    for (const auto& sub : key.subkeys()) {
        WriteKey(sub, path + "\\" + sub.name(), out);
    }
}

}  // namespace

std::string SaveRegText(const Registry& registry, RegFileEncoding encoding) {
    std::string text = std::string("Windows Registry Editor Version 5.00") + kEol + kEol;
    for (const auto& root : registry.roots()) {
        WriteKey(root, root.name(), text);
    }
    if (encoding == RegFileEncoding::Utf8) {
        return text;
    }
    // Every name written was checked to be UTF-8, so the conversion cannot fail.
    const std::vector<uint8_t> wide = ToUtf16LeBytes(Utf8ToUtf16(text).value());
    std::string bytes = "\xFF\xFE";
    bytes.append(wide.begin(), wide.end());
    return bytes;
}

void SaveRegFile(const std::filesystem::path& path, const Registry& registry,
                 RegFileEncoding encoding) {
    // The text is complete before the file is opened, because "wb" empties an existing file: a
    // name refused by CheckName throws while the old contents are still there.
    const std::string bytes = SaveRegText(registry, encoding);
    const std::string name = path.string();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "wb"), &std::fclose);
    if (!file) {
        throw RegFileError(name, 0, std::string("cannot create: ") + std::strerror(errno));
    }
    // Buffered data may fail to reach the disk only at the flush, and the deleter drops the result
    // of fclose, so the flush is checked here.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0) {
        throw RegFileError(name, 0, std::string("cannot write: ") + std::strerror(errno));
    }
}

}  // namespace orv::sim::registry
