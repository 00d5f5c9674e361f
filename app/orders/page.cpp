#include "orders/page.h"

#include "orders/customer_link.h"
#include "orders/exclude.h"
#include "orders/export.h"
#include "orders/lines.h"
#include "orders/sell.h"
#include "orders/sheet.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "shell/delivery_channels.h"
#include "state/authz/gates.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::orders {

namespace {

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString sigPart(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("null");
}

std::vector<kit::DashOption> optionsOf(const state::Translator &t, const QStringList &values,
                                       const QString &prefix)
{
    std::vector<kit::DashOption> options;
    for (const QString &value : values)
        options.push_back(dashOption(value, orTranslated(t, prefix + value, value)));
    return options;
}

std::optional<QString> choice(const std::optional<QVariant> &value)
{
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

const QString kRememberKey = QStringLiteral("sell.orders");
const QStringList kOrderTypes = {QStringLiteral("dine_in"), QStringLiteral("delivery")};
const QStringList kOrderChannels = {QStringLiteral("in_mall"), QStringLiteral("outside")};

// The remembered text when it is one of the allowed values.
std::optional<QString> allowed(const state::DashMemo &memo, const QString &key,
                               const QStringList &values)
{
    const auto value = memo.get<QString>(key);
    return value && values.contains(*value) ? value : std::nullopt;
}

QVariant orNull(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

state::DeliverySalesReport channelsReport(const api::DeliverySalesReport &report)
{
    state::DeliverySalesReport out;
    out.avgOrderValue = report.avgOrderValue;
    out.cancelledOrders = report.cancelledOrders;
    out.totalDeliveryFees = report.totalDeliveryFees;
    out.totalGoodsRevenue
        = report.totalGoodsRevenue.value_or(report.totalRevenue - report.totalDeliveryFees);
    out.totalOrders = report.totalOrders;
    out.totalRevenue = report.totalRevenue;
    for (const auto &channel : report.channels)
        out.channels.append({channel.avgOrderValue, channel.cancelledOrders, channel.channel,
                             channel.deliveryFees,
                             channel.goodsRevenue.value_or(channel.revenue - channel.deliveryFees),
                             channel.orders, channel.revenue});
    return out;
}

QString reportSignature(const api::DeliverySalesReport &report)
{
    QStringList parts{QString::number(report.totalOrders),
                      QString::number(report.totalRevenue),
                      QString::number(report.totalDeliveryFees),
                      QString::number(report.avgOrderValue),
                      QString::number(report.cancelledOrders),
                      QString::number(report.totalGoodsRevenue.value_or(-1))};
    for (const auto &channel : report.channels)
        parts << channel.channel << QString::number(channel.orders)
              << QString::number(channel.revenue) << QString::number(channel.deliveryFees)
              << QString::number(channel.cancelledOrders) << QString::number(channel.avgOrderValue)
              << QString::number(channel.goodsRevenue.value_or(-1));
    return parts.join(QLatin1Char('|'));
}

} // namespace

QString priceFlagHint(const state::Translator &t, const state::DashFormat &format,
                      const api::Order &order)
{
    QStringList lines{t(QStringLiteral("orders.offlinePriceHint"))};
    if (order.priceExpectedTotal && *order.priceExpectedTotal != order.totalAmount) {
        state::TranslateOptions options;
        options.args["amount"] = format.fmtMoney(double(*order.priceExpectedTotal)).toStdString();
        lines << t(QStringLiteral("orders.offlinePriceExpected"), options);
    }
    return lines.join(QLatin1Char(' '));
}

OrdersAddress ordersAddressOf(const std::vector<std::pair<QString, QString>> &query)
{
    const auto value = [&](const char *key) -> std::optional<QString> {
        for (const auto &[name, text] : query) {
            if (name == QLatin1String(key))
                return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        }
        return std::nullopt;
    };
    OrdersAddress address;
    address.order = value("order");
    address.till = value("till");
    if (!address.till)
        address.till = value("till_id");
    if (!address.till)
        address.till = value("shift_id");
    return address;
}

OrdersPage::OrdersPage(platform::ProviderContainer &container,
                       std::shared_ptr<PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("orders-page"));
    const state::Translator t = container.read(state::tProvider);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 24, 24, 24);
    m_layout->setSpacing(24);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(t(QStringLiteral("nav.orders")));
    title->setObjectName(QStringLiteral("orders-title"));
    titles->addWidget(title);
    titles->addWidget(new QLabel(t(QStringLiteral("orders.subtitle"))));
    header->addLayout(titles, 1);
    m_export = new kit::DashButton(t(QStringLiteral("common.export")));
    m_export->setObjectName(QStringLiteral("orders-export"));
    m_export->setIcon(QStringLiteral("download"));
    m_export->setVariant(kit::DashButtonVariant::Outline);
    m_export->setAction([this] { openExport(); });
    m_export->setOnIntent([this] {
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        if (scope.branchId && OrdersKeys::ordersEnabled(scope))
            state::DashPrefetcher(m_container).warm(ordersExportBranchProvider(*scope.branchId));
    });
    header->addWidget(m_export, 0, Qt::AlignTop);
    m_layout->addLayout(header);

