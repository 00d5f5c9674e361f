// The authorisation capability table: capability records in code order, searched by halving.
// Constant data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velto::authz {

struct Capability
{
    uint16_t code;
    std::string_view key;
};

// The key text of a capability code; none for a code the table does not hold. The text is part
// of the table and lives as long as the program.
[[nodiscard]] std::optional<std::string_view> cap_key(uint16_t code);

} // namespace velto::authz
