/*
 * Loads the library under test and gathers its exports in one table of typed pointers, filled by
 * Load on the first call of Library. A failed load or an absent export leaves null pointers, which
 * tests can assert on before calling.
 */
#include "orvsys01_library.h"

namespace orv::removal::testing {

namespace {

template <typename Pointer>
void Find(HMODULE module, const char* name, Pointer& pointer) {
    pointer = reinterpret_cast<Pointer>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

OrvSys01 Load() {
    OrvSys01 library = {};
    HMODULE module = LibraryModule();
    if (module == nullptr) {
        return library;
    }
    // The indexes follow the order of kExportNames. Reordering that array without changing these
    // lines would bind pointers to the wrong exports.
    Find(module, kExportNames[0], library.RemoveDevice);
    Find(module, kExportNames[1], library.DeleteRegKeysEx);
    Find(module, kExportNames[2], library.SetRegistryAccess);
    Find(module, kExportNames[3], library.Set_KeyPrivilege);
    Find(module, kExportNames[4], library.Set_KeyPrivilege_Old);
    Find(module, kExportNames[5], library.RemoveSys);
    Find(module, kExportNames[6], library.fnInstallDll);
    Find(module, kExportNames[7], library.Test01);
    Find(module, kExportNames[8], library.CInstallDllConstructor);
    Find(module, kExportNames[9], library.CInstallDllAssign);
    Find(module, kExportNames[10], library.nInstallDll);
    return library;
}

}  // namespace

HMODULE LibraryModule() {
    // The module is not freed here, so the pointers taken from it stay usable.
    static HMODULE module = LoadLibraryW(L"OrvSys01.dll");
    return module;
}

const OrvSys01& Library() {
    static const OrvSys01 library = Load();
    return library;
}

}  // namespace orv::removal::testing
