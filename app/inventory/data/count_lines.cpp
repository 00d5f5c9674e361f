/*
 * Works out what the count editor shows: its rows, which of them pass the filters, the categories
 * on offer, the totals, and the lines that still lack a reason. Typed counts and reasons stay
 * outside the rows, in hashes keyed by ingredient id, and are read through readCountEntry so that
 * the filters, totals and line facts agree on what is a count. Whether a variance is flagged is
 * left to the catalog port, given the book quantity, the count and the threshold.
 */
#include "inventory/data/count_lines.h"

#include "inventory/data/count_rules.h"

#include "state/ports/catalog.h"

#include <QSet>

#include <cmath>

namespace velto::inventory {

// The item's cost is converted from its money form and stays unset when the item has none;
// countEditorRows may then replace it with the catalog's cost.
CountRow CountRow::fromItem(const api::StocktakeItem &item)
{
    CountRow row;
    row.orgIngredientId = item.orgIngredientId;
    row.name = item.ingredientName;
    row.unit = item.unit;
    row.categoryId = item.categoryId;
    row.categoryName = item.categoryName;
    row.openingQty = item.openingQty;
    row.bookQty = item.bookQty;
    if (item.unitCost)
        row.unitCost = state::moneyMeasure(*item.unitCost);
    row.isNew = item.isNew;
    return row;
}

// An ingredient added by hand brings no opening or book quantity, so both keep the row's defaults,
// and its cost is taken from the catalog unconverted.
CountRow CountRow::found(const api::OrgIngredient &ingredient)
{
    CountRow row;
    row.orgIngredientId = ingredient.id;
    row.name = ingredient.name;
    row.unit = ingredient.unit;
    row.categoryId = ingredient.categoryId;
    row.categoryName = ingredient.categoryName;
    row.unitCost = ingredient.costPerUnit;
    row.isNew = true;
    return row;
}

QString countFilterName(CountFilter filter)
{
    switch (filter) {
    case CountFilter::Uncounted:
        return QStringLiteral("uncounted");
    case CountFilter::Counted:
        return QStringLiteral("counted");
    case CountFilter::Flagged:
        return QStringLiteral("flagged");
    case CountFilter::All:
        break;
    }
    return QStringLiteral("all");
}

// Reverses countFilterName by comparing against its names, so the two can't drift apart. An
// unknown or empty name falls back to All, which hides nothing; a new filter must be added to this
// list too.
CountFilter countFilterNamed(const QString &name)
{
    for (const CountFilter filter :
         {CountFilter::Uncounted, CountFilter::Counted, CountFilter::Flagged}) {
        if (countFilterName(filter) == name)
            return filter;
    }
    return CountFilter::All;
}

const QStringList &varianceReasonCodes()
{
    static const QStringList codes{
        QStringLiteral("theft"),          QStringLiteral("spoilage"),
        QStringLiteral("breakage"),       QStringLiteral("miscount"),
        QStringLiteral("supplier_short"), QStringLiteral("transfer_error"),
        QStringLiteral("other"),
    };
    return codes;
}

// A null items list gives the added rows alone. Otherwise the service's items come first, in their
// order, followed by the added ones it does not list.
QList<CountRow> countEditorRows(const QList<api::StocktakeItem> *items,
                                const QList<CountRow> &added, const QHash<QString, double> &costs)
{
    QList<CountRow> rows;
    QSet<QString> ids;
    if (items) {
        rows.reserve(items->size() + added.size());
        for (const api::StocktakeItem &item : *items) {
            ids.insert(item.orgIngredientId);
            rows.append(CountRow::fromItem(item));
            // The item's whole piastres round 0.2 piastres a gram of ice to nothing: one
            // ingredient is valued alike however it entered the count.
            if (const auto cost = costs.constFind(item.orgIngredientId); cost != costs.constEnd())
                rows.last().unitCost = *cost;
        }
    }
    // Once the service lists a hand-added ingredient, its own item takes the row's place.
    for (const CountRow &row : added) {
        if (!ids.contains(row.orgIngredientId))
            rows.append(row);
    }
    return rows;
}

// An ingredient without a cost gets no entry, rather than a zero, so that countEditorRows keeps
// the item's own cost for it.
QHash<QString, double> countCosts(const QList<api::OrgIngredient> &catalog)
{
    QHash<QString, double> costs;
    for (const api::OrgIngredient &ingredient : catalog)
        if (ingredient.costPerUnit)
            costs.insert(ingredient.id, *ingredient.costPerUnit);
    return costs;
}

// Gives nothing for a line never typed, one emptied, and one whose text does not read as a count,
// so callers treat all three as uncounted. A typed zero that reads as a count is still a count.
std::optional<double> enteredCount(const QHash<QString, QString> &counts, const QString &id)
{
    const auto it = counts.constFind(id);
    if (it == counts.constEnd())
        return std::nullopt;
    const CountEntry entry = readCountEntry(*it);
    if (entry.kind != CountEntry::Kind::Count)
        return std::nullopt;
    return entry.count;
}

// Returns positions in rows, not copies, so they hold only for the list passed in. The search,
// category and filter must all agree; a search of spaces alone filters nothing.
QList<int> visibleCountRows(const QList<CountRow> &rows, const QHash<QString, QString> &counts,
                            const CountView &view, state::CatalogPort &rules)
{
    const QString query = view.search.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        const CountRow &row = rows[i];
        if (!query.isEmpty() && !row.name.toLower().contains(query))
            continue;
        if (view.category && row.categoryId != *view.category)
            continue;
        const std::optional<double> count = enteredCount(counts, row.orgIngredientId);
        bool kept = true;
        switch (view.filter) {
        case CountFilter::All:
            break;
        case CountFilter::Uncounted:
            kept = !count;
            break;
        case CountFilter::Counted:
            kept = count.has_value();
            break;
        case CountFilter::Flagged:
            // The count is tested first because the rule needs a number: an uncounted line is
            // never flagged.
            kept = count && rules.isVarianceFlagged(row.bookQty, *count, view.thresholdPct);
            break;
        }
        if (kept)
            out.append(i);
    }
    return out;
}