    m_teller = new kit::DashSearchInput;
    m_teller->setObjectName(QStringLiteral("orders-teller"));
    m_teller->setPlaceholder(t(QStringLiteral("orders.searchTeller")));
    m_teller->setDebounce(350);
    m_teller->setFixedBoxWidth(192);
    m_teller->setOnChanged([this](const QString &text) { setTeller(text); });
    m_waiter = new kit::DashSearchInput;
    m_waiter->setObjectName(QStringLiteral("orders-waiter"));
    m_waiter->setPlaceholder(t(QStringLiteral("orders.searchWaiter")));
    m_waiter->setDebounce(350);
    m_waiter->setFixedBoxWidth(192);
    m_waiter->setOnChanged([this](const QString &text) { setWaiter(text); });
    m_statusSelect = new kit::DashFilterSelect(
        t(QStringLiteral("common.status")), t(QStringLiteral("orders.allStatuses")),
        optionsOf(t, kOrderStatuses, QStringLiteral("orderStatus.")));
    m_statusSelect->setObjectName(QStringLiteral("orders-status"));
    m_statusSelect->setMinWidth(112);
    m_statusSelect->setOnChanged(
        [this](const std::optional<QVariant> &value) { setStatus(choice(value)); });
    m_paymentSelect = new kit::DashFilterSelect(
        t(QStringLiteral("orders.payment")), t(QStringLiteral("orders.allPayments")),
        optionsOf(t, kOrderPayments, QStringLiteral("payments.")));
    m_paymentSelect->setObjectName(QStringLiteral("orders-payment"));
    m_paymentSelect->setMinWidth(128);
    m_paymentSelect->setOnChanged(
        [this](const std::optional<QVariant> &value) { setPayment(choice(value)); });
    m_typeSelect = new kit::DashFilterSelect(
        t(QStringLiteral("orders.type")), t(QStringLiteral("orders.allTypes")),
        {dashOption(QStringLiteral("dine_in"), t(QStringLiteral("orders.dineIn"))),
         dashOption(QStringLiteral("delivery"), t(QStringLiteral("orders.delivery")))});
    m_typeSelect->setObjectName(QStringLiteral("orders-type"));
    m_typeSelect->setMinWidth(112);
    m_typeSelect->setOnChanged(
        [this](const std::optional<QVariant> &value) { setType(choice(value)); });
    m_channelSelect = new kit::DashFilterSelect(
        t(QStringLiteral("orders.channel")), t(QStringLiteral("orders.allChannels")),
        {dashOption(QStringLiteral("in_mall"), t(QStringLiteral("delivery.channelInMall"))),
         dashOption(QStringLiteral("outside"), t(QStringLiteral("orders.deliveryOutside")))});
    m_channelSelect->setObjectName(QStringLiteral("orders-channel"));
    m_channelSelect->setMinWidth(112);
    m_channelSelect->setOnChanged(
        [this](const std::optional<QVariant> &value) { setChannel(choice(value)); });
    // Intent on an option warms the first page as it would be after choosing it.
    const auto warmWith = [this](std::function<void(OrdersPageState &)> apply) {
        if (!OrdersKeys::ordersEnabled(m_container.read(state::currentScopeProvider)))
            return;
        const OrdersPageState saved = m_state;
        apply(m_state);
        if (m_state.type != std::optional<QString>(QStringLiteral("delivery")))
            m_state.channel.reset();
        const OrdersListKey key = keyAt(1);
        m_state = saved;
        state::DashPrefetcher(m_container).warm(ordersListProvider(key));
    };
    m_statusSelect->setOnIntent([warmWith](const std::optional<QVariant> &value) {
        warmWith([value](OrdersPageState &state) { state.status = choice(value); });
    });
    m_paymentSelect->setOnIntent([warmWith](const std::optional<QVariant> &value) {
        warmWith([value](OrdersPageState &state) { state.payment = choice(value); });
    });
    m_typeSelect->setOnIntent([warmWith](const std::optional<QVariant> &value) {
        warmWith([value](OrdersPageState &state) { state.type = choice(value); });
    });
    m_channelSelect->setOnIntent([warmWith](const std::optional<QVariant> &value) {
        warmWith([value](OrdersPageState &state) { state.channel = choice(value); });
    });
    auto *filters = new kit::DashFilterBar(
        {m_teller, m_waiter, m_statusSelect, m_paymentSelect, m_typeSelect, m_channelSelect});
    filters->setObjectName(QStringLiteral("orders-filters"));
    m_layout->addWidget(filters);

