# Helpers that declare one library per folder, its tests, the deliverables and benchmarks.
#
#   velto_app_library(<target> [QT_CORE] [DEPS <targets>...] [SOURCES_FROM <subfolders>...])
#   velto_native_library(<target> [LAYER <layer>] [ASIO_COROUTINES] [DEPS <targets>...]
#                        [SOURCES_FROM <subfolders>...] [TEST_SHARDS <n>])
#
# An app library is of the Qt Core kind (QT_CORE: platform, api, state; Qt Core, QCoro and
# Boost.JSON, never a widget) or of the widgets kind (the rest: Widgets, SVG, Print Support).
# The kind is its precompiled header and what it links.
#
# Sources are the *.cpp and *.h of the calling folder (and of the listed subfolders, for folders
# such as mock/ or generated/ that belong to the same library). tests/*.cpp, when present, become
# the test program <target>_tests, run by CTest. Units are compiled in unity batches, so file-local
# helpers need names unique within their library.

include(${CMAKE_CURRENT_LIST_DIR}/VeltoStrings.cmake)

set(VELTO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# One precompiled header per kind, reused by every library of that kind.
add_library(velto_pch_core STATIC ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
target_link_libraries(velto_pch_core PUBLIC Qt6::Core QCoro6::Core Boost::json tl::expected)
target_compile_options(velto_pch_core PRIVATE ${VELTO_WARNINGS})
# Named in angle brackets so CMake's generated wrapper holds no absolute path (ccache across clones).
target_include_directories(velto_pch_core PUBLIC ${VELTO_PCH_DIR})
target_precompile_headers(velto_pch_core PRIVATE <velto_core_pch.h>)

add_library(velto_pch_widgets STATIC ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
# No Qt Network: it and its libraries would load at every start-up (platform/net_fetch loads it
# on the first fetch).
target_link_libraries(velto_pch_widgets PUBLIC Qt6::Widgets Qt6::Svg Qt6::Concurrent
    Qt6::PrintSupport QCoro6::Core Boost::json tl::expected)
target_compile_options(velto_pch_widgets PRIVATE ${VELTO_WARNINGS})
target_include_directories(velto_pch_widgets PUBLIC ${VELTO_PCH_DIR})
target_precompile_headers(velto_pch_widgets PRIVATE <velto_widgets_pch.h>)

add_library(velto_pch_native STATIC ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
target_link_libraries(velto_pch_native PUBLIC Boost::json tl::expected Threads::Threads)
target_compile_options(velto_pch_native PRIVATE ${VELTO_WARNINGS})
target_include_directories(velto_pch_native PUBLIC ${VELTO_PCH_DIR})
target_precompile_headers(velto_pch_native PRIVATE <velto_native_pch.h>)

function(_velto_collect_sources out_var)
    set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(sub IN LISTS ARGN)
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# moc runs only for targets that declare meta-objects: it cannot be cached, and scanning every
# target's sources cost minutes of a build from a warm cache.
function(_velto_automoc_if_needed target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(IS_ABSOLUTE "${source}" AND source MATCHES "\\.(h|cpp)$")
            file(STRINGS "${source}" hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
            if(hits)
                set_target_properties(${target} PROPERTIES AUTOMOC ON)
                return()
            endif()
        endif()
    endforeach()
endfunction()

function(_velto_common target kind root pch)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/${root})
    target_compile_options(${target} PRIVATE ${VELTO_WARNINGS})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    if(NOT kind STREQUAL "native")
        _velto_automoc_if_needed(${target})
    endif()
    if(VELTO_UNITY)
        _velto_unity(${target})
    endif()
endfunction()

# Unity batches of our own: CMake 3.25's batches include sources by absolute path, which makes
# every batch a ccache miss in a clone in another folder. Ours include them by a path relative to
# the batch file. A batch holds at most 16 sources and about 300 KB of source text, so no single
# unit dominates a cold build; batches only ever split groups of 16 in the sources' order, so
# file-local names need to be unique within a library's group of 16. Each batch pays for loading
# the precompiled header and for the templates it instantiates again: batches of at most 8
# sources and 150 KB compiled the product's libraries about 12 % slower than these, and batches
# of about 40 KB (two or three sources) cost the widgets libraries 35-50 % more than those.
set(VELTO_UNITY_MAX_FILES 16)
set(VELTO_UNITY_MAX_BYTES 300000)
function(_velto_unity target)
    get_target_property(sources ${target} SOURCES)
    set(cpp_sources "")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.cpp$" AND IS_ABSOLUTE "${source}")
            get_source_file_property(skip "${source}" SKIP_UNITY_BUILD_INCLUSION)
            if(NOT skip)
                list(APPEND cpp_sources "${source}")
            endif()
        endif()
    endforeach()
    list(LENGTH cpp_sources count)
    if(count LESS 2)
        return()
    endif()
    set(unity_dir ${CMAKE_CURRENT_BINARY_DIR}/velto_unity/${target})
    set(batch 0)
    set(batch_files 0)
    set(batch_bytes 0)
    set(group_index 0)
    set(content "")
    set(batches "")
    foreach(source IN LISTS cpp_sources)
        file(SIZE "${source}" bytes)
        math(EXPR group_slot "${group_index} % ${VELTO_UNITY_MAX_FILES}")
        if(batch_files GREATER 0 AND (group_slot EQUAL 0
                OR batch_bytes GREATER_EQUAL VELTO_UNITY_MAX_BYTES))
            list(APPEND batches ${batch})
            file(CONFIGURE OUTPUT ${unity_dir}/unity_${batch}.cpp CONTENT "${content}")
            math(EXPR batch "${batch} + 1")
            set(batch_files 0)
            set(batch_bytes 0)
            set(content "")
        endif()
        file(RELATIVE_PATH relative ${unity_dir} "${source}")
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR batch_files "${batch_files} + 1")
        math(EXPR batch_bytes "${batch_bytes} + ${bytes}")
        math(EXPR group_index "${group_index} + 1")
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target}
            PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    list(APPEND batches ${batch})
    file(CONFIGURE OUTPUT ${unity_dir}/unity_${batch}.cpp CONTENT "${content}")
    foreach(index IN LISTS batches)
        target_sources(${target} PRIVATE ${unity_dir}/unity_${index}.cpp)
    endforeach()
endfunction()

function(_velto_tests target kind root shards)
    if(DEFINED BUILD_TESTING AND NOT BUILD_TESTING)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT test_sources)
        return()
    endif()
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} GTest::gmock GTest::gtest ${ARGN})
    if(NOT kind STREQUAL "native")
        target_link_libraries(${target}_tests PRIVATE Qt6::Test)
    endif()
    # Test programs compile at -O0 with their own precompiled header (see velto_test_main_*): the
    # libraries under test keep the product's optimisation, and a test's code is mostly
    # instantiated templates whose optimisation cost a third of its compile time.
    _velto_common(${target}_tests ${kind} ${root} velto_test_main_${kind})
    # The test precompiled header is built in a library (-fPIC); an executable must match it.
    target_compile_options(${target}_tests PRIVATE ${VELTO_TEST_OPTIONS} -fPIC)
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
        ${CMAKE_SOURCE_DIR}/tests_support)
    target_link_libraries(${target}_tests PRIVATE velto_test_main_${kind})
    # One CTest test per program: a process per case costs more than the cases themselves. A
    # program whose cases mostly wait (crash tests, timeouts) runs as TEST_SHARDS tests of every
    # n-th case each (cmake/pch/velto_test_shard.h), started first: run whole, it was the last to
    # finish by a minute on two cores.
    if(shards GREATER 1)
        math(EXPR last "${shards} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(name ${target}_tests_${number}of${shards})
            add_test(NAME ${name} COMMAND ${target}_tests)
            set_tests_properties(${name} PROPERTIES TIMEOUT 900 COST 1000 ENVIRONMENT
                "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;VELTO_TEST_SHARD=${index}/${shards}")
        endforeach()
    else()
        add_test(NAME ${target}_tests COMMAND ${target}_tests)
        set_tests_properties(${target}_tests PROPERTIES TIMEOUT 900
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0")
    endif()
endfunction()

# Every header of a library compiled on its own, without the library's precompiled header, so a
# header that leans on what its includer happened to include first fails the build. Each check is
# an ordinary compile, cached by ccache like the rest.
option(VELTO_HEADER_CHECK "Compile every header on its own" ON)
add_custom_target(velto_header_check)
set(VELTO_SYNTAX_ONLY_LAUNCHER sh ${CMAKE_CURRENT_LIST_DIR}/syntax-only ${VELTO_CCACHE_LAUNCHER})

# Most of a check's time is spent parsing Qt, Boost, the standard library and our most included
# headers again. A check of a header that brings in a tier's headers for sure (among the
# unconditional includes at its top, or at the top of our headers among them, transitively) reads
# them from a precompiled "tier" first. Third-party headers are self-contained and
# include-guarded, and ours are each checked on their own (a tier never stands in for the header
# checked, nor for one that brings that header in), so the header compiles exactly as it does
# alone. Every header that reads a tier still has a check of its own or one that is exact for it
# (see below). Heaviest first per kind; a check uses the first tier whose headers (joined by "+")
# its header brings in. Ours are named from the root of their tree (app/ or native/) and read by
# a tier built against the library that owns them (VELTO_CHECK_TIER_OWNER_<header>).
set(VELTO_CHECK_TIERS_widgets QWidget+api/client/call.h QWidget+api/client/model.h QWidget
    api/client/call.h QCoroTask QObject boost/json/object.hpp boost/json/value.hpp QColor QString
    QByteArray)
set(VELTO_CHECK_TIERS_core api/client/call.h api/client/model.h QCoroTask QObject
    boost/json/object.hpp boost/json/value.hpp QString QByteArray)
# Standard headers alone load from a precompiled header no faster than they parse: no tier. The
# runtime's Asio headers (close to seven hundred) are most of a check that reads them.
set(VELTO_CHECK_TIERS_native base/async_runtime.h boost/json/value.hpp boost/json/object.hpp)
# The client's call and model headers: about two hundred headers read them for sure, and they
# cost more to parse than the Qt and Boost headers they bring.
set(VELTO_CHECK_TIER_OWNER_api/client/call.h velto_api_client)
set(VELTO_CHECK_TIER_OWNER_api/client/model.h velto_api_client)
set(VELTO_CHECK_TIER_OWNER_base/async_runtime.h velto_base)

# The includes a header makes unconditionally before its first line of code: the third-party ones
# (<...>) in <system_var>, and ours ("...", as files: the includer's folder first, then the root).
function(_velto_top_includes source root system_var own_var)
    set(system)
    set(own)
    set(depth 0)
    get_filename_component(folder ${source} DIRECTORY)
    # As UTF-8: read as ASCII, a comment's non-ASCII text would end its line early, and what
    # follows would count as the header's first code.
    file(STRINGS ${source} lines ENCODING UTF-8 REGEX "^[ \t]*[^ \t]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(//|/\\*|\\*)")
            continue()
        elseif(line MATCHES "^#[ \t]*if")
            math(EXPR depth "${depth} + 1")
        elseif(line MATCHES "^#[ \t]*endif")
            math(EXPR depth "${depth} - 1")
        elseif(line MATCHES "^#[ \t]*include[ \t]*<([^>]+)>")
            if(depth EQUAL 0)
                list(APPEND system ${CMAKE_MATCH_1})
            endif()
        elseif(line MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
            if(depth EQUAL 0)
                set(name ${CMAKE_MATCH_1})
                if(EXISTS ${folder}/${name})
                    get_filename_component(path ${folder}/${name} ABSOLUTE)
                    list(APPEND own ${path})
                elseif(EXISTS ${CMAKE_SOURCE_DIR}/${root}/${name})
                    get_filename_component(path ${CMAKE_SOURCE_DIR}/${root}/${name} ABSOLUTE)
                    list(APPEND own ${path})
                endif()
            endif()
        elseif(NOT line MATCHES "^#")
            break()
        endif()
    endforeach()
    set(${system_var} "${system}" PARENT_SCOPE)
    set(${own_var} "${own}" PARENT_SCOPE)
endfunction()

# The headers a header brings in for sure: the third-party ones of its own top includes (as
# written) and our headers among them (from the root of their tree) and, through ours, theirs,
# transitively. Remembered per file for the whole configure.
function(_velto_sure_closure source root out_var)
    get_property(known GLOBAL PROPERTY "VELTO_CLOSURE:${source}" SET)
    if(known)
        get_property(closure GLOBAL PROPERTY "VELTO_CLOSURE:${source}")
        set(${out_var} "${closure}" PARENT_SCOPE)
        return()
    endif()
    # A cycle (stopped by #pragma once) contributes what is known so far.
    set_property(GLOBAL PROPERTY "VELTO_CLOSURE:${source}" "")
    _velto_top_includes(${source} ${root} closure own)
    foreach(header IN LISTS own)
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR}/${root} ${header})
        _velto_sure_closure(${header} ${root} more)
        list(APPEND closure ${name} ${more})
    endforeach()
    list(REMOVE_DUPLICATES closure)
    set_property(GLOBAL PROPERTY "VELTO_CLOSURE:${source}" "${closure}")
    set(${out_var} "${closure}" PARENT_SCOPE)
endfunction()

# The heaviest tier whose headers a header brings in for sure ("" for none). A tier holding one of
# ours is not for that header, nor for a header that one brings in.
function(_velto_check_tier kind root source out_var)
    _velto_sure_closure(${source} ${root} includes)
    file(RELATIVE_PATH self ${CMAKE_SOURCE_DIR}/${root} ${source})
    foreach(tier IN LISTS VELTO_CHECK_TIERS_${kind})
        string(REPLACE "+" ";" parts ${tier})
        set(usable ON)
        foreach(part IN LISTS parts)
            if(NOT part IN_LIST includes OR part STREQUAL self)
                set(usable OFF)
            elseif(DEFINED VELTO_CHECK_TIER_OWNER_${part})
                _velto_sure_closure(${CMAKE_SOURCE_DIR}/${root}/${part} ${root} below)
                if(self IN_LIST below)
                    set(usable OFF)
                endif()
            endif()
        endforeach()
        if(usable)
            set(${out_var} ${tier} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out_var} "" PARENT_SCOPE)
