/*
 * Shows the waste of the current scope as a table next to a card of totals by reason, with buttons
 * to export and to record. The watcher's callback runs apply(), which takes the scope, the rights
 * and the waste rows, sets the buttons and has the list redrawn when something it shows has
 * changed; showReasons() then does the same for the card. m_branchId is what the list key, the
 * branch column, the export and the record button share, so it is set before the list is asked to
 * do anything. An export runs as a coroutine of its own that gathers the log and the report for
 * the scope's period.
 */
#include "inventory/waste_page.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/stock_labels.h"
#include "inventory/data/waste_log.h"
#include "inventory/waste_dialog.h"

#include "pages/list_export.h"
#include "pages/list_page.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/typed_number.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include <QBoxLayout>
#include <QCoroTask>
#include <QPointer>
#include <QResizeEvent>

#include <cmath>

namespace velto::inventory {

namespace {

using Movement = api::StockMovement;

QString argText(const state::Translator &t, const char *key, const char *name, const QString &value)
{
    state::TranslateOptions options;
    options.args[name] = value.toStdString();
    return t(QString::fromLatin1(key), options);
}

// An empty text counts as missing too, so a cell does not end up blank.
QString orDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : state::kMissingText;
}

using Piece = kit::DashCellPiece;

// A first line, then each further one small and muted; every line cut to one, in its own
// direction.
kit::DashCellPieces stack(Piece first, const QStringList &more)
{
    kit::DashCellPieces cell;
    cell.stacked = true;
    cell.gap = 2;
    cell.padding = 4;
    cell.pieces.push_back(std::move(first));
    for (const QString &text : more)
        cell.pieces.push_back(Piece::line(text, Piece::Look::Muted));
    return cell;
}

QString isoText(api::ApiDateTime at)
{
    return api::encDateTime(at);
}

// Cells fetch the translator and the format through `tr` and `format` each time they are drawn, so
// they use the current ones without new columns. The container is held by reference in these
// functions and must outlive the columns.
std::vector<pages::ListColumn<Movement>> wasteColumns(platform::ProviderContainer &container,
                                                      std::function<bool()> orgWide)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<Movement>> columns;

    pages::ListColumn<Movement> when;
    when.key = QStringLiteral("occurred_at");
    when.label = t(QStringLiteral("common.date"));
    // The plain text is the encoded date and time, while the pieces below draw the date as the
    // user's format has it.
    when.text = [](const Movement &m) { return isoText(wasteWhen(m)); };
    when.numeric = true;
    // Set explicitly so that a column marked numeric still starts at the leading edge like the
    // text beside it.
    when.align = kit::DashAlign::Start;
    when.flex = 0;
    // Beside the reasons at 1280 the columns that matter fit; the source and then the branch
    // give way before the table scrolls sideways.
    when.minWidth = 132;
    when.fitContentUpTo = 176;
    when.pieces = [tr, format](const Movement &m) {
        QStringList more;
        // The second line appears only when the helper returns a time, judged from when the
        // movement was created, occurred and was received.
        if (const auto late = wasteReceivedLate(m.createdAt, m.occurredAt, m.receivedAt))
            more << argText(tr(), "inventory.waste.received", "when",
                            kit::dashFigure(format().fmtDateTime(state::Instant(*late))));
        return stack(
            Piece::line(kit::dashFigure(format().fmtDateTime(state::Instant(wasteWhen(m))))), more);
    };
    columns.push_back(when);

    pages::ListColumn<Movement> branch;
    branch.key = QStringLiteral("branch_name");
    branch.label = t(QStringLiteral("inventory.waste.branch"));
    branch.text = [](const Movement &m) { return orDash(m.branchName); };
    branch.minWidth = 96;
    branch.giveWay = 2;
    // Asked as a function and not fixed here, because the scope can move between one branch and
    // all of them while the page is open.
    branch.shownWhen = std::move(orgWide);
    columns.push_back(branch);

