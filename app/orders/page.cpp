/*
 * Builds the orders page: a filtered, paged table with a strip of totals and a delivery section
 * above it, and an order sheet that follows the page's address. The scope, the list's filters, the
 * till in the address and the excluded items together make the key of the list request. The
 * watcher and the list both call apply(), which refreshes the list first and then redraws the
 * strip, the delivery section and the marked row from its answer. Opening an order goes through
 * the address panel, and changes of the address come back through readAddress(). The strip and the
 * delivery section compare the values they last drew with the new ones, so a repeated apply()
 * costs little.
 */
#include "orders/page.h"

#include "orders/data/lines.h"
#include "orders/export.h"
#include "orders/sheet.h"
#include "selling/customer_link.h"

#include "pages/address_panel.h"
#include "pages/exclude_items.h"
#include "pages/list_page.h"
#include "pages/shown_values.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "shell/delivery_channels.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/blocks/delivery_report.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/i18n/providers.h"
#include "state/ports/time.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>

namespace velto::orders {

namespace {

// A period bound as the scope's local wall-clock time with its UTC offset: the export shows and
// names the period by its first ten characters, which are then the business's own dates, and
// the instant it stands for is unchanged.
QString zonedPeriodText(state::TimePort &rules, const QString &zone, const QString &utcText)
{
    // periodInstant and the steps after it may throw std::invalid_argument, for instance on text
    // that is no valid instant; the handler below covers them all.
    try {
        const state::Instant at = state::periodInstant(utcText);
        // The wall value is the same instant shifted by the zone's offset, so its civil fields
        // read as local time and wall minus at is the offset itself. For 2024-03-01T22:00Z in a
        // zone two hours ahead, wall reads 2024-03-02T00:00 and the offset is 120 minutes.
        const state::Instant wall = state::inZone(rules, at, zone.toStdString());
        const auto offset = std::chrono::duration_cast<std::chrono::minutes>(wall - at).count();
        const state::CivilFields f = state::civilFields(wall);
        // Pads with zeros on the left, so digits(7, 2) gives 07. The fixed widths keep the date in
        // exactly the first ten characters for four-digit years.
        const auto digits = [](qint64 n, int width) {
            return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
        };
        // The sign is written once and the hours and minutes come from the absolute offset,
        // otherwise a negative offset would put a minus in both parts. An offset of -210 minutes
        // ends the text with -03:30, and 120 ends it with +02:00.
        return digits(f.year, 4) + QLatin1Char('-') + digits(f.month, 2) + QLatin1Char('-')
               + digits(f.day, 2) + QLatin1Char('T') + digits(f.hour, 2) + QLatin1Char(':')
               + digits(f.minute, 2) + QLatin1Char(':') + digits(f.second, 2) + QLatin1Char('.')
               + digits(f.millisecond, 3) + QLatin1Char(offset < 0 ? '-' : '+')
               + digits(std::abs(offset) / 60, 2) + QLatin1Char(':')
               + digits(std::abs(offset) % 60, 2);
    } catch (const std::invalid_argument &) {
        // A bound that cannot be converted goes on unchanged, so the export still gets the text it
        // was given.
        return utcText;
    }
}

// These constants, kDelivery aside, are the keys of the list's filters. The fields, the request
// key, state() and the setters must use the same ones, or a filter would be shown without
// narrowing anything.
const QString kTeller = QStringLiteral("teller");
const QString kWaiter = QStringLiteral("waiter");
const QString kStatus = QStringLiteral("status");
const QString kPayment = QStringLiteral("payment");
const QString kType = QStringLiteral("type");
const QString kChannel = QStringLiteral("channel");
// A value of the type filter, not a filter key; the channel filter depends on it.
const QString kDelivery = QStringLiteral("delivery");

// Each label is looked up under the prefix joined to the value, so completed with orderStatus.
// asks for orderStatus.completed. A value without a translation shows as itself, so a new one
// still appears in the menu.
std::vector<pages::ListChoice> choicesOf(const state::Translator &t, const QStringList &values,
                                         const QString &prefix)
{
    std::vector<pages::ListChoice> choices;
    for (const QString &value : values)
        choices.push_back({value, state::textOr(t, prefix + value, value)});
    return choices;
}

// The list's filters, in the order of the bar.
std::vector<pages::ListField> ordersFields(const state::Translator &t)
{
    // The placeholder also serves as the field's label, since a search box has no separate caption
    // here.
    const auto search = [](const QString &key, const QString &placeholder, const char *name) {
        pages::ListField field;
        field.key = key;
        field.kind = pages::ListFieldKind::Search;
        field.label = placeholder;
        field.width = 192;
        field.objectName = QString::fromLatin1(name);
        return field;
    };
    // The kind is left at the field's default; only the search fields set it. The choices are
    // taken by value so that they can be moved into the field.
    const auto choice = [](const QString &key, const QString &label, const QString &allLabel,
                           std::vector<pages::ListChoice> choices, double width, const char *name) {
        pages::ListField field;
        field.key = key;
        field.label = label;
        field.allLabel = allLabel;
        field.choices = std::move(choices);
        field.width = width;
        field.objectName = QString::fromLatin1(name);
        return field;
    };
    std::vector<pages::ListField> fields;
    fields.push_back(search(kTeller, t(QStringLiteral("orders.searchTeller")), "orders-teller"));
    fields.push_back(search(kWaiter, t(QStringLiteral("orders.searchWaiter")), "orders-waiter"));
    fields.push_back(
        choice(kStatus, t(QStringLiteral("common.status")), t(QStringLiteral("orders.allStatuses")),
               choicesOf(t, kOrderStatuses, QStringLiteral("orderStatus.")), 112, "orders-status"));
    fields.push_back(choice(
        kPayment, t(QStringLiteral("orders.payment")), t(QStringLiteral("orders.allPayments")),
        choicesOf(t, kOrderPayments, QStringLiteral("payments.")), 128, "orders-payment"));
    fields.push_back(choice(kType, t(QStringLiteral("orders.type")),
                            t(QStringLiteral("orders.allTypes")),
                            {{QStringLiteral("dine_in"), t(QStringLiteral("channels.dine_in"))},
                             {kDelivery, t(QStringLiteral("channels.delivery"))}},
                            112, "orders-type"));
    // Kept in a variable because its visibility rule has to be attached before it moves into the
    // list.
    auto channel = choice(
        kChannel, t(QStringLiteral("orders.channel")), t(QStringLiteral("orders.allChannels")),
        {{QStringLiteral("in_mall"), t(QStringLiteral("delivery.channelInMall"))},
         {QStringLiteral("outside"), t(QStringLiteral("orders.deliveryOutside"))}},
        112, "orders-channel");
    // The channel only narrows delivery orders.
    channel.shownWhen = [](const pages::ListFilters &filters) {
        // An unset type is an empty optional, which never equals delivery, so the channel stays
        // hidden until delivery is picked.
        return filters.value(kType) == std::optional<QString>(kDelivery);
    };
    fields.push_back(std::move(channel));
    return fields;
}

// Reduces a report to one string, so that two reports can be compared without keeping both. A
// figure left out of it could change without the delivery section being redrawn, so a newly shown
// figure belongs here too.
QString reportSignature(const api::DeliverySalesReport &report)
{
    // A missing goods revenue is written as -1, which keeps it distinct from a real revenue of 0.
    QStringList parts{
        QString::number(report.totalOrders),
        QString::number(report.totalRevenue.value()),
        QString::number(report.totalDeliveryFees.value()),
        QString::number(report.avgOrderValue.value()),
        QString::number(report.cancelledOrders),
        QString::number(report.totalGoodsRevenue.value_or(api::Piastres(-1)).value())};
    // The channels are appended in the report's order, so the same figures in a different order
    // count as a change.
    for (const auto &channel : report.channels)
        parts << channel.channel << QString::number(channel.orders)
              << QString::number(channel.revenue.value())
              << QString::number(channel.deliveryFees.value())
              << QString::number(channel.cancelledOrders)
              << QString::number(channel.avgOrderValue.value())
              << QString::number(channel.goodsRevenue.value_or(api::Piastres(-1)).value());
    return parts.join(QLatin1Char('|'));
}

} // namespace

// The first sentence is given for every order passed in; the second needs an expected total that
// is known and differs from the amount charged. With both at 5000 piastres the hint stays at one
// sentence; with 5500 expected it also names that amount.
QString priceFlagHint(const state::Translator &t, const state::DashFormat &format,
                      const api::Order &order)
{
    QStringList lines{t(QStringLiteral("orders.offlinePriceHint"))};
    if (order.priceExpectedTotal && *order.priceExpectedTotal != order.totalAmount) {
        state::TranslateOptions options;
        options.args["amount"] = format.fmtMoney(*order.priceExpectedTotal).toStdString();
        lines << t(QStringLiteral("orders.offlinePriceExpected"), options);
    }
    return lines.join(QLatin1Char(' '));
}

// Reads the order and the till from the address's query. The till is accepted under three names,
// tried in turn: till, till_id, then shift_id.
OrdersAddress ordersAddressOf(const std::vector<std::pair<QString, QString>> &query)
{
    const auto value = [&](const char *key) -> std::optional<QString> {
        // The first parameter with the name decides, and an empty one counts as absent. So till=
        // followed by shift_id=7 gives till 7, while order= followed by order=5 gives no order,
        // because the second one is never reached.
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

// The order of the body matters: the list must exist before the layout takes its table and filter
// bar, the address panel before readAddress() syncs it, and the address's till before the list
// starts.
OrdersPage::OrdersPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_customerLink(std::make_shared<selling::CustomerLinkControl>())
    , m_watcher(this, container, [this] { apply(); })
    , m_stripShown(std::make_unique<pages::ShownValues>())
    , m_deliveryShown(std::make_unique<pages::ShownValues>())
{
    setObjectName(QStringLiteral("orders-page"));
    const state::Translator t = container.read(state::tProvider);
    m_export = new kit::DashButton(t(QStringLiteral("common.export")));
    m_export->setObjectName(QStringLiteral("orders-export"));
    m_export->setIcon(QStringLiteral("download"));
    m_export->setVariant(kit::DashButtonVariant::Outline);
    m_export->setAction([this] { openExport(); });
    // Loads the branch record ahead of the click, under the same two conditions openExport() sets:
    // orders enabled and one branch chosen.
    m_export->setOnIntent([this] {
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        if (scope.branchId && OrdersKeys::ordersEnabled(scope))
            state::DashPrefetcher(m_container).warm(ordersExportBranchProvider(*scope.branchId));
    });

    std::vector<pages::ListColumn<ListedOrder>> columns = buildColumns(t);

    List::Spec spec;
    spec.name = QStringLiteral("orders");
    spec.fields = ordersFields(t);
    spec.memoryKey = QStringLiteral("sell.orders");
    spec.columns = std::move(columns);
    spec.provider = &ordersListProvider;
    // Gives no key while orders are disabled for the scope. The same test disables the export
    // button and empties the delivery section, so the three stay in step.
    spec.key = [this](const pages::ListFilters &filters, int page) -> std::optional<OrdersListKey> {
        if (!OrdersKeys::ordersEnabled(m_container.read(state::currentScopeProvider)))
            return std::nullopt;
        return keyFor(filters, page);
    };
    // Each row pairs the answer's list with an index into it; shownOrder() gets the order back
    // through that pair.
    spec.rows = [](const api::PaginatedOrders &answer) {
        std::vector<ListedOrder> rows;
        rows.reserve(std::size_t(answer.data.size()));
        for (qsizetype i = 0; i < answer.data.size(); ++i)
            rows.push_back(ListedOrder{answer.data, i});
        return rows;
    };
    spec.pageCount = [](const api::PaginatedOrders &answer) { return int(answer.totalPages); };
    // Names what the list is currently about: branch and period. All branches becomes the text
    // null, so the list always has three entries and the period's bounds keep their places.
    spec.context = [this] {
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        return QStringList{scope.branchId.value_or(QStringLiteral("null")), scope.range.from(),
                           scope.range.to()};
    };
    spec.keepShownWhileLoading = true;
    spec.errorOverRows = true;
    // The delivery report and the rights update the page on their own.
    spec.rowsFromAnswerAlone = true;
    spec.errorText = [](const std::exception_ptr &error, const state::Translator &tr) {
        return state::errorMessage(error, tr);
    };
    spec.rowKey = [](const api::Order &order) { return QVariant(order.id); };
    spec.rowLabel = [](const api::Order &order) {
        return orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef);
    };
    // A tap only names the order; the sheet itself is opened by the address panel.
    spec.onRowTap = [this](const api::Order &order) { setOrder(order.id); };
    spec.onRowIntent = [this](const api::Order &order) { warmSheet(order); };
    spec.rowMenu = [this](const api::Order &order) { return rowActions(order); };
    spec.rowName = QStringLiteral("order");
    spec.emptyTitle = t(QStringLiteral("orders.emptyTitle"));
    spec.emptyBody = t(QStringLiteral("orders.emptyBody"));
    spec.emptyIcon = QStringLiteral("receipt");
    // The list calls apply() for its own changes too, so the strip and the delivery section follow
    // a filter as well as new data. The spec is moved from here and must not be read afterwards.
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });

