/*
 * Fills the orders and suppliers lists and carries out their row actions. Each tab hands its List
 * a spec of closures that give the provider key, the rows, the columns and the menu, and those
 * closures read the scope id the tab stores. apply() refreshes that id first, then the list, and
 * last calls m_onShown so that the owner sees the new rows. Writes run as detached coroutines that
 * hold a QPointer to the tab, so a result that arrives after the tab has gone shows nothing.
 */
#include "inventory/purchasing_tabs.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/stock_labels.h"
#include "inventory/receive_dialog.h"
#include "inventory/status_tones.h"
#include "inventory/supplier_dialog.h"

#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/phone_text.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/till.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"

#include <QCoroTask>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

// The bind functions cast this cell's layout to QBoxLayout to add a stretch, so the layout made
// here has to stay a box layout.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    // The actions column adds the same 4 between two buttons when it works out its width; change
    // both together.
    layout->setSpacing(4);
    return cell;
}

// An order without the date shows the missing mark instead of an empty cell.
QString dateText(const state::DashFormat &format, const std::optional<api::ApiDateTime> &at)
{
    return at ? format.fmtDate(state::Instant(*at)) : state::kMissingText;
}

// Text that is present but empty counts as missing, so "" and no value both give the fallback.
QString textOr(const std::optional<QString> &text, const QString &fallback)
{
    return text && !text->isEmpty() ? *text : fallback;
}

// Runs after the menu that asked has closed, while the tab stands.
void afterMenu(QWidget *tab, std::function<void()> action)
{
    // A zero timer fires once control is back in the event loop. The tab is its context object, so
    // Qt drops the call if the tab is destroyed first.
    QTimer::singleShot(0, tab, std::move(action));
}

// Takes its arguments by value, since the coroutine is suspended while the order is placed and the
// caller's locals may be gone by then. `done` is called only while the tab stands, so it may use
// the tab without a check of its own.
QCoro::Task<> runPlace(QPointer<PurchaseOrdersTab> tab, platform::ProviderContainer *container,
                       QString orderId, std::function<void(std::exception_ptr)> done)
{
    std::exception_ptr failure;
    try {
        auto placing = submitPurchaseOrder(container, orderId);
        co_await placing;
    } catch (...) {
        // Kept instead of rethrown, so both outcomes take the one path below; a null pointer means
        // the order was placed.
        failure = std::current_exception();
    }
    if (tab)
        done(failure);
}

