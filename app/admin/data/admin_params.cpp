/*
 * Builds router addresses whose query keys carry a page's choices, and lists the access section's
 * tabs. The two address functions leave the location they are given as it was and return a new
 * one, as a location or as text; the tab list depends on the caller's rights.
 */
#include "admin/data/admin_params.h"

#include <algorithm>

namespace velto::admin {

platform::Location withQueryParams(const platform::Location &location, const QueryChanges &changes)
{
    platform::Location changed(location.path(), location.query());
    // Each change works on the result of the one before, so the last change to a key wins.
    for (const auto &[key, value] : changes)
        changed = value ? changed.withQueryValue(key, *value) : changed.withoutQueryKey(key);
    return changed;
}

QString scopedLocation(const QString &path, const platform::Location &location)
{
    static const QString kScopeKeys[] = {QStringLiteral("branchId"), QStringLiteral("preset"),
                                         QStringLiteral("from"), QStringLiteral("to")};
    std::vector<std::pair<QString, QString>> kept;
    // Walking the location's entries, not the key list, keeps their order and a repeated key.
    for (const auto &entry : location.query()) {
        if (std::find(std::begin(kScopeKeys), std::end(kScopeKeys), entry.first)
            != std::end(kScopeKeys))
            kept.push_back(entry);
    }
    return platform::Location(path, std::move(kept)).toString();
}

std::vector<AccessTab> accessTabs(const state::Translator &t, const state::Authz &authz)
{
    std::vector<AccessTab> tabs = {
        {QStringLiteral("/access/users"), t(QStringLiteral("nav.users"))},
        {QStringLiteral("/access/roles"), t(QStringLiteral("nav.rolesPermissions"))},
    };
    if (authz.can(QStringLiteral("approvals.review")))
        tabs.push_back(
            {QStringLiteral("/access/review"), t(QStringLiteral("access.review.title"))});
    return tabs;
}

} // namespace velto::admin
