/*
 * Builds the page that lists stock transfers and, behind one extra tab, the differences found on
 * receipt. Two list objects share a single filter bar and one watcher, and the tab chosen in that
 * bar decides which of them has a key to read by and which table is visible. State changes and
 * filter changes both end in apply(), which renews the scope, the visible table, the export and
 * the replenish targets, then passes on to both lists. The buttons start detached coroutines that
 * wait for a dialog's answer and hold the page weakly, since it may be gone by then. A transfer
 * made that way opens in the same drawer as a tapped row.
 */
#include "inventory/transfers_page.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/replenish_dialog.h"
#include "inventory/transfer_dialog.h"
#include "inventory/transfer_dialogs.h"
#include "inventory/transfer_drawer.h"

#include "pages/list_export.h"
#include "pages/list_filter_bar.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/on_hand_figure.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QCoroTask>
#include <QPointer>

namespace velto::inventory {

namespace {

// Declared ahead because the constructor's create button starts it, while the definition stands
// after the class's methods. Both unnamed namespaces in one source file are the same namespace, so
// the two match.
QCoro::Task<> runNewTransfer(QPointer<TransfersPage> page, platform::ProviderContainer *container,
                             TransferDialogOptions options);

// The keys under which the filter bar keeps its two choices; the fields are declared with them and
// the list's key, tab() and direction() read them back.
const QString kTab = QStringLiteral("tab");
const QString kDirection = QStringLiteral("dir");
// A value of the tab field that is not a transfer status. Code that turns the tab into a status
// compares with this first and then makes no transfers key at all.
const QString kDifferencesTab = QStringLiteral("differences");

// Colours the status pill. A status outside the four named ones falls through to the neutral tone,
// so an unfamiliar value is still drawn.
design::DashTone transferTone(const QString &status)
{
    if (status == u"requested")
        return design::DashTone::Info;
    if (status == u"dispatched")
        return design::DashTone::Accent;
    if (status == u"received")
        return design::DashTone::Success;
    if (status == u"cancelled")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

// The empty cell that the custom columns start from. Their bind functions rely on its layout being
// there, and the status column casts it to QBoxLayout, so this must stay a box layout.
QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

// "Source → Destination", the arrow pointing the reading way; a warehouse is marked.
QString routeText(const state::Translator &t, QString source, bool sourceWarehouse,
                  QString destination, bool destinationWarehouse, Qt::LayoutDirection direction)
{
    const QString mark = QStringLiteral(" (") + t(QStringLiteral("inventory.transfers.warehouse"))
                         + QLatin1Char(')');
    // The names are taken by value, so adding the mark changes only this text and not the row it
    // came from.
    if (sourceWarehouse)
        source += mark;
    if (destinationWarehouse)
        destination += mark;
    // Each name isolated, the whole held in the page's direction: Latin names in an Arabic page
    // still read from the source at the start to the destination at the end.
    const auto isolated = [](const QString &name) { return QChar(0x2068) + name + QChar(0x2069); };
    // The arrow is picked by hand because Unicode does not mirror arrows in right-to-left text.
    // U+2067 opens a right-to-left isolate and U+2066 a left-to-right one; each is closed by its
    // own U+2069, as is each name inside, so an opener added or dropped here needs its closer too.
    if (direction == Qt::RightToLeft)
        return QChar(0x2067) + isolated(source) + QStringLiteral(" ← ") + isolated(destination)
               + QChar(0x2069);
    return QChar(0x2066) + isolated(source) + QStringLiteral(" → ") + isolated(destination)
           + QChar(0x2069);
}

// The route as the drawer draws it; the text above stays what the column sorts and exports by.
void bindRoute(QWidget *cell, const QString &id, const QString &source, bool sourceWarehouse,
               const QString &destination, bool destinationWarehouse)
{
    // Clearing comes first so that binding a cell again replaces its route instead of adding a
    // second one beside it.
    kit::dashClearCell(cell);
    auto *route
        = new TransferRoute(source, sourceWarehouse, destination, destinationWarehouse, cell);
    route->setObjectName(QStringLiteral("transfer-route-") + id);
    cell->layout()->addWidget(route);
}

// Column labels are translated once, while the columns are built. The text functions instead call
// the translator, the formatter and the page's direction each time they run, so they use the
// current ones. They hold the container by reference and the page by plain pointer, so the columns
// must not outlive either; the page's own lists keep them.
std::vector<pages::ListColumn<api::StockTransfer>>
transferColumns(platform::ProviderContainer &container, QWidget *page)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::StockTransfer>> columns;

    pages::ListColumn<api::StockTransfer> reference;
    reference.key = QStringLiteral("reference");
    reference.label = t(QStringLiteral("inventory.transfers.reference"));
    reference.text = [](const api::StockTransfer &row) { return row.reference; };
    reference.flex = 0;
    reference.minWidth = 80;
    reference.phoneRole = kit::DashPhoneRole::Title;
    reference.createCell = rowCell;
    reference.bindCell
        = [](QWidget *cell, const api::StockTransfer &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              // A reference is a code, so it is held left to right even on a right-to-left page,
              // where its parts could otherwise change places.
              auto *label = new design::VeltoClippedText(row.reference, cell);
              label->setTextStyle(design::DashType::mono());
              label->setTextDirection(Qt::LeftToRight);
              cell->layout()->addWidget(label);
          };
    columns.push_back(reference);

    pages::ListColumn<api::StockTransfer> date;
    date.key = QStringLiteral("date");
    date.label = t(QStringLiteral("common.date"));
    date.text = [format](const api::StockTransfer &row) {
        return kit::dashFigure(format().fmtDateTime(state::Instant(transferShownAt(row))));
    };
    date.numeric = true;
    date.align = kit::DashAlign::Start;
    date.flex = 0;
    date.minWidth = 168;
    date.giveWay = 2;
    columns.push_back(date);

    pages::ListColumn<api::StockTransfer> route;
    route.key = QStringLiteral("route");
    route.label = t(QStringLiteral("inventory.transfers.direction"));
    route.text = [tr, page](const api::StockTransfer &row) {
        return routeText(tr(), row.sourceBranchName, row.sourceKind == "warehouse",
                         row.destinationBranchName, row.destinationKind == "warehouse",
                         page->layoutDirection());
    };
    route.minWidth = 172;
    route.createCell = rowCell;
    route.bindCell
        = [](QWidget *cell, const api::StockTransfer &row, const kit::DashCellContext &) {
              bindRoute(cell, row.id, row.sourceBranchName, row.sourceKind == "warehouse",
                        row.destinationBranchName, row.destinationKind == "warehouse");
          };
    columns.push_back(route);

    pages::ListColumn<api::StockTransfer> items;
    items.key = QStringLiteral("items");
    items.label = t(QStringLiteral("inventory.transfers.items"));
    items.text
        = [tr, format](const api::StockTransfer &row) { return lineSummary(format(), tr(), row); };
    items.minWidth = 144;
    // Narrow, the items and then the date give way so the status stays in sight.
    items.giveWay = 1;
    columns.push_back(items);

    pages::ListColumn<api::StockTransfer> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("common.status"));
    status.text = [tr](const api::StockTransfer &row) {
        return transferStatusLabel(tr(), row.status.value());
    };
    status.flex = 0;
    status.minWidth = 136;
    status.searchable = false;
    status.createCell = rowCell;
    status.bindCell
        = [tr](QWidget *cell, const api::StockTransfer &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              // The pill takes its words from the same function as the column's text, so what is
              // sorted and what is seen agree.
              auto *pill = new kit::DashStatusPill(transferStatusLabel(tr(), row.status.value()),
                                                   transferTone(row.status.value()), cell);
              pill->setObjectName(QStringLiteral("transfer-status-") + row.id);
              cell->layout()->addWidget(pill);
              // The stretch takes up the spare width, leaving the pill at the cell's start. The
              // cast holds because rowCell made this layout.
              static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
          };
    columns.push_back(status);
    return columns;
}

// One row here is one ingredient of one transfer, so a transfer may appear several times. Names
// and keys that must be unique therefore join the transfer's id with the ingredient's.
std::vector<pages::ListColumn<api::TransferDifferenceRow>>
differenceColumns(platform::ProviderContainer &container, QWidget *page)
{
    using Row = api::TransferDifferenceRow;
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<Row>> columns;

    pages::ListColumn<Row> reference;
    reference.key = QStringLiteral("reference");
    reference.label = t(QStringLiteral("inventory.transfers.reference"));
    reference.text = [](const Row &row) { return row.reference; };
    reference.flex = 0;
    reference.minWidth = 96;
    reference.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(reference);

    pages::ListColumn<Row> received;
    received.key = QStringLiteral("received_at");
    received.label = t(QStringLiteral("inventory.transfers.received"));
    received.text = [format](const Row &row) {
        return kit::dashFigure(format().fmtDateTime(state::Instant(row.receivedAt)));
    };
    received.numeric = true;
    received.align = kit::DashAlign::Start;
    received.flex = 0;
    received.minWidth = 192;
    columns.push_back(received);

    pages::ListColumn<Row> route;
    route.key = QStringLiteral("route");
    route.label = t(QStringLiteral("inventory.transfers.direction"));
    route.text = [tr, page](const Row &row) {
        // Both sides are passed as not being warehouses, so routes in this table carry no
        // warehouse mark, in the text as in the drawn cell.
        return routeText(tr(), row.sourceBranchName, false, row.destinationBranchName, false,
                         page->layoutDirection());
    };
    route.minWidth = 192;
    route.createCell = rowCell;
    route.bindCell = [](QWidget *cell, const Row &row, const kit::DashCellContext &) {
        bindRoute(cell, row.transferId + u'-' + row.orgIngredientId, row.sourceBranchName, false,
                  row.destinationBranchName, false);
    };
    columns.push_back(route);

    pages::ListColumn<Row> ingredient;
    ingredient.key = QStringLiteral("ingredient_name");
    ingredient.label = t(QStringLiteral("inventory.transfers.ingredient"));
    ingredient.text = [](const Row &row) { return row.ingredientName; };
    ingredient.minWidth = 160;
    columns.push_back(ingredient);

    pages::ListColumn<Row> difference;
    difference.key = QStringLiteral("difference");
    difference.label = t(QStringLiteral("inventory.transfers.difference"));
    // The service's difference as it is; a gain carries its plus.
    difference.text = [tr, format](const Row &row) {
        const QString text = quantityText(format(), tr(), row.difference, row.unit);
        // Only a gain gets a prefix here: a difference of 3 has "+" put before its text, while 0
        // and -3 stay just as quantityText writes them.
        return row.difference > 0 ? QStringLiteral("+") + text : text;
    };
    difference.numeric = true;
    difference.flex = 0;
    difference.minWidth = 128;
    // The figure in the figures' face, its unit a word beside it; the text above sorts and exports.
    const auto differenceFigure = [format](const Row &row) {
        state::NumberOptions signedNumber;
        // Asks the formatter for a sign on gains and losses but none on zero, so no plus is added
        // by hand as in the text above.
        signedNumber.signDisplay = state::SignDisplay::ExceptZero;
        return kit::dashFigure(format().fmtNumber(row.difference, signedNumber));
    };
    difference.fitContentUpTo = 200;
    // Measures the same figure and unit that bindCell draws. Change both together, or the width
    // worked out for the column will no longer fit its content.
    difference.cellWidth = [differenceFigure, tr](const Row &row, QWidget *) {
        return kit::OnHandFigure::lineWidth(differenceFigure(row), unitLabel(tr(), row.unit));
    };
    difference.createCell = [](QWidget *parent) {
        QWidget *cell = rowCell(parent);
        // Trailing alignment follows the layout direction in Qt: the right edge in a left-to-right
        // page, the left edge in a right-to-left one.
        cell->layout()->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        return cell;
    };
    difference.bindCell
        = [differenceFigure, tr](QWidget *cell, const Row &row, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              auto *figure = new kit::OnHandFigure(cell);
              figure->setObjectName(QStringLiteral("transfer-difference-") + row.transferId + u'-'
                                    + row.orgIngredientId);
              figure->setValue(differenceFigure(row), false, QString(), unitLabel(tr(), row.unit));
              cell->layout()->addWidget(figure);
          };
    columns.push_back(difference);

    pages::ListColumn<Row> value;
    value.key = QStringLiteral("value_difference");
    value.label = t(QStringLiteral("inventory.transfers.value"));
    value.text = [format](const Row &row) {
        // A row without a value shows the missing mark, which keeps "not known" apart from a
        // difference worth zero.
        if (!row.valueDifference)
            return state::kMissingText;
        return kit::dashFigure(format().fmtMoneySigned(*row.valueDifference));
    };
    value.numeric = true;
    value.flex = 0;
    value.minWidth = 128;
    columns.push_back(value);

    pages::ListColumn<Row> note;
    note.key = QStringLiteral("note");
    note.label = t(QStringLiteral("inventory.transfers.note"));
    note.text = [](const Row &row) {
        // An absent note and an empty one look the same to the reader: both show the missing mark.
        return row.note && !row.note->isEmpty() ? *row.note : state::kMissingText;
    };
    note.minWidth = 160;
    columns.push_back(note);
    return columns;
}

// Words the export's progress. With 40 read of a known 95 it fills "count" and "total" in one
// text; with no total it uses the other text and also passes 40 as the numeric count.
QString transfersGatheredText(const state::Translator &t, std::int64_t read,
                              std::optional<std::int64_t> total)
{
    state::TranslateOptions options;
    options.args["count"] = QString::number(read).toStdString();
    if (total) {
        options.args["total"] = QString::number(*total).toStdString();
        return t(QStringLiteral("inventory.transfers.exportReadOf"), options);
    }
    options.count = double(read);
    return t(QStringLiteral("inventory.transfers.exportRead"), options);
}

// Owns its copy of the key and moves it into the gathering step, so an export under way keeps the
// filters it began with even if the user changes them meanwhile. The container is a plain pointer
// and has to outlive the export.
QCoro::Task<> runTransfersExport(QPointer<TransfersPage> page,
                                 platform::ProviderContainer *container, TransfersKey key)
{
    const state::Translator t = container->read(state::tProvider);
    auto exporting = pages::exportGathered(
        page.data(), container,
        [t](std::int64_t read, std::optional<std::int64_t> total) {
            return transfersGatheredText(t, read, total);
        },
        [container, key = std::move(key),
         t](state::ExportGatherWatch watch) -> QCoro::Task<state::ExcelConfig> {
            // Reads the transfers through fetchAllTransfers rather than from the table, which
            // shows ten to a page; the watch goes along with the fetch.
            const QList<api::StockTransfer> transfers = co_await fetchAllTransfers(
                container->read(state::transportProvider), key, std::move(watch));
            co_return transfersWorkbook(t, transfers);
        },
        {});
    co_await std::move(exporting);
}

} // namespace

