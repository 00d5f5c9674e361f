/*
 * Works on recipe rows as plain values: nothing here keeps state between calls. Quantities stay
 * text while they are edited, and one quantity grammar decides what counts as a number, both when
 * rows are cleaned and when they are scaled. Cleaning skips a line it cannot use without a word,
 * so recipeRowRefusals has to be asked as well to learn which named lines were left out and why.
 * Size label and ingredient name together identify a line in the removal check and in the seed
 * key.
 */
#include "menu/data/recipe_model.h"

#include "menu/data/price_text.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace velto::menu {

// Quantities are compared as typed text, so "1" and "1.0" count as different content although both
// read as one.
bool RecipeDraftRow::sameContent(const RecipeDraftRow &other) const
{
    return sizeLabel == other.sizeLabel && orgIngredientId == other.orgIngredientId
           && ingredientName == other.ingredientName && ingredientUnit == other.ingredientUnit
           && quantity == other.quantity;
}

QString RecipeRowInit::text() const
{
    return QStringLiteral("RecipeRowInit(%1, %2, %3, %4 %5)")
        .arg(sizeLabel, orgIngredientId.value_or(QStringLiteral("null")), ingredientName,
             state::jsNumberText(quantityUsed), ingredientUnit);
}

size_t qHash(const CleanRow &row, size_t seed)
{
    // The has_value flag goes in beside the id text so that a missing id and an empty one, which
    // operator== tells apart, do not hash alike by design. A field added to CleanRow may be left
    // out here, but nothing may be hashed that operator== ignores.
    return qHashMulti(seed, row.sizeLabel, row.orgIngredientId.value_or(QString()),
                      row.orgIngredientId.has_value(), row.ingredientName, row.ingredientUnit,
                      row.quantityUsed);
}

QString CleanRow::text() const
{
    return QStringLiteral("CleanRow(%1, %2, %3, %4 %5)")
        .arg(sizeLabel, orgIngredientId.value_or(QStringLiteral("null")), ingredientName,
             state::jsNumberText(quantityUsed), ingredientUnit);
}

QList<CleanRow> cleanRecipeRows(const QList<RecipeDraftRow> &rows)
{
    QList<CleanRow> out;
    for (const RecipeDraftRow &row : rows) {
        if (row.ingredientName.isEmpty())
            continue;
        // Read by the quantity grammar, not a leading-number parse: "2abc" is no 2 (and is
        // refused under its field by recipeRowRefusal rather than saved as part of itself).
        const double value = quantityOrNaN(row.quantity);
        // NaN and infinity fail the first test, zero and negatives the second, so each CleanRow
        // made here has a finite quantity above zero.
        if (!std::isfinite(value) || !(value > 0))
            continue;
        out << CleanRow{row.sizeLabel, row.orgIngredientId, row.ingredientName, row.ingredientUnit,
                        value};
    }
    return out;
}

// A row without a name gives None before its quantity is read, just as cleanRecipeRows skips it.
state::NumberRefusal recipeRowRefusal(const RecipeDraftRow &row)
{
    if (row.ingredientName.isEmpty())
        return state::NumberRefusal::None;
    const state::TypedValue<double> quantity = state::readQuantity(row.quantity);
    // A readable quantity that is not above zero carries no refusal of its own, so it is turned
    // into Zero here.
    if (quantity.ok() && !(*quantity.value > 0))
        return state::NumberRefusal::Zero;
    return quantity.refusal;
}

QHash<int, state::NumberRefusal> recipeRowRefusals(const QList<RecipeDraftRow> &rows)
{
    QHash<int, state::NumberRefusal> out;
    for (const RecipeDraftRow &row : rows) {
        const state::NumberRefusal refusal = recipeRowRefusal(row);
        // Only refused rows get an entry. Row ids must be unique in the list, since a second
        // insert under the same id replaces the first.
        if (refusal != state::NumberRefusal::None)
            out.insert(row.id, refusal);
    }
    return out;
}

bool recipeRowsDiffer(const QList<RecipeDraftRow> &a, const QList<RecipeDraftRow> &b)
{
    if (a.size() != b.size())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i].sameContent(b[i]))
            return true;
    }
    return false;
}

QList<RemovedLine> removedRecipeRows(const QList<RemovedLine> &initial,
                                     const QList<CleanRow> &cleaned)
{
    // Only size and name make the key, so a line whose quantity or unit was edited still counts as
    // kept, while a renamed one counts as removed.
    QSet<QString> kept;
    for (const CleanRow &row : cleaned)
        kept.insert(row.sizeLabel + QStringLiteral("::") + row.ingredientName);
    QList<RemovedLine> out;
    for (const RemovedLine &line : initial) {
        if (!kept.contains(line.sizeLabel + QStringLiteral("::") + line.ingredientName))
            out << line;
    }
    return out;
}

QString recipeSeedKey(const QList<SeedLine> &lines)
{
    QStringList texts;
    for (const SeedLine &line : lines)
        texts << line.sizeLabel + QStringLiteral("::") + line.ingredientName + QLatin1Char('=')
                     + state::jsNumberText(line.quantityUsed);
    // Sorting makes the key independent of line order. Milk at 200 for size M gives "M::Milk=200";
    // a repeated line stays in the text, so two equal lines and one give different keys.
    std::sort(texts.begin(), texts.end());
    return texts.join(QLatin1Char('|'));
}

// Replaces the rows of each size that takes part with scaled copies of the base rows. With sizes
// S, M, L and factors "1.5" for M and "0" for L, M loses its old rows and gets those of S through
// scaleQty(value, 1.5), while L keeps what it had.
QList<RecipeDraftRow> scaleRecipeRows(const QList<RecipeDraftRow> &rows, const QStringList &sizes,
                                      const QMap<QString, QString> &factorTexts,
                                      const std::function<int()> &nextId,
                                      const state::ScaleQty &scaleQty)
{
    if (sizes.size() < 2)
        return rows;
    const QString base = sizes.front();
    QList<std::pair<QString, double>> taking;
    for (qsizetype i = 1; i < sizes.size(); ++i) {
        const double factor = quantityOrNaN(factorTexts.value(sizes[i], QStringLiteral("1")));
        if (std::isfinite(factor) && factor > 0)
            taking.append({sizes[i], factor});
    }
    const auto takesPart = [&](const QString &size) {
        return std::any_of(taking.begin(), taking.end(),
                           [&](const auto &entry) { return entry.first == size; });
    };
    QList<RecipeDraftRow> out;
    for (const RecipeDraftRow &row : rows) {
        // Rows of the base, of sizes with an unusable factor and of labels not in the list are
        // kept, ahead of the copies.
        if (!takesPart(row.sizeLabel))
            out << row;
    }
    for (const auto &[size, factor] : taking) {
        for (const RecipeDraftRow &row : rows) {
            if (row.sizeLabel != base)
                continue;
            const double value = quantityOrNaN(row.quantity);
            RecipeDraftRow copy = row;
            copy.id = nextId();
            copy.sizeLabel = size;
            // A base quantity that cannot be read becomes blank in the copy, so the ingredient
            // still shows up in the other size without a made-up number.
            copy.quantity
                = std::isfinite(value) ? state::jsNumberText(scaleQty(value, factor)) : QString();
            out << copy;
        }
    }
    return out;
}

} // namespace velto::menu
