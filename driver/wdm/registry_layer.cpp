// Kernel registry access (driver/kernel/registry.h) on the Windows kernel. Keys are kernel
// handles, so they cannot be used from a user process the driver happens to run in.
#include "driver/kernel/registry.h"

#include "driver/wdm/nt_kernel.h"

namespace orv::kernel {

// The query below lets the system fill the caller's buffer with its own record, which callers then
// read through the layer's type. A difference in size or in these offsets stops the build here
// instead of yielding wrong data.
static_assert(sizeof(KeyValueFullInformation) == sizeof(KEY_VALUE_FULL_INFORMATION) &&
              offsetof(KeyValueFullInformation, DataOffset) ==
                  offsetof(KEY_VALUE_FULL_INFORMATION, DataOffset) &&
              offsetof(KeyValueFullInformation, Name) ==
                  offsetof(KEY_VALUE_FULL_INFORMATION, Name));

namespace {

// Relies on both string types having the same layout. The const is dropped to fit the system's
// prototypes; the calls here only read the string.
PUNICODE_STRING Native(const UnicodeString* text) {
    return reinterpret_cast<PUNICODE_STRING>(const_cast<UnicodeString*>(text));
}

}  // namespace

// Without a root handle the path must be a full one. The key is written only on success, and the
// caller then owns it until CloseRegistryKey.
NtStatus OpenRegistryKey(const UnicodeString* path, RegistryKey* key) {
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, Native(path), OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE,
                               nullptr, nullptr);
    HANDLE handle = nullptr;
    const NTSTATUS status = ZwOpenKey(&handle, KEY_READ, &attributes);
    if (NT_SUCCESS(status)) {
        *key = handle;
    }
    return status;
}

NtStatus CreateRegistryKey(RegistryKey parent, const UnicodeString* relative, RegistryKey* key) {
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, Native(relative),
                               OBJ_CASE_INSENSITIVE | OBJ_KERNEL_HANDLE, parent, nullptr);
    HANDLE handle = nullptr;
    ULONG disposition = 0;
    // Opens the key if it already exists; the disposition that tells the two cases apart is not
    // passed on.
    const NTSTATUS status = ZwCreateKey(&handle, KEY_ALL_ACCESS, &attributes, 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, &disposition);
    if (NT_SUCCESS(status)) {
        *key = handle;
    }
    return status;
}

void CloseRegistryKey(RegistryKey key) {
    ZwClose(key);
}

NtStatus QueryRegistryValue(RegistryKey key, const UnicodeString* name, void* buffer,
                            uint32_t length, uint32_t* resultLength) {
    ULONG needed = 0;
    // The length is handed back on failure too, so a caller whose buffer was too small can learn
    // the size to retry with.
    const NTSTATUS status =
        ZwQueryValueKey(key, Native(name), ::KeyValueFullInformation, buffer, length, &needed);
    *resultLength = needed;
    return status;
}

}  // namespace orv::kernel
