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

# GoogleTest from its sources, once per build tree.
macro(orv_windows_googletest)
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
