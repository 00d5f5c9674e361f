// The customer sheet: one customer in a side panel 672 wide — the header with name, member pill
// and phone; the figures; edit, merge and erase; the details; the loyalty membership; the
// addresses, bookings and recent orders. A user who may see loyalty members but not customers
// gets the membership alone.
#pragma once

#include "customers/data/people_queries.h"
#include "selling/order_opener.h"

#include "pages/shown_values.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashWrapText;
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::customers {

class AddressesSection;
class BookingsSection;

struct CustomerSheetOptions
{
    selling::OrderOpen openOrder;
    std::optional<QString> branchId;
    // Told the surviving customer's id after a merge.
    std::function<void(const QString &id)> onSwitch;
    bool readOnly = false;
};

class CustomerSheet : public QWidget
{
public:
    CustomerSheet(platform::ProviderContainer &container, QString id, CustomerSheetOptions options,
                  kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] const QString &shownId() const { return m_id; }
    [[nodiscard]] bool erasing() const { return m_erasing; }
    [[nodiscard]] kit::DashWrapText *titleLabel() const { return m_title; }
    // The buttons of the actions row, null when not offered.
    [[nodiscard]] kit::DashButton *editButton() const { return m_edit; }
    [[nodiscard]] kit::DashButton *mergeButton() const { return m_merge; }
    [[nodiscard]] kit::DashButton *eraseButton() const { return m_erase; }

    void edit();
    void merge();
    void erase();
    // Opens an order from the sheet; a read-only sheet closes first.
    void openOrder(const QString &orderId);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void apply();
    void applySections(const state::Translator &t, const api::CustomerDetail *value);
    void close();
    void switchTo(const QString &id);
    [[nodiscard]] QWidget *buildTop(const api::CustomerDetail &detail);
    [[nodiscard]] QWidget *buildLoyalty(const platform::AsyncValue<api::MemberDetail> &member,
                                        const LoyaltyMemberKey &key);
    [[nodiscard]] QWidget *failure(const QString &title, const std::exception_ptr &error, bool busy,
                                   std::function<void()> retry);
    void replace(QWidget *&slot, QWidget *next, int index);

    platform::ProviderContainer &m_container;
    QString m_id;
    CustomerSheetOptions m_options;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    bool m_erasing = false;
    std::optional<api::Customer> m_customer;
    pages::ReadMarkLine *m_readMark = nullptr;
    PeopleAccess m_access;

    QHBoxLayout *m_headerLayout = nullptr;
    kit::DashWrapText *m_title = nullptr;
    QWidget *m_pill = nullptr;
    QWidget *m_phone = nullptr;
    QVBoxLayout *m_titleBlock = nullptr;
    QWidget *m_close = nullptr;
    QVBoxLayout *m_body = nullptr;
    // The body's parts in order; each is rebuilt only when what it shows changed.
    QWidget *m_state = nullptr;
    QWidget *m_top = nullptr;
    QWidget *m_loyalty = nullptr;
    AddressesSection *m_addresses = nullptr;
    BookingsSection *m_bookings = nullptr;
    QWidget *m_orders = nullptr;
    pages::ShownValues m_headerShown;
    pages::ShownValues m_stateShown;
    pages::ShownValues m_topShown;
    pages::ShownValues m_loyaltyShown;
    pages::ShownValues m_ordersShown;
    kit::DashButton *m_edit = nullptr;
    kit::DashButton *m_merge = nullptr;
    kit::DashButton *m_erase = nullptr;
};

// Opens the sheet in a side panel 672 wide; the route finishes when it closes.
kit::DashOverlayRoute *showCustomerSheet(QWidget *context, platform::ProviderContainer &container,
                                         const QString &id, CustomerSheetOptions options);

} // namespace velto::customers
