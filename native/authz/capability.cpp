#include "authz/capability.h"

#include "authz/catalogue.h"

namespace velto::authz {

// The one capability catalogue answers; there is no second table.
std::optional<std::string_view> cap_key(uint16_t code)
{
    const std::string_view name = cap_name(code);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

} // namespace velto::authz