// Awaits a write its caller has made, the cancelling of an order or the deletion of a supplier,
// and reports the outcome as a toast on the tab.
QCoro::Task<> runWrite(QPointer<QWidget> tab, platform::ProviderContainer *container,
                       QCoro::Task<> write)
{
    // Read before the wait, so that nothing after it touches the container.
    const state::Translator t = container->read(state::tProvider);
    std::exception_ptr failure;
    try {
        co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the toast is skipped when the tab has gone; the write has already run to its end.
    if (!tab)
        co_return;
    if (failure)
        kit::DashToast::error(tab.data(), state::requestErrorText(failure, t));
    else
        kit::DashToast::success(tab.data(), t(QStringLiteral("common.done")));
}

// The actions column measures its buttons with dashButtonWidth at the Compact size and with the
// same icons. A change of size here has to be made there too, or the column no longer fits its
// buttons.
kit::DashButton *actionButton(const QString &label, const QString &icon, const QString &name,
                              QWidget *parent)
{
    auto *button = new kit::DashButton(label, parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setVariant(kit::DashButtonVariant::Outline);
    button->setButtonSize(kit::DashButtonSize::Compact);
    return button;
}

// The column labels are translated once, when the columns are built, while the cells read the
// translator and the format through closures each time they are drawn. The closures hold the tab
// as a bare pointer and the container by reference, so the columns must not outlive either.
std::vector<pages::ListColumn<api::PurchaseOrder>>
orderColumns(PurchaseOrdersTab *tab, platform::ProviderContainer &container,
             std::function<bool()> allBranches)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::PurchaseOrder>> columns;

    pages::ListColumn<api::PurchaseOrder> reference;
    reference.key = QStringLiteral("reference");
    reference.label = t(QStringLiteral("inventory.purchasing.reference"));
    reference.text = [tr](const api::PurchaseOrder &row) {
        // A stored reference reads left to right; a named order reads in the page's words.
        return row.reference && !row.reference->isEmpty() ? state::ltr(*row.reference)
                                                          : poReference(tr(), row);
    };
    // Narrower minimums than asked (reference 112, supplier 176, status 168, days 136): at those
    // the table beside the sidebar at 1280 scrolls sideways and hides the actions.
    reference.minWidth = 100;
    reference.phoneRole = kit::DashPhoneRole::Title;
    reference.searchable = false;
    columns.push_back(reference);

    pages::ListColumn<api::PurchaseOrder> branch;
    branch.key = QStringLiteral("branch_name");
    branch.label = t(QStringLiteral("inventory.purchasing.branch"));
    branch.text
        = [](const api::PurchaseOrder &row) { return textOr(row.branchName, state::kMissingText); };
    branch.minWidth = 96;
    branch.searchable = false;
    // Asked through a closure rather than fixed here, because the tab may gain or lose its branch
    // after the columns are built.
    branch.shownWhen = std::move(allBranches);
    columns.push_back(branch);

    pages::ListColumn<api::PurchaseOrder> supplier;
    supplier.key = QStringLiteral("supplier_name");
    supplier.label = t(QStringLiteral("inventory.purchasing.supplier"));
    supplier.text = [](const api::PurchaseOrder &row) {
        return textOr(row.supplierName, state::kMissingText);
    };
    supplier.minWidth = 120;
    // A supplier's name shows whole while the actions have room to spare.
    supplier.flex = 2;
    supplier.fitContentUpTo = 240;
    supplier.searchable = false;
    columns.push_back(supplier);

    pages::ListColumn<api::PurchaseOrder> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("inventory.purchasing.status"));
    status.text = [tr](const api::PurchaseOrder &row) { return poStatusLabel(tr(), row.status); };
    // As wide as the widest pill shown.
    status.minWidth = 120;
    status.fitContentUpTo = 200;
    status.searchable = false;
    // The pill is a widget with its own padding, so its width is asked of the pill class. The
    // label must be the one bindCell draws, or the column is sized for other words.
    status.cellWidth = [tr](const api::PurchaseOrder &row, QWidget *) {
        return double(kit::DashStatusPill::sizeFor(poStatusLabel(tr(), row.status), false).width());
    };
    status.createCell = rowCell;
    status.bindCell
        = [tr](QWidget *cell, const api::PurchaseOrder &row, const kit::DashCellContext &) {
              // A cell may be bound again, to the same row or another; without clearing it first,
              // a second pill would stand beside the old one.
              kit::dashClearCell(cell);
              auto *pill = new kit::DashStatusPill(poStatusLabel(tr(), row.status),
                                                   poStatusTone(row.status), cell);
              pill->setObjectName(QStringLiteral("po-status-") + row.id);
              cell->layout()->addWidget(pill);
              // The stretch after the pill takes up the spare width, so the pill keeps its own
              // size at the leading edge.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(status);

    // The first pass adds the expected day and the second the creation day. `expected` is captured
    // by value, so each column keeps the one it was made with.
    for (const bool expected : {true, false}) {
        pages::ListColumn<api::PurchaseOrder> day;
        day.key = expected ? QStringLiteral("expected_at") : QStringLiteral("created_at");
        day.label = t(expected ? QStringLiteral("inventory.purchasing.expectedAt")
                               : QStringLiteral("inventory.purchasing.createdAt"));
        day.text = [format, expected](const api::PurchaseOrder &row) {
            return expected ? dateText(format(), row.expectedAt)
                            : dateText(format(), row.createdAt);
        };
        day.numeric = true;
        day.minWidth = 112;
        day.fitContentUpTo = 160;
        // Short of room, the creation day gives way before the list scrolls sideways and hides
        // the actions.
        if (!expected)
            day.giveWay = 1;
        day.searchable = false;
        columns.push_back(day);
    }

    pages::ListColumn<api::PurchaseOrder> actions;
    actions.key = QStringLiteral("actions");
    actions.label = QString();
    actions.text = [](const api::PurchaseOrder &) { return QString(); };
    // As wide as the buttons of the rows shown (a draft's two, a part-received order's one); the
    // menu has a column of its own.
    actions.minWidth = 96;
    actions.fitContentUpTo = 400;
    actions.flex = 0;
    actions.searchable = false;
    actions.toggleable = false;
    // Repeats the conditions of bindCell, so a change to the buttons of one must be made in the
    // other. If the two buttons measured 110 and 90, a draft would give 110 + 4 + 90 = 204, an
    // order already placed 90, and a row whose status has no button 0.
    actions.cellWidth = [tr](const api::PurchaseOrder &row, QWidget *) {
        const state::Translator t = tr();
        double width = 0;
        if (row.status == u"draft")
            width += kit::dashButtonWidth(t(QStringLiteral("inventory.purchasing.placeOrder")),
                                          QStringLiteral("send-horizonal"),
                                          kit::DashButtonSize::Compact);
        // The gap is counted only when a place button stands before this one.
        if (row.status == u"draft" || row.status == u"ordered"
            || row.status == u"partially_received")
            width += (width > 0 ? 4 : 0)
                     + kit::dashButtonWidth(
                         t(row.status == u"partially_received"
                               ? QStringLiteral("inventory.purchasing.receiveRemaining")
                               : QStringLiteral("inventory.purchasing.receive")),
                         QStringLiteral("package-check"), kit::DashButtonSize::Compact);
        return width;
    };
    actions.createCell = rowCell;
    // Draws a draft's place and receive buttons, or the receive button alone for an order that is
    // placed or partly received; other statuses leave the cell empty.
    actions.bindCell = [tab, tr, &container](QWidget *cell, const api::PurchaseOrder &row,
                                             const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        // Put in before the buttons, the stretch pushes them to the trailing edge.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
        const state::Translator t = tr();
        if (row.status == u"draft") {
            auto *place = actionButton(t(QStringLiteral("inventory.purchasing.placeOrder")),
                                       QStringLiteral("send-horizonal"),
                                       QStringLiteral("po-place-") + row.id, cell);
            // The loading mark is read from the tab as the cell is bound, which is why place()
            // refreshes the list both after it sets the id and after it clears it.
            place->setLoading(tab->placing() == row.id);
            // The row is copied into the action, as the reference passed to bindCell need not last
            // until the click.
            place->setAction([tab, row] { tab->place(row); });
            cell->layout()->addWidget(place);
        }
        if (row.status == u"draft" || row.status == u"ordered"
            || row.status == u"partially_received") {
            auto *receive = actionButton(
                t(row.status == u"partially_received"
                      ? QStringLiteral("inventory.purchasing.receiveRemaining")
                      : QStringLiteral("inventory.purchasing.receive")),
                QStringLiteral("package-check"), QStringLiteral("po-receive-") + row.id, cell);
            receive->setAction([tab, id = row.id] { tab->open(id); });
            // Starts loading the order on intent, before the click that opens it.
            receive->setOnIntent([&container, id = row.id] {
                state::DashPrefetcher(container).warm(purchaseOrderProvider(id));
            });
            cell->layout()->addWidget(receive);
        }
    };
    columns.push_back(actions);
    return columns;
}

} // namespace