// The order matters. The transfers list is made before the differences list, whose key asks tab()
// and so reads the first list's filters. Both are made before the layout that takes their tables,
// and start() and apply() come last because apply() touches the export and both buttons.
TransfersPage::TransfersPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("transfers-page"));
    const state::Translator t = container.read(state::tProvider);
    // Read once here so the key functions below have a scope from the start; apply() renews it by
    // watching the same provider.
    m_scope = container.read(state::currentScopeProvider);

    pages::ListField tabs;
    tabs.key = kTab;
    tabs.label = t(QStringLiteral("common.status"));
    tabs.allLabel = t(QStringLiteral("inventory.transfers.all"));
    for (const QString &status : transferStatuses())
        tabs.choices.push_back({status, transferStatusLabel(t, status)});
    // The differences share the field with the statuses, so choosing them and choosing a status
    // exclude each other.
    tabs.choices.push_back({kDifferencesTab, t(QStringLiteral("inventory.transfers.differences"))});
    tabs.asSegments = true;
    tabs.objectName = QStringLiteral("transfers-status");
    pages::ListField direction;
    direction.key = kDirection;
    direction.label = t(QStringLiteral("inventory.transfers.direction"));
    direction.allLabel = t(QStringLiteral("inventory.transfers.bothWays"));
    direction.choices
        = {{QStringLiteral("incoming"), t(QStringLiteral("inventory.transfers.incoming"))},
           {QStringLiteral("outgoing"), t(QStringLiteral("inventory.transfers.outgoing"))}};
    direction.asSegments = true;
    direction.objectName = QStringLiteral("transfers-direction");
    // The differences are keyed by scope alone, so a direction would have no effect there and its
    // field is hidden.
    direction.shownWhen
        = [](const pages::ListFilters &filters) { return filters.value(kTab) != kDifferencesTab; };

    List::Spec spec;
    spec.name = QStringLiteral("transfers");
    spec.fields = {tabs, direction};
    spec.memoryKey = QStringLiteral("inventory.transfers");
    spec.columns = transferColumns(container, this);
    spec.provider = &transfersProvider;
    // Without a key the list has nothing to ask for, which is how it rests while the differences
    // are shown. Otherwise tab and direction narrow the scope: "received" with "incoming" becomes
    // a key holding both, and an unset tab gives no status. Keep this in step with listKey(),
    // which builds the key for the export and the drawer.
    spec.key = [this](const pages::ListFilters &filters, int) -> std::optional<TransfersKey> {
        const std::optional<QString> selected = filters.value(kTab);
        if (selected == kDifferencesTab)
            return std::nullopt;
        return transfersKey(m_scope, filters.value(kDirection),
                            selected ? tabStatus(*selected) : std::nullopt);
    };
    spec.rows = [](const QList<api::StockTransfer> &answer) {
        return std::vector<api::StockTransfer>(answer.begin(), answer.end());
    };
    spec.context = [this] {
        return QStringList{m_scope.orgId.value_or(QString()), m_scope.branchId.value_or(QString())};
    };
    spec.rowKey = [](const api::StockTransfer &row) { return QVariant(row.id); };
    spec.rowLabel = [](const api::StockTransfer &row) { return row.reference; };
    spec.onRowTap = [this](const api::StockTransfer &row) { openTransfer(row); };
    spec.onRowIntent
        = [this](const api::StockTransfer &row) { warmTransferDrawer(m_container, row); };
    spec.emptyTitle = t(QStringLiteral("inventory.transfers.noTransfers"));
    spec.emptyIcon = QStringLiteral("arrow-left-right");
    spec.emptyName = QStringLiteral("transfers-empty");
    spec.pageSize = 10;
    // The navigator is not moved here because the differences list needs it as well; that one
    // comes last and may take it.
    m_list = std::make_unique<List>(container, m_watcher, navigator, std::move(spec),
                                    [this] { apply(); });

    Differences::Spec differences;
    differences.name = QStringLiteral("transfers-differences");
    differences.memoryKey = QStringLiteral("inventory.transfers.differences");
    differences.columns = differenceColumns(container, this);
    differences.provider = &transferDifferencesProvider;
    // Ignores the filters it is handed, as this list has no fields of its own, and asks tab()
    // instead, which reads the transfers list's bar.
    differences.key
        = [this](const pages::ListFilters &, int) -> std::optional<TransferDifferencesKey> {
        if (tab() != kDifferencesTab)
            return std::nullopt;
        return differencesKey(m_scope);
    };
    differences.rows = [](const QList<api::TransferDifferenceRow> &answer) {
        return std::vector<api::TransferDifferenceRow>(answer.begin(), answer.end());
    };
    differences.rowKey = [](const api::TransferDifferenceRow &row) {
        // Two ingredients a and b of transfer t1 give "t1:a" and "t1:b". The transfer's id alone
        // would give both rows one key.
        return QVariant(row.transferId + QLatin1Char(':') + row.orgIngredientId);
    };
    differences.rowLabel = [](const api::TransferDifferenceRow &row) { return row.reference; };
    differences.emptyTitle = t(QStringLiteral("inventory.transfers.noDifferences"));
    differences.emptyBody = t(QStringLiteral("inventory.transfers.noDifferencesHint"));
    differences.emptyIcon = QStringLiteral("arrow-left-right");
    differences.emptyName = QStringLiteral("transfers-differences-empty");
    differences.pageSize = 10;
    m_differences = std::make_unique<Differences>(container, m_watcher, std::move(navigator),
                                                  std::move(differences), [this] { apply(); });

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // This one bar serves both tables, so it stays visible whichever of them is hidden.
    layout->addWidget(m_list->filterBar());
    layout->addWidget(m_list->table(), 1);
    layout->addWidget(m_differences->table(), 1);
    m_export = new pages::ListExport(
        this, {QStringLiteral("transfers-export"), [this] { return exportList(); }, {}});
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.transfers.title"));
    m_create = new kit::DashButton(t(QStringLiteral("inventory.transfers.create")));
    m_create->setObjectName(QStringLiteral("transfers-new"));
    m_create->setIcon(QStringLiteral("plus-circle"));
    m_create->setVariant(kit::DashButtonVariant::Primary);
    m_create->setAction([this] {
        TransferDialogOptions options;
        // With no branch in scope the source is left empty in the dialog's options.
        options.defaultSourceId = m_scope.branchId.value_or(QString());
        platform::runDetached(runNewTransfer(this, &m_container, std::move(options)),
                              "make a transfer");
    });
    // What the dialog reads first from the branch it sends from.
    m_create->setOnIntent([this] {
        if (!m_scope.branchId)
            return;
        state::DashPrefetcher prefetcher(m_container);
        prefetcher.warm(branchStockProvider(*m_scope.branchId));
        prefetcher.warm(state::authzAtProvider(*m_scope.branchId));
    });
    // Hidden until restockTargets() has looked at the viewer's rights, which the apply() at the
    // constructor's end sees to; the replenish button waits likewise.
    m_create->hide();
    m_replenish = new kit::DashButton(t(QStringLiteral("inventory.transfers.replenish")));
    m_replenish->setObjectName(QStringLiteral("transfers-replenish"));
    m_replenish->setIcon(QStringLiteral("package"));
    m_replenish->setVariant(kit::DashButtonVariant::Outline);
    m_replenish->setAction([this] { replenish(); });
    m_replenish->setOnIntent([this] {
        // Warming needs one certain destination. With a single branch it is known already; with
        // two or more it depends on what the user picks in the dialog, so nothing is fetched
        // ahead.
        if (m_warehouse && m_restockable.size() == 1) {
            ReplenishmentKey key;
            key.branchId = m_restockable.front().id;
            key.warehouseId = m_warehouse->id;
            state::DashPrefetcher(m_container).warm(replenishmentProvider(key));
        }
    });
    m_replenish->hide();
    header.actions = {m_export->button(), m_replenish, m_create};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    m_list->start();
    m_differences->start();
    apply();
}

