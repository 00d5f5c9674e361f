/*
 * Lays out the tills page and keeps it in step with its providers and its address. Filters and the
 * opened report live in the address: a row tap writes the "report" parameter, and the navigator's
 * change callback then re-reads the filters, refreshes the page and syncs the report panel.
 * apply() is the one refresh; it watches the providers, lets the list apply itself and then
 * updates the figures, the open tills, the count and the buttons. Row actions ask for confirmation
 * and then run as detached tasks that check whether the page still exists before they report.
 */
#include "tills/page.h"

#include "tills/close_dialog.h"
#include "tills/data/tills_writes.h"
#include "tills/dialogs.h"

#include "pages/address_panel.h"
#include "pages/list_export.h"
#include "pages/list_page.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/providers/exporter.h"

#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::tills {

namespace {

std::vector<pages::ListChoice> tillChoices(const std::vector<std::pair<QString, QString>> &pairs)
{
    std::vector<pages::ListChoice> choices;
    for (const auto &[value, label] : pairs)
        choices.push_back({value, label});
    return choices;
}

// The filters the address keeps; teller and device choices come from the listed tills.
std::vector<pages::ListField>
tillsFields(const state::Translator &t,
            std::function<std::vector<std::pair<QString, QString>>(bool devices)> listed)
{
    const auto choice = [](const char *key, const QString &label, const QString &allLabel,
                           double width, const char *name) {
        pages::ListField field;
        field.key = QString::fromLatin1(key);
        field.label = label;
        field.allLabel = allLabel;
        field.width = width;
        field.objectName = QString::fromLatin1(name);
        return field;
    };
    const auto toggle = [](const char *key, const QString &label, const char *name) {
        pages::ListField field;
        field.key = QString::fromLatin1(key);
        field.kind = pages::ListFieldKind::Toggle;
        field.label = label;
        field.objectName = QString::fromLatin1(name);
        return field;
    };
    auto status = choice("status", t(QStringLiteral("common.status")),
                         t(QStringLiteral("tills.allStatuses")), 128, "filter-status");
    // The raw value is what the filter holds and what reaches the query; only the label is
    // translated. "open" is also the value rowMenu compares a till's status with.
    for (const char *value : {"open", "closed", "force_closed"})
        status.choices.push_back(
            {QString::fromLatin1(value), tillStatusLabel(t, QString::fromLatin1(value))});
    auto teller = choice("teller", t(QStringLiteral("tills.teller")),
                         t(QStringLiteral("tills.allTellers")), 144, "filter-teller");
    // A callback and not a fixed list, since the tellers depend on the rows listed when the
    // choices are asked for. It copies "listed" because the field outlives this function.
    teller.choicesOf = [listed] { return tillChoices(listed(false)); };
    auto device = choice("device", t(QStringLiteral("tills.device")),
                         t(QStringLiteral("tills.allDevices")), 144, "filter-device");
    device.choicesOf = [listed] { return tillChoices(listed(true)); };
    return {status, teller, device,
            toggle("today", t(QStringLiteral("tills.filters.today")), "filter-today"),
            toggle("flagged", t(QStringLiteral("tills.filters.flagged")), "filter-flagged")};
}

// Turns the filter bar's values into the struct that listKey takes. The five keys here have to be
// the ones declared in tillsFields.
TillsSearch tillsSearchOf(const pages::ListFilters &filters)
{
    TillsSearch search;
    search.status = filters.value(QStringLiteral("status"));
    search.teller = filters.value(QStringLiteral("teller"));
    search.device = filters.value(QStringLiteral("device"));
    search.flagged = filters.on(QStringLiteral("flagged"));
    search.today = filters.on(QStringLiteral("today"));
    return search;
}

// A force-close or delete after its confirmation; the key makes a retried force-close one.
QCoro::Task<> runTillAction(QPointer<TillsPage> self, platform::ProviderContainer *container,
                            QString tillId, bool forceClose)
{
    // Taken before the first await, so the messages afterwards need nothing from the container.
    // The page is checked again after the await because it may have been destroyed while the
    // request ran.
    const state::Translator t = container->read(state::tProvider);
    try {
        if (forceClose)
            co_await forceCloseTill(*container, tillId);
        else
            co_await deleteTill(*container, tillId);
        if (self)
            kit::DashToast::success(self, t(forceClose ? QStringLiteral("tills.forceClosed")
                                                       : QStringLiteral("tills.deleted")));
    } catch (...) {
        // Failures end here as a toast, since the task runs detached and no caller awaits it to
        // catch one. The exception has to be captured inside the handler.
        const auto error = std::current_exception();
        if (self)
            kit::DashToast::error(self, state::requestErrorText(error, t));
    }
}

} // namespace