    pages::ListColumn<Movement> ingredient;
    ingredient.key = QStringLiteral("ingredient_name");
    ingredient.label = t(QStringLiteral("inventory.waste.ingredient"));
    ingredient.text = [](const Movement &m) { return m.ingredientName; };
    ingredient.minWidth = 150;
    ingredient.phoneRole = kit::DashPhoneRole::Title;
    ingredient.pieces = [tr, format](const Movement &m) {
        QStringList more;
        // This check stands before wasteSubjectName is dereferenced; keep the two together. A
        // subject "Latte" with size "L" reads "Latte (L)", and with an absent or empty size just
        // "Latte".
        if (wasteFromItem(m)) {
            QString item = *m.wasteSubjectName;
            if (!m.wasteSizeLabel.value_or(QString()).isEmpty())
                item += QStringLiteral(" (") + *m.wasteSizeLabel + QLatin1Char(')');
            state::TranslateOptions options;
            options.args["item"] = item.toStdString();
            options.args["qty"]
                = kit::dashFigure(format().fmtNumber(m.wasteQuantity.value_or(0))).toStdString();
            more << tr()(QStringLiteral("inventory.waste.fromItem"), options);
        }
        return stack(Piece::line(m.ingredientName, Piece::Look::Medium), more);
    };
    columns.push_back(ingredient);

    pages::ListColumn<Movement> quantity;
    quantity.key = QStringLiteral("quantity");
    quantity.label = t(QStringLiteral("inventory.waste.quantity"));
    // Searched as stored, with its sign; shown as how much went.
    quantity.text = [](const Movement &m) { return state::numberFieldText(m.quantity); };
    quantity.numeric = true;
    quantity.flex = 0;
    quantity.minWidth = 88;
    quantity.pieces = [tr, format](const Movement &m) {
        // A stored -2.5 is drawn as 2.5 with its unit, since the sign only says that stock went
        // out.
        return stack(Piece::line(quantityText(format(), tr(), std::fabs(m.quantity) + 0.0, m.unit),
                                 Piece::Look::Mono),
                     {});
    };
    columns.push_back(quantity);

    pages::ListColumn<Movement> reason;
    reason.key = QStringLiteral("reason");
    reason.label = t(QStringLiteral("inventory.waste.reason"));
    reason.text = [tr](const Movement &m) {
        // An absent or empty reason gets the missing text rather than being handed to the label
        // lookup.
        return m.reason && !m.reason->isEmpty() ? wasteReasonLabel(tr(), *m.reason)
                                                : state::kMissingText;
    };
    reason.minWidth = 96;
    columns.push_back(reason);

    pages::ListColumn<Movement> by;
    by.key = QStringLiteral("created_by_name");
    by.label = t(QStringLiteral("inventory.waste.by"));
    by.text = [](const Movement &m) { return orDash(m.createdByName); };
    by.minWidth = 128;
    by.fitContentUpTo = 160;
    by.pieces = [tr](const Movement &m) {
        QStringList more;
        // The approver is a further line under the creator, left out when absent or empty.
        if (m.approvedByName && !m.approvedByName->isEmpty())
            more << argText(tr(), "inventory.waste.approvedBy", "name", *m.approvedByName);
        return stack(Piece::line(orDash(m.createdByName)), more);
    };
    columns.push_back(by);

    pages::ListColumn<Movement> source;
    source.key = QStringLiteral("source");
    source.label = t(QStringLiteral("inventory.waste.source"));
    // wasteSource() settles one source from two stored fields; the cell below calls it the same
    // way, so text and badge agree.
    source.text = [tr](const Movement &m) {
        return wasteSourceLabel(tr(), wasteSource(m.sourceType, m.wasteSource));
    };
    source.searchable = false;
    source.minWidth = 112;
    source.giveWay = 1;
    source.pieces = [tr](const Movement &m) {
        const QString from = wasteSource(m.sourceType, m.wasteSource);
        QStringList more;
        if (m.deviceName && !m.deviceName->isEmpty())
            more << argText(tr(), "inventory.waste.device", "name", *m.deviceName);
        // The order number is shown for refunds only, even when a movement from another source
        // carries one.
        if (from == u"refund" && m.orderDisplayNumber && !m.orderDisplayNumber->isEmpty())
            more << argText(tr(), "inventory.waste.refundOf", "number", *m.orderDisplayNumber);
        return stack(
            Piece::badge(wasteSourceLabel(tr(), from), design::DashTone::Neutral, from != u"pos"),
            more);
    };
    columns.push_back(source);
    return columns;
}

// Words the export's progress. With a known total both figures go in, such as 200 of 450; without
// one the number read is also set as `count`, beside its text form in the arguments.
QString gatheredText(const state::Translator &t, std::int64_t read,
                     std::optional<std::int64_t> total)
{
    state::TranslateOptions options;
    options.args["count"] = QString::number(read).toStdString();
    if (total) {
        options.args["total"] = QString::number(*total).toStdString();
        return t(QStringLiteral("inventory.waste.exportReadOf"), options);
    }
    options.count = double(read);
    return t(QStringLiteral("inventory.waste.exportRead"), options);
}

