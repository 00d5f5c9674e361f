// The lines of an open count as the editor shows them: one per item the service lists (in its
// order) and then those added by hand, which of them the toolbar lets through, their categories,
// the running totals, and the flagged lines still lacking a reason. Pure; the variance rule is
// asked of the catalogue port.
#pragma once

#include "api/client/inventory_catalog.h"
#include "api/client/stocktakes.h"
#include "inventory/data/count_rules.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::inventory {

struct CountRow
{
    QString orgIngredientId;
    QString name;
    QString unit;
    QString categoryId;
    QString categoryName;
    double openingQty = 0;
    double bookQty = 0;
    std::optional<double> unitCost; // piastres a unit
    bool isNew = false;

    [[nodiscard]] static CountRow fromItem(const api::StocktakeItem &item);
    // An ingredient added by hand: nothing on the books, new to the count.
    [[nodiscard]] static CountRow found(const api::OrgIngredient &ingredient);
    friend bool operator==(const CountRow &, const CountRow &) = default;
};

enum class CountFilter { All, Uncounted, Counted, Flagged };

// "all", "uncounted", "counted", "flagged".
[[nodiscard]] QString countFilterName(CountFilter filter);
[[nodiscard]] CountFilter countFilterNamed(const QString &name);

// The variance reason codes in the order the editor offers them.
[[nodiscard]] const QStringList &varianceReasonCodes();

// The threshold of a count not loaded yet.
inline constexpr double kDefaultCountThresholdPct = 10;

// The service's items, then each hand-added row the items do not hold yet. An item is valued at
// its ingredient's cost a unit as the catalogue holds it (`costs`, by ingredient id, fractions of
// a piastre kept) when the catalogue has one, else at the item's own whole piastres.
[[nodiscard]] QList<CountRow> countEditorRows(const QList<api::StocktakeItem> *items,
                                              const QList<CountRow> &added,
                                              const QHash<QString, double> &costs = {});
// The cost a unit of each ingredient of the catalogue that has one.
[[nodiscard]] QHash<QString, double> countCosts(const QList<api::OrgIngredient> &catalog);

// The typed count of a row when it reads as one (Arabic-Indic digits too); none for an empty
// text, and for one that may not be sent.
[[nodiscard]] std::optional<double> enteredCount(const QHash<QString, QString> &counts,
                                                 const QString &id);

// What the toolbar lets through, as indexes into rows, in row order.
struct CountView
{
    std::optional<QString> category;
    CountFilter filter = CountFilter::All;
    QString search;
    double thresholdPct = kDefaultCountThresholdPct;
};
[[nodiscard]] QList<int> visibleCountRows(const QList<CountRow> &rows,
                                          const QHash<QString, QString> &counts,
                                          const CountView &view, state::CatalogPort &rules);

// Each category once, at its first row, named as its last row names it.
[[nodiscard]] QList<QPair<QString, QString>> countRowCategories(const QList<CountRow> &rows);

struct CountStats
{
    int countedRows = 0;
    double netValue = 0; // piastres; a shortage is negative
    int totalRows = 0;
    friend bool operator==(const CountStats &, const CountStats &) = default;
};
[[nodiscard]] CountStats countStats(const QList<CountRow> &rows,
                                    const QHash<QString, QString> &counts);

// What one line's typing comes to: the entry as read, whether its difference is flagged and
// still lacks a reason, and its value (difference × unit cost, piastres) when it has a cost.
struct CountLineFacts
{
    CountEntry entry;
    bool flagged = false;
    bool needsReason = false;
    std::optional<double> value;
};
[[nodiscard]] CountLineFacts countLineFacts(const CountRow &row, const QString &typed,
                                            const QString &reason, double thresholdPct,
                                            state::CatalogPort &rules);

// The names of counted rows whose difference is flagged and that have no reason, in row order.
[[nodiscard]] QStringList missingReasons(const QList<CountRow> &rows,
                                         const QHash<QString, QString> &counts,
                                         const QHash<QString, QString> &reasons,
                                         double thresholdPct, state::CatalogPort &rules);

// "full", "category" or "items"; no scope or a scope without a kind is full, an unknown kind
// comes back as it is.
[[nodiscard]] QString stocktakeScopeKind(const std::optional<api::JsonObject> &scope);

// The books moved by more than a rounding since the count started.
[[nodiscard]] bool movedSinceStart(double bookQty, double openingQty);

} // namespace velto::inventory
