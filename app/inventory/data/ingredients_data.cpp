/*
 * Filters the ingredient list by stock state and lays ingredients out as a workbook of one sheet.
 * Stock rows belong to a branch, so the filters and the stock columns take effect only when one is
 * chosen. Filter and export status both rest on a row's belowPar and lastCountedAt, and both take
 * an ingredient without a row as never counted. The workbook's cells come from functions stored in
 * its columns, which look stock up by ingredient id.
 */
#include "inventory/data/ingredients_data.h"

#include "state/format/dash_format.h"

#include <algorithm>

namespace velto::inventory {

// Any unknown or empty name falls back to All, so it shows the whole list and not an empty one.
IngredientFilter ingredientFilterOf(const QString &name)
{
    if (name == u"low")
        return IngredientFilter::Low;
    if (name == u"uncounted")
        return IngredientFilter::Uncounted;
    return IngredientFilter::All;
}

QList<api::OrgIngredient> filterIngredients(const QList<api::OrgIngredient> &ingredients,
                                            const QHash<QString, api::BranchStockRow> &stock,
                                            IngredientFilter filter, bool branchChosen)
{
    // Without a branch the stock is not consulted, and a Low or Uncounted filter leaves the list
    // whole.
    if (!branchChosen || filter == IngredientFilter::All)
        return ingredients;
    QList<api::OrgIngredient> out;
    for (const api::OrgIngredient &ingredient : ingredients) {
        const auto row = stock.constFind(ingredient.id);
        const bool held = row != stock.constEnd();
        // Low needs a row, while Uncounted accepts a missing row or one without a count date. An
        // ingredient below par that was never counted therefore passes either filter. The test for
        // the row comes first in both cases, so the end iterator is not dereferenced.
        const bool keep = filter == IngredientFilter::Low ? held && row->belowPar
                                                          : !held || !row->lastCountedAt;
        if (keep)
            out.append(ingredient);
    }
    return out;
}

StockStatus exportStatus(const api::BranchStockRow *row)
{
    // This test comes before the par, so a row below par but without a count date is exported as
    // NeverCounted and not as Low.
    if (!row || !row->lastCountedAt)
        return StockStatus::NeverCounted;
    return row->belowPar ? StockStatus::Low : StockStatus::Ok;
}

// The stock columns keep copies of stockOf inside the returned config. Whatever that function
// refers to has to stay alive until the cells have been produced.
state::ExcelConfig
ingredientWorkbook(const state::Translator &t, const QList<api::OrgIngredient> &rows,
                   const std::function<const api::BranchStockRow *(const QString &)> &stockOf,
                   bool branchChosen)
{
    using Column = state::ExcelColumn<api::OrgIngredient>;
    using state::ExcelColumnType;
    using state::ExportValue;
    const auto text = [](const QString &value) { return ExportValue(value); };
    QList<Column> columns{
        {t(QStringLiteral("inventory.catalog.name")),
         [text](const api::OrgIngredient &row) { return text(row.name); }, ExcelColumnType::Text,
         28},
        {t(QStringLiteral("inventory.catalog.category")),
         [text](const api::OrgIngredient &row) { return text(row.categoryName); },
         ExcelColumnType::Text, 16},
        {t(QStringLiteral("inventory.catalog.costPerUnit")),
         [](const api::OrgIngredient &row) {
             // No cost gives an empty value and not 0, so it can be told from a cost that really
             // is 0.
             return row.costPerUnit ? ExportValue(*row.costPerUnit) : ExportValue();
         },
         ExcelColumnType::Money, 14},
        {t(QStringLiteral("inventory.catalog.unit")),
         [text](const api::OrgIngredient &row) { return text(state::fmtUnit(row.unit)); },
         ExcelColumnType::Text, 10},
        {t(QStringLiteral("inventory.catalog.supplier")),
         [text](const api::OrgIngredient &row) {
             // A supplier that is absent, empty or only spaces ends as the same missing text.
             const QString name = row.supplierName.value_or(QString()).trimmed();
             return text(name.isEmpty() ? state::kMissingText : name);
         },
         ExcelColumnType::Text, 22},
    };
    if (branchChosen) {
        columns.append({t(QStringLiteral("inventory.catalog.onHand")),
                        [stockOf](const api::OrgIngredient &row) {
                            // The lookup may answer null for an ingredient without a row; the cell
                            // is then empty, which keeps it apart from a counted 0.
                            const api::BranchStockRow *stock = stockOf(row.id);
                            return stock ? ExportValue(stock->onHand) : ExportValue();
                        },
                        ExcelColumnType::Number, 12});
        columns.append({t(QStringLiteral("inventory.catalog.reorderPoint")),
                        [stockOf](const api::OrgIngredient &row) {
                            const api::BranchStockRow *stock = stockOf(row.id);
                            // The reorder point is the branch's minimum par, empty when there is
                            // no row or no minimum.
                            return stock && stock->parMin ? ExportValue(*stock->parMin)
                                                          : ExportValue();
                        },
                        ExcelColumnType::Number, 14});
        // The three labels are translated now and captured as text, so the column does not hold on
        // to t, which is only a reference to the caller's translator.
        const QString ok = t(QStringLiteral("inventory.stock.ok"));
        const QString low = t(QStringLiteral("inventory.stock.low"));
        const QString never = t(QStringLiteral("inventory.stock.neverCounted"));
        columns.append({t(QStringLiteral("inventory.stock.status")),
                        [stockOf, ok, low, never](const api::OrgIngredient &row) {
                            // A null row is passed on as it is, since exportStatus takes it as
                            // never counted; this column therefore has a text for every
                            // ingredient.
                            switch (exportStatus(stockOf(row.id))) {
                            case StockStatus::NeverCounted:
                                return ExportValue(never);
                            case StockStatus::Low:
                                return ExportValue(low);
                            case StockStatus::Ok:
                                break;
                            }
                            return ExportValue(ok);
                        },
                        ExcelColumnType::Text, 14});
    }
    const QString title = t(QStringLiteral("inventory.catalog.title"));
    state::ExcelSheetData<api::OrgIngredient> sheet{title, title};
    sheet.columns = std::move(columns);
    sheet.rows = rows;
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Ingredients");
    config.sheets = {state::ExcelSheet(std::move(sheet))};
    return config;
}

} // namespace velto::inventory
