/*
 * Defines both loyalty providers with an empty default, so a reader must test the optional before
 * calling it.
 */
#include "shell/loyalty_members_pane.h"

namespace velto::shell {

const platform::Provider<std::optional<LoyaltyMembersPaneMaker>> loyaltyMembersPaneProvider{
    "loyaltyMembersPaneProvider",
    [](const platform::Ref &) -> std::optional<LoyaltyMembersPaneMaker> { return std::nullopt; }};

// Filled separately from the pane's provider: one can hold a value while this is empty.
const platform::Provider<std::optional<LoyaltyMembersWarmer>> loyaltyMembersWarmerProvider{
    "loyaltyMembersWarmerProvider",
    [](const platform::Ref &) -> std::optional<LoyaltyMembersWarmer> { return std::nullopt; }};

} // namespace velto::shell