endfunction()

# One precompiled tier per kind and set of headers, made on first use, at the checks' flags and
# with the kind's libraries (so its macros are the checks' own), and the libraries that own our
# headers in it.
function(_velto_check_tier_target kind tier out_var)
    string(MAKE_C_IDENTIFIER ${tier} name)
    set(tier_target velto_check_tier_${kind}_${name})
    if(NOT TARGET ${tier_target})
        add_library(${tier_target} OBJECT ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
        target_link_libraries(${tier_target} PRIVATE velto_pch_${kind})
        target_compile_options(${tier_target} PRIVATE ${VELTO_WARNINGS} -O0 -g0)
        string(REPLACE "+" ";" parts ${tier})
        set(headers)
        foreach(part IN LISTS parts)
            list(APPEND headers <${part}>)
            if(DEFINED VELTO_CHECK_TIER_OWNER_${part})
                target_link_libraries(${tier_target} PRIVATE ${VELTO_CHECK_TIER_OWNER_${part}})
                # Generated headers exist once the owner is built.
                add_dependencies(${tier_target} ${VELTO_CHECK_TIER_OWNER_${part}})
            endif()
        endforeach()
        target_precompile_headers(${tier_target} PRIVATE ${headers})
    endif()
    set(${out_var} ${tier_target} PARENT_SCOPE)
endfunction()

# The header of the same library a header includes first, if any ("" otherwise).
function(_velto_leading_include source root out_var)
    set(${out_var} "" PARENT_SCOPE)
    # The first lines that are neither blank nor comments: "#pragma once", then the first include.
    file(STRINGS ${source} lines ENCODING UTF-8 LIMIT_COUNT 4 REGEX "^[ \t]*[^ \t/*]")
    foreach(line IN LISTS lines)
        if(line MATCHES "^#pragma once")
            continue()
        endif()
        if(line MATCHES "^#include \"([^\"]+)\"")
            set(${out_var} ${CMAKE_SOURCE_DIR}/${root}/${CMAKE_MATCH_1} PARENT_SCOPE)
        endif()
        return()
    endforeach()
endfunction()

function(_velto_header_check target kind root sources)
    set(headers)
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            list(APPEND headers ${source})
        endif()
    endforeach()
    # A header whose first include is another header of the same library (its "leading" header)
    # checks that one too when both read the same tier (or none): the leading header is then read
    # first, right after a tier it brings in itself, exactly as in a unit of its own. So a header
    # reads its leading header's tier when that has one, unless it brings in a heavier one itself,
    # and otherwise the heaviest tier it brings in itself (then it checks its leading header only
    # if neither reads a tier). A check that
    # reads a tier covers no header that does not bring that tier in itself (the tier could stand
    # in for an include that header lacks). Decided at configure time (CI always configures
    # afresh).
    foreach(header IN LISTS headers)
        # The chain of leading headers, from the bottom up to this header.
        set(chain ${header})
        set(at ${header})
        while(TRUE)
            _velto_leading_include(${at} ${root} first)
            if(NOT first IN_LIST headers OR first IN_LIST chain)
                break()
            endif()
            list(PREPEND chain ${first})
            set(at ${first})
        endwhile()
        set(tier "")
        set(below "")
        foreach(link IN LISTS chain)
            set(covers OFF)
            _velto_check_tier(${kind} ${root} ${link} own)
            list(FIND VELTO_CHECK_TIERS_${kind} "${own}" own_rank)
            list(FIND VELTO_CHECK_TIERS_${kind} "${tier}" rank)
            if(tier STREQUAL "")
                set(tier "${own}")
                if(tier STREQUAL "" AND NOT below STREQUAL "")
                    set(covers ON)
                endif()
            elseif(own_rank GREATER_EQUAL 0 AND own_rank LESS rank)
                # A heavier tier of its own (its leading header may be that tier's own header):
                # it reads that one and leaves its leading header a unit of its own.
                set(tier "${own}")
            elseif(NOT below STREQUAL "")
                set(covers ON)
            endif()
            set(below ${link})
        endforeach()
        set(tier_of_${header} "${tier}")
        if(covers)
            list(GET chain -2 first)
            set(checked_by_${first} ${header})
        endif()
    endforeach()
    set(tiers)
    foreach(source IN LISTS headers)
        # Follow the chain of includers up to one with a unit of its own (a cycle keeps its unit).
        set(covered OFF)
        set(at ${source})
        set(steps 0)
        while(DEFINED checked_by_${at} AND steps LESS 50)
            set(at ${checked_by_${at}})
            math(EXPR steps "${steps} + 1")
            if(at STREQUAL source)
                break()
            endif()
            if(NOT DEFINED checked_by_${at})
                set(covered ON)
            endif()
        endwhile()
        if(covered)
            continue()
        endif()
        file(RELATIVE_PATH header ${CMAKE_SOURCE_DIR}/${root} ${source})
        string(REPLACE "/" "__" name ${header})
        set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${name}.cpp)
        file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n" @ONLY)
        set(tier "${tier_of_${source}}")
        if(tier STREQUAL "")
            set(tier none)
        endif()
        string(MAKE_C_IDENTIFIER ${tier} tier_name)
        if(NOT tier_name IN_LIST tiers)
            list(APPEND tiers ${tier_name})
            set(checks_${tier_name})
            set(tier_header_${tier_name} ${tier})
        endif()
        list(APPEND checks_${tier_name} ${check})
    endforeach()
    # One object library per tier used (a target reuses one precompiled header).
    foreach(tier_name IN LISTS tiers)
        if(tier_name STREQUAL "none")
            set(check_target ${target}_headers)
        else()
            set(check_target ${target}_headers_${tier_name})
        endif()
        add_library(${check_target} OBJECT ${checks_${tier_name}})
        target_link_libraries(${check_target} PRIVATE ${target})
        target_include_directories(${check_target} PRIVATE
            $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${check_target} PRIVATE
            $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
        # Only the compiler's front end matters here (no code is made from a lone header): these
        # units stop after it (cmake/syntax-only adds -fsyntax-only and leaves an empty object),
        # which takes a third off a native check and a fifth off a check reading a tier. -O0 -g0
        # are the flags their tiers are built with.
        target_compile_options(${check_target} PRIVATE ${VELTO_WARNINGS} -O0 -g0)
        set_target_properties(${check_target} PROPERTIES CXX_COMPILER_LAUNCHER
            "${VELTO_SYNTAX_ONLY_LAUNCHER}")
        if(NOT tier_name STREQUAL "none")
            _velto_check_tier_target(${kind} ${tier_header_${tier_name}} tier_target)
            target_precompile_headers(${check_target} REUSE_FROM ${tier_target})
        endif()
        # Generated headers (tables, moc-free) exist once the library itself is built.
        add_dependencies(${check_target} ${target})
        add_dependencies(velto_header_check ${check_target})
    endforeach()
endfunction()

# GCC 12 at -O2 takes Asio's own coroutine frame allocator and its sized delete for a mismatched
# pair (a false positive); the frames are allocated and freed by Asio alone. Libraries that await
# on Asio (ASIO_COROUTINES) and their tests compile without that warning.
set(VELTO_ASIO_COROUTINE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-mismatched-new-delete>)

# The order of the layers that libraries name with LAYER, bottom up: a library includes from and
# depends on libraries of lower layers only (velto_check_declared_dependencies).
#   velto_layers(<layer>...)
function(velto_layers)
    get_property(known GLOBAL PROPERTY VELTO_LAYER_ORDER SET)
    if(known)
        message(FATAL_ERROR "velto_layers: the layers are ordered already")
    endif()
    set_property(GLOBAL PROPERTY VELTO_LAYER_ORDER ${ARGN})
endfunction()

function(_velto_library kind root target)
    cmake_parse_arguments(ARG "SHARED;EXECUTABLE;QT_CORE;ASIO_COROUTINES" "LAYER;TEST_SHARDS"
        "DEPS;SOURCES_FROM;TEST_DEPS" ${ARGN})
    if(NOT ARG_TEST_SHARDS)
        set(ARG_TEST_SHARDS 1)
    endif()
    if(kind STREQUAL "app")
        if(ARG_QT_CORE)
            set(kind core)
        else()
            set(kind widgets)
        endif()
    endif()
    _velto_collect_sources(sources ${ARG_SOURCES_FROM})
    if(ARG_EXECUTABLE)
        add_executable(${target} ${sources})
    elseif(ARG_SHARED)
        add_library(${target} SHARED ${sources})
    else()
        add_library(${target} STATIC ${sources})
    endif()
    target_link_libraries(${target} PUBLIC velto_pch_${kind} ${ARG_DEPS})
    _velto_common(${target} ${kind} ${root} velto_pch_${kind})
    # For the check that each library declares the libraries it includes from.
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/${root} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY VELTO_LIBRARIES ${target})
    set_target_properties(${target} PROPERTIES VELTO_ROOT ${root} VELTO_FOLDER ${folder}
        VELTO_KIND ${kind} VELTO_DECLARED "${ARG_DEPS}" VELTO_SOURCES "${sources}"
        VELTO_LAYER "${ARG_LAYER}")
    if(ARG_ASIO_COROUTINES)
        target_compile_options(${target} PRIVATE ${VELTO_ASIO_COROUTINE_OPTIONS})
    endif()
    if(NOT ARG_EXECUTABLE)
        _velto_tests(${target} ${kind} ${root} ${ARG_TEST_SHARDS} ${ARG_TEST_DEPS})
        if(ARG_ASIO_COROUTINES AND TARGET ${target}_tests)
            target_compile_options(${target}_tests PRIVATE ${VELTO_ASIO_COROUTINE_OPTIONS})
        endif()
        if(VELTO_HEADER_CHECK)
            _velto_header_check(${target} ${kind} ${root} "${sources}")
        endif()
    endif()