    auto *stripHost = new QWidget;
    m_stripHost = new QVBoxLayout(stripHost);
    m_stripHost->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(stripHost);

    auto *deliveryHost = new QWidget;
    deliveryHost->setObjectName(QStringLiteral("orders-delivery-host"));
    m_deliveryHost = new QVBoxLayout(deliveryHost);
    m_deliveryHost->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(deliveryHost);

    m_table = new kit::DashDataTable;
    m_table->setObjectName(QStringLiteral("orders-table"));
    m_table->setPageSize(20);
    m_table->setEmpty(new kit::DashEmptyState(t(QStringLiteral("orders.emptyTitle")),
                                              t(QStringLiteral("orders.emptyBody")),
                                              QStringLiteral("receipt")));
    const state::DashFormat format = container.read(state::formatProvider);
    const auto column = [this](const QString &key, const QString &label,
                               std::function<QString(const api::Order &)> text) {
        kit::DashColumn c;
        c.key = key;
        c.label = label;
        c.value = [this, text](int row) { return text(m_rows[std::size_t(row)]); };
        return c;
    };
    std::vector<kit::DashColumn> columns;
    auto ref = column(QStringLiteral("ref"), QStringLiteral("#"), [](const api::Order &order) {
        return orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef);
    });
    ref.numeric = true;
    ref.align = kit::DashAlign::Start;
    ref.minWidth = 164;
    ref.phoneRole = kit::DashPhoneRole::Title;
    ref.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        return cell;
    };
    ref.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::Order &order = m_rows[std::size_t(row)];
        const state::Translator t = m_container.read(state::tProvider);
        auto *layout = cell->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *text = new design::VeltoClippedText(
            kit::dashFigure(
                orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef)),
            cell);
        text->setObjectName(QStringLiteral("order-ref"));
        text->setTextStyle(design::DashType::monoMedium());
        layout->addWidget(text);
        if (order.orderType == QStringLiteral("delivery")) {
            const QString channel = order.deliveryChannel.value_or(QString());
            auto *badge = new DeliveryChannelBadge(
                channel,
                t(channel == QStringLiteral("in_mall") ? QStringLiteral("delivery.channelInMall")
                                                       : QStringLiteral("orders.deliveryOutside")),
                cell);
            badge->setObjectName(QStringLiteral("order-channel-") + order.id);
            layout->addWidget(badge);
        }
    };
    columns.push_back(ref);
    auto date = column(QStringLiteral("date"), t(QStringLiteral("common.date")),
                       [this](const api::Order &order) {
                           return m_container.read(state::formatProvider)
                               .fmtDateTime(state::Instant(order.createdAt));
                       });
    date.numeric = true;
    date.align = kit::DashAlign::Start;
    date.minWidth = 156;
    columns.push_back(date);
    auto customer = column(QStringLiteral("customer"), t(QStringLiteral("orders.customer")),
                           [](const api::Order &order) {
                               return order.customerName && !order.customerName->isEmpty()
                                          ? *order.customerName
                                          : state::kMissingText;
                           });
    customer.flex = 2;
    customer.minWidth = 96;
    customer.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    customer.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::Order &order = m_rows[std::size_t(row)];
        auto *layout = cell->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const bool named = order.customerName && !order.customerName->isEmpty();
        auto *link = new CustomerLink(named ? *order.customerName : state::kMissingText,
                                      named ? order.customerId : std::nullopt,
                                      customerSheetControl(this, m_container), cell);
        link->setObjectName(QStringLiteral("order-customer-") + order.id);
        layout->addWidget(link);
    };
    columns.push_back(customer);
    auto teller = column(QStringLiteral("teller"), t(QStringLiteral("tills.teller")),
                         [](const api::Order &order) { return order.tellerName; });
    teller.flex = 2;
    teller.minWidth = 96;
    columns.push_back(teller);
    auto waiter = column(
        QStringLiteral("waiter"), t(QStringLiteral("tills.waiter")), [](const api::Order &order) {
            return order.waiterName && !order.waiterName->isEmpty() ? *order.waiterName
                                                                    : state::kMissingText;
        });
    waiter.minWidth = 72;
    columns.push_back(waiter);
    auto status
        = column(QStringLiteral("status"), t(QStringLiteral("common.status")),
                 [this](const api::Order &order) {
                     return orderStatusLabel(m_container.read(state::tProvider), order.status);
                 });
    status.minWidth = 124;
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        return cell;
    };
    status.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &) {
        const api::Order &order = m_rows[std::size_t(row)];
        const state::Translator t = m_container.read(state::tProvider);
        auto *layout = static_cast<QHBoxLayout *>(cell->layout());
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        auto *pill = new kit::DashStatusPill(orderStatusLabel(t, order.status),
                                             orderStatusTone(order.status), cell);
        layout->addWidget(pill);
        if (order.priceFlagged.value_or(false)) {
            const QString hint = priceFlagHint(t, m_container.read(state::formatProvider), order);
            auto *flag = new kit::DashStatusPill(t(QStringLiteral("orders.offlinePrice")),
                                                 design::DashTone::Warning, cell);
            flag->setObjectName(QStringLiteral("price-flag-") + order.id);
            flag->setIcon(QStringLiteral("triangle-alert"));
            flag->setToolTip(hint);
            flag->setAccessibleName(t(QStringLiteral("orders.offlinePrice")) + QStringLiteral(". ")
                                    + hint);
            layout->addWidget(flag);
        }
        layout->addStretch(1);
    };
    columns.push_back(status);
    auto payment = column(QStringLiteral("payment"), t(QStringLiteral("orders.payment")),
                          [this](const api::Order &order) {
                              return paymentText(m_container.read(state::tProvider),
                                                 m_container.read(state::formatProvider),
                                                 order.paymentMethod, order.paymentLegs,
                                                 QStringLiteral(" "));
                          });
    payment.minWidth = 112;
    payment.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *wrap = new kit::DashWrapLayout(cell, 4, 4);
        wrap->setContentsMargins(0, 4, 0, 4);
        return cell;
    };
    payment.bindCell = [this](QWidget *cell, int row, const kit::DashCellContext &context) {
        const api::Order &order = m_rows[std::size_t(row)];
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        auto *layout = cell->layout();
        while (QLayoutItem *item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const auto label
            = [&](const QString &text, const design::VeltoTextStyle &style, const QColor &color) {
                  auto *widget = new design::VeltoClippedText(text, cell);
                  widget->setTextStyle(style);
                  widget->setColor(color);
                  return widget;
              };
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        if (order.paymentLegs.size() < 2) {
            layout->addWidget(
                label(orTranslated(t, QStringLiteral("payments.") + order.paymentMethod,
                                   order.paymentMethod),
                      design::DashType::body(), colors.text));
            return;
        }
        for (const auto &leg : order.paymentLegs) {
            auto *item = new QWidget(cell);
            item->setObjectName(QStringLiteral("payment-leg"));
            auto *legRow = new QHBoxLayout(item);
            legRow->setContentsMargins(0, 0, 0, 0);
            legRow->setSpacing(4);
            legRow->addWidget(
                label(orTranslated(t, QStringLiteral("payments.") + leg.method, leg.method),
                      design::DashType::small(), colors.textMuted));
            legRow->addWidget(label(kit::dashFigure(format.fmtMoney(double(leg.amount))),
                                    design::DashType::mono(), colors.text));
            layout->addWidget(item);
        }
    };
    columns.push_back(payment);
    auto tax = column(
        QStringLiteral("tax"), t(QStringLiteral("orders.tax")), [this](const api::Order &order) {
            return m_container.read(state::formatProvider).fmtMoney(double(order.taxAmount));
        });
    tax.numeric = true;
    tax.minWidth = 96;
    columns.push_back(tax);
    auto total = column(
        QStringLiteral("total"), t(QStringLiteral("common.total")),
        [this](const api::Order &order) {
            return m_container.read(state::formatProvider).fmtMoney(double(order.totalAmount));
        });
    total.numeric = true;
    total.minWidth = 116;
    columns.push_back(total);
    m_table->setColumns(std::move(columns));
    m_table->setRowLabel([this](int row) {
        const auto &order = m_rows[std::size_t(row)];
        return orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef);
    });
    m_table->setOnRowTap([this](int row) { setOrder(m_rows[std::size_t(row)].id); });
    m_table->setOnRowIntent([this](int row) { warmSheet(m_rows[std::size_t(row)]); });
    m_table->setActionsCell(
        [](QWidget *parent) {
            auto *cell = new QWidget(parent);
            auto *layout = new QHBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *more
                = new kit::DashIconButton(QStringLiteral("more-horizontal"), QString(), cell);
            more->setObjectName(QStringLiteral("order-actions"));
            more->setVariant(kit::DashButtonVariant::Ghost);
            more->setIconSizePx(16);
            auto *menu = new kit::DashMenu(more, {});
            menu->setObjectName(QStringLiteral("order-actions-menu"));
            menu->setWidth(224);
            menu->setAlign(kit::DashPopoverAlign::End);
            more->setAction([menu] { menu->controller()->toggle(); });
            layout->addWidget(more, 0, Qt::AlignCenter);
            return cell;
        },
        [this](QWidget *cell, int row, const kit::DashCellContext &) {
            const api::Order order = m_rows[std::size_t(row)];
            const state::Translator t = m_container.read(state::tProvider);
            auto *more = cell->findChild<kit::DashIconButton *>(QStringLiteral("order-actions"));
            more->setAccessibleName(t(QStringLiteral("common.actions")));
            cell->setObjectName(QStringLiteral("order-actions-") + order.id);
            auto *menu = more->findChild<kit::DashMenu *>(QStringLiteral("order-actions-menu"));
            menu->setItems(rowActions(order));
        },
        60);
    m_layout->addWidget(m_table, 1);

    // The address's till is known before the remembered filters make the first key.
    m_address.till = ordersAddressOf(m_navigator->location().query()).till;
    m_memory = std::make_unique<state::DashRememberedState>(
        container, state::DashRememberedState::Page{
                       kRememberKey, [this] { return rememberedValues(); },
                       [this](const state::DashMemo &memo) { restoreRemembered(memo); }});
    m_ready = true;
    readAddress();
    m_navigator->onChanged(this, [this] { readAddress(); });
    apply();
}

void OrdersPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar's width on a phone: the page's width inside its margins.
    const QMargins margins = m_layout->contentsMargins();
    const int full = std::max(192, width() - margins.left() - margins.right());
    const std::optional<int> box = kit::DashBreakpoints::isPhone(this) ? full : 192;
    m_teller->setFixedBoxWidth(box);
    m_waiter->setFixedBoxWidth(box);
}

QVariantMap OrdersPage::rememberedValues() const
{
    return {{QStringLiteral("teller"), m_state.teller},
            {QStringLiteral("waiter"), m_state.waiter},
            {QStringLiteral("status"), orNull(m_state.status)},
            {QStringLiteral("payment"), orNull(m_state.payment)},
            {QStringLiteral("type"), orNull(m_state.type)},
            {QStringLiteral("channel"), orNull(m_state.channel)},
            {QStringLiteral("page"), m_state.page},
            {QStringLiteral("pageSig"), orNull(m_state.pageSig)}};
}

void OrdersPage::restoreRemembered(const state::DashMemo &memo)
{
    m_state.teller = memo.get<QString>(QStringLiteral("teller")).value_or(QString());
    m_state.waiter = memo.get<QString>(QStringLiteral("waiter")).value_or(QString());
    m_state.status = allowed(memo, QStringLiteral("status"), kOrderStatuses);
    m_state.payment = allowed(memo, QStringLiteral("payment"), kOrderPayments);
    m_state.type = allowed(memo, QStringLiteral("type"), kOrderTypes);
    m_state.channel = m_state.type == std::optional<QString>(QStringLiteral("delivery"))
                          ? allowed(memo, QStringLiteral("channel"), kOrderChannels)
                          : std::nullopt;
    m_state.page = std::max(0, memo.get<int>(QStringLiteral("page")).value_or(0));
    m_state.pageSig = memo.get<QString>(QStringLiteral("pageSig"));
    m_teller->setValue(m_state.teller);
    m_waiter->setValue(m_state.waiter);
    if (m_ready)
        apply();
}

