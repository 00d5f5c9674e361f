#include "inventory/data/stock_labels.h"

#include "state/i18n/strings.h"

namespace velto::inventory {

namespace {

QString labelOr(const state::Translator &t, const QString &key, const QString &value)
{
    return t.exists(key) ? t(key) : value;
}

} // namespace

QString poStatusLabel(const state::Translator &t, const QString &status)
{
    return labelOr(t, QStringLiteral("inventory.purchasing.statuses.") + status, status);
}

QString wasteReasonLabel(const state::Translator &t, const QString &reason)
{
    return labelOr(t, QStringLiteral("inventory.waste.reasons.") + reason, reason);
}

QString wasteSourceLabel(const state::Translator &t, const QString &source)
{
    return labelOr(t, QStringLiteral("inventory.waste.sources.") + source, source);
}

QString movementTypeLabel(const state::Translator &t, const QString &type)
{
    return labelOr(t, QStringLiteral("inventory.movements.types.") + type, type);
}

} // namespace velto::inventory
