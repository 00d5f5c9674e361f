// The ingredients list's rules: which catalogue rows a stock filter keeps and the stock status a
// row exports. Pure.
#pragma once

#include "api/client/inventory.h"
#include "state/exports/excel.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace velto::inventory {

using state::quantityText;
using state::unitLabel;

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

// The ingredients workbook ("Velto-Ingredients"): one sheet of the rows shown, the catalogue's
// columns and, with a branch, its on-hand, reorder point and stock status.
[[nodiscard]] state::ExcelConfig
ingredientWorkbook(const state::Translator &t, const QList<api::OrgIngredient> &rows,
                   const std::function<const api::BranchStockRow *(const QString &)> &stockOf,
                   bool branchChosen);

} // namespace velto::inventory