endfunction()

macro(velto_app_library target)
    _velto_library(app app ${target} ${ARGN})
endmacro()

macro(velto_native_library target)
    _velto_library(native native ${target} ${ARGN})
endmacro()

# A feature area's widgets library (app/<area>, target velto_<area>): the libraries every area's
# pages stand on, its data library (app/<area>/data, velto_<area>_data) when it has one, and the
# others it names. Its tests get the area test fixture.
#   velto_area_library(<area> [DEPS <targets>...] [TEST_DEPS <targets>...])
set(VELTO_AREA_DEPS velto_pages velto_platform velto_platform_widgets velto_kit velto_design
    velto_api velto_api_client velto_state_data velto_state_query velto_state_scope
    velto_state_session velto_state_authz velto_state_i18n velto_state_format velto_state_forms velto_state_errors
    velto_shell)
function(velto_area_library area)
    cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS" ${ARGN})
    set(deps ${VELTO_AREA_DEPS})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/data/CMakeLists.txt)
        list(APPEND deps velto_${area}_data)
    endif()
    list(APPEND deps ${ARG_DEPS})
    list(REMOVE_DUPLICATES deps)
    _velto_library(app app velto_${area} DEPS ${deps}
        TEST_DEPS velto_state_testing velto_platform_testing ${ARG_TEST_DEPS})