    // The page scrolls inside the frame: its content never sets the window's minimum height.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("orders-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);

    // The strip and the delivery section each get a host of their own. Their contents are created
    // later, and the delivery block is also removed and rebuilt, without disturbing the order of
    // the column.
    auto *stripHost = new QWidget;
    m_stripHost = new QVBoxLayout(stripHost);
    m_stripHost->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stripHost);

    auto *deliveryHost = new QWidget;
    deliveryHost->setObjectName(QStringLiteral("orders-delivery-host"));
    m_deliveryHost = new QVBoxLayout(deliveryHost);
    m_deliveryHost->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(deliveryHost);
    // The stretch of 1 gives the table the height the other two do not use.
    layout->addWidget(m_list->table(), 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.orders"));
    header.subtitle = t(QStringLiteral("orders.subtitle"));
    header.actions = {m_export};
    header.filters = m_list->filterBar();
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    pages::AddressPanelSpec sheet;
    // Must be the same name that ordersAddressOf() reads, or the sheet and the marked row would
    // follow different parameters.
    sheet.parameter = QStringLiteral("order");
    sheet.open = [this](const QString &orderId) {
        // The sheet's callbacks may run after the page is gone, so they hold a guarded pointer and
        // do nothing once it is null.
        QPointer<OrdersPage> self(this);
        return showOrderSheet(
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
    };
    m_sheet = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(sheet));

    // The address's till is known before the remembered filters make the first key.
    m_address.till = ordersAddressOf(m_navigator->location().query()).till;
    // Starting the list comes after everything its key reads has been set up.
    m_list->start();
    // Syncs the sheet with an order already named in the address. The till was stored just above,
    // so it is normally unchanged here and no extra apply() follows.
    readAddress();
    m_navigator->onChangedHere(this, [this] { readAddress(); });
    // The first apply() also makes the watches; from then on a change in a watched provider runs
    // it again.
    apply();
}