void OrdersPage::change(const std::function<void()> &edit)
{
    edit();
    apply();
    if (m_memory)
        m_memory->rememberNow();
}

std::vector<kit::DashMenuItem> OrdersPage::rowActions(const api::Order &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<kit::DashMenuItem> items;
    kit::DashMenuItem details;
    details.label = t(QStringLiteral("common.details"));
    details.icon = QStringLiteral("eye");
    details.onTap = [this, id = order.id] { setOrder(id); };
    details.onIntent = [this, order] { warmSheet(order); };
    items.push_back(details);
    // A void the user may not perform is refused by the service; the dialog shows it.
    if (order.status == QStringLiteral("completed")) {
        kit::DashMenuItem voidItem;
        voidItem.label = t(QStringLiteral("orders.void"));
        voidItem.icon = QStringLiteral("ban");
        voidItem.destructive = true;
        voidItem.onTap
            = [this, id = order.id, label = orderPlainRef(order.orderNumber, order.orderRef)] {
                  openVoid(id, label);
              };
        items.push_back(voidItem);
    }
    return items;
}

void OrdersPage::warmSheet(const api::Order &order)
{
    state::DashPrefetcher prefetcher(m_container);
    prefetcher.warm(orderDetailProvider(order.id));
    if (const auto orgId = m_container.read(state::orgIdProvider))
        prefetcher.warm(orderCatalogProvider(*orgId));
    if (order.orderType == QStringLiteral("delivery") && order.deliveryOrderId)
        prefetcher.warm(orderDeliveryProvider(*order.deliveryOrderId));
}