// A free coroutine with a guarded page pointer, so it does not rest on the page's members once it
// has been suspended. The page is read only before the first await; the container must stay alive
// until the end.
QCoro::Task<> runWasteExport(QPointer<WastePage> page, platform::ProviderContainer *container,
                             QString branchKey)
{
    // Taken once and copied into both functions, so the progress and the workbook keep one
    // language even if the user switches midway.
    const state::Translator t = container->read(state::tProvider);
    // The second function is a coroutine too. Its captures live in the function object and not in
    // the coroutine's frame, so that object has to stay alive until the gathering ends.
    auto exporting = pages::exportGathered(
        page.data(), container,
        [t](std::int64_t read, std::optional<std::int64_t> total) {
            return gatheredText(t, read, total);
        },
        [container, branchKey = std::move(branchKey),
         t](state::ExportGatherWatch watch) -> QCoro::Task<state::ExcelConfig> {
            // The period of the page's card, taken as the export starts: the file holds the
            // waste of that period with its totals by reason, as the card shows them.
            WasteRangeKey range = wasteRange(container->read(state::currentScopeProvider));
            // The period comes from the scope as it is now, but the branch is the one fixed when
            // the export was asked for, so the log and the report cover the same branch even if
            // the scope has moved since.
            range.id = branchKey;
            // Built before the first await, so the cover's period is read from the same moment as
            // `range`.
            state::ExportCover cover
                = state::branchCover(*container, branchKey, state::scopePeriodDays(*container));
            // The fetch is told the branch but no period; the rows are cut to `range` further
            // down. `watch` is moved in, so it must not be used after this.
            QList<api::StockMovement> rows = co_await fetchWholeWasteLog(
                container->read(state::transportProvider), branchKey, std::move(watch));
            const QList<api::WasteReportRow> report
                = co_await platform::readFuture(*container, wasteReportProvider(range));
            // The totals go through wasteByReason(), as the card's do, so file and card group the
            // report alike.
            state::ExcelConfig config
                = wasteWorkbook(t, wasteInPeriod(std::move(rows), range), wasteByReason(report));
            config.cover = std::move(cover);
            co_return config;
        },
        {});
    co_await std::move(exporting);
}

} // namespace

// The order matters: the list is made before the layout that places its table, and the branch is
// set before the list starts. The navigator is copied into the member first, because the list
// takes the parameter by move.
WastePage::WastePage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(navigator)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("waste-page"));
    const state::Translator t = container.read(state::tProvider);
    List::Spec spec;
    spec.name = QStringLiteral("waste");
    spec.memoryKey = QStringLiteral("inventory.waste");
    // Reads m_branchId at the time of the call, so the branch column follows the scope: shown with
    // no branch chosen, hidden with one.
    spec.columns = wasteColumns(container, [this] { return !m_branchId.has_value(); });
    spec.provider = &todayWasteProvider;
    // The filters and the page number play no part in the key, so turning a page asks for nothing
    // new. Without a branch the key is kNoBranchId. It has to stay the same key that apply()
    // watches, or the two would follow different answers.
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<QString> {
        return m_branchId.value_or(QString::fromLatin1(kNoBranchId));
    };
    spec.rows = [](const QList<api::StockMovement> &answer) {
        return std::vector<api::StockMovement>(answer.begin(), answer.end());
    };
    spec.rowKey = [](const api::StockMovement &row) { return QVariant(row.id); };
    spec.rowLabel = [](const api::StockMovement &row) { return row.ingredientName; };
    spec.emptyTitle = t(QStringLiteral("inventory.waste.noWaste"));
    spec.emptyIcon = QStringLiteral("trash-2");
    spec.emptyName = QStringLiteral("waste-empty");
    spec.pageSize = 10;
    // The list calls back when it needs drawing for a reason of its own. apply() compares only
    // what it has watched and would see no difference, so m_listDue forces the redraw.
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] {
                                        m_listDue = true;
                                        apply();
                                    });
    m_list->table()->setSearchHint(t(QStringLiteral("common.search")));

    m_reasons = new QWidget;
    m_reasons->setObjectName(QStringLiteral("waste-by-reason"));
    auto *reasons = new QVBoxLayout(m_reasons);
    reasons->setContentsMargins(0, 0, 0, 0);
    reasons->setSpacing(12);
    reasons->addWidget(new kit::DashSectionHeader(t(QStringLiteral("inventory.waste.byReason"))));
    // The body has its own layout below the header, so showReasons() can empty it and leave the
    // header standing.
    m_reasonsBody = new QVBoxLayout;
    m_reasonsBody->setContentsMargins(0, 0, 0, 0);
    reasons->addLayout(m_reasonsBody);
    reasons->addStretch(1);

    auto *body = new QWidget;
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, body);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(24);
    // Stretch 2 to 1: side by side, the table aims at two thirds of the width and the reasons at
    // one third.
    m_split->addWidget(m_list->table(), 2, Qt::AlignTop);
    m_split->addWidget(m_reasons, 1, Qt::AlignTop);

    m_export = new pages::ListExport(
        this, {QStringLiteral("waste-export"), [this] { return exportWholeLog(); }, {}});
    m_record = new kit::DashButton(t(QStringLiteral("inventory.waste.record")));
    m_record->setObjectName(QStringLiteral("waste-record"));
    m_record->setIcon(QStringLiteral("trash-2"));
    m_record->setVariant(kit::DashButtonVariant::Primary);
    m_record->setAction([this] { record(); });
    // Warms the same stock the dialog watches, so its ingredients may already be there when it
    // opens. With no branch there is nothing to warm.
    m_record->setOnIntent([this] {
        if (m_branchId) {
            state::DashPrefetcher prefetch(m_container);
            prefetch.warm(branchStockProvider(*m_branchId));
        }
    });
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.waste.title"));
    header.actions = {m_export->button(), m_record};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    // Set before start(), because the list's key and the branch column read it. The apply() that
    // follows registers the watches and draws the first state.
    m_branchId = container.read(state::currentScopeProvider).branchId;
    m_list->start();
    apply();
}

