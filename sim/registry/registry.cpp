/*
 * Keeps the registry as a tree of keys under one unnamed top key, whose children are the root
 * keys, and encodes typed values to and from their stored bytes. The path operations of Registry
 * first go through SplitKeyPath, which validates the path and turns a short root name into the
 * full one, and then walk down from the top key one part at a time. Names are matched with
 * NamesEqual throughout, so lookups ignore ASCII case while the stored spelling stays as first
 * created. Lookups hand out pointers into the tree, which stay owned by it and end with the key or
 * value they point to.
 */
#include "sim/registry/registry.h"

#include <algorithm>
#include <array>

#include "sim/registry/text_encoding.h"

namespace orv::sim::registry {

namespace {

// Works on single bytes without a locale. Bytes of multi-byte UTF-8 characters are outside a-z and
// stay intact, so é and É remain different names.
char FoldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct RootAlias {
    std::string_view full;
    std::string_view shortName;
};

constexpr std::array<RootAlias, 5> kRoots = {{
    {"HKEY_LOCAL_MACHINE", "HKLM"},
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_USERS", "HKU"},
    {"HKEY_CURRENT_CONFIG", "HKCC"},
}};

// Splits a key path at its backslashes; the first part is replaced by the root's full name.
// nullopt when CheckKeyPath refuses it.
std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path) {
    // A path that passes has a known root and no empty parts, which is what makes the unchecked
    // dereference of RootName below valid.
    if (Registry::CheckKeyPath(path)) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = path.find('\\', start);
        parts.emplace_back(path.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // Storing the full name gives both spellings one key: HKLM\SOFTWARE becomes
    // HKEY_LOCAL_MACHINE, SOFTWARE.
    parts.front() = *Registry::RootName(parts.front());
    return parts;
}

std::vector<uint8_t> WithTerminator(std::u16string text) {
    text.push_back(u'\0');
    return ToUtf16LeBytes(text);
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    // The sizes must be compared first, since this form of std::equal reads as many characters
    // from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

bool IsValidKeyName(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, so
        // without the cast names with non-ASCII characters would be refused.
        const auto u = static_cast<unsigned char>(c);
        return c == '\\' || u < 0x20 || u == 0x7F;
    });
}

Value Value::Dword(std::string name, uint32_t value) {
    std::vector<uint8_t> data(4);
    for (size_t i = 0; i < 4; ++i) {
        // Shifting gives little-endian order on any host: 0x2A is stored as 2a 00 00 00.
        data[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return Value{std::move(name), kRegDword, std::move(data)};
}

Value Value::Qword(std::string name, uint64_t value) {
    std::vector<uint8_t> data(8);
    for (size_t i = 0; i < 8; ++i) {
        data[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return Value{std::move(name), kRegQword, std::move(data)};
}

std::optional<Value> Value::String(std::string name, std::string_view utf8, uint32_t type) {
    auto text = Utf8ToUtf16(utf8);
    if (!text) {
        return std::nullopt;
    }
    return Value{std::move(name), type, WithTerminator(std::move(*text))};
}

// Each string gets its own terminator and WithTerminator adds the one that closes the list: {"a",
// "b"} becomes 61 00 00 00 62 00 00 00 00 00. An empty list is just 00 00.
std::optional<Value> Value::MultiString(std::string name, const std::vector<std::string>& strings) {
    std::u16string all;
    for (const auto& s : strings) {
        auto text = Utf8ToUtf16(s);
        if (!text) {
            return std::nullopt;
        }
        all += *text;
        all.push_back(u'\0');
    }
    return Value{std::move(name), kRegMultiSz, WithTerminator(std::move(all))};
}

std::optional<uint32_t> Value::AsDword() const {
    if (data.size() != 4) {
        return std::nullopt;
    }
    // The bytes are widened before shifting because a uint8_t promotes to int, where a top byte of
    // 0x80 or more would run into the sign bit. The type is not looked at, so four bytes of binary
    // data can be read this way too.
    return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
}

std::optional<std::string> Value::AsString() const {
    auto text = FromUtf16LeBytes(data.data(), data.size());
    // Empty data is refused here, and must be before back() is called. The two bytes 00 00 are
    // different: they are a lone terminator and give an empty string.
    if (!text || text->empty() || text->back() != u'\0') {
        return std::nullopt;
    }
    text->pop_back();
    if (text->find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    return Utf16ToUtf8(*text);
}

Key* Key::FindSubkey(std::string_view name) {
    auto it = std::find_if(subkeys_.begin(), subkeys_.end(),
                           [&](const Key& k) { return NamesEqual(k.name_, name); });
    return it == subkeys_.end() ? nullptr : &*it;
}

const Key* Key::FindSubkey(std::string_view name) const {
    // Casting const away is sound because the other overload only searches and changes nothing.
    return const_cast<Key*>(this)->FindSubkey(name);
}

Key* Key::CreateSubkey(std::string_view name) {
    if (!IsValidKeyName(name)) {
        return nullptr;
    }
    if (Key* existing = FindSubkey(name)) {
        return existing;
    }
    // Subkeys live in a std::list, so adding one leaves pointers to its siblings valid.
    return &subkeys_.emplace_back(std::string(name));
}

bool Key::DeleteSubkey(std::string_view name) {
    auto it = std::find_if(subkeys_.begin(), subkeys_.end(),
                           [&](const Key& k) { return NamesEqual(k.name_, name); });
    if (it == subkeys_.end()) {
        return false;
    }
    subkeys_.erase(it);
    return true;
}

// The result points into a vector, so a later SetValue or DeleteValue on the same key can
// invalidate it.
const Value* Key::FindValue(std::string_view name) const {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const Value& v) { return NamesEqual(v.name, name); });
    return it == values_.end() ? nullptr : &*it;
}

void Key::SetValue(Value value) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const Value& v) { return NamesEqual(v.name, value.name); });
    if (it == values_.end()) {
        values_.push_back(std::move(value));
        return;
    }
    // The name is left alone, so setting "mode" over "Mode" keeps the old spelling and the value's
    // place in the order.
    it->type = value.type;
    it->data = std::move(value.data);
}

bool Key::DeleteValue(std::string_view name) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const Value& v) { return NamesEqual(v.name, name); });
    if (it == values_.end()) {
        return false;
    }
    values_.erase(it);
    return true;
}

