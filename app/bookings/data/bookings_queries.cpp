/*
 * Loads a day's bookings and a branch's booking settings through providers keyed by their
 * arguments, and derives from the bookings what a page shows: filtered lists, labels, held and
 * late marks, and day totals. The loaders also declare the service paths they read, and a list of
 * stale paths is offered beside them. The derivations work on passed values alone; the current
 * time is an argument.
 */
#include "bookings/data/bookings_queries.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

namespace velto::bookings {

state::StalePaths stale::bookings()
{
    return {QStringLiteral("/bookings"), QStringLiteral("/floor")};
}

namespace {

QCoro::Task<QList<api::BookingView>> loadDay(platform::Ref ref, BookingDayKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/bookings"));
    // Each booking carries its tables' labels.
    state::readsPaths(ref, {QStringLiteral("/floor/tables")});
    return api->bookings().listBookings(key.branchId, key.date);
}

QCoro::Task<api::BookingSettings> loadSettings(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/bookings/settings"));
    return api->bookings().getBookingSettings(branchId);
}

} // namespace

const QStringList &bookingFilters()
{
    // "active" and "all" are not statuses; the other entries are compared with booking.status as
    // they stand, so their spelling must match it.
    static const QStringList filters
        = QStringLiteral("active all confirmed seated completed no_show cancelled")
              .split(QLatin1Char(' '));
    return filters;
}

bool isActiveBooking(const api::BookingView &booking)
{
    return booking.status == QLatin1String("confirmed")
           || booking.status == QLatin1String("seated");
}

// Keeps the order of the input. A filter that is neither "all" nor "active" must equal the status,
// so an unknown one gives an empty list.
QList<api::BookingView> filterBookings(const QList<api::BookingView> &bookings,
                                       const QString &filter)
{
    if (filter == QLatin1String("all"))
        return bookings;
    QList<api::BookingView> kept;
    for (const api::BookingView &booking : bookings)
        if (filter == QLatin1String("active") ? isActiveBooking(booking) : booking.status == filter)
            kept.append(booking);
    return kept;
}

QString bookingFilterLabel(const state::Translator &t, const QString &filter)
{
    if (filter == QLatin1String("active"))
        return t(QStringLiteral("bookings.filterActive"));
    if (filter == QLatin1String("all"))
        return t(QStringLiteral("common.all"));
    // For "no_show" the key is "bookings.status.no_show"; the bare filter goes along as the
    // fallback text.
    const QString key = QStringLiteral("bookings.status.") + filter;
    return state::textOr(t, key, filter);
}

bool isHeldBooking(const api::BookingView &booking, const api::ApiDateTime &now)
{
    // The hold includes its first moment, whereas isLateBooking starts only after startsAt. A
    // confirmed booking can be both; a seated one is neither.
    return booking.status == QLatin1String("confirmed") && booking.heldFrom <= now;
}

bool isLateBooking(const api::BookingView &booking, const api::ApiDateTime &now)
{
    return booking.status == QLatin1String("confirmed") && booking.startsAt < now;
}

QString bookingTablesText(const state::Translator &t, const api::BookingView &booking)
{
    // Checked before the labels, so a booking marked this way shows the notice even if it has
    // labels.
    if (booking.needsTable)
        return t(QStringLiteral("bookings.needsTable"));
    if (booking.tableLabels.isEmpty())
        return QStringLiteral("—");
    return booking.tableLabels.join(QStringLiteral(" + "));
}

DayTotals DayTotals::of(const QList<api::BookingView> &bookings)
{
    DayTotals totals;
    totals.bookings = bookings.size();
    for (const api::BookingView &booking : bookings) {
        const bool sat = booking.status == QLatin1String("seated");
        // Covers count only guests who sat down. A seated party of 4, a completed one of 2 and a
        // no-show of 3 give 3 bookings, 6 covers, 1 seated and 1 no-show. A negative party size
        // adds nothing.
        if (sat || booking.status == QLatin1String("completed"))
            totals.covers += std::max<qint64>(booking.partySize, 0);
        totals.seated += sat ? 1 : 0;
        totals.noShows += booking.status == QLatin1String("no_show") ? 1 : 0;
    }
    return totals;
}

const platform::Family<platform::FutureProvider<QList<api::BookingView>>, BookingDayKey>
    bookingDayProvider{"bookingDayProvider", loadDay, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::BookingSettings>, QString>
    bookingSettingsProvider{"bookingSettingsProvider", loadSettings, platform::kAutoDispose};

} // namespace velto::bookings

std::size_t std::hash<velto::bookings::BookingDayKey>::operator()(
    const velto::bookings::BookingDayKey &key) const noexcept
{
    // Both parts go in, so that one branch's days, and one day's branches, spread over the hash.
    return velto::state::hashKey(key.branchId, key.date);
}
