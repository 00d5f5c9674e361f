// The rules of modifier groups that the groups page, the usage dialog, the group form and the
// group editor share: the pick rule and the service's four selection fields, the group's effect
// on stock and its add-on type for older tills, row badges, the listed groups, an option's recipe
// lines and their signature. Pure functions.
#pragma once

#include "api/client/menu_groups.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <functional>
#include <optional>
#include <utility>

namespace velto::menu {

enum class PickKind { ExactlyOne, UpTo, Any };

struct PickRule
{
    PickKind kind = PickKind::Any;
    int max = 0; // meaningful for UpTo only

    friend bool operator==(const PickRule &a, const PickRule &b)
    {
        return a.kind == b.kind && (a.kind != PickKind::UpTo || a.max == b.max);
    }
    // Agrees with ==: the max counts for UpTo only.
    friend size_t qHash(const PickRule &rule, size_t seed = 0)
    {
        return qHashMulti(seed, static_cast<int>(rule.kind),
                          rule.kind == PickKind::UpTo ? rule.max : 0);
    }
    [[nodiscard]] QString text() const;
};

inline constexpr PickRule kExactlyOne{PickKind::ExactlyOne, 1};
inline constexpr PickRule kAnyPick{PickKind::Any, 0};
inline constexpr PickRule kUpToOne{PickKind::UpTo, 1};

enum class GroupEffect { None, Adds, Swaps };

struct Selection
{
    bool isRequired = false;
    std::optional<int> maxSelections;
    int minSelections = 0;
    QString selectionType;
    friend bool operator==(const Selection &, const Selection &) = default;
};

// One recipe line of an option as the group form edits it.
struct OptionLineDraft
{
    QString ingredientId;
    QString quantity;
    QString unit;
    std::optional<QString> sizeLabel; // none or empty: every size
    friend bool operator==(const OptionLineDraft &, const OptionLineDraft &) = default;
};

// One line an option's recipe is built from.
struct RecipeLineRecord
{
    QString ingredientId;
    double quantity = 0;
    std::optional<QString> sizeLabel;
    QString unit;
};

[[nodiscard]] PickRule formPickRule(GroupEffect effect, PickKind pick, int upToCount);
[[nodiscard]] Selection pickRuleToSelection(const PickRule &rule);
[[nodiscard]] PickRule selectionToPickRule(bool isRequired, std::optional<int> maxSelections,
                                           int minSelections, const QString &selectionType);
// The badge's text key, and its count for an up-to rule.
[[nodiscard]] std::pair<QString, std::optional<int>> pickBadge(const api::GroupOut &group);
[[nodiscard]] GroupEffect groupEffect(bool hasRecipe, const QString &effect,
                                      const std::optional<QString> &legacyType);
[[nodiscard]] GroupEffect legacyTypeToEffect(const std::optional<QString> &legacyType,
                                             bool hasRecipe);
[[nodiscard]] bool isSwapType(const std::optional<QString> &type);
[[nodiscard]] bool groupSwaps(const api::GroupOut &group);
// The add-on type of a new group that does not swap: a slug of its name, never a swap type,
// made unique against the types in use.
[[nodiscard]] QString effectToLegacyType(GroupEffect effect, const QString &name,
                                         const QStringList &takenTypes);
[[nodiscard]] QString effectBadgeKey(const api::GroupOut &group);
// The groups with an add-on type, by sort then lower-cased name.
[[nodiscard]] QList<api::GroupOut> sharedGroups(const QList<api::GroupOut> &groups);
[[nodiscard]] QString shownName(const QString &name, const boost::json::value &translations,
                                const QString &locale);
[[nodiscard]] QList<RecipeLineRecord>
optionRecipeLines(GroupEffect effect, const QList<OptionLineDraft> &lines,
                  const QString &swapIngredientId,
                  const std::function<std::optional<QString>(const QString &)> &unitOf);
// What an option's cost needs of one ingredient: its cost per unit (piastres, none when unknown)
// and the unit that cost is for.
struct IngredientCostOf
{
    std::optional<double> costPerUnit;
    QString unit;
};
// The ingredient cost of an option's lines in piastres, unrounded: none without lines, and none
// once a line's ingredient is not known or has no cost, its quantity does not read, or its unit
// is not the ingredient's own (no conversion).
[[nodiscard]] std::optional<double>
optionLinesCost(const QList<OptionLineDraft> &lines,
                const std::function<std::optional<IngredientCostOf>(const QString &)> &lookup);
// A JSON text that is equal for equal recipes: order and units count.
[[nodiscard]] QString recipeSig(const QList<RecipeLineRecord> &lines);

template<typename T> [[nodiscard]] QList<T> arrayMove(QList<T> list, qsizetype from, qsizetype to)
{
    T moved = list.takeAt(from);
    list.insert(to, std::move(moved));
    return list;
}

} // namespace velto::menu