endfunction()

# Test mains: the Qt Core one creates a QCoreApplication, the widgets one a QApplication
# (offscreen), before the tests run. Each also builds its kind's test precompiled header (the
# library one and Google Test; Qt Test, which few tests include, is parsed by those) at the tests'
# optimisation level: a header precompiled at -O2 cannot serve a -O0 unit. A test main links what
# every test of its kind links, so the header's macros match the tests'. Nothing reads a test
# program's line tables (a failure names its file and line itself): they cost 4-8 % of a test
# unit's compile, so tests have none outside a Debug build.
set(VELTO_TEST_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-O0> $<$<NOT:$<CONFIG:Debug>>:-g0>)
foreach(kind IN ITEMS native core widgets)
    add_library(velto_test_main_${kind} STATIC ${VELTO_PCH_DIR}/velto_test_main_${kind}.cpp)
    target_link_libraries(velto_test_main_${kind} PUBLIC velto_pch_${kind} GTest::gmock GTest::gtest)
    if(NOT kind STREQUAL "native")
        target_link_libraries(velto_test_main_${kind} PUBLIC Qt6::Test)
    endif()
    target_compile_options(velto_test_main_${kind} PRIVATE ${VELTO_WARNINGS} ${VELTO_TEST_OPTIONS})
    target_precompile_headers(velto_test_main_${kind} PRIVATE <velto_test_${kind}_pch.h>)
