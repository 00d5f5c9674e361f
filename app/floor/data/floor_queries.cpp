/*
 * Reads a branch's open tickets and floor transfers through providers keyed by the branch id, and
 * derives what the tables show from lists handed in. The derivations keep no state, and both
 * ticket lookups go through isLiveTicket(), so a table's label and its inspected ticket rest on
 * the same test. An occupant label goes with the table's status into isTableTaken(), whose answer
 * in turn rules out clearing in needsClearing().
 */
#include "floor/data/floor_queries.h"

#include "state/query/service_read.h"

namespace velto::floor {

state::StalePaths stale::floor()
{
    return {QStringLiteral("/floor")};
}

state::StalePaths stale::tickets()
{
    return {QStringLiteral("/floor"), QStringLiteral("/open-tickets")};
}

namespace {

QCoro::Task<QList<api::OpenTicketView>> loadTickets(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/open-tickets"));
    return api->openTickets().listOpenTickets(branchId);
}

QCoro::Task<api::TransfersSyncResponse> loadTransfers(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/floor/transfers"));
    return api->floorTransfers().listFloorTransfers(branchId);
}

} // namespace

const platform::Family<platform::FutureProvider<QList<api::OpenTicketView>>, QString>
    floorOpenTicketsProvider{"floorOpenTicketsProvider", loadTickets,
                             platform::kAutoDispose.withRetry(platform::neverRetry())};
const platform::Family<platform::FutureProvider<api::TransfersSyncResponse>, QString>
    floorTransfersProvider{"floorTransfersProvider", loadTransfers, platform::kAutoDispose};

bool isTableTaken(const QString &status, const std::optional<QString> &occupant)
{
    return status == QLatin1String("seated") || (occupant && !occupant->isEmpty());
}

bool needsClearing(const QString &status, const std::optional<QString> &occupant)
{
    // A dirty table with the occupant "#" is taken, so it does not wait for clearing; without an
    // occupant it does.
    return status == QLatin1String("dirty") && !isTableTaken(status, occupant);
}

bool isLiveTicket(const api::OpenTicketView &ticket)
{
    return ticket.status == QLatin1String("open") || ticket.status == QLatin1String("ready");
}

QHash<QString, QString> occupantLabels(const QList<api::OpenTicketView> &tickets)
{
    QHash<QString, QString> labels;
    for (const api::OpenTicketView &ticket : tickets) {
        if (!ticket.tableId || !isLiveTicket(ticket))
            continue;
        // insert() replaces an earlier entry, so the list's order decides between two live tickets
        // on one table. The "#" stands in when reference and name are both absent, since
        // isTableTaken() would not count an empty label.
        labels.insert(*ticket.tableId, ticket.ticketRef
                                           ? *ticket.ticketRef
                                           : ticket.customerName.value_or(QStringLiteral("#")));
    }
    return labels;
}

QHash<QString, BookingHint>
bookingHints(const QList<api::FloorTable> &tables, const api::ApiDateTime &now,
             const std::function<QString(const api::ApiDateTime &)> &clock)
{
    QHash<QString, BookingHint> hints;
    for (const api::FloorTable &table : tables) {
        if (!table.nextBooking || table.nextBooking->status != QLatin1String("confirmed"))
            continue;
        const api::TableBookingHint &booking = *table.nextBooking;
        // The hold includes its first instant: with heldFrom at 18:30 it is false at 18:29 and
        // true from 18:30 on. Without a clock the label ends after the separator.
        hints.insert(table.id, BookingHint{booking.heldFrom <= now,
                                           booking.guestName + QStringLiteral(" · ")
                                               + (clock ? clock(booking.startsAt) : QString())});
    }
    return hints;
}

std::optional<api::OpenTicketView> liveTicketOf(const QList<api::OpenTicketView> &tickets,
                                                const QString &tableId)
{
    for (const api::OpenTicketView &ticket : tickets)
        if (ticket.tableId == tableId && isLiveTicket(ticket))
            return ticket;
    return std::nullopt;
}

} // namespace velto::floor
