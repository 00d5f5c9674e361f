// The capability catalogue: the 199 capabilities every authorisation check speaks of, with their
// tiers, role defaults, limits and labels. Constant data built from authz_capabilities.tsv.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velto::state {

struct CapabilityMeta
{
    int id = 0;
    std::string key;
    std::string legacyPermission; // empty: none
    std::string section;
    std::string tier;
    std::string sensitivity;
    std::vector<std::string> defaultRoles;
    std::vector<std::string> coreRoles;
    bool approvable = false;
    std::vector<std::string> limitKinds;
    bool onPos = false;
    bool ownerFixed = false;
    std::string labelEn;
    std::string labelAr;
    std::string descriptionEn; // empty: none
    std::string descriptionAr;

    // The Arabic label for a locale starting with "ar", else the English one.
    [[nodiscard]] const std::string &label(std::string_view locale) const;
    [[nodiscard]] bool hasDefaultRole(std::string_view role) const;
};

// All rows in table order.
[[nodiscard]] const std::vector<CapabilityMeta> &capabilityCatalogue();
// The row of a key, or nullptr for a key the catalogue does not hold.
[[nodiscard]] const CapabilityMeta *capabilityByKey(std::string_view key);
// Parses catalogue text in the data file's format; raises std::runtime_error on a malformed row.
[[nodiscard]] std::vector<CapabilityMeta> parseCapabilityCatalogue(std::string_view text);

} // namespace velto::state