// apply() uses m_list without a null check, so the constructor only reads providers here and
// leaves the watching to apply(). The spec's closures capture the tab itself, which owns the list
// that holds them.
PurchaseOrdersTab::PurchaseOrdersTab(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("po-tab"));
    const state::Translator t = container.read(state::tProvider);
    // Set before the list is made, because the key, the context and the branch column all read it.
    m_branchId = container.read(state::currentScopeProvider).branchId;
    pages::ListField status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("inventory.purchasing.status"));
    status.allLabel = t(QStringLiteral("inventory.purchasing.allStatuses"));
    for (const QString &value : poStatuses())
        status.choices.push_back({value, poStatusLabel(t, value)});
    status.width = 176;
    status.objectName = QStringLiteral("po-status-filter");

    List::Spec spec;
    spec.name = QStringLiteral("po");
    spec.fields = {status};
    spec.memoryKey = QStringLiteral("inventory.purchasing");
    spec.columns = orderColumns(this, container, [this] { return !m_branchId.has_value(); });
    spec.provider = &purchaseOrdersProvider;
    // A key is always given: without a branch, kNoBranchId takes its place. The status filter is
    // part of the key, so another status is another query, while the page number is ignored and
    // turning pages keeps the same one.
    spec.key = [this](const pages::ListFilters &filters, int) -> std::optional<PurchaseOrdersKey> {
        return PurchaseOrdersKey{m_branchId.value_or(QString::fromLatin1(kNoBranchId)),
                                 filters.value(QStringLiteral("status"))};
    };
    spec.rows = [](const QList<api::PurchaseOrder> &answer) {
        return std::vector<api::PurchaseOrder>(answer.begin(), answer.end());
    };
    spec.context = [this] { return QStringList{m_branchId.value_or(QString())}; };
    spec.rowKey = [](const api::PurchaseOrder &row) { return QVariant(row.id); };
    spec.rowLabel = [this](const api::PurchaseOrder &row) {
        return poReference(m_container.read(state::tProvider), row);
    };
    spec.onRowTap = [this](const api::PurchaseOrder &row) { open(row.id); };
    spec.onRowIntent = [this](const api::PurchaseOrder &row) {
        state::DashPrefetcher(m_container).warm(purchaseOrderProvider(row.id));
    };
    spec.rowName = QStringLiteral("po");
    // Built for each row from its status, with labels in the current language. Viewing is offered
    // for every order, cancelling only for some.
    spec.rowMenu = [this](const api::PurchaseOrder &row) {
        const state::Translator tr = m_container.read(state::tProvider);
        std::vector<kit::DashMenuItem> items;
        kit::DashMenuItem view;
        view.label = tr(QStringLiteral("inventory.purchasing.viewOrder"));
        // Captures a copy of the id, since the action runs after this function has returned and
        // its row reference may be gone.
        view.onTap = [this, id = row.id] { afterMenu(this, [this, id] { open(id); }); };
        view.onIntent = [this, id = row.id] {
            state::DashPrefetcher(m_container).warm(purchaseOrderProvider(id));
        };
        items.push_back(std::move(view));
        // A partly received order gets no cancel item, though it still has its button for
        // receiving the rest.
        if (row.status == u"draft" || row.status == u"ordered") {
            kit::DashMenuItem stop;
            stop.label = tr(QStringLiteral("inventory.purchasing.cancel"));
            stop.icon = QStringLiteral("x-circle");
            stop.destructive = true;
            stop.onTap = [this, row] { afterMenu(this, [this, row] { cancel(row); }); };
            items.push_back(std::move(stop));
        }
        return items;
    };
    spec.emptyTitle = t(QStringLiteral("inventory.purchasing.noOrders"));
    spec.emptyIcon = QStringLiteral("truck");
    spec.emptyName = QStringLiteral("po-empty");
    spec.pageSize = 10;
    // The list calls back into apply() rather than refreshing itself alone, so m_onShown runs for
    // its changes too and the export button follows.
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_list->filterBar());
    column->addWidget(m_list->table(), 1);
    // The list is started once its widgets are in the layout, and apply() then fills it for the
    // scope.
    m_list->start();
    apply();
}

