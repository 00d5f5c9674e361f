// The bookings page's timeline of its day: the lanes by table, or in their place the read still
// loading, a failed read with its retry, or no tables. It holds the view and what it last drew,
// and draws again only when that changed.
#pragma once

#include "bookings/data/day.h"

#include "api/client/reservations.h"
#include "pages/shown_values.h"
#include "platform/async_value.h"
#include "platform/provider_container.h"

#include <QList>
#include <QString>

#include <functional>

namespace velto::bookings {

class TimelineView;

class BookingDayTimeline
{
public:
    // `retryDay` reads the day again; `open` answers a booking's block and `warm` its intent.
    BookingDayTimeline(platform::ProviderContainer &container, std::function<void()> retryDay,
                       std::function<void(const api::BookingView &booking)> open,
                       std::function<void(const api::BookingView &booking)> warm);

    [[nodiscard]] TimelineView *view() const { return m_view; }

    void show(const platform::AsyncValue<QList<api::BookingView>> &day,
              const platform::AsyncValue<QList<api::FloorTable>> &tables, const DayWindow &window,
              const QString &branch, const QString &date, const api::ApiDateTime &now);

private:
    platform::ProviderContainer &m_container;
    std::function<void()> m_retryDay;
    std::function<void(const api::BookingView &booking)> m_open;
    std::function<void(const api::BookingView &booking)> m_warm;
    TimelineView *m_view = nullptr;
    pages::ShownValues m_shown;
};

} // namespace velto::bookings
