# Test programs compile with a precompiled header of GoogleTest and the standard library headers
# they use most (TestPrecompiledHeader.h): parsing <gtest/gtest.h> alone takes about 1.5 s of a
# test file's 3 to 10 s. Only system headers go into it, so that changing a project header
# rebuilds no more than before.

set(ORV_TEST_PRECOMPILED_HEADER ${CMAKE_CURRENT_LIST_DIR}/TestPrecompiledHeader.h)

# A target links GoogleTest itself when one of these is among its own link libraries.
set(orv_googletest_libraries GTest::gtest GTest::gtest_main GTest::gmock GTest::gmock_main gtest
    gtest_main)

# Gives every target defined in DIR and the folders below it that links GoogleTest the precompiled
# test header (each target its own: their compile options differ). Called once the whole tree is
# defined, so that a new test program gets the header without a line of its own.
function(orv_precompile_test_headers dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
            continue()
        endif()
        get_target_property(libraries ${target} LINK_LIBRARIES)
        if(NOT libraries)
            continue()
        endif()
        foreach(library IN LISTS libraries)
            if(library IN_LIST orv_googletest_libraries)
                target_precompile_headers(${target} PRIVATE
                    "$<$<COMPILE_LANGUAGE:CXX>:${ORV_TEST_PRECOMPILED_HEADER}>")
                break()
            endif()
        endforeach()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        orv_precompile_test_headers(${subdirectory})
    endforeach()
endfunction()
