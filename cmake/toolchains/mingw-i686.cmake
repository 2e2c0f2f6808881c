# 32-bit Windows user-mode binaries, as shipped, built with mingw-w64.
set(ORV_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
