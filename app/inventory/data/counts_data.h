// The counts list's rules: the open count and the closed ones of a branch's list, and the short
// label of what a count covers. Pure.
#pragma once

#include "api/client/stocktakes.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::inventory {

// The counts neither in progress nor draft, in order.
[[nodiscard]] QList<api::Stocktake> closedStocktakes(const QList<api::Stocktake> *stocktakes);
// The first count in progress or draft, or none.
[[nodiscard]] std::optional<api::Stocktake> openStocktake(const QList<api::Stocktake> *stocktakes);
// "Category", "Items" or "Full" by the scope's kind; any other kind counts as full.
[[nodiscard]] QString stocktakeScopeLabel(const state::Translator &t,
                                          const api::Stocktake &stocktake);
// The status's label, the status itself when the strings lack it.
[[nodiscard]] QString stocktakeStatusLabel(const state::Translator &t, const QString &status);

} // namespace velto::inventory