PurchaseOrdersTab::~PurchaseOrdersTab() = default;

kit::DashDataTable *PurchaseOrdersTab::table() const
{
    return m_list->table();
}

pages::ListFilterBar *PurchaseOrdersTab::filterBar() const
{
    return m_list->filterBar();
}

// Copies the list's rows. They answer the key with the chosen status, so an export made from them
// holds the filtered orders.
QList<api::PurchaseOrder> PurchaseOrdersTab::orders() const
{
    const auto &rows = m_list->rows();
    return QList<api::PurchaseOrder>(rows.begin(), rows.end());
}

// The translator and the format are watched only to run this again when they change; their values
// are read by the cells. The branch is stored before the list refreshes, as the list's key is made
// from it, and m_onShown comes last so that it finds the new rows.
void PurchaseOrdersTab::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    m_list->apply();
    if (m_onShown)
        m_onShown();
}

// The row tap, the menu's view item and the receive button all end here: viewing and receiving
// share one dialog.
void PurchaseOrdersTab::open(const QString &orderId)
{
    (void)showReceiveDialog(this, m_container, orderId);
}

// Marks the order as being placed, redraws the list so that its button shows loading, and sends
// the order off. The closure given to runPlace reports the result and takes the mark away.
void PurchaseOrdersTab::place(const api::PurchaseOrder &order)
{
    // A further click on the order whose id is held is dropped, so it is not sent twice.
    if (m_placing == order.id)
        return;
    m_placing = order.id;
    m_list->apply();
    QPointer<PurchaseOrdersTab> self(this);
    platform::runDetached(
        runPlace(self, &m_container, order.id,
                 [self](std::exception_ptr failure) {
                     // `self` is used without a check because runPlace calls this only while the
                     // tab stands.
                     const state::Translator t = self->m_container.read(state::tProvider);
                     if (failure)
                         kit::DashToast::error(self.data(), state::requestErrorText(failure, t));
                     else
                         kit::DashToast::success(
                             self.data(), t(QStringLiteral("inventory.purchasing.orderPlaced")));
                     // Cleared after a failure as well as a success, so the button comes back and
                     // the order can be tried again.
                     self->m_placing.reset();
                     self->m_list->apply();
                 }),
        "place the purchase order");
}