// Defaulted here, where pages/list_page.h has been included, since a unique_ptr needs the complete
// type to delete the list.
WastePage::~WastePage() = default;

kit::DashDataTable *WastePage::table() const
{
    return m_list->table();
}

void WastePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Side by side from 1200 wide, else the table above the reasons: beside the sidebar at 1280
    // (1024 of page) the reasons left the table too little room, and it scrolled sideways.
    const auto direction
        = event->size().width() >= 1200 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Resizing sends many events; the layout is touched only when the width crosses the limit, as
    // from 1199 to 1200.
    if (m_split->direction() != direction)
        m_split->setDirection(direction);
}

// Runs on a watched change, on the list's own request and once from the constructor. It may run
// often, so the costly redraws sit behind comparisons with what was last shown.
void WastePage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    // Comes before the reads and the redraw below, which take their branch from it.
    m_branchId = scope.branchId;
    const bool canRecord
        = m_watcher.watch(state::authzProvider).can(QStringLiteral("inventory.waste.record"));
    // The list's own read: watched here, it stays followed by an update that leaves the rows.
    const auto waste = m_watcher.watch(
        todayWasteProvider(m_branchId.value_or(QString::fromLatin1(kNoBranchId))));
    // False while nothing has loaded as well as for an empty answer, so the export is offered only
    // once there are rows.
    m_hasRows = waste.value() && !waste.value()->isEmpty();
    m_export->setAvailable(m_hasRows);
    // A movement belongs to one branch, so the button is hidden over all branches even for a user
    // with the right.
    m_record->setVisible(m_branchId.has_value() && canRecord);
    // Everything the drawn rows depend on. A new input to the columns or the list belongs in this
    // set, or its change would not be drawn.
    ShownRows rows{t, format, m_branchId, canRecord, {waste}};
    if (m_listDue || m_shownRows != rows) {
        // Both the flag and the remembered state are settled before the list draws: should it call
        // back into apply() meanwhile, that call compares with the new state, and a fresh request
        // is not wiped out.
        m_listDue = false;
        m_shownRows = std::move(rows);

        m_list->apply();
    }
    showReasons();
}