QList<state::ExcelColumn<api::Till>> tillsExportColumns(platform::ProviderContainer &container)
{
    // Every branch's tills say each one's branch, as the table does: "T1 Counter 1" stands in
    // several branches on the same day.
    const bool everyBranch = !container.read(state::currentScopeProvider).branchId.has_value();
    // Starts from the table's own columns so that the workbook and the table cannot drift apart.
    // The open callback is empty because a workbook has no row to open.
    std::vector<pages::ListColumn<api::Till>> columns
        = tillsColumns(container, {}, [everyBranch] { return everyBranch; });
    // A column without a shownWhen rule stays; one whose rule answers no for the present scope is
    // left out of the workbook.
    std::erase_if(columns, [](const pages::ListColumn<api::Till> &column) {
        return column.shownWhen && !column.shownWhen();
    });
    return pages::listExportColumns(columns);
}

// The order of construction matters: m_list has to exist before the history section takes its
// table and the header its filter bar, and m_report before the first sync. apply() touches nearly
// all of these, so it runs only once they are built.
TillsPage::TillsPage(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("tills-page"));
    const state::Translator t = container.read(state::tProvider);
    const auto open = [this](const QString &id) { openReport(id); };

    List::Spec spec;
    spec.name = QStringLiteral("tills");
    spec.inAddress = true;
    // Must not be called before m_list is set further down, since it reads the listed rows through
    // it.
    spec.fields = tillsFields(t, [this](bool devices) {
        const QList<api::Till> listed(m_list->rows().begin(), m_list->rows().end());
        return devices ? deviceChoices(listed) : tellerChoices(listed);
    });
    // The scope is read at each call, so the answer follows a change of branch without the columns
    // being built again.
    spec.columns = tillsColumns(container, open, [this] {
        return !m_container.read(state::currentScopeProvider).branchId.has_value();
    });
    spec.provider = &tillsListProvider;
    // The second argument is not used: the key holds the branch, the filters and a start instant,
    // and nothing else.
    spec.key = [this](const pages::ListFilters &filters, int) -> std::optional<TillsListKey> {
        return listKey(tillsSearchOf(filters));
    };
    spec.rows = [](const api::PaginatedTills &answer) {
        return std::vector<api::Till>(answer.data.begin(), answer.data.end());
    };
    spec.rowKey = [](const api::Till &till) { return QVariant(till.id); };
    spec.rowLabel = [](const api::Till &till) { return till.tellerName; };
    spec.onRowTap = [this](const api::Till &till) { openReport(till.id); };
    // Starts the report's queries before the tap, so the panel can open with answers already there
    // or on their way.
    spec.onRowIntent = [this](const api::Till &till) { warmTillReport(m_container, till.id); };
    spec.rowMenu = [this](const api::Till &till) { return rowMenu(till); };
    spec.rowName = QStringLiteral("till");
    spec.emptyTitle = t(QStringLiteral("tills.empty"));
    spec.emptyBody = t(QStringLiteral("tills.emptyHint"));
    spec.emptyIcon = QStringLiteral("clock");
    spec.emptyName = QStringLiteral("tills-empty");
    spec.hideColumnMenu = true;
    // The list shares the page's watcher, and its own change callback is the page's apply(), so a
    // change in the list also refreshes the figures, count and export button that depend on its
    // rows.
    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("tills-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_kpisHost = new QWidget;
    m_kpisHost->setObjectName(QStringLiteral("tills-kpis-host"));
    m_kpisLayout = new QVBoxLayout(m_kpisHost);
    m_kpisLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_kpisHost);
    m_openNow = new OpenNowSection(container, open, [this] {
        // The branch is looked up when the retry is pressed, not when the page was built, and
        // without a branch nothing is asked again.
        if (const auto branch = m_container.read(state::currentScopeProvider).branchId)
            m_container.invalidate(openTillsProvider(*branch));
    });
    column->addWidget(m_openNow);
    m_history = new AllTillsSection(container, m_list->table());
    column->addWidget(m_history, 1);

    // The tills listed, under the table's own columns.
    m_export = new pages::ListExport(
        this, {QStringLiteral("tills-export"),
               pages::workbookExport(this, &m_container,
                                     [this] {
                                         // Words, columns and rows are all read when the export
                                         // runs, so the workbook follows the language, scope and
                                         // list of that moment.
                                         const state::Translator words
                                             = m_container.read(state::tProvider);
                                         return pages::listWorkbook(
                                             words(QStringLiteral("nav.tills")),
                                             QStringLiteral("Velto-Tills"),
                                             tillsExportColumns(m_container), m_rows);
                                     }),
               {}});
    m_openTill = new kit::DashButton(t(QStringLiteral("tills.openTill")));
    m_openTill->setObjectName(QStringLiteral("open-till"));
    m_openTill->setIcon(QStringLiteral("plus-circle"));
    m_openTill->setVariant(kit::DashButtonVariant::Primary);
    m_openTill->setAction([this] {
        // Reads the branch at the tap. With every branch in scope there is none to open a till at,
        // and nothing happens.
        if (const auto branch = m_container.read(state::currentScopeProvider).branchId)
            showOpenTillDialog(this, m_container, *branch);
    });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.tills"));
    header.subtitle = t(QStringLiteral("tills.subtitle"));
    // Export keeps the end edge: "Open till" coming back after a close stands beside it, and a
    // click meant for Export still finds it.
    header.actions = {m_openTill, m_export->button()};
    header.filters = m_list->filterBar();
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    pages::AddressPanelSpec report;
    report.parameter = QStringLiteral("report");
    report.followsSelection = true;
    report.open = [this](const QString &) {
        // The report gets a guarded pointer because its callback could be called once the page is
        // gone. Through it the panel can switch to another till by changing the address.
        QPointer<TillsPage> self(this);
        return showTillReport(
            this, m_container,
            [self](const QString &id) {
                if (self)
                    self->openReport(id);
            },
            m_report->selection());
    };
    // An id sets "report" in the address and none removes it, as patchQuery does with an absent
    // value.
    report.write = [this](const std::optional<QString> &id) {
        setSearch({{QStringLiteral("report"), id}});
    };
    m_report = std::make_unique<pages::AddressPanel>(this, m_navigator, std::move(report));

    m_navigator->onChangedHere(this, [this] {
        // The list takes the new filters first, because apply() builds its query from them.
        m_list->readAddress();
        apply();
        QPointer<TillsPage> self(this);
        // Put off to a later turn of the event loop, so the panel opens or closes after the
        // navigator has finished calling back and not in the middle of it.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_report->sync();
        });
    });
    apply();
    // The change callback covers later navigation only; this call opens the report that the
    // address already names when the page is built.
    m_report->sync();
}

