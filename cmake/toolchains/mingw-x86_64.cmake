# 64-bit Windows user-mode binaries built with mingw-w64: the same sources as the shipped 32-bit
# ones, for running under wine64 (a 64-bit host kernel may not run 32-bit programs).
set(ORV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Test programs run under wine64 when ctest starts them.
find_program(ORV_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(ORV_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORV_WINE64})
endif()
