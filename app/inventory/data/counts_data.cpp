/*
 * Sorts a branch's stocktakes by one test, isOpenStocktake, and turns scopes and statuses into
 * translated labels. Both list functions treat a null list like an empty one.
 */
#include "inventory/data/counts_data.h"

#include "inventory/data/count_lines.h"
#include "inventory/data/count_rules.h"

namespace velto::inventory {

QList<api::Stocktake> closedStocktakes(const QList<api::Stocktake> *stocktakes)
{
    QList<api::Stocktake> out;
    if (!stocktakes)
        return out;
    for (const api::Stocktake &stocktake : *stocktakes) {
        if (!isOpenStocktake(stocktake.status))
            out.append(stocktake);
    }
    return out;
}

std::optional<api::Stocktake> openStocktake(const QList<api::Stocktake> *stocktakes)
{
    if (!stocktakes)
        return std::nullopt;
    for (const api::Stocktake &stocktake : *stocktakes) {
        // Stops at the first match and returns a copy. With a draft followed by one in progress,
        // the draft is returned, and neither appears in closedStocktakes.
        if (isOpenStocktake(stocktake.status))
            return stocktake;
    }
    return std::nullopt;
}

QString stocktakeScopeLabel(const state::Translator &t, const api::Stocktake &stocktake)
{
    const QString kind = stocktakeScopeKind(stocktake.scope);
    if (kind == u"category")
        return t(QStringLiteral("inventory.stocktakes.scopeCategoryShort"));
    if (kind == u"items")
        return t(QStringLiteral("inventory.stocktakes.scopeItemsShort"));
    return t(QStringLiteral("inventory.stocktakes.scopeFullShort"));
}

QString stocktakeStatusLabel(const state::Translator &t, const QString &status)
{
    // The status is part of the key, so a status "closed" looks up
    // "inventory.stocktakes.st_closed".
    const QString key = QStringLiteral("inventory.stocktakes.st_") + status;
    return state::textOr(t, key, status);
}

} // namespace velto::inventory
