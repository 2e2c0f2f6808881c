// Kernel registry access on the simulated registry. Keys are held by path, so a key deleted
// while open simply stops being found, as the system reports a deleted key.
#include <algorithm>
#include <cstring>

#include "driver/kernel/registry.h"
#include "sim/kernel/kernel_state.h"
#include "sim/kernel/object_names.h"
#include "sim/registry/registry.h"

namespace orv::kernel {

namespace {

using sim::CurrentImpl;

// A RegistryKey handle is a pointer to one of these. NewHandle creates it and CloseRegistryKey
// deletes it.
struct OpenKey {
    std::string path;  // in the registry model's form: "HKEY_LOCAL_MACHINE\..."
};

using sim::Narrow;

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() >= length && sim::registry::NamesEqual(text.substr(0, length), prefix);
}

// "\Registry\Machine\X" is HKEY_LOCAL_MACHINE\X, "\Registry\User\X" is HKEY_USERS\X.
std::string ModelPath(const std::string& kernelPath) {
    // Only the prefix is replaced and the rest keeps its case: "\REGISTRY\Machine\Software\X"
    // becomes "HKEY_LOCAL_MACHINE\Software\X".
    if (StartsWithNoCase(kernelPath, "\\Registry\\Machine")) {
        return "HKEY_LOCAL_MACHINE" + kernelPath.substr(std::strlen("\\Registry\\Machine"));
    }
    if (StartsWithNoCase(kernelPath, "\\Registry\\User")) {
        return "HKEY_USERS" + kernelPath.substr(std::strlen("\\Registry\\User"));
    }
    // An empty path means the name lies under neither root; OpenRegistryKey reports that as not
    // found.
    return {};
}

sim::registry::Registry* Model(sim::Kernel::Impl& k) {
    if (k.registry == nullptr) {
        k.Fault("registry used while the simulated kernel has none");
    }
    return k.registry;
}

bool CheckLevel(sim::Kernel::Impl& k) {
    if (CurrentIrql() != kPassiveLevel) {
        k.Fault("registry accessed above passive level");
        return false;
    }
    return true;
}

// The pointer is looked up in the set of open handles before anything reads through it, so a
// closed or made-up handle yields a fault and null.
OpenKey* Handle(sim::Kernel::Impl& k, RegistryKey key) {
    auto* open = static_cast<OpenKey*>(key);
    if (k.registryHandles.count(open) == 0) {
        k.Fault("a registry handle used that is not open");
        return nullptr;
    }
    return open;
}

RegistryKey NewHandle(sim::Kernel::Impl& k, std::string path) {
    auto* open = new OpenKey{std::move(path)};
    k.registryHandles.insert(open);
    return open;
}

}  // namespace

NtStatus OpenRegistryKey(const UnicodeString* path, RegistryKey* key) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    if (!CheckLevel(k) || Model(k) == nullptr) {
        return STATUS_UNSUCCESSFUL;
    }
    const std::string modelPath = ModelPath(Narrow(path));
    if (modelPath.empty() || k.registry->FindKey(modelPath) == nullptr) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    *key = NewHandle(k, modelPath);
    return STATUS_SUCCESS;
}

NtStatus CreateRegistryKey(RegistryKey parent, const UnicodeString* relative, RegistryKey* key) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    OpenKey* open = Handle(k, parent);
    if (!CheckLevel(k) || Model(k) == nullptr || open == nullptr) {
        return STATUS_UNSUCCESSFUL;
    }
    const std::string name = Narrow(relative);
    const std::string path = open->path + "\\" + name;
    // The system creates one key at a time: every key above the new one must exist.
    const size_t lastSeparator = path.rfind('\\');
    // The relative name may have several parts: creating "A\B" needs both the parent key and "A"
    // below it to exist, and only "B" is created.
    if (k.registry->FindKey(open->path) == nullptr ||
        k.registry->FindKey(path.substr(0, lastSeparator)) == nullptr) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    // Only the last part is checked for validity here, since the keys above it were just found.
    if (name.empty() || !sim::registry::IsValidKeyName(path.substr(lastSeparator + 1)) ||
        k.registry->CreateKey(path) == nullptr) {
        return STATUS_OBJECT_NAME_INVALID;
    }
    *key = NewHandle(k, path);
    return STATUS_SUCCESS;
}

void CloseRegistryKey(RegistryKey key) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    OpenKey* open = Handle(k, key);
    if (open != nullptr) {
        // The handle leaves the set before it is deleted, so closing it again is reported by
        // Handle.
        k.registryHandles.erase(open);
        delete open;
    }
}

NtStatus QueryRegistryValue(RegistryKey key, const UnicodeString* name, void* buffer,
                            uint32_t length, uint32_t* resultLength) {
    sim::Kernel::Impl& k = CurrentImpl();
    std::unique_lock<std::mutex> held(k.lock);
    OpenKey* open = Handle(k, key);
    if (!CheckLevel(k) || Model(k) == nullptr || open == nullptr) {
        return STATUS_UNSUCCESSFUL;
    }
    // Checked apart from the value, so the caller can tell a deleted key from a missing value.
    if (k.registry->FindKey(open->path) == nullptr) {
        return STATUS_KEY_DELETED;
    }
    const sim::registry::Value* value = k.registry->FindValue(open->path, Narrow(name));
    if (value == nullptr) {
        return STATUS_OBJECT_NAME_NOT_FOUND;
    }
    // The record: a 20-byte header, the name, then the data at an 8-byte aligned offset.
    constexpr uint32_t kHeader = offsetof(KeyValueFullInformation, Name);
    const uint32_t nameBytes = name->Length;
    // Rounds up to a multiple of 8. With the 20-byte header and a 10-byte name, 37 is cut down to
    // 32, so the data starts at byte 32.
    const uint32_t dataOffset = (kHeader + nameBytes + 7u) & ~7u;
    const uint32_t dataLength = static_cast<uint32_t>(value->data.size());
    const uint32_t total = dataOffset + dataLength;
    *resultLength = total;
    // The full size has already been stored in resultLength, so a caller can ask with length 0,
    // allocate that much and ask again.
    if (length < kHeader) {
        return STATUS_BUFFER_TOO_SMALL;
    }
    auto* info = static_cast<KeyValueFullInformation*>(buffer);
    info->TitleIndex = 0;
    info->Type = value->type;
    info->DataOffset = dataOffset;
    info->DataLength = dataLength;
    info->NameLength = nameBytes;
    // The header fields are already filled in, so a buffer that is too short still tells the type
    // and the data length; name and data are left out.
    if (length < total) {
        return STATUS_BUFFER_OVERFLOW;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    std::memcpy(bytes + kHeader, name->Buffer, nameBytes);
    // Clears the gap between name and data, which would otherwise hold whatever the buffer held
    // before: bytes 30 and 31 for a 10-byte name.
    std::memset(bytes + kHeader + nameBytes, 0, dataOffset - kHeader - nameBytes);
    if (dataLength > 0) {
        std::memcpy(bytes + dataOffset, value->data.data(), dataLength);
    }
    return STATUS_SUCCESS;
}

}  // namespace orv::kernel
