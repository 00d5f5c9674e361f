// The orders page: a scope's orders twenty to a page with their figures, filters, the order
// sheet named by the address's "order" parameter, voiding and the export.
#pragma once

#include "orders/data/orders_queries.h"
#include "orders/void_dialog.h"

#include "pages/exclude_items.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include "kit/foundation/popover.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class AddressPanel;
class ListFilterBar;
class ListFilters;
class ShownValues;
template<typename Row> struct ListColumn;
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::selling {
struct CustomerLinkControl;
} // namespace velto::selling

namespace velto::orders {

struct OrdersAddress
{
    std::optional<QString> order;
    std::optional<QString> till;
    bool operator==(const OrdersAddress &) const = default;
};

// The hold hint of an order whose price was flagged: why, and what the service expected when
// that differs from the total.
[[nodiscard]] QString priceFlagHint(const state::Translator &t, const state::DashFormat &format,
                                    const api::Order &order);

// "order"; "till", else "till_id", else "shift_id"; empty values count as absent.
[[nodiscard]] OrdersAddress ordersAddressOf(const std::vector<std::pair<QString, QString>> &query);

inline const QStringList kOrderStatuses = {QStringLiteral("completed"), QStringLiteral("voided")};
inline const QStringList kOrderPayments
    = {QStringLiteral("cash"),  QStringLiteral("card"),           QStringLiteral("digital_wallet"),
       QStringLiteral("mixed"), QStringLiteral("talabat_online"), QStringLiteral("talabat_cash")};

// A row of the list: its place in the list answer, whose orders it shares. A copy of each order
// made the page hold every order twice.
struct ListedOrder
{
    QList<api::Order> orders;
    qsizetype index = 0;
    [[nodiscard]] const api::Order &order() const { return orders.at(index); }
    // The columns read a row as its order.
    operator const api::Order &() const { return order(); }
};

// Where a row's number and its delivery chip stand in the number's cell: the chip shows its
// label only when whole, then its icon alone, then nothing (empty).
struct OrderRefCell
{
    QRectF text;
    QRectF chip;
    bool labelShown = false;
};
[[nodiscard]] OrderRefCell orderRefCell(const QRectF &cell, const QString &ref, const QString &chip,
                                        bool rightToLeft);
// A delivery's chip: its icon ("store" in the mall, "bike" otherwise) and label; no label for an
// order that is not a delivery.
[[nodiscard]] QString deliveryChipIcon(const QString &channel);
[[nodiscard]] QString deliveryChipLabel(const state::Translator &t, const api::Order &order);

// What the payment cell shows: one method, or each leg's method and amount.
struct PaymentPiece
{
    QString method;
    QString amount;
};
[[nodiscard]] std::vector<PaymentPiece>
paymentPieces(const state::Translator &t, const state::DashFormat &format, const api::Order &order);

// The page's filters and page number as the list holds them.
struct OrdersPageState
{
    QString teller;
    QString waiter;
    std::optional<QString> status;
    std::optional<QString> payment;
    std::optional<QString> type;
    std::optional<QString> channel;
    int page = 0;
    std::shared_ptr<VoidDraft> voidDraft;
};

class OrdersPage : public QWidget
{
public:
    OrdersPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);
    ~OrdersPage() override;

    [[nodiscard]] OrdersListKey keyAt(int page) const;
    [[nodiscard]] OrdersPageState state() const;
    [[nodiscard]] const OrdersAddress &address() const { return m_address; }
    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] pages::ListFilterBar *filters() const;
    [[nodiscard]] kit::DashButton *exportButton() const { return m_export; }
    [[nodiscard]] QWidget *strip() const { return m_strip; }
    [[nodiscard]] const api::Order *shownOrder(int row) const;

    void setTeller(const QString &text);
    void setWaiter(const QString &text);
    void setStatus(std::optional<QString> status);
    void setPayment(std::optional<QString> payment);
    void setType(std::optional<QString> type);
    void setChannel(std::optional<QString> channel);
    void setPage(int page);
    [[nodiscard]] pages::ExcludeItemsControl *excludeControl() const { return m_exclude; }
    [[nodiscard]] QWidget *deliverySection() const { return m_delivery; }
    // The entries of a row's actions menu.
    [[nodiscard]] std::vector<kit::DashMenuItem> rowActions(const api::Order &order);
    // Sets or removes the address's "order", keeping every other parameter.
    void setOrder(const std::optional<QString> &orderId);
    void openVoid(const QString &orderId, const QString &label);
    void openExport();
    // The order sheet on screen, or null.
    [[nodiscard]] kit::DashOverlayRoute *sheetRoute() const;

private:
    using List = pages::ListPage<ListedOrder, OrdersListKey, api::PaginatedOrders>;

    [[nodiscard]] std::vector<pages::ListColumn<ListedOrder>>
    buildColumns(const state::Translator &t);
    void apply();
    void readAddress();
    [[nodiscard]] OrdersListKey keyFor(const pages::ListFilters &filters, int page) const;
    void rebuildStrip(const std::optional<api::PaginatedOrders> &shown, bool awaiting, bool failed,
                      int excluded, const std::optional<QString> &orgId);
    void rebuildDelivery(bool enabled, const state::Scope &scope);
    void warmSheet(const api::Order &order);
    void showActiveOrder();

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    OrdersAddress m_address;
    // The order the table marks, once it was told one (none is an order too).
    std::optional<std::optional<QString>> m_activeShown;
    std::shared_ptr<VoidDraft> m_voidDraft = std::make_shared<VoidDraft>();
    // What the customer's name opens, as the user's rights are now; the painted cells read it.
    std::shared_ptr<selling::CustomerLinkControl> m_customerLink;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_sheet;
    std::unique_ptr<pages::ShownValues> m_stripShown;
    std::unique_ptr<pages::ShownValues> m_deliveryShown;
    QPointer<pages::ExcludeItemsControl> m_exclude;
    std::optional<QString> m_excludeOrg;
    std::optional<api::DeliverySalesReport> m_lastDelivery;
    std::optional<DeliverySalesKey> m_deliveryKey;
    QVBoxLayout *m_deliveryHost = nullptr;
    QWidget *m_delivery = nullptr;
    QString m_deliveryLanguage;      // of the shown delivery block
    bool m_deliveryNarrowed = false; // the shown block says the list's filters do not narrow it
    QWidget *m_strip = nullptr;
    QVBoxLayout *m_stripHost = nullptr;
    kit::DashButton *m_export = nullptr;
};

} // namespace velto::orders