const api::Order *OrdersPage::shownOrder(int row) const
{
    return row >= 0 && std::size_t(row) < m_rows.size() ? &m_rows[std::size_t(row)] : nullptr;
}

OrdersListKey OrdersPage::keyAt(int page) const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const auto orgId = scope.orgId;
    OrdersListKey key;
    key.branchId = scope.branchId;
    key.from = scope.range.from();
    key.to = scope.range.to();
    key.status = m_state.status;
    key.payment = m_state.payment;
    key.type = m_state.type;
    key.channel = m_state.type == std::optional<QString>(QStringLiteral("delivery"))
                      ? m_state.channel
                      : std::nullopt;
    key.teller = nonEmpty(m_state.teller);
    key.waiter = nonEmpty(m_state.waiter);
    key.till = m_address.till;
    key.exclude = state::excludeItemsParam(m_container.read(state::excludedItemsProvider(orgId)));
    key.page = page;
    return key;
}

void OrdersPage::setTeller(const QString &text)
{
    change([&] { m_state.teller = text; });
}

void OrdersPage::setWaiter(const QString &text)
{
    change([&] { m_state.waiter = text; });
}

void OrdersPage::setStatus(std::optional<QString> status)
{
    change([&] { m_state.status = std::move(status); });
}

void OrdersPage::setPayment(std::optional<QString> payment)
{
    change([&] { m_state.payment = std::move(payment); });
}

void OrdersPage::setType(std::optional<QString> type)
{
    change([&] {
        m_state.type = std::move(type);
        if (m_state.type != std::optional<QString>(QStringLiteral("delivery")))
            m_state.channel.reset();
    });
}

void OrdersPage::setChannel(std::optional<QString> channel)
{
    change([&] { m_state.channel = std::move(channel); });
}

void OrdersPage::setPage(int page)
{
    change([&] { m_state.page = std::max(0, page); });
}

void OrdersPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto excluded = m_watcher.watch(state::excludedItemsProvider(scope.orgId));
    const QString signature
        = QStringList{sigPart(scope.branchId), scope.range.from(),       scope.range.to(),
                      sigPart(m_state.status), sigPart(m_state.payment), m_state.teller,
                      m_state.waiter,          sigPart(m_state.type),    sigPart(m_state.channel)}
              .join(QLatin1Char('|'));
    if (m_state.pageSig != signature) {
        m_state.pageSig = signature;
        m_state.page = 0;
        if (m_memory)
            m_memory->rememberNow();
    }
    const bool enabled = OrdersKeys::ordersEnabled(scope);
    std::optional<api::PaginatedOrders> shown;
    bool awaiting = false;
    bool showError = false;
    bool loading = false;
    std::exception_ptr error;
    const OrdersListKey key = keyAt(m_state.page + 1);
    if (enabled) {
        const auto answer = m_watcher.watch(ordersListProvider(key));
        if (answer.hasValue()) {
            m_state.lastPage = *answer.value();
            shown = *answer.value();
        } else if (answer.isLoading()) {
            shown = m_state.lastPage;
        }
        awaiting = !shown && state::awaitingFirst(answer);
        showError = answer.hasError() && !answer.isRetrying();
        loading = answer.isLoading();
        if (answer.hasError())
            error = answer.error();
        if (!answer.hasValue() && answer.hasError() && m_state.lastPage && !showError)
            shown = m_state.lastPage;
    }
    m_channelSelect->setVisible(m_state.type == std::optional<QString>(QStringLiteral("delivery")));
    m_statusSelect->setValue(m_state.status ? std::optional<QVariant>(*m_state.status)
                                            : std::nullopt);
    m_paymentSelect->setValue(m_state.payment ? std::optional<QVariant>(*m_state.payment)
                                              : std::nullopt);
    m_typeSelect->setValue(m_state.type ? std::optional<QVariant>(*m_state.type) : std::nullopt);
    m_channelSelect->setValue(m_state.channel ? std::optional<QVariant>(*m_state.channel)
                                              : std::nullopt);
    m_export->setEnabled(enabled);

    rebuildStrip(shown, awaiting, int(excluded.size()), scope.orgId);
    rebuildDelivery(enabled, scope);

    m_rows.clear();
    if (shown) {
        for (const auto &order : shown->data)
            m_rows.push_back(order);
    }
    m_table->setRows(int(m_rows.size()),
                     [this](int row) { return QVariant(m_rows[std::size_t(row)].id); });
    m_table->setActiveKey(m_address.order ? QVariant(*m_address.order) : QVariant());
    m_table->setLoading(awaiting);
    if (showError) {
        m_table->setError(
            state::errorMessage(error, t),
            [this, key] { m_container.invalidate(ordersListProvider(key)); }, loading);
    } else {
        m_table->setError(std::nullopt);
    }
    const int pageCount = showError || !shown ? 0 : int(shown->totalPages);
    m_table->setCallerPaging(m_state.page, pageCount, [this](int page) { setPage(page); });
    m_table->setOnPageIntent([this](int page) {
        state::DashPrefetcher(m_container).warm(ordersListProvider(keyAt(page + 1)));
    });
}

