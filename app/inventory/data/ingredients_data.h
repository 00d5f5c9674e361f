// The ingredients list's rules: which catalogue rows a stock filter keeps and the stock status a
// row exports. Pure.
#pragma once

#include "api/client/inventory.h"

#include <QHash>
#include <QList>
#include <QString>

namespace velto::inventory {

enum class IngredientFilter { All, Low, Uncounted };
enum class StockStatus { NeverCounted, Low, Ok };

// "all", "low", "uncounted"; anything else is All.
[[nodiscard]] IngredientFilter ingredientFilterOf(const QString &name);

// Without a branch every row, whatever the filter; Low keeps the rows the branch holds below
// their par, Uncounted those it holds uncounted or not at all. In catalogue order.
[[nodiscard]] QList<api::OrgIngredient>
filterIngredients(const QList<api::OrgIngredient> &ingredients,
                  const QHash<QString, api::BranchStockRow> &stock, IngredientFilter filter,
                  bool branchChosen);

// No row or never counted, below par, else fine.
[[nodiscard]] StockStatus exportStatus(const api::BranchStockRow *row);

} // namespace velto::inventory