TillsPage::~TillsPage() = default;

pages::ListFilterBar *TillsPage::filters() const
{
    return m_list->filterBar();
}

std::optional<QString> TillsPage::report() const
{
    return m_report->selection()->value();
}

kit::DashOverlayRoute *TillsPage::reportRoute() const
{
    return m_report->route();
}

// Parsed from the address on each call, so there is no second copy of the filters to keep in step
// with it.
TillsSearch TillsPage::search() const
{
    return TillsSearch::fromQuery(m_navigator->location().query());
}

// Two calls with the same scope and filters on the same day must give equal keys, because the key
// picks the query in the provider family.
TillsListKey TillsPage::listKey(const TillsSearch &search) const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    TillsListKey key;
    key.branchId = scope.branchId.value_or(state::kAllBranchesId);
    key.deviceId = search.device;
    key.flagged = search.flagged;
    key.status = search.status;
    key.tellerId = search.teller;
    if (search.today) {
        const auto clock = m_container.read(platform::clockProvider);
        // The clock may count in finer steps than ApiDateTime takes, so the time is cut to
        // microseconds first.
        const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(clock->now());
        // The bound is the start of the day in the scope's zone and not the present moment. It
        // stays the same until midnight; using "now" would make a new key, and with it a new
        // request, at each refresh.
        key.from = startOfToday(*m_container.read(state::timePortProvider),
                                api::ApiDateTime(now.time_since_epoch()), scope.timezone);
    }
    return key;
}

