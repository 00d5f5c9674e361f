// The rules of typed stock counts: reading what a counter typed (Latin or Arabic-Indic digits,
// either decimal separator, either minus), the lines of a count save, and the status checks of a
// count. Pure.
#pragma once

#include "api/client/stocktakes.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace velto::inventory {

// What a counter typed into a row: nothing, a count, or a text that may not be sent (reads no
// number, or a negative one), which the row marks and the save leaves out.
struct CountEntry
{
    enum class Kind { Empty, Count, Invalid };
    Kind kind = Kind::Empty;
    double count = 0;
    friend bool operator==(const CountEntry &, const CountEntry &) = default;
};

// Arabic-Indic and extended digits, "٫" and "−" are read as their ASCII forms first.
[[nodiscard]] CountEntry readCountEntry(const QString &typed);

// One line per id, in order: a count with its reason ("variance_reason" null when blank); an
// emptied line that the service holds goes with a null count, which clears it; an empty line it
// does not hold and an invalid line go not at all.
[[nodiscard]] QList<api::ItemCountInput> buildCountPayload(const QStringList &ids,
                                                           const QHash<QString, QString> &texts,
                                                           const QHash<QString, QString> &reasons,
                                                           const QSet<QString> &saved);

// "draft" and "in_progress".
[[nodiscard]] bool isOpenStocktake(const QString &status);
// No count of the statuses was ever finalized (none gives no).
[[nodiscard]] bool needsFirstCount(const std::optional<QStringList> &statuses);
// Finite and below zero: −0, a NaN and −∞ are not.
[[nodiscard]] bool isBelowZero(double quantity);

} // namespace velto::inventory