// Defined here, where the types held by the unique pointers are included in full.
OrdersPage::~OrdersPage() = default;

kit::DashDataTable *OrdersPage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *OrdersPage::filters() const
{
    return m_list->filterBar();
}

kit::DashOverlayRoute *OrdersPage::sheetRoute() const
{
    return m_sheet->route();
}

// Assembled afresh from the list and the void draft at each call, so it needs no upkeep when a
// filter changes.
OrdersPageState OrdersPage::state() const
{
    const pages::ListFilters &filters = m_list->filters();
    OrdersPageState state;
    state.teller = filters.text(kTeller);
    state.waiter = filters.text(kWaiter);
    state.status = filters.value(kStatus);
    state.payment = filters.value(kPayment);
    state.type = filters.value(kType);
    state.channel = filters.value(kChannel);
    state.page = m_list->page();
    state.voidDraft = m_voidDraft;
    return state;
}

// Details is always offered; the customer and void entries depend on the order and the rights at
// the moment the menu is built. The actions copy what they need from the order, because the
// reference may no longer be valid when an entry is tapped.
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
    // The customer's name opens the customer by pointer; the menu does it from the keyboard.
    if (m_customerLink->enabled && order.customerId && !order.customerId->isEmpty()
        && order.customerName && !order.customerName->isEmpty()) {
        kit::DashMenuItem customer;
        customer.label = t(QStringLiteral("orders.customerLink.open"));
        customer.icon = QStringLiteral("user");
        // Captures the shared control rather than its functions. apply() overwrites the control in
        // place, so a menu that is already open uses the current rights, and the test at the tap
        // covers a link that has since been withdrawn.
        customer.onTap = [link = m_customerLink, id = *order.customerId] {
            if (link->open)
                link->open(id);
        };
        customer.onIntent = [link = m_customerLink, id = *order.customerId] {
            if (link->warm)
                link->warm(id);
        };
        items.push_back(customer);
    }
    // Offered to who may void; a grant's limits (own orders, their age) are the service's to
    // refuse, and the dialog shows it.
    if (order.status == QStringLiteral("completed")
        && m_container.read(state::authzProvider).can(QStringLiteral("orders.void"))) {
        kit::DashMenuItem voidItem;
        voidItem.label = t(QStringLiteral("orders.void"));
        voidItem.icon = QStringLiteral("ban");
        voidItem.destructive = true;
        // The id and the label are copied when the menu is built, so the dialog names the order
        // the menu was opened for even if the list reloads meanwhile.
        voidItem.onTap
            = [this, id = order.id, label = orderPlainRef(order.orderNumber, order.orderRef)] {
                  openVoid(id, label);
              };
        items.push_back(voidItem);
    }
    return items;
}