TransfersPage::~TransfersPage() = default;

kit::DashDataTable *TransfersPage::table() const
{
    return m_list->table();
}

kit::DashDataTable *TransfersPage::differencesTable() const
{
    return m_differences->table();
}

pages::ListFilterBar *TransfersPage::filterBar() const
{
    return m_list->filterBar();
}

// Answers "all" both when no tab is chosen and when the transfers list does not exist yet, so it
// can be asked during construction. direction() has no such guard and needs the list.
QString TransfersPage::tab() const
{
    return m_list ? m_list->filters().value(kTab).value_or(QStringLiteral("all"))
                  : QStringLiteral("all");
}

std::optional<QString> TransfersPage::direction() const
{
    return m_list->filters().value(kDirection);
}

// The key of the transfers now listed, or none on the differences tab. The export's availability,
// the export itself and the drawer all go by it.
std::optional<TransfersKey> TransfersPage::listKey() const
{
    if (tab() == kDifferencesTab)
        return std::nullopt;
    return transfersKey(m_scope, direction(), tabStatus(tab()));
}

// Run by the constructor, by the watcher and by both lists when they report a change, so it must
// give the same result however often it is called. The translator and formatter are watched
// without using their values, only so that a change in them brings another pass.
void TransfersPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_scope = m_watcher.watch(state::currentScopeProvider);
    const bool differences = tab() == kDifferencesTab;
    // m_onDifferences still holds the previous pass's answer here, so this is true only on the
    // step back to the transfers. Say "incoming" was chosen: it was remembered, the differences
    // were opened, and on return the bar has no direction. The remembered one is then put back.
    // The remembered value is left untouched in this pass, or the empty direction would overwrite
    // it before it is used.
    if (!differences && m_onDifferences && !direction() && m_listDirection) {
        // Back from the differences, the direction chosen before holds again.
        QPointer<TransfersPage> self(this);
        // Queued so that the filter changes once this pass is over; setting it here would alter
        // the filters halfway through the work that reads them.
        QMetaObject::invokeMethod(
            this,
            [self] {
                // By the time this runs the user may have returned to the differences, where no
                // direction applies.
                if (self && self->tab() != kDifferencesTab)
                    self->m_list->set(kDirection, self->m_listDirection);
            },
            Qt::QueuedConnection);
    } else if (!differences) {
        // Remembers the direction on passes over the transfers only, so a visit to the differences
        // does not erase it. Clearing the direction on the transfers is remembered too, and so is
        // not undone later.
        m_listDirection = direction();
    }
    // Must follow the test above, which needs the old value. Setting it now also keeps the
    // restoring to a single pass.
    m_onDifferences = differences;
    m_list->table()->setVisible(!differences);
    m_differences->table()->setVisible(differences);
    const std::optional<TransfersKey> key = listKey();
    bool listed = false;
    if (key) {
        // Rows count as listed only once an answer is there and is not empty, so the export is
        // unavailable while the first answer is awaited, on an empty list and on the differences
        // tab.
        const auto answer = m_watcher.watch(transfersProvider(*key));
        listed = answer.value() && !answer.value()->isEmpty();
    }
    m_export->setAvailable(listed);
    restockTargets();
    m_list->apply();
    m_differences->apply();
}

