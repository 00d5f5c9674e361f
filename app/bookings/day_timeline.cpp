/*
 * Decides what the timeline view shows for a day and feeds it. From the loading states of the
 * tables and the bookings it picks one of five outcomes; four end in a message or a loading view,
 * and only the lanes go on to build a spec. That spec is replaced only when the compared values
 * changed, and the functions in it capture by value because the view calls them after show() has
 * returned.
 */
#include "bookings/day_timeline.h"

#include "bookings/data/bookings_queries.h"
#include "bookings/timeline.h"
#include "selling/data/tables.h"

#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"

namespace velto::bookings {

BookingDayTimeline::BookingDayTimeline(platform::ProviderContainer &container,
                                       std::function<void()> retryDay,
                                       std::function<void(const api::BookingView &booking)> open,
                                       std::function<void(const api::BookingView &booking)> warm)
    : m_container(container)
    , m_retryDay(std::move(retryDay))
    , m_open(std::move(open))
    , m_warm(std::move(warm))
    , m_view(new TimelineView)
{}

void BookingDayTimeline::show(const platform::AsyncValue<QList<api::BookingView>> &day,
                              const platform::AsyncValue<QList<api::FloorTable>> &tables,
                              const DayWindow &window, const QString &branch, const QString &date,
                              const api::ApiDateTime &now)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Stays empty while the day has no value yet. Bookings that are no longer active are dropped
    // here, so they take no room in the lanes.
    QList<api::BookingView> active;
    if (const auto *list = day.value())
        for (const api::BookingView &booking : *list)
            if (isActiveBooking(booking))
                active.append(booking);
    const QList<api::FloorTable> lanesTables = selling::activeTablesByLabel(tables.value());
    switch (timelineShows(tables, day, !lanesTables.isEmpty())) {
    case TimelineShows::Loading:
        m_view->showLoading();
        return;
    case TimelineShows::TablesFailed:
        m_view->showError(
            state::requestErrorText(tables.error(), t),
            [container = &m_container, branch] {
                container->invalidate(selling::floorTablesProvider(branch));
            },
            tables.isLoading());
        return;
    case TimelineShows::DayFailed:
        m_view->showError(state::requestErrorText(day.error(), t), m_retryDay, day.isLoading());
        return;
    case TimelineShows::NoTables:
        m_view->showNoTables(t(QStringLiteral("bookings.noTables")),
                             t(QStringLiteral("bookings.noTablesHint")));
        return;
    case TimelineShows::Lanes:
        // Comes before the comparison below on purpose of order: after an error or a loading view
        // the same day may return unchanged, and the early return would otherwise leave the old
        // message standing.
        m_view->showLanes();
        break;
    }
    // The number of tables marks where the table entries end and the bookings begin in the flat
    // list that is compared.
    QStringList shown{t.language(), date, QString::number(window.start),
                      QString::number(window.end), QString::number(lanesTables.size())};
    for (const api::FloorTable &table : lanesTables)
        shown << table.id + table.label + QString::number(table.seats);
    for (const api::BookingView &booking : active)
        shown << booking.toString();
    if (!m_shown.changed(shown))
        return;
    BookingsTimeline::Spec spec;
    spec.date = date;
    spec.window = window;
    spec.lanes = timelineLanes(lanesTables, active, t(QStringLiteral("bookings.needsTable")));
    spec.ticks = hourTicks(window);
    spec.tableHeader = t(QStringLiteral("bookings.table"));
    // The format is copied into the function, since the local one ends with this call.
    spec.hourLabel = [format](int hour) { return format.fmtHour(hour); };
    // The day's local midnight is asked of the zone rules once for all blocks.
    const auto midnight
        = localInstant(format.rules(), date, QStringLiteral("00:00"), format.timezone());
    // Places a block by the distance of its start and end from local midnight, within the window.
    // When no midnight could be worked out for the date, each booking gets a default BlockSpan
    // instead of reading an empty optional.
    spec.span = [midnight, window](const api::BookingView &booking) {
        return midnight ? timelineSpanFrom(*midnight, epochMs(booking.startsAt),
                                           epochMs(booking.endsAt), window)
                        : BlockSpan{};
    };
    spec.held = [now](const api::BookingView &booking) { return isHeldBooking(booking, now); };
    spec.onOpen = m_open;
    spec.onWarm = m_warm;
    spec.tooltip = [format](const api::BookingView &booking) {
        return booking.guestName + QStringLiteral(" · ") + QString::number(booking.partySize)
               + QStringLiteral(" · ") + format.fmtTime(state::Instant(booking.startsAt))
               + QStringLiteral("–") + format.fmtTime(state::Instant(booking.endsAt));
    };
    // The spec is handed over whole, so lanes, ticks and spans change together and are based on
    // the same window.
    m_view->timeline()->setSpec(std::move(spec));
}

} // namespace velto::bookings