// Requests ahead of the tap what the sheet is likely to need. The catalog depends on a known
// organisation, and the delivery record on an order that is of type delivery and carries a
// delivery id.
void OrdersPage::warmSheet(const api::Order &order)
{
    state::DashPrefetcher prefetcher(m_container);
    prefetcher.warm(orderDetailProvider(order.id));
    if (const auto orgId = m_container.read(state::orgIdProvider))
        prefetcher.warm(orderCatalogProvider(*orgId));
    if (order.orderType == QStringLiteral("delivery") && order.deliveryOrderId)
        prefetcher.warm(orderDeliveryProvider(*order.deliveryOrderId));
}

// Null when the list has no such row. The pointer leads into data the list holds, so read it at
// once and do not keep it over a refresh.
const api::Order *OrdersPage::shownOrder(int row) const
{
    const ListedOrder *listed = m_list->row(row);
    return listed ? &listed->order() : nullptr;
}

OrdersListKey OrdersPage::keyAt(int page) const
{
    return keyFor(m_list->filters(), page);
}

// The one place where a list request is put together. The filters are passed in, so the list's own
// callback and keyAt() share it. Anything that should narrow the list has to be copied into the
// key here.
OrdersListKey OrdersPage::keyFor(const pages::ListFilters &filters, int page) const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const auto orgId = scope.orgId;
    OrdersListKey key;
    key.branchId = scope.branchId;
    key.from = scope.range.from();
    key.to = scope.range.to();
    key.status = filters.value(kStatus);
    key.payment = filters.value(kPayment);
    key.type = filters.value(kType);
    key.channel = filters.value(kChannel);
    key.teller = filters.value(kTeller);
    key.waiter = filters.value(kWaiter);
    // The till comes from the address and has no field in the filter bar, which is why a change of
    // address can require a new request.
    key.till = m_address.till;
    // Read without watching; apply() watches the same provider, so a change in the exclusions runs
    // it again and the list can ask with a new key.
    key.exclude = state::excludeItemsParam(m_container.read(state::excludedItemsProvider(orgId)));
    key.page = page;
    return key;
}

