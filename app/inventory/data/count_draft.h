// What a count editor's form holds and sends: the lines typed here that the service has not taken
// yet, one entry each of the form's one list (the line's ingredient, its count as typed and its
// reason), in the order they were first typed; and the body of the save that carries them. Pure.
#pragma once

#include "api/client/stocktakes.h"
#include "state/forms/form_key.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::inventory {

namespace countKeys {
// The lines typed and not taken yet, each one entry of the fields below.
inline constexpr state::FormKey<QVariantList> lines{"lines"};
} // namespace countKeys

namespace countLineKeys {
inline constexpr state::FormKey<QString> line{"line"};
inline constexpr state::FormKey<QString> count{"count"};
inline constexpr state::FormKey<QString> reason{"reason"};
} // namespace countLineKeys

struct CountTyped
{
    QString count;
    QString reason;
    friend bool operator==(const CountTyped &, const CountTyped &) = default;
};

// The entries by ingredient, and where each stands in the list.
struct CountEdits
{
    QHash<QString, CountTyped> typed;
    QHash<QString, int> index;
};
[[nodiscard]] CountEdits countEditsOf(const QVariantList &entries);
[[nodiscard]] QVariantMap countEntry(const QString &id, const CountTyped &typed);
// The list with the line's entry set (added at the end when it had none).
[[nodiscard]] QVariantList withCountEntry(QVariantList entries, const CountEdits &edits,
                                          const QString &id, const CountTyped &typed);

// The lines a save carries, in row order: each typed line of the count's rows as the save sends
// it (an emptied line only when the service holds a count for it, a line that reads as no count
// to send not at all). Only lines not yet taken go, not every entered count again: the host sends
// its draft, and the service keeps what it took.
[[nodiscard]] QList<api::ItemCountInput>
countLinesToSend(const QVariantList &entries, const QStringList &rowIds, const QSet<QString> &held);
// {"items": [...]} of those lines; empty when there are none.
[[nodiscard]] boost::json::object countLinesBody(const QList<api::ItemCountInput> &lines);
// The request of such a body, written as the body reads.
[[nodiscard]] api::UpsertItemsRequest countRequestOf(const boost::json::object &body);

// The entries still to save once a save that carried `sent` went through: those it did not carry
// (unless an emptied line the service never held, which has nothing to send) and those typed
// again since.
[[nodiscard]] QVariantList countEntriesAfterSave(const QVariantList &entries,
                                                 const QList<api::ItemCountInput> &sent,
                                                 const QSet<QString> &held);

} // namespace velto::inventory
