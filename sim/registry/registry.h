// A small typed model of the registry: keys in a tree below the root keys (HKEY_LOCAL_MACHINE,
// ...), each with its values. Names of keys and values compare case-insensitively, as the system
// compares them; value data is kept as the system stores it (strings as UTF-16LE with their
// terminator, a DWORD as four little-endian bytes).
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sim::registry {

// Value types, numbered as the system numbers them. Any other number is kept as it is.
inline constexpr uint32_t kRegNone = 0;
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegExpandSz = 2;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;
inline constexpr uint32_t kRegMultiSz = 7;
inline constexpr uint32_t kRegQword = 11;

// The system's limits: a key name has at most 255 characters, and keys nest at most 512 deep
// below a root key.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxKeyDepth = 512;

// Case-insensitive equality of key and value names (ASCII letters fold; other characters must
// match exactly).
bool NamesEqual(std::string_view a, std::string_view b);

// A key name may hold any printable character but the backslash, and is not empty.
bool IsValidKeyName(std::string_view name);

struct Value {
    std::string name;  // UTF-8; empty for the key's default value
    uint32_t type = kRegNone;
    std::vector<uint8_t> data;

    static Value Dword(std::string name, uint32_t value);
    static Value Qword(std::string name, uint64_t value);
    // A string value (REG_SZ or REG_EXPAND_SZ) from UTF-8 text; nullopt if the text is not UTF-8.
    static std::optional<Value> String(std::string name, std::string_view utf8,
                                       uint32_t type = kRegSz);
    // REG_MULTI_SZ from UTF-8 strings; nullopt if one is not UTF-8.
    static std::optional<Value> MultiString(std::string name,
                                            const std::vector<std::string>& strings);

    // The data as a DWORD when it is exactly four bytes long.
    std::optional<uint32_t> AsDword() const;
    // The data as UTF-8 text when it is UTF-16LE ending in one terminator and holding no other.
    std::optional<std::string> AsString() const;

    bool operator==(const Value&) const = default;
};

class Key {
public:
    explicit Key(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    Key* FindSubkey(std::string_view name);
    const Key* FindSubkey(std::string_view name) const;
    // Opens the subkey, creating it when missing; nullptr for an invalid name.
    Key* CreateSubkey(std::string_view name);
    // Deletes the subkey with everything below it; false when there is none.
    bool DeleteSubkey(std::string_view name);
    // Subkeys in the order they were created.
    const std::list<Key>& subkeys() const { return subkeys_; }

    const Value* FindValue(std::string_view name) const;
    // Creates the value or replaces its type and data (keeping the name's original spelling).
    void SetValue(Value value);
    bool DeleteValue(std::string_view name);
    // Values in the order they were created.
    const std::vector<Value>& values() const { return values_; }

    bool operator==(const Key&) const = default;

private:
    std::string name_;
    std::list<Key> subkeys_;
    std::vector<Value> values_;
};

// The whole registry. A key path is backslash-separated and starts with a root key's name:
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS or HKEY_CURRENT_CONFIG
// (or their short forms HKLM, HKCU, HKCR, HKU, HKCC).
class Registry {
public:
    // The root key's full name for a full or short root name; nullopt for anything else.
    static std::optional<std::string> RootName(std::string_view name);
    // Why `path` is not a valid key path, or nullopt when it is.
    static std::optional<std::string> CheckKeyPath(std::string_view path);

    Key* FindKey(std::string_view path);
    const Key* FindKey(std::string_view path) const;
    // Opens the key, creating it and every missing key above it; nullptr for an invalid path.
    Key* CreateKey(std::string_view path);
    // Deletes the key with everything below it; false when there is none.
    bool DeleteKey(std::string_view path);
    const Value* FindValue(std::string_view keyPath, std::string_view valueName) const;

    // Root keys present, in the order they were created.
    const std::list<Key>& roots() const { return top_.subkeys(); }

    bool operator==(const Registry&) const = default;

private:
    Key top_{""};
};

}  // namespace orv::sim::registry