// Decides which of the two action buttons show and whom a replenishment could serve. Creating goes
// by the viewer's current rights; replenishing also needs the branch in scope to be a warehouse,
// the right to create transfers at that branch, and at least one branch to send to.
void TransfersPage::restockTargets()
{
    m_create->setVisible(
        m_watcher.watch(state::authzProvider).can(QStringLiteral("inventory.transfers.create")));
    // Emptied on each pass, so targets from an earlier scope cannot linger when the new scope has
    // no branch or its answers have not come.
    m_warehouse.reset();
    m_restockable.clear();
    if (m_scope.orgId && m_scope.branchId) {
        const auto located = m_watcher.watch(transferLocationsProvider(*m_scope.orgId));
        const auto authz = m_watcher.watch(state::authzAtProvider(*m_scope.branchId));
        // Rights that have no value yet count as no right, so the button appears only after they
        // arrive.
        const bool maySend
            = authz.value() && authz.value()->can(QStringLiteral("inventory.transfers.create"));
        if (const QList<api::TransferLocation> *locations = located.value(); locations && maySend) {
            for (const api::TransferLocation &location : *locations) {
                // With warehouse W in scope and locations W, branch A, warehouse V and branch B,
                // this sets W as the source and collects A and B; V is neither and is passed over.
                if (location.id == *m_scope.branchId && location.kind == u"warehouse")
                    m_warehouse = ReplenishLocation{location.id, location.name};
                else if (location.kind == u"branch")
                    m_restockable.push_back({location.id, location.name});
            }
        }
    }
    // Decided after the loop because the warehouse may come later in the list than the branches.
    // With branch A in scope, A and B are collected but no warehouse is found, and the collection
    // is dropped.
    if (!m_warehouse)
        m_restockable.clear();
    m_replenish->setVisible(m_warehouse && !m_restockable.empty());
}