// The watches here are what makes the page refresh, so a provider whose change must show has to be
// watched in this method or by the list, and not merely read in a helper. Order matters too: the
// list applies before its rows are used for the figures and the export.
void TillsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool branch = scope.branchId.has_value();
    // The open bills are the tickets' figures: not asked of a person who may not read tickets.
    const bool billsReadable = authz.can(QStringLiteral("tickets.read"));
    platform::AsyncValue<QList<api::Till>> open;
    platform::AsyncValue<api::OpenBillsNotice> notice;
    // Cleared on each pass, so that leaving the branch, a missing answer or a closed till cannot
    // leave an old till behind. rowMenu and the open-till button both rely on it.
    m_currentTill.reset();
    if (branch) {
        const auto preFill = m_watcher.watch(tillPreFillProvider(*scope.branchId));
        open = m_watcher.watch(openTillsProvider(*scope.branchId));
        if (billsReadable)
            notice = m_watcher.watch(openBillsNoticeProvider(*scope.branchId));
        if (preFill.value() && preFill.value()->hasOpenTill)
            m_currentTill = preFill.value()->openTill;
    }
    m_list->apply();
    const auto &shown = m_list->shown();
    // A copy of the rows as they now stand; the figures below and the export both use it.
    m_rows = QList<api::Till>(m_list->rows().begin(), m_list->rows().end());
    m_kpisHost->setVisible(branch);
    m_openNow->setVisible(branch);
    if (branch) {
        // No answer to show and none awaited means that the list's read failed, which the figures
        // must tell apart from loading.
        const bool listFailed = !m_list->shown() && !m_list->awaiting();
        // A null notice says that this user may not read the bills; a notice without a value says
        // only that the figure has not been read.
        rebuildKpis(tillsKpiItems(t, open, billsReadable ? &notice : nullptr, m_rows,
                                  m_list->awaiting(), listFailed),
                    notice.value() ? std::optional<api::OpenBillsNotice>(*notice.value())
                                   : std::nullopt);
        showKpisError(t, *scope.branchId, state::failedFirst(open) || state::failedFirst(notice),
                      open.isLoading() || notice.isLoading());
        m_openNow->apply(open, notice.value() ? std::optional<api::OpenBillsNotice>(*notice.value())
                                              : std::nullopt);
    }
    // A history not read (loading or failed) has no count to show: never "0" over an error.
    m_history->setCount(
        shown ? m_container.read(state::formatProvider).fmtNumber(double(shown->total))
              : QString());
    // Nothing listed means nothing to export.
    m_export->setAvailable(!m_rows.isEmpty());
    // Offered only inside a branch, to a user who may open tills, and while the pre-fill names no
    // open till for them.
    m_openTill->setVisible(branch && !m_currentTill && authz.can(QStringLiteral("till.open")));
}

