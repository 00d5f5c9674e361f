// The pure layer under the recipe builder: the rows a recipe is handed in, edited and handed
// back in; cleaning edited rows into lines worth saving; change detection and the lines a save
// removes; the key that tells a host passed another recipe; and scaling the base size's rows to
// the other sizes.
#pragma once

#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::menu {

// One recipe line as a host hands it to the builder.
struct RecipeRowInit
{
    QString sizeLabel; // "one_size" for an item without sizes
    std::optional<QString> orgIngredientId;
    QString ingredientName;
    QString ingredientUnit;
    double quantityUsed = 0;
    friend bool operator==(const RecipeRowInit &, const RecipeRowInit &) = default;
    [[nodiscard]] QString text() const; // for test traces
};

// One editable row of the builder.
struct RecipeDraftRow
{
    int id = 0; // unique within one builder, never reused
    QString sizeLabel;
    std::optional<QString> orgIngredientId;
    QString ingredientName;
    QString ingredientUnit = QStringLiteral("g");
    QString quantity; // as typed

    // Equal apart from the id.
    [[nodiscard]] bool sameContent(const RecipeDraftRow &other) const;
};

// A line worth saving.
struct CleanRow
{
    QString sizeLabel;
    std::optional<QString> orgIngredientId;
    QString ingredientName;
    QString ingredientUnit;
    double quantityUsed = 0;
    friend bool operator==(const CleanRow &, const CleanRow &) = default;
    [[nodiscard]] QString text() const;
};
[[nodiscard]] size_t qHash(const CleanRow &row, size_t seed = 0);

struct RemovedLine
{
    QString ingredientName;
    QString sizeLabel;
    friend bool operator==(const RemovedLine &, const RemovedLine &) = default;
};

struct SeedLine
{
    QString ingredientName;
    double quantityUsed = 0;
    QString sizeLabel;
};

// The rows with a name and a positive quantity, in order; duplicates stay.
[[nodiscard]] QList<CleanRow> cleanRecipeRows(const QList<RecipeDraftRow> &rows);
// Why a line with an ingredient cannot be saved, by row id: its quantity is blank, not a
// quantity, or zero. Such a line is refused under its field, never dropped from the save; a row
// with neither an ingredient nor a quantity is an empty line and is none of these.
[[nodiscard]] QHash<int, state::NumberRefusal> recipeRowRefusals(const QList<RecipeDraftRow> &rows);
// The refusal of one row; None when it saves or is an empty line.
[[nodiscard]] state::NumberRefusal recipeRowRefusal(const RecipeDraftRow &row);
// Whether the lists differ in length or, position by position, in content (ids aside).
[[nodiscard]] bool recipeRowsDiffer(const QList<RecipeDraftRow> &a, const QList<RecipeDraftRow> &b);
// The initial lines whose size and ingredient name no cleaned line keeps.
[[nodiscard]] QList<RemovedLine> removedRecipeRows(const QList<RemovedLine> &initial,
                                                   const QList<CleanRow> &cleaned);
// The same text for the same lines in any order, whatever their units or links.
[[nodiscard]] QString recipeSeedKey(const QList<SeedLine> &lines);
// The base (first) size's rows copied to each other size whose factor text reads positive ("1"
// when none is typed), scaled by the native rule; fresh ids come from nextId.
[[nodiscard]] QList<RecipeDraftRow> scaleRecipeRows(const QList<RecipeDraftRow> &rows,
                                                    const QStringList &sizes,
                                                    const QMap<QString, QString> &factorTexts,
                                                    const std::function<int()> &nextId,
                                                    const state::ScaleQty &scaleQty);

} // namespace velto::menu