void OrdersPage::rebuildDelivery(bool enabled, const state::Scope &scope)
{
    std::optional<DeliverySalesKey> key;
    if (enabled)
        key = DeliverySalesKey{scope.range.from(), scope.branchId.value_or(kAllBranches),
                               scope.range.to()};
    if (key != m_deliveryKey) {
        // A new period or branch: the old report no longer describes it.
        m_deliveryKey = key;
        m_lastDelivery.reset();
    }
    bool awaiting = false;
    if (key) {
        const auto answer = m_watcher.watch(ordersDeliveryProvider(*key));
        if (const auto *value = answer.value())
            m_lastDelivery = *value;
        awaiting = state::awaitingFirst(answer);
    }
    const bool show = m_lastDelivery && m_lastDelivery->totalOrders >= 1;
    const state::Translator t = m_container.read(state::tProvider);
    const QString signature = show ? reportSignature(*m_lastDelivery) + QLatin1Char('|')
                                         + QString::number(awaiting) + QLatin1Char('|')
                                         + t.language()
                                   : QString();
    if (signature == m_deliverySignature)
        return;
    m_deliverySignature = signature;
    if (m_delivery) {
        m_delivery->hide();
        m_delivery->deleteLater();
        m_delivery = nullptr;
    }
    if (!show)
        return;
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_delivery = new QWidget;
    m_delivery->setObjectName(QStringLiteral("orders-delivery"));
    auto *column = new QVBoxLayout(m_delivery);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("delivery.kpisTitle")), m_delivery);
    header->setSubtitle(t(QStringLiteral("delivery.byChannel")));
    column->addWidget(header);
    const auto view
        = state::deliveryChannelsView(channelsReport(*m_lastDelivery), awaiting, format, t);
    column->addWidget(new shell::DashDeliveryChannels(view, format, m_delivery));
    m_deliveryHost->addWidget(m_delivery);
}

void OrdersPage::rebuildStrip(const std::optional<api::PaginatedOrders> &shown, bool awaiting,
                              int excluded, const std::optional<QString> &orgId)
{
    const state::Translator t = m_container.read(state::tProvider);
    const api::OrderSummary summary = shown ? shown->summary : api::OrderSummary();
    const QString signature = QStringList{QString::number(summary.revenue),
                                          QString::number(summary.completed),
                                          QString::number(summary.lineItems.value_or(0)),
                                          QString::number(summary.voided),
                                          QString::number(summary.discounts),
                                          QString::number(awaiting),
                                          QString::number(excluded),
                                          t.language(),
                                          orgId.value_or(QString())}
                                  .join(QLatin1Char('|'));
    if (signature == m_stripSignature && m_strip)
        return;
    m_stripSignature = signature;
    std::vector<kit::DashLedgerItem> items;
    const auto item = [&](const char *id, const char *label, double value,
                          kit::DashStatFormat format, const char *icon, design::DashTone tone) {
        kit::DashLedgerItem entry;
        entry.id = QString::fromLatin1(id);
        entry.label = t(QString::fromLatin1(label));
        entry.value = value;
        entry.format = format;
        entry.icon = QString::fromLatin1(icon);
        entry.tone = tone;
        entry.loading = awaiting;
        return entry;
    };
    items.push_back(item("revenue", "dashboard.revenue", double(summary.revenue) / 100.0,
                         kit::DashStatFormat::Money, "coins", design::DashTone::Neutral));
    items.push_back(item("completed", "orders.completed", double(summary.completed),
                         kit::DashStatFormat::Number, "receipt", design::DashTone::Neutral));
    auto lineItems
        = item("line_items", "orders.itemsSold", double(summary.lineItems.value_or(0)),
               kit::DashStatFormat::Number, "shopping-basket", design::DashTone::Neutral);
    if (!m_exclude || m_excludeOrg != orgId) {
        delete m_exclude.data();
        m_excludeOrg = orgId;
        m_exclude = new OrdersExcludeItemsControl(m_container, orgId, this);
        m_exclude->hide();
    }
    lineItems.trailing = m_exclude;
    if (excluded > 0) {
        state::TranslateOptions options;
        options.count = excluded;
        options.args["count"] = excluded;
        lineItems.caption = t(QStringLiteral("analytics.nExcluded"), options);
    }
    items.push_back(lineItems);
    items.push_back(
        item("voided", "dashboard.voided", double(summary.voided), kit::DashStatFormat::Number,
             "ban", summary.voided >= 1 ? design::DashTone::Danger : design::DashTone::Neutral));
    items.push_back(item("discounts", "orders.discounts", double(summary.discounts) / 100.0,
                         kit::DashStatFormat::Money, "percent", design::DashTone::Neutral));
    if (m_strip) {
        // The control and its open popover outlive the strip they sit on.
        m_exclude->setParent(this);
        m_strip->deleteLater();
    }
    m_strip = new kit::DashLedgerStrip(std::move(items));
    m_strip->setObjectName(QStringLiteral("orders-strip"));
    m_exclude->show();
    m_stripHost->addWidget(m_strip);
}

