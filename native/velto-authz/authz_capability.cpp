/*
 * Looks up the text key of a capability code by binary search in a small compile-time table.
 */
#include "velto-authz/authz_capability.h"

#include <algorithm>
#include <array>

namespace velto::authz {
namespace {

// Kept sorted by code.
constexpr std::array kCapabilities = {
    Capability{41, "inventory.transfers.create"},
    Capability{43, "inventory.transfers.edit"},
    Capability{44, "inventory.transfers.delete"},
};

// The binary search below relies on this order.
static_assert(std::is_sorted(kCapabilities.begin(), kCapabilities.end(),
                             [](const auto& a, const auto& b) { return a.code < b.code; }));

} // namespace

std::optional<std::string_view> cap_key(uint16_t code) {
    const auto found = std::lower_bound(
        kCapabilities.begin(), kCapabilities.end(), code,
        [](const Capability& capability, uint16_t wanted) { return capability.code < wanted; });
    // Code 42 lands on the entry for 43, so equality must be checked; codes above 44 land on the
    // end.
    if (found == kCapabilities.end() || found->code != code) {
        return std::nullopt;
    }
    return found->key;
}

} // namespace velto::authz