// This setter and those after it go through the list and store nothing on the page, so state() and
// the request key see the same value.
void OrdersPage::setTeller(const QString &text)
{
    m_list->set(kTeller, text);
}

void OrdersPage::setWaiter(const QString &text)
{
    m_list->set(kWaiter, text);
}

// An empty optional lifts the filter, and the key then carries no status.
void OrdersPage::setStatus(std::optional<QString> status)
{
    m_list->set(kStatus, status);
}

void OrdersPage::setPayment(std::optional<QString> payment)
{
    m_list->set(kPayment, payment);
}

void OrdersPage::setType(std::optional<QString> type)
{
    m_list->set(kType, type);
}

void OrdersPage::setChannel(std::optional<QString> channel)
{
    m_list->set(kChannel, channel);
}

void OrdersPage::setPage(int page)
{
    m_list->setPage(page);
}

// Can run at any time and as often as needed. The translator and the format are watched here
// although their values are dropped: the rebuild methods only read them, and without these watches
// a change of language would not bring the page back here.
void OrdersPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    (void)m_watcher.watch(state::formatProvider);
    const auto excluded = m_watcher.watch(state::excludedItemsProvider(scope.orgId));
    const bool enabled = OrdersKeys::ordersEnabled(scope);
    // The names become links, or stop being ones, as the rights change.
    (void)m_watcher.watch(state::authzProvider);
    // Remembered before the control is overwritten on the next line, since the comparison below
    // needs the old value.
    const bool linked = m_customerLink->enabled;
    *m_customerLink = selling::customerSheetControl(this, m_container);
    // The rows themselves have not changed, so repainting the viewport is enough; no reload or new
    // layout is asked for.
    if (linked != m_customerLink->enabled)
        m_list->table()->grid()->viewport()->update();
    // Must come before the lines below, which take the shown answer and the awaiting flag from the
    // list.
    m_list->apply();
    m_export->setEnabled(enabled);
    // A list that should have answered and has nothing to show failed: its figures are unknown,
    // not zero.
    const bool failed = enabled && !m_list->shown() && !m_list->awaiting();
    // The three cases reach the strip separately: an answer gives figures, awaiting marks the
    // cards as loading, and failed leaves them without a value.
    rebuildStrip(m_list->shown(), m_list->awaiting(), failed, int(excluded.size()), scope.orgId);
    rebuildDelivery(enabled, scope);
    showActiveOrder();
}

