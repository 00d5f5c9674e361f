// The table of every bridge function: id, name, mode and argument decoder.
#include "bridge/wire/calls.h"
#include "bridge/wire/rule_calls.h"

#include <array>

namespace velto::bridge {

namespace {

constexpr FunctionSpec kFunctions[] = {
#include "bridge/bridge_function_entries.inc"
};

// Direct index by id, so a call finds its entry in constant time.
constexpr int32_t max_id()
{
    int32_t highest = 0;
    for (const FunctionSpec &f : kFunctions)
        highest = f.id > highest ? f.id : highest;
    return highest;
}

constexpr int32_t kMaxId = max_id();

constexpr std::array<const FunctionSpec *, kMaxId + 1> build_index()
{
    std::array<const FunctionSpec *, kMaxId + 1> index{};
    for (const FunctionSpec &f : kFunctions)
        index[static_cast<std::size_t>(f.id)] = &f;
    return index;
}

constexpr auto kIndex = build_index();

} // namespace

std::span<const FunctionSpec> function_table()
{
    return kFunctions;
}

const FunctionSpec *find_function(int32_t id)
{
    if (id < 0 || id > kMaxId)
        return nullptr;
    return kIndex[static_cast<std::size_t>(id)];
}

} // namespace velto::bridge
