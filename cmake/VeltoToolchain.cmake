# Compiler launcher, linker and warnings shared by every target.
find_program(VELTO_CCACHE ccache)
if(VELTO_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${VELTO_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VELTO_CCACHE})
endif()

find_program(VELTO_MOLD mold)
if(VELTO_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

set(VELTO_WARNINGS -Wall -Wextra -Wpedantic)
if(VELTO_WERROR)
    list(APPEND VELTO_WARNINGS -Werror)
endif()
