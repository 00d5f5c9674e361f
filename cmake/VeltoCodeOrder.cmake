# Code layout of the deliverables. The functions that start-up and the page tour run, recorded
# in the order they first run (code-order/*.txt, written by scripts/code-order), are laid out first,
# so that the pages of code those paths fault in hold little else: scattered over the whole text,
# they kept 17 of the program's 20 MiB of code resident, the kernel mapping the cached pages around
# each fault. Ordering needs every function in a section of its own (VeltoToolchain.cmake) and lld,
# whose --symbol-ordering-file mold 1.10 lacks; lld 15 or later, for the packed relocations below.
# Without it the deliverables link as every other program does, unordered.
function(velto_lld_recent_enough result candidate)
    execute_process(COMMAND ${candidate} --version OUTPUT_VARIABLE version ERROR_QUIET)
    if(NOT version MATCHES "LLD ([0-9]+)" OR CMAKE_MATCH_1 LESS 15)
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()
# An older lld is passed over, not kept: a later configure finds a newer one once installed.
find_program(VELTO_LLD NAMES ld.lld-19 ld.lld-18 ld.lld-17 ld.lld-16 ld.lld-15 ld.lld
    VALIDATOR velto_lld_recent_enough)
set(VELTO_LLD_DIR "")
if(VELTO_LLD)
    # gcc finds "ld.lld" through -B: a folder holding only that name, whatever the package calls
    # the program.
    set(VELTO_LLD_DIR ${CMAKE_BINARY_DIR}/code-order-linker)
    file(MAKE_DIRECTORY ${VELTO_LLD_DIR})
    file(CREATE_LINK ${VELTO_LLD} ${VELTO_LLD_DIR}/ld.lld SYMBOLIC)
endif()
if(NOT VELTO_LLD_DIR)
    message(STATUS "Code order: no lld 15 or later, the deliverables link unordered")
endif()

# Links `target` with lld, its functions in the order `order_file` names them, and its relative
# relocations packed (DT_RELR, glibc 2.36): the loader reads the whole relocation table once at
# start, and packed it is a few kilobytes instead of 1.6 MiB that stay resident. mold 1.10 packs
# them without the GLIBC_ABI_DT_RELR dependency the loader asks for, so only lld does.
function(velto_code_order target order_file)
    if(NOT VELTO_LLD_DIR)
        return()
    endif()
    target_link_options(${target} PRIVATE -B${VELTO_LLD_DIR}/ -fuse-ld=lld
        LINKER:-z,pack-relative-relocs)
    if(EXISTS ${order_file})
        # A name the file no longer finds is skipped without a word: the file is a layout, and a
        # stale one only lays out less.
        target_link_options(${target} PRIVATE LINKER:--symbol-ordering-file=${order_file}
            LINKER:--no-warn-symbol-ordering)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
    endif()
endfunction()
