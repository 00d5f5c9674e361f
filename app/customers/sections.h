// The parts of the customer sheet below its actions: the figures, the details, the addresses,
// the bookings and the recent orders. The addresses and bookings read their own queries and
// fail on their own with an inline retry.
#pragma once

#include "customers/data/people_queries.h"
#include "selling/order_opener.h"

#include "pages/shown_values.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"

#include <QWidget>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::customers {

// A titled section of the sheet.
[[nodiscard]] QWidget *peopleSection(const QString &title, QWidget *child,
                                     QWidget *parent = nullptr);

[[nodiscard]] QWidget *customerStats(platform::ProviderContainer &container,
                                     const api::Customer &customer);
[[nodiscard]] QWidget *customerIdentity(platform::ProviderContainer &container,
                                        const api::CustomerDetail &detail);
[[nodiscard]] QWidget *recentOrders(platform::ProviderContainer &container,
                                    const QList<api::CustomerOrder> &orders,
                                    const selling::OrderOpen &openOrder, bool phone);

class AddressesSection : public QWidget
{
public:
    AddressesSection(platform::ProviderContainer &container, QString customerId,
                     QWidget *parent = nullptr);
    [[nodiscard]] const QString &customerId() const { return m_id; }

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_id;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_holder = nullptr;
    QWidget *m_child = nullptr;
    pages::ShownValues m_shown;
};

class BookingsSection : public QWidget
{
public:
    BookingsSection(platform::ProviderContainer &container, QString customerId,
                    QWidget *parent = nullptr);
    [[nodiscard]] const QString &customerId() const { return m_id; }
    [[nodiscard]] qint64 limit() const { return m_limit; }
    [[nodiscard]] kit::DashButton *moreButton() const { return m_more; }
    void showMore();
    // Leads to the bookings page on the booking's local day.
    void openBooking(const api::BookingView &booking);

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_id;
    qint64 m_limit = 10;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QList<api::BookingView>> m_last;
    QVBoxLayout *m_holder = nullptr;
    QWidget *m_child = nullptr;
    kit::DashButton *m_more = nullptr;
    pages::ShownValues m_shown;
};

// "/bookings?branchId=…&date=…&booking=…" for a booking, its date the local day in the zone.
[[nodiscard]] QString bookingLocation(const api::BookingView &booking,
                                      const state::DashFormat &format);

} // namespace velto::customers