// Asks first and writes only on a yes. The question names the order by the same reference that
// labels its row.
void PurchaseOrdersTab::cancel(const api::PurchaseOrder &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["ref"] = poReference(t, order).toStdString();
    auto *route = kit::showDashConfirm(
        this, t(QStringLiteral("inventory.purchasing.cancelTitle"), options),
        t(QStringLiteral("inventory.purchasing.cancelConsequence")),
        t(QStringLiteral("inventory.purchasing.cancel")), t(QStringLiteral("common.cancel")), true);
    QPointer<QWidget> self(this);
    // Closing the dialog without an answer gives no result, which counts as a no. `self` is tested
    // before anything is reached through `this`, as the tab may have gone while the question was
    // open.
    route->onFinished([self, this, id = order.id](const std::optional<QVariant> &result) {
        if (!result || !result->toBool() || !self)
            return;
        platform::runDetached(runWrite(self, &m_container, cancelPurchaseOrder(&m_container, id)),
                              "cancel the purchase order");
    });
}

// Sets the list up as the orders tab does, with one difference: the search is no part of the key,
// so typing sifts the loaded suppliers instead of asking the provider again.
SuppliersTab::SuppliersTab(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("supplier-tab"));
    const state::Translator t = container.read(state::tProvider);
    // An empty string stands for no organisation from here on; the key and suppliers() both test
    // for it.
    m_orgId = container.read(state::currentScopeProvider).orgId.value_or(QString());
    const auto tr = [&container] { return container.read(state::tProvider); };
    std::vector<pages::ListColumn<api::Supplier>> columns;
    using Piece = kit::DashCellPiece;
    // A name in its own script's direction; an address or a number left to right.
    const auto textColumn = [&](const char *key, const char *label,
                                std::function<std::optional<QString>(const api::Supplier &)> of,
                                bool title, Piece::Look look, bool leftToRight) {
        pages::ListColumn<api::Supplier> column;
        column.key = QString::fromLatin1(key);
        column.label = t(QString::fromLatin1(label));
        // `of` is copied into the closures because the column outlives this helper. The text stays
        // the bare value; the left-to-right marking is added only to the drawn piece below.
        column.text
            = [of](const api::Supplier &row) { return textOr(of(row), state::kMissingText); };
        column.pieces = [of, look, leftToRight](const api::Supplier &row) {
            const std::optional<QString> text = of(row);
            // The missing mark is drawn without the column's look or direction, so an absent phone
            // number does not appear in the mono face.
            if (!text || text->isEmpty())
                return kit::DashCellPieces{false, {Piece::line(state::kMissingText)}};
            return kit::DashCellPieces{
                false, {Piece::line(leftToRight ? state::ltr(*text) : *text, look)}};
        };
        column.minWidth = 128;
        if (title)
            column.phoneRole = kit::DashPhoneRole::Title;
        // Each call adds its column at the end, so the order of the calls below is the order on
        // screen.
        columns.push_back(column);
    };
    textColumn(
        "name", "inventory.purchasing.supplier",
        [](const api::Supplier &row) { return std::optional<QString>(row.name); }, true,
        Piece::Look::Medium, false);
    textColumn(
        "contact_name", "inventory.purchasing.contactName",
        [](const api::Supplier &row) { return row.contactName; }, false, Piece::Look::Body, false);
    textColumn(
        "email", "inventory.purchasing.email", [](const api::Supplier &row) { return row.email; },
        false, Piece::Look::Body, true);
    // The one phone rule writes it, as every page shows a number ("+20 100 552 1840").
    textColumn(
        "phone", "inventory.purchasing.phone",
        [phones = state::tillPhoneRule(container)](const api::Supplier &row) {
            // The phone rule is captured once, when the tab is built. A supplier without a number
            // gives no value, so the column shows the missing mark and nothing is formatted.
            return row.phone ? std::optional<QString>(state::formatPhoneDisplay(phones, row.phone))
                             : std::nullopt;
        },
        false, Piece::Look::Mono, true);
    pages::ListColumn<api::Supplier> active;
    active.key = QStringLiteral("is_active");
    active.label = t(QStringLiteral("common.status"));
    active.text = [tr](const api::Supplier &row) {
        return tr()(row.isActive ? QStringLiteral("common.active")
                                 : QStringLiteral("common.inactive"));
    };
    active.minWidth = 128;
    active.searchable = false;
    active.pieces = [tr](const api::Supplier &row) {
        if (row.isActive)
            return kit::DashCellPieces{
                false,
                {Piece::pill(tr()(QStringLiteral("common.active")), design::DashTone::Success)}};
        // The inactive pill carries an icon as well as its neutral tone, so the two states differ
        // by more than colour.
        return kit::DashCellPieces{
            false,
            {Piece::pill(tr()(QStringLiteral("common.inactive")), design::DashTone::Neutral,
                         QStringLiteral("minus-circle"))}};
    };
    columns.push_back(active);

    pages::ListField search;
    // spec.rows reads the search text back under this key, so the two must stay the same.
    search.key = QStringLiteral("q");
    search.kind = pages::ListFieldKind::Search;
    search.label = t(QStringLiteral("common.search"));
    search.width = 240;
    search.objectName = QStringLiteral("supplier-search");

    List::Spec spec;
    spec.name = QStringLiteral("supplier");
    spec.fields = {search};
    spec.memoryKey = QStringLiteral("inventory.suppliers");
    spec.columns = std::move(columns);
    spec.provider = &inventorySuppliersProvider;
    // With no organisation there is no key, so the provider is not asked for an empty id.
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<QString> {
        if (m_orgId.isEmpty())
            return std::nullopt;
        return m_orgId;
    };
    // Keeps the suppliers whose name, contact, email or stored phone text contains the query,
    // whatever the case. Typing " Nile " searches for "nile" and keeps "Nile Foods".
    spec.rows = [this](const QList<api::Supplier> &answer) {
        // m_list is still null while the List constructor runs, so a call from there counts as an
        // empty search.
        const QString query
            = m_list ? m_list->filters().text(QStringLiteral("q")).trimmed().toLower() : QString();
        std::vector<api::Supplier> rows;
        for (const api::Supplier &row : answer) {
            const QStringList searched{row.name, row.contactName.value_or(QString()),
                                       row.email.value_or(QString()),
                                       row.phone.value_or(QString())};
            // An empty query keeps every supplier; otherwise one field that contains it is enough.
            bool match = query.isEmpty();
            for (const QString &text : searched)
                match = match || text.toLower().contains(query);
            if (match)
                rows.push_back(row);
        }
        return rows;
    };
    spec.context = [this] { return QStringList{m_orgId}; };
    spec.rowKey = [](const api::Supplier &row) { return QVariant(row.id); };
    spec.rowLabel = [](const api::Supplier &row) { return row.name; };
    spec.rowName = QStringLiteral("supplier");
    spec.rowMenu = [this](const api::Supplier &row) {
        const state::Translator tr = m_container.read(state::tProvider);
        std::vector<kit::DashMenuItem> items;
        kit::DashMenuItem editItem;
        editItem.label = tr(QStringLiteral("common.edit"));
        // The whole supplier is copied, as the dialog opens after the menu has closed and needs
        // its fields, not just its id.
        editItem.onTap = [this, row] { afterMenu(this, [this, row] { edit(row); }); };
        items.push_back(std::move(editItem));
        kit::DashMenuItem deleteItem;
        deleteItem.label = tr(QStringLiteral("common.delete"));
        deleteItem.destructive = true;
        deleteItem.onTap = [this, row] { afterMenu(this, [this, row] { remove(row); }); };
        items.push_back(std::move(deleteItem));
        return items;
    };
    spec.emptyTitle = t(QStringLiteral("inventory.purchasing.noSuppliers"));
    spec.emptyIcon = QStringLiteral("users");
    spec.emptyName = QStringLiteral("supplier-empty");
    spec.pageSize = 10;
    // A change the list reports goes through apply(), so the owner hears of it as well.
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(m_list->filterBar());
    column->addWidget(m_list->table(), 1);
    m_list->start();
    apply();
}

