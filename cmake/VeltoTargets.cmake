# Helpers that declare one library per folder, its tests, the deliverables and benchmarks.
#
#   velto_app_library(<target> [DEPS <targets>...] [SOURCES_FROM <subfolders>...])
#   velto_native_library(<target> [DEPS <targets>...] [SOURCES_FROM <subfolders>...])
#
# Sources are the *.cpp and *.h of the calling folder (and of the listed subfolders, for folders
# such as mock/ or generated/ that belong to the same library). tests/*.cpp, when present, become
# the test program <target>_tests, run by CTest. Units are compiled in unity batches, so file-local
# helpers need names unique within their library.

set(VELTO_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# One precompiled header per kind, reused by every library of that kind.
add_library(velto_pch_qt STATIC ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
target_link_libraries(velto_pch_qt PUBLIC Qt6::Widgets Qt6::Svg Qt6::Network Qt6::Concurrent
    Qt6::PrintSupport QCoro6::Core QCoro6::Network Boost::json tl::expected)
target_compile_options(velto_pch_qt PRIVATE ${VELTO_WARNINGS})
target_precompile_headers(velto_pch_qt PRIVATE ${VELTO_PCH_DIR}/velto_qt_pch.h)

add_library(velto_pch_native STATIC ${VELTO_PCH_DIR}/velto_pch_anchor.cpp)
target_link_libraries(velto_pch_native PUBLIC Boost::json tl::expected Threads::Threads)
target_compile_options(velto_pch_native PRIVATE ${VELTO_WARNINGS})
target_precompile_headers(velto_pch_native PRIVATE ${VELTO_PCH_DIR}/velto_native_pch.h)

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

function(_velto_common target kind root)
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/${root})
    target_compile_options(${target} PRIVATE ${VELTO_WARNINGS})
    target_precompile_headers(${target} REUSE_FROM velto_pch_${kind})
    if(kind STREQUAL "qt")
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
    if(VELTO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

function(_velto_tests target kind root)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(NOT test_sources)
        return()
    endif()
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} GTest::gmock GTest::gtest ${ARGN})
    if(kind STREQUAL "qt")
        target_link_libraries(${target}_tests PRIVATE Qt6::Test)
    endif()
    _velto_common(${target}_tests ${kind} ${root})
    # The shared precompiled header is built for libraries (-fPIC); an executable must match it.
    target_compile_options(${target}_tests PRIVATE -fPIC)
    target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
        ${CMAKE_SOURCE_DIR}/tests_support)
    target_link_libraries(${target}_tests PRIVATE velto_test_main_${kind})
    gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0"
        DISCOVERY_TIMEOUT 60)
endfunction()

function(_velto_library kind root target)
    cmake_parse_arguments(ARG "SHARED;EXECUTABLE" "" "DEPS;SOURCES_FROM;TEST_DEPS" ${ARGN})
    _velto_collect_sources(sources ${ARG_SOURCES_FROM})
    if(ARG_EXECUTABLE)
        add_executable(${target} ${sources})
    elseif(ARG_SHARED)
        add_library(${target} SHARED ${sources})
    else()
        add_library(${target} STATIC ${sources})
    endif()
    target_link_libraries(${target} PUBLIC velto_pch_${kind} ${ARG_DEPS})
    _velto_common(${target} ${kind} ${root})
    if(NOT ARG_EXECUTABLE)
        _velto_tests(${target} ${kind} ${root} ${ARG_TEST_DEPS})
    endif()
endfunction()

macro(velto_app_library target)
    _velto_library(qt app ${target} ${ARGN})
endmacro()

macro(velto_native_library target)
    _velto_library(native native ${target} ${ARGN})
endmacro()

# Test mains: the Qt one creates a QApplication (offscreen) before the tests run.
add_library(velto_test_main_native STATIC ${VELTO_PCH_DIR}/velto_test_main_native.cpp)
target_link_libraries(velto_test_main_native PUBLIC GTest::gtest)
add_library(velto_test_main_qt STATIC ${VELTO_PCH_DIR}/velto_test_main_qt.cpp)
target_link_libraries(velto_test_main_qt PUBLIC GTest::gtest Qt6::Widgets)

function(velto_benchmark target)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE benchmark::benchmark ${ARG_DEPS})
    target_compile_options(${target} PRIVATE ${VELTO_WARNINGS})
endfunction()