void OrdersPage::showActiveOrder()
{
    // Marking the row lays the whole grid out again: only when the order named changes.
    if (m_activeShown && *m_activeShown == m_address.order)
        return;
    // Recorded before the grid is touched, so a call for the same order returns early.
    m_activeShown = m_address.order;
    // The key has to be the order's id in a QVariant, as rowKey gives it. With no order open an
    // invalid QVariant takes its place, which matches no row.
    m_list->table()->setActiveKey(m_address.order ? QVariant(*m_address.order) : QVariant());
}

// Shows the section only for a report with at least one order. There are three outcomes: nothing
// changed and nothing is done, new figures go into the existing block, or the block is removed
// and, if still needed, built again. With orders disabled there is no key, so the old report is
// dropped and the block goes away.
void OrdersPage::rebuildDelivery(bool enabled, const state::Scope &scope)
{
    std::optional<DeliverySalesKey> key;
    if (enabled)
        key = DeliverySalesKey{scope.range.from(), scope.branchId.value_or(state::kAllBranchesId),
                               scope.range.to()};
    if (key != m_deliveryKey) {
        // A new period or branch: the old report no longer describes it.
        m_deliveryKey = key;
        m_lastDelivery.reset();
    }
    bool awaiting = false;
    if (key) {
        // An answer without a value, as during a first load or after an error, leaves
        // m_lastDelivery alone. For an unchanged key the last good report therefore stays on show.
        const auto answer = m_watcher.watch(ordersDeliveryProvider(*key));
        if (const auto *value = answer.value())
            m_lastDelivery = *value;
        awaiting = state::awaitingFirst(answer);
    }
    // A period without delivery orders shows no section at all, rather than one full of zeros.
    const bool show = m_lastDelivery && m_lastDelivery->totalOrders >= 1;
    // The report is of the period's every delivery order: with the list narrowed (a teller, a
    // status, a till...), the section says it is not.
    const pages::ListFilters &filters = m_list->filters();
    // The till is tested apart from the filters, because it comes from the address and not from
    // the filter bar.
    bool narrowed = m_address.till.has_value();
    for (const QString &key : {kTeller, kWaiter, kStatus, kPayment, kType, kChannel})
        narrowed = narrowed || filters.on(key);
    const state::Translator t = m_container.read(state::tProvider);
    // While hidden, the list is empty whatever the language or filters, so such changes cause no
    // work until there is something to show.
    const QStringList shownValues
        = show ? QStringList{reportSignature(*m_lastDelivery), QString::number(awaiting),
                             t.language(), QString::number(narrowed)}
               : QStringList();
    if (!m_deliveryShown->changed(shownValues))
        return;
    const state::DashFormat format = m_container.read(state::formatProvider);
    // A new report in the same language goes into the shown block, whose figures have counted up.
    if (show && m_delivery && m_deliveryLanguage == t.language()
        && m_deliveryNarrowed == narrowed) {
        // The cast relies on the object name: within this block only a DashDeliveryChannels may be
        // called DeliveryChannels. If no such child is found, the code goes on and rebuilds the
        // whole block.
        if (auto *channels = m_delivery->findChild<QWidget *>(QStringLiteral("DeliveryChannels"))) {
            static_cast<shell::DashDeliveryChannels *>(channels)->setView(
                state::deliveryChannelsView(state::deliverySalesOf(*m_lastDelivery), awaiting,
                                            format, t));
            return;
        }
    }
    // Hidden at once so it leaves the page in this turn, while deletion waits for the event loop
    // in case one of its own events is still being handled. The pointer is cleared so that nothing
    // uses the old block in between.
    if (m_delivery) {
        m_delivery->hide();
        m_delivery->deleteLater();
        m_delivery = nullptr;
    }
    if (!show)
        return;
    // The header's texts depend on these two values and are set only when the block is built. They
    // are remembered so that a change in either forces a rebuild instead of a mere update of the
    // figures.
    m_deliveryLanguage = t.language();
    m_deliveryNarrowed = narrowed;
    m_delivery = new QWidget;
    m_delivery->setObjectName(QStringLiteral("orders-delivery"));
    auto *column = new QVBoxLayout(m_delivery);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("delivery.kpisTitle")), m_delivery);
    header->setSubtitle(t(narrowed ? QStringLiteral("orders.deliveryUnfiltered")
                                   : QStringLiteral("delivery.byChannel")));
    column->addWidget(header);
    const auto view
        = state::deliveryChannelsView(state::deliverySalesOf(*m_lastDelivery), awaiting, format, t);
    column->addWidget(new shell::DashDeliveryChannels(view, format, m_delivery));
    m_deliveryHost->addWidget(m_delivery);
    // Shown and given its width in this turn: left to the layout's queued show, it came a turn
    // later, after a frame without it, and its strip fitted its cards to a made-up width first.
    m_delivery->show();
    m_deliveryHost->activate();
}

