# Strict warnings, as errors, for the project's own targets.
function(orv_strict_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-qual
        -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
        -Wformat=2 -Wimplicit-fallthrough -Wundef
        # GCC 12's optimiser reports bounds and overlap faults inside the standard library's
        # inlined copies that cannot happen (known false positives of these checks in GCC 12).
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-array-bounds;-Wno-restrict;-Wno-stringop-overflow;-Wno-stringop-overread>)
endfunction()

# The driver core links into a kernel-mode driver: no exceptions, no RTTI, no thread-safe static
# guards (they need a C++ runtime), no standard library beyond the freestanding headers.
function(orv_freestanding target)
    target_compile_options(${target} PRIVATE
        -fno-exceptions -fno-rtti -fno-threadsafe-statics)
    target_compile_definitions(${target} PRIVATE ORV_FREESTANDING=1)
endfunction()
