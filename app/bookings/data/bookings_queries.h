// A day of bookings: the filters of the list, the day's figures, which bookings are held or
// late, their tables as text, and the queries of a branch's day and its booking settings.
#pragma once

#include "api/client/bookings.h"
#include "state/data/stale_paths.h"
#include "state/i18n/strings.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace velto::bookings {

// What the area's writes make stale: the bookings and the floor that holds their tables.
namespace stale {
[[nodiscard]] state::StalePaths bookings();
} // namespace stale

// The list's filters, in the order it offers them.
[[nodiscard]] const QStringList &bookingFilters();
[[nodiscard]] QList<api::BookingView> filterBookings(const QList<api::BookingView> &bookings,
                                                     const QString &filter);
[[nodiscard]] QString bookingFilterLabel(const state::Translator &t, const QString &filter);
// Confirmed and its tables held from now on.
[[nodiscard]] bool isHeldBooking(const api::BookingView &booking, const api::ApiDateTime &now);
// Confirmed and its start passed.
[[nodiscard]] bool isLateBooking(const api::BookingView &booking, const api::ApiDateTime &now);
[[nodiscard]] bool isActiveBooking(const api::BookingView &booking);
[[nodiscard]] QString bookingTablesText(const state::Translator &t,
                                        const api::BookingView &booking);

struct DayTotals
{
    qint64 bookings = 0;
    qint64 covers = 0; // seated and completed parties
    qint64 seated = 0;
    qint64 noShows = 0;
    [[nodiscard]] static DayTotals of(const QList<api::BookingView> &bookings);
    bool operator==(const DayTotals &) const = default;
};

struct BookingDayKey
{
    QString branchId;
    QString date;
    bool operator==(const BookingDayKey &) const = default;
};

} // namespace velto::bookings

template<> struct std::hash<velto::bookings::BookingDayKey>
{
    std::size_t operator()(const velto::bookings::BookingDayKey &key) const noexcept;
};

namespace velto::bookings {

extern const platform::Family<platform::FutureProvider<QList<api::BookingView>>, BookingDayKey>
    bookingDayProvider;
extern const platform::Family<platform::FutureProvider<api::BookingSettings>, QString>
    bookingSettingsProvider;

} // namespace velto::bookings