// Draws the totals of the whole answer, not of the rows on the page. Whatever affects a card must
// also be in the list of compared values, or its change would go unseen.
void OrdersPage::rebuildStrip(const std::optional<api::PaginatedOrders> &shown, bool awaiting,
                              bool failed, int excluded, const std::optional<QString> &orgId)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Without an answer a default summary stands in, so the code below needs no separate path; the
    // failed and awaiting flags decide how the cards present it.
    const api::OrderSummary summary = shown ? shown->summary : api::OrderSummary();
    const QStringList shownValues = {QString::number(summary.revenue.value()),
                                     QString::number(summary.completed),
                                     QString::number(summary.lineItems.value_or(0)),
                                     QString::number(summary.voided),
                                     QString::number(summary.discounts.value()),
                                     QString::number(awaiting),
                                     QString::number(failed),
                                     QString::number(excluded),
                                     t.language(),
                                     orgId.value_or(QString())};
    // The strip must already exist for the early return, so the first call builds it whatever the
    // comparison says.
    if (!m_stripShown->changed(shownValues) && m_strip)
        return;
    std::vector<kit::DashLedgerItem> items;
    const auto item = [&](const char *id, const char *label, double value,
                          kit::DashStatFormat format, const char *icon, design::DashTone tone) {
        kit::DashLedgerItem entry;
        entry.id = QString::fromLatin1(id);
        entry.label = t(QString::fromLatin1(label));
        // A failed list leaves the value unset, which is different from a total of 0.
        if (!failed)
            entry.value = value;
        entry.format = format;
        entry.icon = QString::fromLatin1(icon);
        entry.tone = tone;
        entry.loading = awaiting;
        return entry;
    };
    items.push_back(item("revenue", "dashboard.revenue", state::moneyMeasure(summary.revenue),
                         kit::DashStatFormat::Money, "coins", design::DashTone::Neutral));
    items.push_back(item("completed", "orders.completed", double(summary.completed),
                         kit::DashStatFormat::Number, "receipt", design::DashTone::Neutral));
    auto lineItems
        = item("line_items", "orders.itemsSold", double(summary.lineItems.value_or(0)),
               kit::DashStatFormat::Number, "shopping-basket", design::DashTone::Neutral);
    // The control belongs to one organisation and is kept as long as that stays the same, which
    // preserves its open popover. It is made anew when the organisation changes or when the
    // guarded pointer shows that the old one was destroyed.
    if (!m_exclude || m_excludeOrg != orgId) {
        // Deleting a null pointer does nothing, so this also covers the first call.
        delete m_exclude.data();
        m_excludeOrg = orgId;
        m_exclude
            = new pages::ExcludeItemsControl(m_container, orgId, ordersMenuItemsProvider, {}, this);
        // Its parent is the page itself until a card takes it, so it stays hidden until the strip
        // has its items.
        m_exclude->hide();
    }
    lineItems.trailing = m_exclude;
    // The caption appears only with at least one excluded item. With three excluded, both the
    // option's count and the text's argument are 3.
    if (excluded > 0) {
        state::TranslateOptions options;
        options.count = excluded;
        options.args["count"] = excluded;
        lineItems.caption = t(QStringLiteral("analytics.nExcluded"), options);
    }
    items.push_back(lineItems);
    // One voided order is enough to turn the card to the danger tone; at 0 it stays neutral.
    items.push_back(
        item("voided", "dashboard.voided", double(summary.voided), kit::DashStatFormat::Number,
             "ban", summary.voided >= 1 ? design::DashTone::Danger : design::DashTone::Neutral));
    items.push_back(item("discounts", "orders.discounts", state::moneyMeasure(summary.discounts),
                         kit::DashStatFormat::Money, "percent", design::DashTone::Neutral));
    // The same strip takes new figures, so they count up once and not at every refresh; the
    // control and its open popover move to the new card.
    if (m_strip) {
        // The cast holds because m_strip is given a DashLedgerStrip in the branch below.
        static_cast<kit::DashLedgerStrip *>(m_strip)->setItems(std::move(items));
    } else {
        m_strip = new kit::DashLedgerStrip(std::move(items));
        m_strip->setObjectName(QStringLiteral("orders-strip"));
        m_stripHost->addWidget(m_strip);
    }
    // Comes last, once the strip has received the card that carries the control.
    m_exclude->show();
}

