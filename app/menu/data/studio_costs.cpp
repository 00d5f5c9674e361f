/*
 * Prices recipe lines through the catalogue rules and remembers the result for each column. A
 * line's text quantity and ingredient id become a CostLine, the cost lines become one RecipeCost,
 * and ColumnCosts::of chooses between that estimate and the saved cost before adding a margin.
 * ColumnCosts holds a bare pointer to the ingredient index, which has to outlive its use here, and
 * setCatalogue must be told of a new revision whenever that index changes in place.
 */
#include "menu/data/studio_costs.h"

#include "menu/data/price_text.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <cmath>

namespace velto::menu {

// If two ingredients share an id, the later one in the list wins.
IngredientIndex indexIngredients(const QList<api::OrgIngredient> &ingredients)
{
    IngredientIndex index;
    for (const api::OrgIngredient &ingredient : ingredients)
        index.insert(ingredient.id, ingredient);
    return index;
}

state::CostLine recipeCostLine(state::CatalogPort &rules, const api::OrgIngredient *ingredient,
                               const QString &unit, double quantity)
{
    if (!ingredient || !std::isfinite(quantity))
        return {};
    const std::optional<double> base = rules.recipeBaseQty(
        quantity, unit, ingredient->unit, ingredient->densityGPerMl, ingredient->yieldPct);
    if (!base)
        return {};
    // A known ingredient may itself have no cost per unit; the line then has a base quantity but
    // still counts as uncosted.
    return {*base, ingredient->costPerUnit};
}

std::optional<state::RecipeCost> recipeCostOf(state::CatalogPort &rules,
                                              const QList<state::CostLine> &lines)
{
    const bool anyCost = std::any_of(lines.begin(), lines.end(), [](const state::CostLine &line) {
        return line.costPerUnit.has_value();
    });
    // An empty list is not "no cost": it goes on to the rules. So does a list where only some
    // lines have a cost, and the rules settle what that adds up to.
    if (!lines.isEmpty() && !anyCost)
        return std::nullopt;
    return rules.recipeCost(lines);
}

std::optional<state::RecipeCost> estimateLines(state::CatalogPort &rules,
                                               const IngredientIndex &ingredients,
                                               const QList<GridLine> &lines)
{
    QList<state::CostLine> costLines;
    for (const GridLine &line : lines) {
        const QString quantity = line.qty.trimmed();
        // A blank quantity is skipped rather than priced as unknown, so a line not filled in yet
        // does not affect the estimate.
        if (quantity.isEmpty())
            continue;
        const auto found = ingredients.constFind(line.ingredientId);
        costLines << recipeCostLine(rules, found == ingredients.constEnd() ? nullptr : &*found,
                                    line.unit, state::jsNumber(quantity));
    }
    return recipeCostOf(rules, costLines);
}

void ColumnCosts::setCatalogue(const IngredientIndex *ingredients, qint64 revision)
{
    if (ingredients == m_ingredients && revision == m_revision)
        return;
    m_ingredients = ingredients;
    m_revision = revision;
    // The kept conversions go together with the estimates, because they were made with the old
    // units, densities and costs.
    m_estimates.clear();
}

void ColumnCosts::setPackaging(std::function<QList<GridLine>(const SizeBlock &block)> packaging)
{
    m_packaging = std::move(packaging);
    m_estimates.clear();
}

// The result refers to an entry in m_estimates, so it is good only until that hash is next
// changed; of copies it at once.
const std::optional<state::RecipeCost> &ColumnCosts::estimateOf(state::CatalogPort &rules,
                                                                const SizeBlock &block)
{
    Kept &kept = m_estimates[block.key];
    // Shared storage is the same lines: a list that was changed was detached first.
    if (kept.made && kept.lines.constData() == block.lines.constData()
        && kept.lines.size() == block.lines.size())
        return kept.estimate;
    ++computed;
    static const IngredientIndex none;
    const IngredientIndex &ingredients = m_ingredients ? *m_ingredients : none;
    QList<std::optional<state::CostLine>> costLines;
    QList<state::CostLine> counted;
    for (qsizetype i = 0; i < block.lines.size(); ++i) {
        const GridLine &line = block.lines[i];
        std::optional<state::CostLine> costLine;
        // Lines are matched by position. Changing the second of three lines converts one line,
        // while inserting one at the top shifts the rest and converts each line that no longer
        // equals the one kept at its place.
        if (i < kept.lines.size() && kept.lines[i] == line && i < kept.costLines.size()) {
            costLine = kept.costLines[i];
        } else if (!line.qty.trimmed().isEmpty()) {
            const auto found = ingredients.constFind(line.ingredientId);
            costLine = recipeCostLine(rules, found == ingredients.constEnd() ? nullptr : &*found,
                                      line.unit, state::jsNumber(line.qty.trimmed()));
            ++converted;
        }
        if (costLine)
            counted << *costLine;
        // Blank lines go in as an empty optional to keep costLines in step with lines by index;
        // counted leaves them out of the sum.
        costLines << costLine;
    }
    kept.lines = block.lines;
    kept.costLines = std::move(costLines);
    kept.estimate = recipeCostOf(rules, counted);
    kept.made = true;
    return kept.estimate;
}

ColumnCost ColumnCosts::of(state::CatalogPort &rules, const SizeBlock &block, bool recipeDirty)
{
    if (block.lines.isEmpty())
        return {};
    const bool estimated
        = !block.id || recipeDirty || block.price != block.savedPrice.value_or(QString());
    // An unsaved column, a dirty recipe or a price text other than the saved one each call for an
    // estimate. Otherwise the saved cost is used, and if that has no amount the column ends up
    // Incomplete.
    std::optional<state::RecipeCost> cost;
    if (estimated) {
        const QList<GridLine> packaging
            = !block.id && m_packaging ? m_packaging(block) : QList<GridLine>();
        if (packaging.isEmpty()) {
            cost = estimateOf(rules, block);
        } else {
            // The packed copy keeps the block's key, so it shares the column's entry in
            // m_estimates. Its joined list is new storage, but equal lines still reuse their
            // conversions.
            const GridBlockPtr packed = block.withLines(block.lines + packaging);
            cost = estimateOf(rules, static_cast<const SizeBlock &>(*packed));
        }
    } else if (block.savedCost && block.savedCost->piastres) {
        cost = state::RecipeCost{block.savedCost->piastres->value(), !block.savedCost->incomplete};
    }
    if (!cost)
        return ColumnCost{ColumnCost::Kind::Incomplete, {}, estimated, false, std::nullopt};
    const qint64 price = readPrice(block.price).piastres.value_or(0);
    ColumnCost out{ColumnCost::Kind::Known, api::Piastres(cost->piastres), estimated,
                   cost->complete, std::nullopt};
    // A margin on a partial cost would look too good, so it is left empty unless the cost is
    // complete.
    if (cost->complete)
        out.marginRatio = rules.margin(price, cost->piastres);
    return out;
}

} // namespace velto::menu
