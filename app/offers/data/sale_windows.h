// The sale windows combos and deals share: the editable window with its wire forms and checks,
// and the local keys every offers draft gives its rows.
#pragma once

#include "api/client/menu_items.h"

#include <QString>

#include <optional>

namespace velto::offers {

// prefix + "-" + a counter shared by every prefix: unique while the app runs.
[[nodiscard]] QString newOffersKey(const QString &prefix);

struct WindowErrors
{
    std::optional<QString> days;
    std::optional<QString> hours;
    std::optional<QString> dates;

    [[nodiscard]] bool isEmpty() const { return !days && !hours && !dates; }
};

// One sale window as edited: every field kept as typed; the key only keeps its card in place.
struct WindowDraft
{
    QString key;
    QString branchId; // empty: every branch
    qint64 weekdays = 127;
    QString startsAt; // "HH:MM" or empty
    QString endsAt;
    QString validFrom; // "YYYY-MM-DD" or empty
    QString validTo;

    [[nodiscard]] static WindowDraft empty();
    [[nodiscard]] static WindowDraft fromWire(const api::SaleWindow &window);
    // Both times or neither; every key but "id" always sent, null for an empty value.
    [[nodiscard]] api::SaleWindow toWire() const;
};

// No day, one time without the other or two equal times, dates in the wrong order. A start after
// the end is a window past midnight.
[[nodiscard]] WindowErrors validateWindow(const WindowDraft &draft);

} // namespace velto::offers
