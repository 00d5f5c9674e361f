// The loyalty programme as the set-up page edits it: one declared form over the service's
// settings record, its checks, and the body it stores. What the form does not edit (the
// organisation, the branch, the Arabic terms, facts the service derives) goes back as loaded,
// and so does a gift switched off: the switch alone turns it off, its messages and amount stay.
#pragma once

#include "api/client/loyalty.h"
#include "state/forms/form_spec.h"

#include <boost/json/object.hpp>

#include <QString>

#include <memory>
#include <optional>

namespace velto::settings {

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
