// The operations table: every operation of the service's interface (the client's own and those
// of the service's other clients), with its method, path template, tag and client method name.
// The rows live in client_operations.tsv and are compiled in as a constant array, so generated
// operations take their method and path from here by id, checked at compile time.
#pragma once

#include <span>
#include <string_view>

namespace velto::api {

struct ApiOperation
{
    std::string_view operationId; // snake case, unique; the id under which answers are decoded
    std::string_view method;      // upper case
    std::string_view path;        // path template, parameters written as "{name}"
    std::string_view tag;
    std::string_view clientMethod; // lower camel case
};

inline constexpr ApiOperation kApiOperations[] = {
#include "api/client/client_operations_table.inc"
};

// The whole table in table order: by tag, then path template, then method.
[[nodiscard]] constexpr std::span<const ApiOperation> apiOperations()
{
    return kApiOperations;
}

// The row of an operation id, or nullptr when no row has it.
[[nodiscard]] constexpr const ApiOperation *findApiOperation(std::string_view operationId)
{
    for (const ApiOperation &row : kApiOperations) {
        if (row.operationId == operationId)
            return &row;
    }
    return nullptr;
}

// The row of an operation the client sends; an id that is not in the table does not compile.
consteval const ApiOperation &operation(std::string_view operationId)
{
    const ApiOperation *row = findApiOperation(operationId);
    if (!row)
        throw "unknown operation id";
    return *row;
}

} // namespace velto::api
