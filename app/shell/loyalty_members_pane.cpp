#include "shell/loyalty_members_pane.h"

namespace velto::shell {

const platform::Provider<std::optional<LoyaltyMembersPaneMaker>> loyaltyMembersPaneProvider{
    "loyaltyMembersPaneProvider",
    [](const platform::Ref &) -> std::optional<LoyaltyMembersPaneMaker> { return std::nullopt; }};

} // namespace velto::shell