// Brings the page in line with the address. Going from order A to order B under the same till
// moves the sheet and the marked row only, while a new till changes the request key and needs a
// full apply(), which marks the row as well.
void OrdersPage::readAddress()
{
    const OrdersAddress next = ordersAddressOf(m_navigator->location().query());
    // Compared before m_address is replaced, since afterwards the old till is gone.
    const bool tillChanged = next.till != m_address.till;
    m_address = next;
    m_sheet->sync();
    if (tillChanged)
        apply();
    else
        showActiveOrder();
}

// Leaves m_address untouched; readAddress() updates it once the address has changed. An empty
// optional means that no order is open.
void OrdersPage::setOrder(const std::optional<QString> &orderId)
{
    m_sheet->set(orderId);
}

// Waits for the next turn of the event loop, so the menu or sheet that asked can finish handling
// its click before the dialog appears. The id and the label are copied for the same reason.
void OrdersPage::openVoid(const QString &orderId, const QString &label)
{
    QPointer<OrdersPage> self(this);
    QTimer::singleShot(0, this, [self, orderId, label] {
        if (self)
            showVoidDialog(self, self->m_container, self->m_voidDraft, orderId, label);
    });
}

// Passes the page's period and filters to the export panel as they stand now. It returns silently
// when orders are disabled, and with a message when no single branch is chosen.
void OrdersPage::openExport()
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (!OrdersKeys::ordersEnabled(scope))
        return;
    // The workbook is written per branch: with all branches the button says so rather than open
    // a panel that cannot export.
    if (!scope.branchId) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, t(QStringLiteral("ordersExport.selectBranchError")));
        return;
    }
    OrdersExportFilters filters;
    filters.branchId = scope.branchId;
    const auto rules = m_container.read(state::timePortProvider);
    // Each bound gets the offset valid at its own instant, so a period that spans a clock change
    // may start with +02:00 and end with +03:00.
    filters.from = zonedPeriodText(*rules, scope.timezone, scope.range.from());
    filters.to = zonedPeriodText(*rules, scope.timezone, scope.range.to());
    const pages::ListFilters &shown = m_list->filters();
    // Status, payment, teller, waiter and till travel in the filters. Type, channel and the
    // excluded items travel in the list key passed below.
    filters.status = shown.value(kStatus);
    filters.paymentMethod = shown.value(kPayment);
    filters.tellerName = shown.value(kTeller);
    filters.waiterName = shown.value(kWaiter);
    filters.tillId = m_address.till;
    // The key is built for one past the list's page value: with page() at 0, key.page is 1.
    showOrdersExport(this, m_container, filters, keyAt(m_list->page() + 1));
}

} // namespace velto::orders
