#include "authz/catalogue.h"

#include <algorithm>
#include <array>

namespace velto::authz {
namespace {

struct CatalogueEntry
{
    Cap code;
    std::string_view name;
    std::string_view legacy_resource; // empty when the capability has no legacy pair
    std::string_view legacy_action;
    std::uint8_t legacy_roles; // bit i: org_admin, branch_manager, teller, waiter, kitchen
};

// Generated at build time from the one capability table of the tree (capabilities.tsv), kept
// sorted by code: lookups halve, and set names come out in catalogue order.
constexpr std::array kCatalogue = {
#include "authz_catalogue_rows.inc"
};

static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const CatalogueEntry &a, const CatalogueEntry &b) {
                                 return a.code < b.code;
                             }));

} // namespace

std::string_view cap_name(Cap code)
{
    const auto found = std::lower_bound(
        kCatalogue.begin(), kCatalogue.end(), code,
        [](const CatalogueEntry &entry, Cap wanted) { return entry.code < wanted; });
    if (found == kCatalogue.end() || found->code != code)
        return {};
    return found->name;
}

Cap cap_from_name(std::string_view name)
{
    for (const auto &entry : kCatalogue)
        if (entry.name == name)
            return entry.code;
    return 0;
}

std::vector<std::string> cap_set_names(const CapSet &set)
{
    std::vector<std::string> names;
    for (const auto &entry : kCatalogue)
        if (set.has(entry.code))
            names.emplace_back(entry.name);
    return names;
}

std::size_t cap_catalogue_size()
{
    return kCatalogue.size();
}

std::optional<CapLegacyPair> cap_legacy_pair(Cap code)
{
    const auto found = std::lower_bound(
        kCatalogue.begin(), kCatalogue.end(), code,
        [](const CatalogueEntry &entry, Cap wanted) { return entry.code < wanted; });
    if (found == kCatalogue.end() || found->code != code || found->legacy_resource.empty())
        return std::nullopt;
    return CapLegacyPair{found->legacy_resource, found->legacy_action};
}

std::uint8_t cap_legacy_roles(Cap code)
{
    const auto found = std::lower_bound(
        kCatalogue.begin(), kCatalogue.end(), code,
        [](const CatalogueEntry &entry, Cap wanted) { return entry.code < wanted; });
    return found == kCatalogue.end() || found->code != code ? 0 : found->legacy_roles;
}

} // namespace velto::authz
