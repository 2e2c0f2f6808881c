#include "driver/core/settings.h"

#include "driver/kernel/registry.h"
#include "orv/registry_values.h"

namespace orv::driver {

namespace {

using Field = AtomicWord<int32_t> DriverSettings::*;

// Where each value lands, in the order the values are read.
constexpr Field kDefaultFields[] = {
    &DriverSettings::DblHeight,      &DriverSettings::DblTime,       &DriverSettings::DblWidth,
    &DriverSettings::DisplayDevice,  &DriverSettings::Mode,          &DriverSettings::Port,
    &DriverSettings::RBtnKey,        &DriverSettings::Rotation,      &DriverSettings::Sound,
    &DriverSettings::SoundFrequency, &DriverSettings::SoundDuration, &DriverSettings::LogonSecurity,
    &DriverSettings::Scroll,         &DriverSettings::LongP_RClick,  &DriverSettings::LongP_Time,
    &DriverSettings::LongP_Area,
};
constexpr Field kMode1Fields[] = {
    &DriverSettings::CalibX0,    &DriverSettings::CalibX1,    &DriverSettings::CalibY0,
    &DriverSettings::CalibY1,    &DriverSettings::OffsetX,    &DriverSettings::OffsetY,
    &DriverSettings::ScrMaxResX, &DriverSettings::ScrMaxResY, &DriverSettings::TouchMode,
    &DriverSettings::uOffsetX,   &DriverSettings::uOffsetY,
};
static_assert(sizeof(kDefaultFields) / sizeof(kDefaultFields[0]) ==
              sizeof(kDefaultValueNames) / sizeof(kDefaultValueNames[0]));
static_assert(sizeof(kMode1Fields) / sizeof(kMode1Fields[0]) ==
              sizeof(kMode1ValueNames) / sizeof(kMode1ValueNames[0]));

// The header of a value's full information, before its name.
constexpr uint32_t kInformationHeader = 28;
constexpr uint32_t kDatumBytes = 4;

uint16_t TextLength(const char16_t* text) {
    uint16_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

kernel::UnicodeString Counted(const char16_t* text, uint16_t characters) {
    return {static_cast<uint16_t>(characters * 2), static_cast<uint16_t>(characters * 2),
            const_cast<char16_t*>(text)};
}

// Opens `path` (relative, "A\B") below `parent`, creating each key on the way one level at a
// time, as the registry creates keys.
NtStatus OpenSubkey(kernel::RegistryKey parent, const char16_t* path, kernel::RegistryKey* key) {
    const uint16_t length = TextLength(path);
    for (uint16_t i = 0; i < length; ++i) {
        if (path[i] != u'\\') {
            continue;
        }
        const kernel::UnicodeString part = Counted(path, i);
        kernel::RegistryKey created = nullptr;
        if (NtSuccess(kernel::CreateRegistryKey(parent, &part, &created))) {
            kernel::CloseRegistryKey(created);
        }
    }
    const kernel::UnicodeString whole = Counted(path, length);
    return kernel::CreateRegistryKey(parent, &whole, key);
}

// Reads one value into its field; the field keeps its value when the read fails. Returns the
// status of the query.
NtStatus ReadValue(kernel::RegistryKey key, const char16_t* name, AtomicWord<int32_t>* field) {
    const kernel::UnicodeString counted = Counted(name, TextLength(name));
    // Room for the information header, the name and one 32-bit datum; a longer datum does not
    // fit and the query reports an overflow.
    const uint32_t size = counted.Length + kDatumBytes + kInformationHeader;
    void* buffer = kernel::AllocatePool(kernel::PoolType::Paged, size);
    if (buffer == nullptr) {
        return STATUS_INSUFFICIENT_RESOURCES;
    }
    uint32_t resultLength = 0;
    const NtStatus status = kernel::QueryRegistryValue(key, &counted, buffer, size, &resultLength);
    if (NtSuccess(status)) {
        const auto* information = static_cast<const kernel::KeyValueFullInformation*>(buffer);
        const uint32_t offset = information->DataOffset;
        const uint32_t length = information->DataLength;
        // A datum of one to four bytes is taken raw and zero-extended (a short REG_SZ or
        // REG_BINARY then reads as its bytes, never mixed with what the field held before); an
        // empty one, or one the record does not hold whole, leaves the field alone.
        if (length > 0 && length <= kDatumBytes && offset <= size && length <= size - offset) {
            const auto* data = static_cast<const uint8_t*>(buffer) + offset;
            uint32_t value = 0;
            for (uint32_t i = 0; i < length; ++i) {
                value |= static_cast<uint32_t>(data[i]) << (8 * i);
            }
            field->Store(static_cast<int32_t>(value));
        }
    }
    kernel::FreePool(buffer);
    return status;
}

NtStatus ReadValues(kernel::RegistryKey key, DriverSettings* settings, const char16_t* const* names,
                    const Field* fields, uint32_t count) {
    NtStatus status = STATUS_SUCCESS;
    for (uint32_t i = 0; i < count; ++i) {
        status = ReadValue(key, names[i], &(settings->*fields[i]));
    }
    return status;
}

}  // namespace

NtStatus LoadSettings(DeviceContext* context) {
    kernel::RegistryKey service = nullptr;
    NtStatus status = kernel::OpenRegistryKey(&g_Driver.RegistryPath, &service);
    if (!NtSuccess(status)) {
        return status;
    }
    DriverSettings* settings = &context->Settings;

    kernel::RegistryKey subkey = nullptr;
    if (NtSuccess(OpenSubkey(service, kDefaultSubkey, &subkey))) {
        ReadValues(subkey, settings, kDefaultValueNames, kDefaultFields,
                   sizeof(kDefaultFields) / sizeof(kDefaultFields[0]));
        kernel::CloseRegistryKey(subkey);
    }

    status = OpenSubkey(service, kMode1Subkey, &subkey);
    if (!NtSuccess(status)) {
        kernel::CloseRegistryKey(service);
        return status;
    }
    // The last value read, uOffsetY, decides the status of the load.
    status = ReadValues(subkey, settings, kMode1ValueNames, kMode1Fields,
                        sizeof(kMode1Fields) / sizeof(kMode1Fields[0]));
    kernel::CloseRegistryKey(subkey);
    kernel::CloseRegistryKey(service);
    return status;
}

}  // namespace orv::driver
