// What a size column of the studio's recipe grid costs: the service's saved cost while the column
// is untouched, else an estimate from the ingredient catalogue through the native rules, with the
// margin against the typed price. Estimates are kept by column with each line's conversion until
// the catalogue's revision moves, so a keystroke converts only the line it changed and costs only
// its column again.
#pragma once

#include "api/client/inventory_catalog.h"

#include "menu/data/studio_drafts.h"
#include "state/ports/catalog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto::menu {

struct ColumnCost
{
    enum class Kind { NoLines, Incomplete, Known };
    Kind kind = Kind::NoLines;
    api::Piastres piastres;
    bool estimated = false;
    bool complete = false;
    std::optional<double> marginRatio;
    friend bool operator==(const ColumnCost &, const ColumnCost &) = default;
};

using IngredientIndex = QHash<QString, api::OrgIngredient>;
[[nodiscard]] IngredientIndex indexIngredients(const QList<api::OrgIngredient> &ingredients);

// The cost line of a quantity of an ingredient in the line's unit: no cost when the ingredient is
// unknown, the quantity is not finite or the units do not convert.
[[nodiscard]] state::CostLine recipeCostLine(state::CatalogPort &rules,
                                             const api::OrgIngredient *ingredient,
                                             const QString &unit, double quantity);
// None when there are lines and none of them has a cost.
[[nodiscard]] std::optional<state::RecipeCost> recipeCostOf(state::CatalogPort &rules,
                                                            const QList<state::CostLine> &lines);
// Every line with a quantity, of any source.
[[nodiscard]] std::optional<state::RecipeCost> estimateLines(state::CatalogPort &rules,
                                                             const IngredientIndex &ingredients,
                                                             const QList<GridLine> &lines);

class ColumnCosts
{
public:
    // A new catalogue (or a new revision of it) drops the kept estimates.
    void setCatalogue(const IngredientIndex *ingredients, qint64 revision);
    // The lines a packaging rule will add to a column the service has not saved yet: they count
    // in its estimate, which is then the cost the saved column shows.
    void setPackaging(std::function<QList<GridLine>(const SizeBlock &block)> packaging);
    [[nodiscard]] ColumnCost of(state::CatalogPort &rules, const SizeBlock &block,
                                bool recipeDirty);
    // Estimates computed rather than found, and lines converted rather than kept.
    int computed = 0;
    int converted = 0;

private:
    struct Kept
    {
        // Held so that the lines an estimate was made from stay the same storage.
        QList<GridLine> lines;
        // One per line; none for a line without a quantity.
        QList<std::optional<state::CostLine>> costLines;
        std::optional<state::RecipeCost> estimate;
        bool made = false;
    };
    [[nodiscard]] const std::optional<state::RecipeCost> &estimateOf(state::CatalogPort &rules,
                                                                     const SizeBlock &block);

    std::function<QList<GridLine>(const SizeBlock &block)> m_packaging;
    const IngredientIndex *m_ingredients = nullptr;
    qint64 m_revision = -1;
    QHash<QString, Kept> m_estimates;
};

} // namespace velto::menu