// Shows, replaces or removes the error under the figures. It is called at each refresh in a branch
// but rebuilds only when the failure, branch, language or retry state changes, so the retry button
// is not swapped out under the pointer.
void TillsPage::showKpisError(const state::Translator &t, const QString &branchId, bool failed,
                              bool retrying)
{
    // An empty signature stands for no error. For branch "b1" in "en" the text is "b1en0" after a
    // failure and "b1en1" during the retry, so pressing retry rebuilds the error once with its
    // busy look.
    const QString signature
        = failed ? branchId + t.language() + QString::number(retrying) : QString();
    if (signature == m_kpisErrorShown)
        return;
    m_kpisErrorShown = signature;
    if (m_kpisError) {
        m_kpisError->hide();
        // Hidden at once but deleted later: the retry button's own click may have led here, and
        // the widget has to survive until its handler returns.
        m_kpisError->deleteLater();
        m_kpisError = nullptr;
    }
    if (!failed)
        return;
    auto &container = m_container;
    m_kpisError = new kit::DashErrorState(
        t(QStringLiteral("tills.kpisFailed")),
        [&container, branchId] {
            container.invalidate(openTillsProvider(branchId));
            container.invalidate(openBillsNoticeProvider(branchId));
        },
        retrying, false, nullptr, QString(), t(QStringLiteral("common.retry")));
    m_kpisError->setObjectName(QStringLiteral("tills-kpis-error"));
    m_kpisLayout->addWidget(m_kpisError);
}

// Updates the strip of figures, or creates it on the first call. The items are copied because the
// bills caption is filled in here.
void TillsPage::rebuildKpis(const std::vector<kit::DashLedgerItem> &items,
                            const std::optional<api::OpenBillsNotice> &notice)
{
    std::vector<kit::DashLedgerItem> shown = items;
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Holds what the strip shows of each item: id, label, figure, caption, loading and tone. A
    // further property that should show has to be added, or a change in it alone would be skipped.
    QStringList signature;
    for (auto &item : shown) {
        if (item.id == QStringLiteral("bills") && item.caption && notice)
            item.caption = format.fmtMoney(notice->openBillsAmount);
        // No figure (a failed read) is not 0.
        signature << item.id << item.label
                  << (item.value ? QString::number(*item.value) : QStringLiteral("-"))
                  << item.caption.value_or(QString()) << QString::number(item.loading)
                  << QString::number(int(item.tone));
    }
    // Unchanged figures leave the strip alone, but only once there is one; the first call goes on
    // to build it.
    if (!m_kpiShown.changed(signature) && m_kpis)
        return;
    // The same strip takes new figures, so they count up once and not at every refresh.
    if (m_kpis) {
        // The cast holds because m_kpis is set from the strip created below.
        static_cast<kit::DashLedgerStrip *>(m_kpis)->setItems(std::move(shown));
        return;
    }
    m_kpis = new kit::DashLedgerStrip(std::move(shown));
    m_kpis->setObjectName(QStringLiteral("tills-kpis"));
    m_kpisLayout->addWidget(m_kpis);
}

// Changes only the parameters named in the patch and keeps the others: "status=open" patched with
// report "t1" becomes "status=open&report=t1", so opening a report leaves the filters in place.
void TillsPage::setSearch(const TillsQueryPatch &patch)
{
    const platform::Location location = m_navigator->location();
    // A callback that comes after the user has moved to another page must not pull them back to
    // the tills.
    if (location.path() != QStringLiteral("/tills"))
        return;
    const TillsQuery next = patchQuery(location.query(), patch);
    m_navigator->go(platform::Location(QStringLiteral("/tills"), next).toString());
}

void TillsPage::openReport(const QString &tillId)
{
    setSearch({{QStringLiteral("report"), tillId}});
}