endforeach()

function(velto_benchmark target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE benchmark::benchmark ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${VELTO_WARNINGS})
    # A benchmark of our libraries reads the precompiled header of the widest kind among them
    # (widgets, then Qt Core, then native), with that kind's flags and macros: parsing was half to
    # three quarters of a benchmark's compile. The header is built in a library (-fPIC).
    set(bench_kind "")
    foreach(dep IN LISTS ARG_DEPS)
        if(TARGET ${dep})
            get_target_property(dep_kind ${dep} VELTO_KIND)
            if(dep_kind STREQUAL "widgets" OR (dep_kind STREQUAL "core"
                    AND NOT bench_kind STREQUAL "widgets")
                    OR (dep_kind STREQUAL "native" AND bench_kind STREQUAL ""))
                set(bench_kind ${dep_kind})
            endif()
        endif()
    endforeach()
    if(bench_kind)
        target_link_libraries(${target} PRIVATE velto_pch_${bench_kind})
        target_precompile_headers(${target} REUSE_FROM velto_pch_${bench_kind})
        target_compile_options(${target} PRIVATE -fPIC)
    endif()
endfunction()

# A folder a test program finds at run time, as a path relative to the programs' folder (bin/):
# an absolute path in a compile definition would make the unit a ccache miss in another clone.
#   velto_path_from_programs(<out-var> <absolute path>)
function(velto_path_from_programs out path)
    file(RELATIVE_PATH relative ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} ${path})
    set(${out} ${relative} PARENT_SCOPE)
