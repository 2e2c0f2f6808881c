// Kernel registry access: opening and creating keys and reading a value's full information.
//
// Everything here is called at passive level, with keys this driver opened and has not closed.
#pragma once

#include <stdint.h>

#include "driver/kernel/strings.h"
#include "orv/nt_status.h"

namespace orv::kernel {

using RegistryKey = void*;

// Opens a key for query access by its full path ("\Registry\Machine\...").
NtStatus OpenRegistryKey(const UnicodeString* path, RegistryKey* key);
// Creates or opens a subkey below `parent` (full access, non-volatile, name compared without
// regard to case); `relative` has no backslash.
NtStatus CreateRegistryKey(RegistryKey parent, const UnicodeString* relative, RegistryKey* key);
void CloseRegistryKey(RegistryKey key);

// The system's layout of a value's full information; the name follows the header and the data
// starts at DataOffset from the start of the record.
struct KeyValueFullInformation {
    uint32_t TitleIndex;
    uint32_t Type;
    uint32_t DataOffset;
    uint32_t DataLength;
    uint32_t NameLength;
    char16_t Name[1];
};

// Reads the full information of one value into `buffer`. STATUS_OBJECT_NAME_NOT_FOUND when the
// value does not exist; STATUS_BUFFER_OVERFLOW or STATUS_BUFFER_TOO_SMALL when it does not fit.
NtStatus QueryRegistryValue(RegistryKey key, const UnicodeString* name, void* buffer,
                            uint32_t length, uint32_t* resultLength);

inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

}  // namespace orv::kernel
