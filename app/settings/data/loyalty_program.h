// The loyalty programme as the set-up page edits it: one declared form over the service's
// settings record, its checks, and the body it stores. What the form does not edit (the
// organisation, the branch, the Arabic terms, facts the service derives) goes back as loaded,
// and so does a gift switched off: the switch alone turns it off, its messages and amount stay.
#pragma once

#include "api/client/loyalty.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QString>

#include <memory>
#include <optional>

namespace velto::settings {

namespace loyaltyProgramKeys {
inline constexpr state::FormKey<bool> enabled{"enabled"};
inline constexpr state::FormKey<QString> program_name{"program_name"};
inline constexpr state::FormKey<QString> mode{"mode"};
inline constexpr state::FormKey<QString> earn_egp_per_point{"earn_egp_per_point"};
inline constexpr state::FormKey<bool> earn_on_discounted{"earn_on_discounted"};
inline constexpr state::FormKey<bool> earn_include_tax{"earn_include_tax"};
inline constexpr state::FormKey<bool> stamp_per_line_item{"stamp_per_line_item"};
inline constexpr state::FormKey<bool> reward_any_item{"reward_any_item"};
inline constexpr state::FormKey<bool> balance_cap_enabled{"balance_cap_enabled"};
inline constexpr state::FormKey<bool> require_otp{"require_otp"};
inline constexpr state::FormKey<bool> birthday_enabled{"birthday_enabled"};
inline constexpr state::FormKey<bool> winback_enabled{"winback_enabled"};
} // namespace loyaltyProgramKeys

// The largest whole number a count of the programme may be (the service stores 32 bits).
inline constexpr qint64 kLoyaltyCountLimit = 2147483647;

// What the form saves against: the scope and the record last loaded. The pane updates it on
// every load, before the draft takes the record.
struct LoyaltyProgramScope
{
    QString orgId;
    std::optional<QString> branchId;
    boost::json::object loaded;
};

[[nodiscard]] state::FormSpec loyaltyProgramForm(std::shared_ptr<const LoyaltyProgramScope> scope);

// A whole count from 1 to kLoyaltyCountLimit ("7", "٧", " 7 "), none for anything else.
[[nodiscard]] std::optional<qint64> loyaltyCount(const QString &text);

// Whether the branch has no programme of its own and the service answered the organisation's.
[[nodiscard]] bool loyaltySettingsInherited(const api::LoyaltySettings &settings,
                                            const std::optional<QString> &branchId);

} // namespace velto::settings