namespace {

// The transfer the dialog made opens in its drawer, while the page is still there.
QCoro::Task<> runNewTransfer(QPointer<TransfersPage> page, platform::ProviderContainer *container,
                             TransferDialogOptions options)
{
    // The page can be destroyed while the dialog is open, which is why it comes as a QPointer and
    // is tested again after the wait.
    kit::DashRouteAwaiter answer
        = kit::dashRouteResult(showTransferDialog(page, *container, std::move(options)));
    const std::optional<QVariant> made = co_await answer;
    // The answer is read first: a route ended by the page's own teardown answers nothing, and the
    // page it names is then no longer one.
    if (made && made->canConvert<api::StockTransfer>() && page)
        page->openTransfer(made->value<api::StockTransfer>());
}

// Takes the warehouse and branches by value: the coroutine is suspended while the dialog is open,
// and a pass of apply() may meanwhile reset the page's own copies.
QCoro::Task<> runReplenish(QPointer<TransfersPage> page, platform::ProviderContainer *container,
                           ReplenishLocation warehouse, std::vector<ReplenishLocation> branches)
{
    kit::DashRouteAwaiter answer
        = kit::dashRouteResult(showReplenishDialog(page, *container, warehouse, branches));
    const std::optional<QVariant> chosen = co_await answer;
    // Closing the dialog without a choice, an answer of another type or a page that has gone all
    // end here, with no transfer begun.
    if (!chosen || !chosen->canConvert<ReplenishChoice>() || !page)
        co_return;
    const ReplenishChoice choice = chosen->value<ReplenishChoice>();
    // The transfer itself is made in the transfer dialog, so one replenishment makes one.
    TransferDialogOptions options;
    // Source, destination and lines are filled in from the choice, yet nothing is made until the
    // transfer dialog gives its answer.
    options.defaultSourceId = warehouse.id;
    options.defaultDestinationId = choice.destination;
    options.prefillLines = choice.lines;
    co_await runNewTransfer(page, container, std::move(options));
}

} // namespace

// The drawer needs the key of the list it follows, so without one, as on the differences tab, the
// call does nothing. Tapped rows and newly made transfers both come through here.
void TransfersPage::openTransfer(const api::StockTransfer &transfer)
{
    if (const std::optional<TransfersKey> key = listKey())
        (void)showTransferDrawer(this, m_container, *key, transfer);
}

void TransfersPage::replenish()
{
    // Tested again although the button is hidden without targets, because the warehouse is
    // dereferenced in the next step.
    if (m_warehouse && !m_restockable.empty())
        platform::runDetached(runReplenish(this, &m_container, *m_warehouse, m_restockable),
                              "replenish the branch");
}

// Hands on the free coroutine's task rather than being a coroutine itself, so the running export
// holds the page through a QPointer and not through this.
QCoro::Task<> TransfersPage::exportList()
{
    // Offered only while the list of the filters has rows: its key is at hand.
    return runTransfersExport(this, &m_container, listKey().value_or(TransfersKey{}));
}

kit::DashExportButton *TransfersPage::exportButton() const
{
    return m_export->button();
}

} // namespace velto::inventory