SuppliersTab::~SuppliersTab() = default;

kit::DashDataTable *SuppliersTab::table() const
{
    return m_list->table();
}

// Reads the provider instead of the list, so the search does not narrow it: with 12 suppliers
// loaded and 3 that match, this gives 12 and shownCount() gives 3.
QList<api::Supplier> SuppliersTab::suppliers() const
{
    if (m_orgId.isEmpty())
        return {};
    const auto answer = m_container.read(inventorySuppliersProvider(m_orgId));
    // While no answer has been loaded the result is an empty list, which keeps the page's export
    // unavailable.
    return answer.value() ? *answer.value() : QList<api::Supplier>();
}

int SuppliersTab::shownCount() const
{
    return int(m_list->rows().size());
}

// The organisation is stored before the list refreshes, since both its key and suppliers() use it;
// m_onShown then finds the two in step.
void SuppliersTab::apply()
{
    (void)m_watcher.watch(state::tProvider);
    m_orgId = m_watcher.watch(state::currentScopeProvider).orgId.value_or(QString());
    m_list->apply();
    if (m_onShown)
        m_onShown();
}

// Passing the supplier opens the dialog on that one; the page's button for a new supplier calls
// the same function without it.
void SuppliersTab::edit(const api::Supplier &supplier)
{
    (void)showSupplierDialog(this, m_container, m_orgId, supplier);
}

// Follows the same path as cancelling an order: the question names the supplier, and only a yes
// starts the deletion.
void SuppliersTab::remove(const api::Supplier &supplier)
{
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = supplier.name.toStdString();
    auto *route = kit::showDashConfirm(
        this, t(QStringLiteral("inventory.purchasing.deleteSupplierConfirm"), options),
        t(QStringLiteral("inventory.purchasing.deleteSupplierConsequence")),
        t(QStringLiteral("common.delete")), t(QStringLiteral("common.cancel")), true);
    QPointer<QWidget> self(this);
    // Takes a copy of the id, as the caller's supplier may be gone by the time the question is
    // answered. No answer, a no or a closed tab ends it here with nothing deleted.
    route->onFinished([self, this, id = supplier.id](const std::optional<QVariant> &result) {
        if (!result || !result->toBool() || !self)
            return;
        platform::runDetached(runWrite(self, &m_container, deleteSupplier(&m_container, id)),
                              "delete the supplier");
    });
}

} // namespace velto::inventory