// Builds the menu from the till's status and the user's permissions at the time it is asked for.
// The callbacks keep a guarded page pointer and their own copy of the id or till, since the row
// they came from may be gone when an entry is tapped.
std::vector<kit::DashMenuItem> TillsPage::rowMenu(const api::Till &till)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool open = till.status.value() == QStringLiteral("open");
    // The user's own open till, for a user who may work a till; the service refuses the rest.
    const bool current = open && m_currentTill && m_currentTill->id == till.id
                         && authz.can(QStringLiteral("till.operate"));
    const state::Translator t = m_container.read(state::tProvider);
    const auto item = [&t](const QString &labelKey, const QString &icon, bool destructive,
                           std::function<void()> onTap, std::function<void()> onIntent) {
        kit::DashMenuItem entry;
        entry.label = t(labelKey);
        entry.icon = icon;
        entry.destructive = destructive;
        entry.onTap = std::move(onTap);
        entry.onIntent = std::move(onIntent);
        return entry;
    };
    std::vector<kit::DashMenuItem> items;
    QPointer<TillsPage> self(this);
    const QString id = till.id;
    items.push_back(item(
        QStringLiteral("tills.viewReport"), QString(), false,
        [self, id] {
            if (self)
                self->openReport(id);
        },
        [self, id] {
            if (self)
                warmTillReport(self->m_container, id);
        }));
    if (current) {
        items.push_back(item(QStringLiteral("tills.cashMovement"), QStringLiteral("wallet"), false,
                             [self, id] {
                                 if (self)
                                     showCashMovementDialog(self, self->m_container, id);
                             },
                             {}));
        // back() is the entry just pushed, so the name has to be set before the next push. The
        // cash-movement dialog's declaration refers to this name.
        items.back().name = QStringLiteral("till-cash-movement");
        items.push_back(item(
            QStringLiteral("tills.closeTill"), QString(), false,
            [self, till] {
                if (self)
                    showCloseTillDialog(self, self->m_container, till);
            },
            [self, id] {
                if (self)
                    state::DashPrefetcher(self->m_container).warm(closePreviewProvider(id));
            }));
        items.back().name = QStringLiteral("till-close");
    }
    // Unlike the cash and close entries, this one does not ask that the till be the user's own: an
    // open till and the permission are enough.
    if (authz.can(QStringLiteral("till.force_close")) && open)
        items.push_back(item(QStringLiteral("tills.forceClose"), QStringLiteral("x-circle"), true,
                             [self, till] {
                                 if (self)
                                     self->forceClose(till);
                             },
                             {}));
    // Depends on the permission alone, whatever the till's status.
    if (authz.can(QStringLiteral("till.delete")))
        items.push_back(item(QStringLiteral("common.delete"), QStringLiteral("trash-2"), true,
                             [self, till] {
                                 if (self)
                                     self->deleteTill(till);
                             },
                             {}));
    return items;
}

void TillsPage::forceClose(const api::Till &till)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *route = kit::showDashConfirm(
        this, t(QStringLiteral("tills.forceClose")), t(QStringLiteral("tills.forceCloseDesc")),
        t(QStringLiteral("tills.forceClose")), t(QStringLiteral("common.cancel")), true);
    QPointer<TillsPage> self(this);
    // Keeps the id and not the till, because the reference may no longer be valid when the answer
    // comes. A dialog dismissed without a result, or answered with no, sends nothing.
    route->onFinished([self, id = till.id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runTillAction(self, &self->m_container, id, true),
                                  "change the till");
    });
}

void TillsPage::deleteTill(const api::Till &till)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    state::TranslateOptions options;
    QString when;
    // An opening time that cannot be formatted must not block the delete; the question then shows
    // the missing-value text in its place.
    try {
        when = format.fmtDateTime(state::Instant(till.openedAt));
    } catch (const std::exception &) {
        when = state::kMissingText;
    }
    // The confirmation's "name" slot takes the opening time, which is how the question tells the
    // user which till is meant.
    options.args["name"] = when.toStdString();
    auto *route = kit::showDashConfirm(this, t(QStringLiteral("tills.deleteTitle")),
                                       t(QStringLiteral("common.confirmDelete"), options),
                                       t(QStringLiteral("common.delete")),
                                       t(QStringLiteral("common.cancel")), true);
    QPointer<TillsPage> self(this);
    // The last argument, false, makes runTillAction delete instead of force-close; otherwise the
    // path is the same as in forceClose.
    route->onFinished([self, id = till.id](const std::optional<QVariant> &result) {
        if (result && result->toBool() && self)
            platform::runDetached(runTillAction(self, &self->m_container, id, false),
                                  "change the till");
    });
}

kit::DashExportButton *TillsPage::exportButton() const
{
    return m_export->button();
}

// Warms the open tills only when there is a branch, because apply() asks for them only then.
void TillsPage::prefetch(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.branchId)
        prefetcher.warm(openTillsProvider(*scope.branchId));
}

} // namespace velto::tills
