# Every compile of every tree (the native ones, the mingw-w64 cross builds, clang's fuzz build) goes
# through ccache when it is installed (scripts/setup installs it). Its keys do not depend on where
# the clone lies, so that a second clone of the same sources, or a fresh one in CI, recompiles
# nothing unchanged:
# - base_dir: paths under the source folder are hashed (and passed on) relative to the build
#   folder, which lies at the same place in every clone (build/<preset>);
# - hash_dir off: the build folder's own path is not hashed. A hit's debug information then names
#   the folder where the object was first compiled.
# - sloppiness pch_defines,time_macros: compiles that include a precompiled header can be cached
#   (the project uses neither __DATE__ nor __TIME__).
# The variables are set for the compiler's process only; CCACHE_DIR and the cache's size stay as
# the user's environment and ccache.conf have them.
option(ORV_COMPILER_CACHE "Compile through ccache when it is installed" ON)
if(ORV_COMPILER_CACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT CMAKE_C_COMPILER_LAUNCHER)
    find_program(ORV_CCACHE ccache)
    if(ORV_CCACHE)
        set(orv_compiler_launcher env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
            CCACHE_SLOPPINESS=pch_defines,time_macros ${ORV_CCACHE})
        set(CMAKE_C_COMPILER_LAUNCHER ${orv_compiler_launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${orv_compiler_launcher})
    endif()
endif()
