# Compiler launcher, linker and warnings shared by every target.
# ccache is configured here, not by a script, so every way of building shares one cache and a
# clone in another folder hits what an earlier clone compiled: paths under the source folder are
# rewritten relative to the build folder, the working folder is not hashed, and the precompiled
# header and unity batches carry no absolute paths (see VeltoTargets.cmake). The inode cache keeps
# each file's hash by inode and times: without it every hit hashes the precompiled header again
# (up to 350 MB, about 3 s a unit on a busy machine), which made a build from a warm cache slow.
# Header times are not made sloppy: a header edited while a unit compiled (a checkout or merge
# during a build) would be stored under the new header's hash with output of the old one, and a
# precompiled header stored so broke every later build that took it from the cache.
find_program(VELTO_CCACHE ccache)
if(VELTO_CCACHE)
    set(VELTO_CCACHE_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros
        CCACHE_COMPILERCHECK=content
        CCACHE_INODECACHE=true
        CCACHE_MAXSIZE=20G
        CCACHE_STATSLOG=${CMAKE_BINARY_DIR}/ccache-stats.log
        ${VELTO_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${VELTO_CCACHE_LAUNCHER})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VELTO_CCACHE_LAUNCHER})
endif()

# The default build (scripts/build) is Release at -O2, the optimisation the app ships and is
# measured at, with no debug information: line tables cost about 13 % of a product unit's compile
# and nothing in the build reads them (the code-order recorder reads symbols). RelWithDebInfo, the
# sanitizer and fuzz builds, keeps line tables only, so reports name file and line while objects,
# precompiled headers and programs stay about a third of their size with full information; a Debug
# build has it all.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

# Each function in a section of its own, so that the programs' link can lay out together the code
# that start-up and the common pages run (VeltoCodeOrder.cmake): scattered over the whole text,
# it kept most of the code resident.
add_compile_options(-ffunction-sections)
# The same sections let the link drop the functions nothing refers to (the static libraries'
# unused parts), which otherwise sat between the used ones and came resident with them.
add_link_options($<$<NOT:$<CONFIG:Debug>>:LINKER:--gc-sections>)

find_program(VELTO_MOLD mold)
if(VELTO_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

set(VELTO_WARNINGS -Wall -Wextra -Wpedantic)
if(VELTO_WERROR)
    list(APPEND VELTO_WARNINGS -Werror)
endif()
