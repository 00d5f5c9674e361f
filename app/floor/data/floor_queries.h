// A branch's floor as it is now: its sections, tables, open tickets and waiting transfers, and
// the rules that turn a table's status, the tickets on it and its next booking into who sits
// where, which tables wait to be cleared and which are held for a booking.
#pragma once

#include "api/client/floor_transfers.h"
#include "api/client/open_tickets.h"
#include "api/client/reservations.h"
#include "state/data/stale_paths.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto::floor {

// What the area's writes make stale: the floor's reads (sections, tables, transfers), and with a
// ticket's move the open tickets too.
namespace stale {
[[nodiscard]] state::StalePaths floor();
[[nodiscard]] state::StalePaths tickets();
} // namespace stale

// Not retried after a failure: it stays failed until the next ticket event or resync.
extern const platform::Family<platform::FutureProvider<QList<api::OpenTicketView>>, QString>
    floorOpenTicketsProvider;
extern const platform::Family<platform::FutureProvider<api::TransfersSyncResponse>, QString>
    floorTransfersProvider;

// "seated", or a live ticket's label on it (an empty label takes nobody's place).
[[nodiscard]] bool isTableTaken(const QString &status, const std::optional<QString> &occupant);
// "dirty" and not taken.
[[nodiscard]] bool needsClearing(const QString &status, const std::optional<QString> &occupant);
[[nodiscard]] bool isLiveTicket(const api::OpenTicketView &ticket);
// Table id → the label of its last live ticket: the reference, else the customer, else "#".
[[nodiscard]] QHash<QString, QString> occupantLabels(const QList<api::OpenTicketView> &tickets);

struct BookingHint
{
    bool held = false;
    QString label;
    bool operator==(const BookingHint &) const = default;
};
// Table id → the hint of its next confirmed booking; `clock` writes the booking's start time.
[[nodiscard]] QHash<QString, BookingHint>
bookingHints(const QList<api::FloorTable> &tables, const api::ApiDateTime &now,
             const std::function<QString(const api::ApiDateTime &)> &clock);
// The first live ticket on the table, for the inspector.
[[nodiscard]] std::optional<api::OpenTicketView>
liveTicketOf(const QList<api::OpenTicketView> &tickets, const QString &tableId);

} // namespace velto::floor
