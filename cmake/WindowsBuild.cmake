# Windows binaries cross-built with mingw-w64: warnings, runtime linking and the Windows tests.
include(Warnings)

option(ORV_WINDOWS_TESTS "Build the Windows test programs (run under wine64)" ON)
set(ORV_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest sources, built with the cross compiler for the Windows tests")

# Every Windows target of the project: the strict warning set, a runtime linked in statically so
# that the binaries need nothing beyond the system's own DLLs, and one output folder (bin/) where
# programs, libraries and the tests that load them lie side by side.
function(orv_windows_binary target)
    orv_strict_warnings(${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    target_compile_definitions(${target} PRIVATE
        UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

set(ORV_WINDOWS_GOOGLETEST_BUILD ""
    CACHE PATH "A build tree whose GoogleTest (lib/libgtest.a, built with the same target) the \
Windows tests link instead of building their own, when it is there at configuration")

# GoogleTest for the Windows tests: the one of ORV_WINDOWS_GOOGLETEST_BUILD when it has been
# built (the kernel driver's tree takes the 64-bit user-mode tree's), else from its sources.
macro(orv_windows_googletest)
    if(NOT TARGET gtest AND ORV_WINDOWS_GOOGLETEST_BUILD
       AND EXISTS ${ORV_WINDOWS_GOOGLETEST_BUILD}/lib/libgtest_main.a)
        add_library(gtest STATIC IMPORTED)
        set_target_properties(gtest PROPERTIES
            IMPORTED_LOCATION ${ORV_WINDOWS_GOOGLETEST_BUILD}/lib/libgtest.a
            INTERFACE_INCLUDE_DIRECTORIES ${ORV_GOOGLETEST_SOURCE}/googletest/include)
        add_library(gtest_main STATIC IMPORTED)
        set_target_properties(gtest_main PROPERTIES
            IMPORTED_LOCATION ${ORV_WINDOWS_GOOGLETEST_BUILD}/lib/libgtest_main.a
            INTERFACE_LINK_LIBRARIES gtest)
    endif()
    if(NOT TARGET gtest)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
        add_subdirectory(${ORV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest
            EXCLUDE_FROM_ALL SYSTEM)
    endif()
endmacro()

# A Windows test program: GoogleTest with its main, registered with ctest (which starts it through
# the toolchain's emulator, wine64).
function(orv_windows_test target)
    orv_windows_googletest()
    orv_windows_binary(${target})
    target_link_libraries(${target} PRIVATE gtest_main)
    add_test(NAME ${target} COMMAND ${target})
endfunction()

# A binary as it ships from an optimised build: its debug sections and symbols moved into
# NAME.debug beside it in the build tree (a debugger finds them through the link left in the
# binary), the binary itself stripped.
function(orv_keep_symbols_beside target)
    if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
        return()
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
            $<TARGET_FILE:${target}>.debug
        COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>
        COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
        WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()

# A deliverable: a Windows binary with its version resource (KIND app or dll, and its
# DESCRIPTION), stripped with its symbols kept beside it.
function(orv_shipped_binary target)
    orv_windows_binary(${target})
    orv_version_resource(${target} ${ARGN})
    orv_keep_symbols_beside(${target})
endfunction()