// Fills the card with one of four contents: failure, loading, empty or the totals. Translator,
// format and scope are only read, since apply() watches them just before; the report is watched
// here because its key depends on the scope.
void WastePage::showReasons()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const WasteRangeKey key = wasteRange(m_container.read(state::currentScopeProvider));
    const auto report = m_watcher.watch(wasteReportProvider(key));
    ShownReasons shown{t, format, key, {report}};
    // The watch above must come before this return, so the report stays followed even when the
    // card is left as it is.
    if (m_shownReasons == shown)
        return;
    m_shownReasons = std::move(shown);
    // Takes out each item with its widget, which the layout item alone would leave alive. The
    // states below can then each add their one widget to an empty body.
    while (QLayoutItem *item = m_reasonsBody->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // An error shows only when there is no report to draw; a failed refresh over an earlier report
    // keeps the totals on screen.
    if (!report.value() && report.hasError()) {
        auto *failed = new kit::DashErrorState(
            t(QStringLiteral("inventory.waste.reportFailed")),
            [this, key] {
                // `key` is captured by value, so the retry renews the report this failure belongs
                // to and not that of a later scope.
                state::markStale(m_container, {QStringLiteral("/reports/branches/") + key.id
                                               + QStringLiteral("/waste-report")});
            },
            report.isLoading());
        failed->setObjectName(QStringLiteral("waste-reasons-failed"));
        m_reasonsBody->addWidget(failed);
        return;
    }
    // No value and no error means the first answer is pending: four skeleton rows, each a short
    // bar at either end, stand where reasons and amounts will go.
    if (!report.value()) {
        auto *inner = new QWidget;
        auto *bars = new QVBoxLayout(inner);
        bars->setContentsMargins(20, 20, 20, 20);
        bars->setSpacing(12);
        for (int i = 0; i < 4; ++i) {
            auto *row = new QHBoxLayout;
            row->addWidget(kit::dashSkeleton(112, 14, 4));
            row->addStretch(1);
            row->addWidget(kit::dashSkeleton(64, 14, 4));
            bars->addLayout(row);
        }
        auto *card = new kit::DashCard(inner);
        card->setObjectName(QStringLiteral("waste-reasons-loading"));
        m_reasonsBody->addWidget(card);
        return;
    }
    // An answer can arrive and hold no reasons, which is the empty state and not an error.
    const QList<WasteReasonTotal> totals = wasteByReason(*report.value());
    if (totals.isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(QStringLiteral("inventory.waste.noReasonData")), QString(),
                                      QStringLiteral("pie-chart"), nullptr, true);
        empty->setObjectName(QStringLiteral("waste-reasons-empty"));
        m_reasonsBody->addWidget(empty);
        return;
    }
    auto *inner = new QWidget;
    auto *lines = new QVBoxLayout(inner);
    lines->setContentsMargins(20, 16, 20, 16);
    lines->setSpacing(8);
    for (const WasteReasonTotal &entry : totals) {
        // A reason without a known value shows the missing text, so it is not mistaken for a waste
        // worth zero.
        auto *line = new kit::DashSummaryLine(
            wasteReasonLabel(t, entry.reason),
            entry.hasValue ? kit::dashFigure(format.fmtMoney(entry.value)) : state::kMissingText);
        // Named by the stored reason and not by its label, so the name is the same in each
        // language.
        line->setObjectName(QStringLiteral("waste-reason-") + entry.reason);
        lines->addWidget(line);
    }
    lines->addWidget(new design::VeltoHairline(false, inner));
    // The sum is worked out from the report itself, not from the amounts as formatted in the lines
    // above.
    auto *total = new kit::DashSummaryLine(
        t(QStringLiteral("inventory.waste.totalPeriod")),
        kit::dashFigure(format.fmtMoney(wasteTotal(*report.value()))), true);
    total->setObjectName(QStringLiteral("waste-reasons-total"));
    lines->addWidget(total);
    auto *card = new kit::DashCard(inner);
    card->setObjectName(QStringLiteral("waste-reasons"));
    m_reasonsBody->addWidget(card);
}

void WastePage::record()
{
    // Guards the dereference below; the button is hidden without a branch, but this method does
    // not rely on that.
    if (!m_branchId)
        return;
    // The callback holds its own shared copy of the navigator and not `this`, so the link to the
    // counts works without the page's members.
    const auto navigator = m_navigator;
    (void)showRecordWasteDialog(this, m_container, *m_branchId, std::nullopt,
                                [navigator](const QString &path) {
                                    if (navigator)
                                        navigator->go(path);
                                });
}

QCoro::Task<> WastePage::exportWholeLog()
{
    // Not a coroutine itself: it passes the task on, with the branch key copied at this moment. A
    // later change of scope does not alter which branch is exported.
    return runWasteExport(this, &m_container,
                          m_branchId.value_or(QString::fromLatin1(kNoBranchId)));
}

kit::DashExportButton *WastePage::exportButton() const
{
    return m_export->button();
}

} // namespace velto::inventory
