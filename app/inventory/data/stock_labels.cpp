/*
 * Each label appends the service's raw value to a fixed key prefix and passes that value again as
 * the fallback: "draft" looks up "inventory.purchasing.statuses.draft". Wording a new value
 * therefore takes a string under its prefix and no change here.
 */
#include "inventory/data/stock_labels.h"

#include "state/i18n/strings.h"

namespace velto::inventory {

QString poStatusLabel(const state::Translator &t, const QString &status)
{
    return state::textOr(t, QStringLiteral("inventory.purchasing.statuses.") + status, status);
}

QString wasteReasonLabel(const state::Translator &t, const QString &reason)
{
    return state::textOr(t, QStringLiteral("inventory.waste.reasons.") + reason, reason);
}

QString wasteSourceLabel(const state::Translator &t, const QString &source)
{
    return state::textOr(t, QStringLiteral("inventory.waste.sources.") + source, source);
}

QString movementTypeLabel(const state::Translator &t, const QString &type)
{
    return state::textOr(t, QStringLiteral("inventory.movements.types.") + type, type);
}

} // namespace velto::inventory
