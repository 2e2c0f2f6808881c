// The image's entry point: the system calls it with the driver object and the service key path
// when it loads OrvIrSr.sys. The driver's own start-up is the core's.
#include "driver/core/driver_entry.h"

#include "driver/wdm/nt_kernel.h"

extern "C" NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
    static_assert(sizeof(orv::kernel::UnicodeString) == sizeof(UNICODE_STRING));
    return orv::driver::DriverEntry(
        driver, reinterpret_cast<const orv::kernel::UnicodeString*>(registryPath));
}