endfunction()

# Each library declares (in DEPS) every library it includes a header from; reaching one only
# through another library's dependencies hides what depends on what. A Qt Core library (every
# state library is one) includes no widget header, Qt's or ours, and depends on no widgets
# library. A library of a layer (LAYER, ordered by velto_layers) includes from and depends on
# libraries of lower layers only: never one beside it nor above. Run once, after every folder is
# added.
function(velto_check_declared_dependencies)
    get_property(libraries GLOBAL PROPERTY VELTO_LIBRARIES)
    get_property(layer_order GLOBAL PROPERTY VELTO_LAYER_ORDER)
    # Qt's headers that bring widgets or painting: <QLabel>, <QColor>, <QtWidgets/QLabel>, ...
    foreach(module IN ITEMS Gui Widgets Svg SvgWidgets PrintSupport OpenGL OpenGLWidgets)
        if(NOT TARGET Qt6::${module})
            continue()
        endif()
        get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
        foreach(dir IN LISTS dirs)
            if(dir MATCHES "/Qt${module}$" AND IS_DIRECTORY "${dir}")
                file(GLOB names RELATIVE ${dir} ${dir}/Q*)
                foreach(name IN LISTS names)
                    set(widget_header_${name} ON)
                endforeach()
            endif()
        endforeach()
    endforeach()
    set(owners)
    foreach(library IN LISTS libraries)
        get_target_property(root ${library} VELTO_ROOT)
        get_target_property(folder ${library} VELTO_FOLDER)
        set(owner_of_${root}/${folder} ${library})
        list(APPEND owners ${root}/${folder})
    endforeach()
    set(faults)
    # Each layered library's rank in the order (its position, bottom 0).
    foreach(library IN LISTS libraries)
        get_target_property(layer ${library} VELTO_LAYER)
        if(layer)
            list(FIND layer_order "${layer}" rank)
            if(rank LESS 0)
                list(APPEND faults "${library} names the layer ${layer}, which velto_layers does not order")
            else()
                set(rank_of_${library} ${rank})
            endif()
        endif()
    endforeach()
    foreach(library IN LISTS libraries)
        get_target_property(root ${library} VELTO_ROOT)
        get_target_property(folder ${library} VELTO_FOLDER)
        get_target_property(kind ${library} VELTO_KIND)
        get_target_property(declared ${library} VELTO_DECLARED)
        get_target_property(sources ${library} VELTO_SOURCES)
        get_target_property(layer ${library} VELTO_LAYER)
        if(DEFINED rank_of_${library})
            foreach(dependency IN LISTS declared)
                if(DEFINED rank_of_${dependency} AND NOT rank_of_${dependency} LESS rank_of_${library})
                    get_target_property(dependency_layer ${dependency} VELTO_LAYER)
                    list(APPEND faults "${library} (layer ${layer}) depends on ${dependency} of the layer ${dependency_layer}, which is not below it")
                endif()
            endforeach()
        endif()
        if(root STREQUAL "app" AND folder MATCHES "^state(/|$)" AND NOT kind STREQUAL "core")
            list(APPEND faults "${library} is a state library and must be declared QT_CORE")
        endif()
        # An area's data (app/<area>/data) stays apart from its widgets, like the state libraries.
        if(root STREQUAL "app" AND folder MATCHES "(^|/)data$" AND NOT kind STREQUAL "core")
            list(APPEND faults "${library} is a data library and must be declared QT_CORE")
        endif()
        if(kind STREQUAL "core")
            foreach(dependency IN LISTS declared)
                if(TARGET ${dependency})
                    get_target_property(dependency_kind ${dependency} VELTO_KIND)
                    if(dependency_kind STREQUAL "widgets")
                        list(APPEND faults "${library} is Qt Core only and depends on the widgets library ${dependency}")
                    endif()
                endif()
            endforeach()
            foreach(source IN LISTS sources)
                file(STRINGS ${source} qt_includes REGEX "^#include <Q[^>]*>")
                foreach(line IN LISTS qt_includes)
                    string(REGEX REPLACE "^#include <([^>]+)>.*" "\\1" header "${line}")
                    string(REGEX REPLACE "^Qt[A-Za-z]+/" "" name "${header}")
                    if(header MATCHES "^Qt(Gui|Widgets|Svg|SvgWidgets|PrintSupport|OpenGL|OpenGLWidgets)/"
                            OR widget_header_${name})
                        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
                        list(APPEND faults "${library} is Qt Core only and ${shown} includes the widget header <${header}>")
                    endif()
                endforeach()
            endforeach()
        endif()
        set(undeclared)
        foreach(source IN LISTS sources)
            file(STRINGS ${source} includes REGEX "^#include \"[^\"]+/[^\"]+\"")
            foreach(line IN LISTS includes)
                string(REGEX REPLACE "^#include \"(.+)/[^/\"]+\".*" "\\1" dir "${line}")
                # The deepest library folder holding the header.
                set(dir ${root}/${dir})
                while(NOT DEFINED owner_of_${dir} AND dir MATCHES "/")
                    string(REGEX REPLACE "/[^/]*$" "" dir ${dir})
                endwhile()
                if(DEFINED owner_of_${dir})
                    set(owner ${owner_of_${dir}})
                    # A deliverable is not linked from: its headers are interfaces (the bridge's C header).
                    get_target_property(owner_type ${owner} TYPE)
                    if(NOT owner STREQUAL library AND NOT owner IN_LIST declared AND owner_type STREQUAL "STATIC_LIBRARY")
                        list(APPEND undeclared ${owner})
                    endif()
                    if(NOT owner STREQUAL library AND DEFINED rank_of_${library}
                            AND DEFINED rank_of_${owner}
                            AND NOT rank_of_${owner} LESS rank_of_${library})
                        get_target_property(owner_layer ${owner} VELTO_LAYER)
                        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
                        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
                        list(APPEND faults "${library} (layer ${layer}): ${shown} includes ${header} of ${owner}, whose layer ${owner_layer} is not below it")
                    endif()
                    get_target_property(owner_kind ${owner} VELTO_KIND)
                    if(kind STREQUAL "core" AND owner_kind STREQUAL "widgets")
                        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
                        list(APPEND faults "${library} is Qt Core only and ${shown} includes from the widgets library ${owner}")
                    endif()
                endif()
            endforeach()
        endforeach()
        if(undeclared)
            list(REMOVE_DUPLICATES undeclared)
            list(JOIN undeclared " " names)
            list(APPEND faults "${library} includes from ${names} without declaring it")
        endif()
    endforeach()
    # A layered library defines members only of the classes declared by its own headers: a
    # member of a lower layer's class defined above ties the layers with no include to show it.
    set(class_names)
    foreach(library IN LISTS libraries)
        if(NOT DEFINED rank_of_${library})
            continue()
        endif()
        get_target_property(sources ${library} VELTO_SOURCES)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\.h$")
                file(STRINGS ${source} classes
                    REGEX "^(class|struct) [A-Za-z_][A-Za-z0-9_]*( final)?( : [^;]*)?( {)?$")
                foreach(line IN LISTS classes)
                    string(REGEX REPLACE "^(class|struct) ([A-Za-z_][A-Za-z0-9_]*).*" "\\2" name
                        "${line}")
                    list(APPEND class_declarers_${name} ${library})
                    list(APPEND class_names ${name})
                endforeach()
            endif()
        endforeach()
    endforeach()
    foreach(library IN LISTS libraries)
        if(NOT DEFINED rank_of_${library})
            continue()
        endif()
        get_target_property(sources ${library} VELTO_SOURCES)
        get_target_property(layer ${library} VELTO_LAYER)
        foreach(source IN LISTS sources)
            if(NOT source MATCHES "\\.cpp$")
                continue()
            endif()
            # An out-of-line definition starts its line: a return type, then Class::member(.
            file(STRINGS ${source} definitions
                REGEX "^([^ (/#][^(]*[ *&])?[A-Za-z_][A-Za-z0-9_]*::~?[A-Za-z_][A-Za-z0-9_]*\\(")
            foreach(line IN LISTS definitions)
                string(REGEX MATCH "^([^ (/#][^(]*[ *&])?([A-Za-z_][A-Za-z0-9_]*)::~?([A-Za-z_][A-Za-z0-9_]*)\\("
                    found "${line}")
                set(name ${CMAKE_MATCH_2})
                set(member ${CMAKE_MATCH_3})
                if(DEFINED class_declarers_${name} AND NOT library IN_LIST class_declarers_${name})
                    list(GET class_declarers_${name} 0 declarer)
                    get_target_property(declarer_layer ${declarer} VELTO_LAYER)
                    file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
                    list(APPEND faults "${library} (layer ${layer}): ${shown} defines ${name}::${member}, declared by ${declarer} of the layer ${declarer_layer}: a function of its own instead")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(faults)
        list(JOIN faults "\n  " text)
        message(${ARGV0} "Library dependency faults:\n  ${text}")
    endif()
