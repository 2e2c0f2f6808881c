# Strict warnings, as errors, for the project's own targets.
function(orv_strict_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wcast-qual
        -Wnon-virtual-dtor -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
        -Wformat=2 -Wimplicit-fallthrough -Wundef)
endfunction()

# The driver core links into a kernel-mode driver: no exceptions, no RTTI, no thread-safe static
# guards (they need a C++ runtime), no standard library beyond the freestanding headers.
function(orv_freestanding target)
    target_compile_options(${target} PRIVATE
        -fno-exceptions -fno-rtti -fno-threadsafe-statics)
    target_compile_definitions(${target} PRIVATE ORV_FREESTANDING=1)
endfunction()