std::optional<std::string> Registry::RootName(std::string_view name) {
    for (const auto& root : kRoots) {
        if (NamesEqual(name, root.full) || NamesEqual(name, root.shortName)) {
            return std::string(root.full);
        }
    }
    return std::nullopt;
}

std::optional<std::string> Registry::CheckKeyPath(std::string_view path) {
    const size_t firstEnd = path.find('\\');
    const std::string_view root = path.substr(0, firstEnd);
    if (!RootName(root)) {
        return "unknown root key '" + std::string(root) + "'";
    }
    // A root key alone is a valid path.
    if (firstEnd == std::string_view::npos) {
        return std::nullopt;
    }
    size_t start = firstEnd + 1;
    size_t depth = 0;
    while (true) {
        const size_t end = path.find('\\', start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        // Catches doubled and trailing backslashes, as in HKCU\\T and HKCU\.
        if (part.empty()) {
            return std::string("empty key name in the path");
        }
        // The part is not empty and was cut at the backslashes, so a control character is the one
        // reason left for this check to fail.
        if (!IsValidKeyName(part)) {
            return "key name '" + std::string(part) + "' holds a control character";
        }
        if (part.size() > kMaxKeyNameLength) {
            return "a key name longer than 255 characters";
        }
        // The root does not count: the 512th key below it passes and the 513th is refused.
        if (++depth > kMaxKeyDepth) {
            return std::string("a key path deeper than 512 levels");
        }
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

Key* Registry::FindKey(std::string_view path) {
    auto parts = SplitKeyPath(path);
    if (!parts) {
        return nullptr;
    }
    Key* key = &top_;
    for (const auto& part : *parts) {
        key = key->FindSubkey(part);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

const Key* Registry::FindKey(std::string_view path) const {
    return const_cast<Registry*>(this)->FindKey(path);
}

Key* Registry::CreateKey(std::string_view path) {
    auto parts = SplitKeyPath(path);
    if (!parts) {
        return nullptr;
    }
    Key* key = &top_;
    for (const auto& part : *parts) {
        // No null check is needed, because CheckKeyPath has applied IsValidKeyName to the parts.
        // An invalid path returns above, before any key is created.
        key = key->CreateSubkey(part);
    }
    return key;
}

bool Registry::DeleteKey(std::string_view path) {
    auto parts = SplitKeyPath(path);
    if (!parts) {
        return false;
    }
    Key* parent = &top_;
    // Stops one part short to reach the parent. For a root key alone the loop does not run, and
    // the root is deleted from the top key.
    for (size_t i = 0; i + 1 < parts->size(); ++i) {
        parent = parent->FindSubkey((*parts)[i]);
        if (parent == nullptr) {
            return false;
        }
    }
    return parent->DeleteSubkey(parts->back());
}

const Value* Registry::FindValue(std::string_view keyPath, std::string_view valueName) const {
    const Key* key = FindKey(keyPath);
    return key == nullptr ? nullptr : key->FindValue(valueName);
}

}  // namespace orv::sim::registry