endfunction()

# Bundles the string files of the calling folder (i18n/en.json and i18n/ar.json) as Qt resources
# at ":/i18n/<owner>/en.json" and ":/i18n/<owner>/ar.json", where the string loader reads them
# (shell::stringFilePath): <owner> is an area's id, or "core" for the shell's shared texts. One
# folder per owner: a second bundle under the same owner stops configure.
#   velto_bundle_strings(<target> <owner>)
function(velto_bundle_strings target owner)
    if(NOT owner MATCHES "^[a-z][a-z_]*$")
        message(FATAL_ERROR "velto_bundle_strings(${target}): \"${owner}\" is not an area id (lower case letters and _)")
    endif()
    get_property(bundler GLOBAL PROPERTY VELTO_STRINGS_OF_${owner})
    if(bundler)
        message(FATAL_ERROR "velto_bundle_strings(${target}): the strings of \"${owner}\" are bundled by ${bundler} already")
    endif()
    set_property(GLOBAL PROPERTY VELTO_STRINGS_OF_${owner} ${target})
    set(files)
    foreach(language IN ITEMS en ar)
        set(path "${CMAKE_CURRENT_SOURCE_DIR}/i18n/${language}.json")
        set_source_files_properties(${path} PROPERTIES QT_RESOURCE_ALIAS ${language}.json)
        list(APPEND files ${path})
    endforeach()
    # Stored as they are: start-up parses them from the program's own bytes, with nothing to unpack.
    qt_add_resources(${target} ${target}_strings PREFIX "/i18n/${owner}" FILES ${files}
                     OPTIONS --no-compress)
endfunction()

# A feature area's string files, bundled under its area's id (the id of its shell::DashArea,
# whose string files default to that pair). Configure stops unless every key is under one of the
# area's own top-level names and both files agree (velto_check_string_files), and unless the
# area's sources read only its keys and the core file's (velto_check_source_string_keys).
#   velto_area_strings(<target> <area-id> PREFIXES <name>...)
function(velto_area_strings target area)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PREFIXES")
    if(NOT arg_PREFIXES)
        message(FATAL_ERROR "velto_area_strings(${target}) names no PREFIXES: the top-level key names the area owns")
    endif()
    velto_check_string_files("${CMAKE_CURRENT_SOURCE_DIR}/i18n" OWNER ${area} PREFIXES ${arg_PREFIXES})
    velto_string_sources(${area} "${CMAKE_CURRENT_SOURCE_DIR}")
    velto_bundle_strings(${target} ${area})
endfunction()
