// Packaging rules: the rules list and the item choices of the rule dialog, a rule's one-line
// summary and the body of a rule's save.
#pragma once

#include "api/client/menu_bases.h"
#include "api/client/menu_items.h"

#include "menu/data/grid_model.h"
#include "menu/data/ingredient_lines.h"
#include "menu/data/menu_queries.h"
#include "menu/data/recipe_model.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace velto::menu {

// Keyed by organisation for the cache only: the request names none.
extern const MenuQuery<QList<api::PackagingRuleOut>, QString> packagingRulesProvider;
// The first 500 items of the catalogue listing.
extern const MenuQuery<QList<api::MenuItemWithCosts>, QString> packagingItemOptionsProvider;

// What a rule matches (item, category, size label; each isolated, joined with " · ", or
// matchAll), an arrow in the reading direction, then its lines, isolated and joined with the
// reading direction's comma ("—" for none).
[[nodiscard]] QString ruleLine(const api::PackagingRuleOut &rule,
                               const std::array<std::optional<QString>, 3> &matchLabels,
                               const QString &matchAll, bool rightToLeft);

// The stored lines as the dialog edits them: the usable quantity of each.
[[nodiscard]] QList<IngredientLine> ruleSeedLines(const api::PackagingRuleOut *rule);

// The whole rule; a criterion left empty (a size label of spaces too) goes out as null, and only
// lines with an ingredient and a quantity that reads.
[[nodiscard]] api::CreatePackagingRuleRequest
ruleRequest(const QString &name, const QString &categoryId, const QString &sizeLabel,
            const QString &itemId, bool active, const QList<IngredientLine> &lines);

// The active rule the service puts on a size, as it picks it: of the rules whose criteria all match
// (an empty one matches anything; a new item matches no item criterion), the one naming the item,
// then the category, then the size label, then the lowest sort; none when no rule matches.
[[nodiscard]] const api::PackagingRuleOut *
packagingRuleFor(const QList<api::PackagingRuleOut> &rules, const std::optional<QString> &itemId,
                 const QString &categoryId, const QString &sizeLabel);
// The lines the rule adds to a size whose own rows are `own`, as rows of that size at their usable
// quantities: an ingredient the size already holds is left to the size's own line. Ids are
// negative, apart from every row a builder numbers.
// The same for a studio column's lines: the rule's lines, of source rule at their usable
// quantities, whose ingredient none of `lines` holds.
[[nodiscard]] QList<GridLine> packagingLines(const api::PackagingRuleOut *rule,
                                             const QList<GridLine> &lines);
[[nodiscard]] QList<RecipeDraftRow> packagingRows(const api::PackagingRuleOut *rule,
                                                  const QString &sizeLabel,
                                                  const QList<RecipeDraftRow> &own);

} // namespace velto::menu
