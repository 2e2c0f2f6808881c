# Test programs compile with one precompiled header of GoogleTest and the standard library headers
# they use most (TestPrecompiledHeader.h), built once per tree: parsing <gtest/gtest.h> and those
# headers takes about 1.5 s of a test file's 2 to 10 s, while compiling the header itself takes
# 5 to 10 s, so that a header of each test program's own (17 of them, 6 files each on average)
# cost the sanitizer build more than it saved. Only system headers go into it, so that changing a
# project header rebuilds no more than before.

set(ORV_TEST_PRECOMPILED_HEADER ${CMAKE_CURRENT_LIST_DIR}/TestPrecompiledHeader.h)

# A target links GoogleTest itself when one of these is among its own link libraries.
set(orv_googletest_libraries GTest::gtest GTest::gtest_main GTest::gmock GTest::gmock_main gtest
    gtest_main)

# Every target defined in DIR and the folders below it that links GoogleTest reuses the
# precompiled header of the target orv_test_precompiled_header. A tree's test programs share its
# compile options (build type, sanitizers, GoogleTest's definitions), which a precompiled header
# must be used with. Called once the whole tree is defined, so that a new test program gets the
# header without a line of its own.
function(orv_precompile_test_headers dir)
    if(NOT TARGET orv_test_precompiled_header)
        add_library(orv_test_precompiled_header STATIC
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestPrecompiledHeader.cpp)
        target_link_libraries(orv_test_precompiled_header PRIVATE GTest::gtest)
        orv_strict_warnings(orv_test_precompiled_header)
        target_precompile_headers(orv_test_precompiled_header PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${ORV_TEST_PRECOMPILED_HEADER}>")
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
           OR target STREQUAL orv_test_precompiled_header)
            continue()
        endif()
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(NOT libraries)
            continue()
        endif()
        foreach(library IN LISTS libraries)
            if(library IN_LIST orv_googletest_libraries)
                target_precompile_headers(${target} REUSE_FROM orv_test_precompiled_header)
                break()
            endif()
        endforeach()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orv_precompile_test_headers(${subdirectory})
    endforeach()
endfunction()
