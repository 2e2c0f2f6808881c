// The one source of orv_test_precompiled_header, the target that builds the test programs'
// precompiled header (TestPrecompiledHeader.cmake): it compiles to nothing of its own.