// Categories come in the order their first row appears, but take the name of their last row. Rows
// (a, Dairy), (b, Dry), (a, Milk) give (a, Milk), (b, Dry).
QList<QPair<QString, QString>> countRowCategories(const QList<CountRow> &rows)
{
    QList<QPair<QString, QString>> out;
    QHash<QString, int> at;
    for (const CountRow &row : rows) {
        const auto it = at.constFind(row.categoryId);
        if (it == at.constEnd()) {
            // The size before the append is the position the new pair is about to take.
            at.insert(row.categoryId, static_cast<int>(out.size()));
            out.append({row.categoryId, row.categoryName});
        } else {
            out[*it].second = row.categoryName;
        }
    }
    return out;
}

CountStats countStats(const QList<CountRow> &rows, const QHash<QString, QString> &counts)
{
    CountStats stats;
    stats.totalRows = static_cast<int>(rows.size());
    for (const CountRow &row : rows) {
        const std::optional<double> count = enteredCount(counts, row.orgIngredientId);
        if (!count)
            continue;
        ++stats.countedRows;
        // Values are signed, so surpluses offset shortages: book 10, count 8 and cost 2.5 add -5.
        // A row without a cost still counts as counted but adds no value.
        if (row.unitCost)
            stats.netValue += (*count - row.bookQty) * *row.unitCost;
    }
    return stats;
}

CountLineFacts countLineFacts(const CountRow &row, const QString &typed, const QString &reason,
                              double thresholdPct, state::CatalogPort &rules)
{
    CountLineFacts facts;
    facts.entry = readCountEntry(typed);
    // Without a readable count the flag, the reason and the value keep their defaults, so an
    // unfinished line never asks for a reason.
    if (facts.entry.kind != CountEntry::Kind::Count)
        return facts;
    facts.flagged = rules.isVarianceFlagged(row.bookQty, facts.entry.count, thresholdPct);
    facts.needsReason = facts.flagged && reason.isEmpty();
    if (row.unitCost)
        facts.value = (facts.entry.count - row.bookQty) * *row.unitCost;
    return facts;
}

// Uses the same line facts as a single row does, so this list can't disagree with them. It returns
// names in row order, for display rather than lookup.
QStringList missingReasons(const QList<CountRow> &rows, const QHash<QString, QString> &counts,
                           const QHash<QString, QString> &reasons, double thresholdPct,
                           state::CatalogPort &rules)
{
    QStringList out;
    for (const CountRow &row : rows) {
        const QString id = row.orgIngredientId;
        if (countLineFacts(row, counts.value(id), reasons.value(id), thresholdPct, rules)
                .needsReason)
            out.append(row.name);
    }
    return out;
}

// No scope, no kind, or a kind that is not text all read as full. Any other text is returned as it
// stands, so callers must cope with kinds they don't know.
QString stocktakeScopeKind(const std::optional<api::JsonObject> &scope)
{
    if (!scope)
        return QStringLiteral("full");
    const auto kind = scope->find("kind");
    if (kind == scope->end() || !kind->value().is_string())
        return QStringLiteral("full");
    const auto &text = kind->value().get_string();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool movedSinceStart(double bookQty, double openingQty)
{
    // The tolerance absorbs floating-point noise: 0.1 + 0.2 against 0.3 differs by about 5.6e-17
    // and is no movement, while 0.001 is. The direction doesn't matter.
    return std::abs(bookQty - openingQty) > 1e-9;
}

} // namespace velto::inventory