void OrdersPage::readAddress()
{
    const OrdersAddress next = ordersAddressOf(m_navigator->location().query());
    const bool tillChanged = next.till != m_address.till;
    m_address = next;
    syncSheet(m_address.order);
    if (tillChanged)
        apply();
    else
        m_table->setActiveKey(m_address.order ? QVariant(*m_address.order) : QVariant());
}

void OrdersPage::setOrder(const std::optional<QString> &orderId)
{
    platform::Location location = m_navigator->location();
    location = orderId ? location.withQueryValue(QStringLiteral("order"), *orderId)
                       : location.withoutQueryKey(QStringLiteral("order"));
    m_navigator->go(location.toString());
}

void OrdersPage::syncSheet(const std::optional<QString> &orderId)
{
    if (orderId == m_state.openOrder)
        return;
    const bool hadPrevious = m_state.openOrder.has_value();
    m_state.openOrder = orderId;
    QPointer<OrdersPage> self(this);
    QTimer::singleShot(0, this, [self, hadPrevious, orderId] {
        if (!self)
            return;
        if (hadPrevious && self->m_sheet) {
            auto *previous = self->m_sheet.data();
            previous->onFinished([self, orderId](const std::optional<QVariant> &) {
                if (self && orderId && self->m_state.openOrder == orderId)
                    QTimer::singleShot(0, self, [self, id = *orderId] {
                        if (self && self->m_state.openOrder == std::optional<QString>(id))
                            self->showSheet(id);
                    });
            });
            previous->pop();
            return;
        }
        if (orderId && self->m_state.openOrder == orderId)
            self->showSheet(*orderId);
    });
}

void OrdersPage::showSheet(const QString &orderId)
{
    QPointer<OrdersPage> self(this);
    auto *route = showOrderSheet(
        this, m_container,
        [self](const QString &id) {
            if (self)
                self->setOrder(id);
        },
        orderId,
        [self](const api::OrderFull &order) {
            if (self)
                self->openVoid(order.id, orderPlainRef(order.orderNumber, order.orderRef));
        });
    m_sheet = route;
    route->onFinished([self, orderId](const std::optional<QVariant> &) {
        if (!self || self->m_state.openOrder != std::optional<QString>(orderId))
            return;
        self->m_state.openOrder.reset();
        if (self->m_address.order == std::optional<QString>(orderId))
            self->setOrder(std::nullopt);
    });
}

void OrdersPage::openVoid(const QString &orderId, const QString &label)
{
    QPointer<OrdersPage> self(this);
    QTimer::singleShot(0, this, [self, orderId, label] {
        if (self)
            showVoidDialog(self, self->m_container, self->m_state.voidDraft, orderId, label);
    });
}

void OrdersPage::openExport()
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (!OrdersKeys::ordersEnabled(scope))
        return;
    OrdersExportFilters filters;
    filters.branchId = scope.branchId;
    filters.from = scope.range.from();
    filters.to = scope.range.to();
    filters.status = m_state.status;
    filters.paymentMethod = m_state.payment;
    filters.tellerName = nonEmpty(m_state.teller);
    filters.waiterName = nonEmpty(m_state.waiter);
    filters.tillId = m_address.till;
    showOrdersExport(this, m_container, filters, keyAt(m_state.page + 1));
}

} // namespace velto::orders
