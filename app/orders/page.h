// The orders page: a scope's orders twenty to a page with their figures, filters, the order
// sheet named by the address's "order" parameter, voiding and the export.
#pragma once

#include "orders/exclude.h"
#include "orders/providers.h"
#include "orders/void_dialog.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/memory/remembered_state.h"

#include "platform/router_location.h"
#include "platform/widgets/providers.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include <QMultiMap>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashFilterSelect;
class DashOverlayRoute;
class DashSearchInput;
} // namespace velto::kit

namespace velto::orders {

// Where the page reads and changes its address.
class PageNavigator
{
public:
    virtual ~PageNavigator() = default;
    [[nodiscard]] virtual platform::Location location() const = 0;
    virtual void go(const QString &location) = 0;
    // Calls back after every change of the location, while the owner lives.
    virtual void onChanged(QObject *owner, std::function<void()> callback) = 0;
};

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

struct OrdersPageState
{
    QString teller;
    QString waiter;
    std::optional<QString> status;
    std::optional<QString> payment;
    std::optional<QString> type;
    std::optional<QString> channel;
    int page = 0;
    std::optional<QString> pageSig;
    std::optional<api::PaginatedOrders> lastPage;
    std::shared_ptr<VoidDraft> voidDraft = std::make_shared<VoidDraft>();
    std::optional<QString> openOrder;
};

class OrdersPage : public QWidget
{
public:
    OrdersPage(platform::ProviderContainer &container, std::shared_ptr<PageNavigator> navigator,
               QWidget *parent = nullptr);

    [[nodiscard]] OrdersListKey keyAt(int page) const;
    [[nodiscard]] const OrdersPageState &state() const { return m_state; }
    [[nodiscard]] const OrdersAddress &address() const { return m_address; }
    [[nodiscard]] kit::DashDataTable *table() const { return m_table; }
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
    // The list memory of the filters and the page.
    [[nodiscard]] QVariantMap rememberedValues() const;
    void restoreRemembered(const state::DashMemo &memo);
    [[nodiscard]] OrdersExcludeItemsControl *excludeControl() const { return m_exclude; }
    [[nodiscard]] QWidget *deliverySection() const { return m_delivery; }
    // The entries of a row's actions menu.
    [[nodiscard]] std::vector<kit::DashMenuItem> rowActions(const api::Order &order);
    // Sets or removes the address's "order", keeping every other parameter.
    void setOrder(const std::optional<QString> &orderId);
    void openVoid(const QString &orderId, const QString &label);
    void openExport();
    // The order sheet on screen, or null.
    [[nodiscard]] kit::DashOverlayRoute *sheetRoute() const { return m_sheet; }

protected:
    // The searches take the full width on phones.
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void readAddress();
    void syncSheet(const std::optional<QString> &orderId);
    void showSheet(const QString &orderId);
    void rebuildStrip(const std::optional<api::PaginatedOrders> &shown, bool awaiting, int excluded,
                      const std::optional<QString> &orgId);
    void rebuildDelivery(bool enabled, const state::Scope &scope);
    void warmSheet(const api::Order &order);
    // Runs a change of the filters or the page, then saves them to the list memory.
    void change(const std::function<void()> &edit);

    platform::ProviderContainer &m_container;
    std::shared_ptr<PageNavigator> m_navigator;
    OrdersPageState m_state;
    OrdersAddress m_address;
    platform::widgets::ProviderWatcher m_watcher;
    std::vector<api::Order> m_rows;
    QString m_stripSignature;
    bool m_ready = false;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QPointer<OrdersExcludeItemsControl> m_exclude;
    std::optional<QString> m_excludeOrg;
    std::optional<api::DeliverySalesReport> m_lastDelivery;
    std::optional<DeliverySalesKey> m_deliveryKey;
    QString m_deliverySignature;
    QVBoxLayout *m_deliveryHost = nullptr;
    QWidget *m_delivery = nullptr;
    QPointer<kit::DashOverlayRoute> m_sheet;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_strip = nullptr;
    QVBoxLayout *m_stripHost = nullptr;
    kit::DashSearchInput *m_teller = nullptr;
    kit::DashSearchInput *m_waiter = nullptr;
    kit::DashFilterSelect *m_statusSelect = nullptr;
    kit::DashFilterSelect *m_paymentSelect = nullptr;
    kit::DashFilterSelect *m_typeSelect = nullptr;
    kit::DashFilterSelect *m_channelSelect = nullptr;
    kit::DashButton *m_export = nullptr;
    kit::DashDataTable *m_table = nullptr;
};

} // namespace velto::orders
