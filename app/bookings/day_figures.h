// The bookings page's figures of its day: the four stat cards (bookings, covers, seated,
// no-shows) and the bookings waiting for a table, each made again only when what it shows
// changed. It holds the two widgets and what they last showed.
#pragma once

#include "api/client/bookings.h"
#include "api/client/reservations.h"
#include "pages/shown_values.h"
#include "platform/provider_container.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace velto::kit {
class OpsEqualRow;
} // namespace velto::kit

namespace velto::bookings {

class BookingDayFigures
{
public:
    using BookingAction = std::function<void(const api::BookingView &booking)>;

    // Adds the stat cards and the waiting bookings to `layout`; `open` and `warm` answer a
    // waiting booking's button.
    BookingDayFigures(platform::ProviderContainer &container, QVBoxLayout *layout,
                      BookingAction open, BookingAction warm);

    void show(const QList<api::BookingView> &day, bool awaiting, bool canEdit);

private:
    void showStats(const QList<api::BookingView> &day, bool awaiting);
    void showNeedsTable(const QList<api::BookingView> &day, bool canEdit);

    platform::ProviderContainer &m_container;
    BookingAction m_open;
    BookingAction m_warm;
    kit::OpsEqualRow *m_stats = nullptr;
    QWidget *m_needsTable = nullptr;
    pages::ShownValues m_statsShown;
    // The stat cards whose figures have counted up: made again for new totals, they show them
    // at once.
    QSet<QString> m_statsCounted;
    pages::ShownValues m_needsShown;
};

} // namespace velto::bookings
