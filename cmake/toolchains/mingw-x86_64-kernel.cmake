# The 64-bit Windows kernel driver built with mingw-w64: the x86_64 compilers of the user-mode
# toolchain (whose Windows test programs still build and run under wine64 in this tree), and the
# options that turn a target into a kernel-mode image.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86_64.cmake)

set(ORV_KERNEL_DRIVER ON)

# Freestanding C++: no exceptions, no RTTI, no thread-safe static guards (they need a runtime),
# no stack protector (its cookie lives in a runtime the kernel does not have). Windows 10 is the
# oldest system the driver supports. The driver kit's headers include each other by bare name.
set(ORV_KERNEL_COMPILE_OPTIONS
    -isystem ${CMAKE_FIND_ROOT_PATH}/include/ddk
    -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector
    -fno-common -mfpmath=sse
    -D_WIN32_WINNT=0x0A00 -DNTDDI_VERSION=0x0A000000 -DWINVER=0x0A00)

# A native-subsystem image entered at DriverEntry, with nothing of a C or C++ runtime: only the
# kernel's and the HAL's import libraries, and libgcc for the stack probe of large frames.
# Sections are page-aligned in memory and 512-byte aligned in the file; the image can be
# relocated (the kernel loads drivers anywhere) and its data is not executable. A data import
# that needs the runtime's pseudo-relocation is a link error, not a silent dependency.
set(ORV_KERNEL_LINK_OPTIONS
    -nostdlib -nostartfiles
    -Wl,--subsystem,native:10.0 -Wl,--entry,DriverEntry
    -Wl,--image-base,0x140000000 -Wl,--section-alignment,0x1000 -Wl,--file-alignment,0x200
    -Wl,--dynamicbase -Wl,--enable-reloc-section -Wl,--nxcompat -Wl,--high-entropy-va
    -Wl,--major-os-version,10 -Wl,--minor-os-version,0
    -Wl,--disable-auto-import -Wl,--disable-runtime-pseudo-reloc
    -Wl,--no-insert-timestamp -Wl,--gc-sections)
set(ORV_KERNEL_LINK_LIBRARIES ntoskrnl hal gcc)
