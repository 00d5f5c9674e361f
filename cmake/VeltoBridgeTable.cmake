# The bridge's function table (native/bridge/bridge_functions.tsv) becomes, at configure time,
# the native dispatch entries and the function ids both sides call by, so the two can't drift.
set(VELTO_BRIDGE_TABLE ${CMAKE_SOURCE_DIR}/native/bridge/bridge_functions.tsv)
set(VELTO_BRIDGE_GENERATED ${CMAKE_BINARY_DIR}/generated)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELTO_BRIDGE_TABLE})

file(STRINGS ${VELTO_BRIDGE_TABLE} velto_bridge_rows REGEX "^[0-9]")
set(entries "")
set(ids "")
set(count 0)
foreach(row IN LISTS velto_bridge_rows)
    string(REPLACE "\t" ";" fields "${row}")
    list(GET fields 0 id)
    list(GET fields 1 name)
    list(GET fields 2 mode)
    if(NOT mode MATCHES "^(sync|task|job)$")
        message(FATAL_ERROR "bridge_functions.tsv: unknown mode '${mode}' for ${name}")
    endif()
    set(constant ${name})
    if(name STREQUAL "new")
        set(constant new_)
    endif()
    string(APPEND entries "    {${id}, \"${name}\", Mode::${mode}, decode_${name}},\n")
    string(APPEND ids "inline constexpr std::int32_t ${constant} = ${id};\n")
    math(EXPR count "${count} + 1")
endforeach()

file(CONFIGURE OUTPUT ${VELTO_BRIDGE_GENERATED}/bridge/bridge_function_entries.inc
    CONTENT "// Made from native/bridge/bridge_functions.tsv by cmake/VeltoBridgeTable.cmake.\n${entries}")
file(CONFIGURE OUTPUT ${VELTO_BRIDGE_GENERATED}/bridge/bridge_function_ids.h CONTENT
"// Made from native/bridge/bridge_functions.tsv by cmake/VeltoBridgeTable.cmake.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velto::bridge_table {

inline constexpr std::size_t kFunctionCount = ${count};

namespace fn {
${ids}} // namespace fn

} // namespace velto::bridge_table
")

# The build identity both sides compare at load: a digest of everything that shapes the interface
# (the function table, the C header, the codec's format and its sources), so any change to them
# makes an app and a library built from different trees refuse each other, with nothing to bump.
file(GLOB velto_bridge_identity_files CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/native/bridge/wire/*.h ${CMAKE_SOURCE_DIR}/native/bridge/wire/*.cpp)
list(SORT velto_bridge_identity_files)
list(PREPEND velto_bridge_identity_files ${VELTO_BRIDGE_TABLE}
    ${CMAKE_SOURCE_DIR}/native/bridge/velto_bridge.h ${CMAKE_SOURCE_DIR}/native/bridge/FORMAT.md)
set(velto_bridge_identity "")
foreach(file IN LISTS velto_bridge_identity_files)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(SHA256 ${file} digest)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
    string(APPEND velto_bridge_identity "${name} ${digest}\n")
endforeach()
string(SHA256 velto_bridge_identity "${velto_bridge_identity}")
string(SUBSTRING ${velto_bridge_identity} 0 8 velto_bridge_hash)
file(CONFIGURE OUTPUT ${VELTO_BRIDGE_GENERATED}/bridge/velto_bridge_hash.h CONTENT
"/* Made from the bridge's interface files by cmake/VeltoBridgeTable.cmake. */
#ifndef VELTO_BRIDGE_HASH_H
#define VELTO_BRIDGE_HASH_H
#include <stdint.h>
#define VELTO_BRIDGE_CONTENT_HASH ((int32_t)0x${velto_bridge_hash}u)
#endif
")

# All the app sees of the native side: the bridge's C header and the generated function ids.
# The header is copied into a folder of its own so that no other native header is reachable.
set(VELTO_BRIDGE_C_INCLUDE ${CMAKE_BINARY_DIR}/bridge_c)
configure_file(${CMAKE_SOURCE_DIR}/native/bridge/velto_bridge.h ${VELTO_BRIDGE_C_INCLUDE}/bridge/velto_bridge.h COPYONLY)
add_library(velto_bridge_c INTERFACE)
target_include_directories(velto_bridge_c INTERFACE ${VELTO_BRIDGE_C_INCLUDE} ${VELTO_BRIDGE_GENERATED})
