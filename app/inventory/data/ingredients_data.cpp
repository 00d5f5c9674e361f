#include "inventory/data/ingredients_data.h"

namespace velto::inventory {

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
    if (!branchChosen || filter == IngredientFilter::All)
        return ingredients;
    QList<api::OrgIngredient> out;
    for (const api::OrgIngredient &ingredient : ingredients) {
        const auto row = stock.constFind(ingredient.id);
        const bool held = row != stock.constEnd();
        const bool keep = filter == IngredientFilter::Low ? held && row->belowPar
                                                          : !held || !row->lastCountedAt;
        if (keep)
            out.append(ingredient);
    }
    return out;
}

StockStatus exportStatus(const api::BranchStockRow *row)
{
    if (!row || !row->lastCountedAt)
        return StockStatus::NeverCounted;
    return row->belowPar ? StockStatus::Low : StockStatus::Ok;
}

} // namespace velto::inventory
