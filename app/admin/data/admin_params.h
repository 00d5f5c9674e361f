// How the administration pages keep their choice in the address, and the access section's tabs:
// query changes that keep the other keys in order, and the scope keys a move between tabs keeps.
#pragma once

#include "state/authz/authz.h"
#include "state/i18n/strings.h"

#include "platform/router_location.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::admin {

using QueryChanges = std::vector<std::pair<QString, std::optional<QString>>>;

// The location with each change applied in order: none removes the key, text sets it (a new key
// goes last).
[[nodiscard]] platform::Location withQueryParams(const platform::Location &location,
                                                 const QueryChanges &changes);
// The path with only the branch and period keys of the location ("branchId", "preset", "from",
// "to"), in the location's order.
[[nodiscard]] QString scopedLocation(const QString &path, const platform::Location &location);

struct AccessTab
{
    QString path;
    QString label;
};

// Users and roles; the review of flagged actions for those who may review them.
[[nodiscard]] std::vector<AccessTab> accessTabs(const state::Translator &t,
                                                const state::Authz &authz);

} // namespace velto::admin
