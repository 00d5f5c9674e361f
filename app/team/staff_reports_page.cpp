/*
 * Builds the staff reports page, in which a tab and a date range pick one read whose answer is
 * turned into cards and tables. The page works out the range from the user's choice or the pay
 * period, keeps it in `m_shownRange`, and rebuilds its report page when that range or the period's
 * start day changes. A rebuild asks `tabBody()` for a new body, which watches the read for its
 * fixed range and the scope's branch and passes the content to a tab view. Loading travels back up
 * through a callback and joins the settings' loading on the refresh button. The range has to be
 * stored before a rebuild, because the report page's callbacks look it up when they run.
 */
#include "team/staff_reports_page.h"

#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/week.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/staff_reports_table.h"

#include "pages/first_frame.h"
#include "pages/report_page.h"

#include "kit/dates.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "shell/kit_localization.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "platform/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

namespace {

using Tabs = state::tabs::StaffReports;

QString isoDay(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// Text order is date order in the fixed "YYYY-MM-DD" form.
bool runsBackwards(const std::pair<QString, QString> &range)
{
    // Equal bounds are a valid one-day range. Zero padding makes the text comparison work: for
    // "2024-10-01" to "2024-09-30" the month digits decide, "09" sorts before "10", and the range
    // counts as backwards.
    return range.second < range.first;
}

// The read behind a tab, given to `f`.
template<typename F>
decltype(auto) visitTabRead(const StaffReportTab &tab, const ReportQuery &query, F &&f)
{
    // The providers have different types, so `f` has to be generic, and it must return the same
    // type for all four because `decltype(auto)` settles on one. A tab that matches none of the
    // tests falls through to the advances read.
    if (tab == Tabs::attendance)
        return f(attendanceSummaryProvider(reportAttendanceFilter(query)));
    if (tab == Tabs::labour)
        return f(labourVsSalesProvider(query));
    if (tab == Tabs::payroll)
        return f(payrollHistoryProvider(query));
    return f(advancesReportProvider(query));
}

// The overloads let the body pick the report by the value type of its read. Labour has none here,
// since its report also needs the branch list and is built in `apply()`.
ReportTabContent tabContent(const ReportTexts &texts, const QList<api::AttendanceSummary> *rows,
                            const ReportReadState &state)
{
    return attendanceReport(texts, rows, state);
}

ReportTabContent tabContent(const ReportTexts &texts, const QList<api::PayrollHistoryRow> *rows,
                            const ReportReadState &state)
{
    return payrollReport(texts, rows, state);
}

ReportTabContent tabContent(const ReportTexts &texts, const api::AdvancesReport *report,
                            const ReportReadState &state)
{
    return advancesReport(texts, report, state);
}

} // namespace

ReportTabView::ReportTabView(platform::ProviderContainer &container, std::function<void()> retry,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_retry(std::move(retry))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
}

void ReportTabView::setCover(state::ExportCover cover)
{
    // Kept as well as passed on, because the tables are made later, by the first `setContent()`,
    // and take the cover from here.
    m_cover = std::move(cover);
    for (ReportTable *table : m_tables)
        table->setCover(*m_cover);
}

// Cards are replaced when what they show changes, while tables are made once and then given new
// models, so a refresh keeps the table widgets in place.
void ReportTabView::setContent(ReportTabContent content, const ReportReadState &state)
{
    m_column->setSpacing(content.spacing);
    // Must be built before `content.cards` is moved from below. The control characters keep
    // neighbouring fields from running together; a missing value is written as "-", so it differs
    // from 0. Label, value, value text and loading flag take part along with the cards per row; a
    // change to another card property does not bring new cards by itself.
    QString signature = QString::number(content.perRow);
    for (const kit::DashStatCardSpec &card : content.cards)
        signature += u'\x1e' + card.label + u'\x1f'
                     + (card.value ? QString::number(*card.value, 'f') : QStringLiteral("-"))
                     + u'\x1f' + card.valueText.value_or(QString()) + u'\x1f'
                     + QString::number(card.loading);
    if (signature != m_cardsSignature) {
        m_cardsSignature = signature;
        QWidget *cards = reportCards(std::move(content.cards), content.perRow);
        cards->setObjectName(QStringLiteral("report-cards"));
        if (m_cards) {
            // `replaceWidget()` hands back the old layout item, which the caller then owns, and
            // leaves the old widget alive, hence the two deletes.
            delete m_column->replaceWidget(m_cards, cards);
            delete m_cards;
        } else {
            m_column->insertWidget(0, cards);
        }
        m_cards = cards;
    }
    // Headings, empty texts and object names are fixed by the content that first fills the view;
    // later calls change the models and the state.
    if (m_tables.empty()) {
        for (const ReportTabTable &table : content.tables) {
            if (!table.heading.isEmpty()) {
                auto *heading = new QLabel(table.heading);
                QFont font = heading->font();
                font.setBold(true);
                heading->setFont(font);
                heading->setAccessibleDescription(QStringLiteral("header"));
                m_column->addWidget(heading);
            }
            auto *widget = new ReportTable(m_container, table.emptyText, m_retry);
            widget->setObjectName(QStringLiteral("report-table-") + table.model.name());
            if (m_cover)
                widget->setCover(*m_cover);
            m_column->addWidget(widget);
            m_tables.push_back(widget);
        }
        m_column->addStretch(1);
    }
    // Tables are matched to models by position, so a report has to list its tables in the same
    // order on each call. The double bound keeps a shorter list from being read past its end.
    for (std::size_t i = 0; i < m_tables.size() && i < content.tables.size(); ++i)
        m_tables[i]->setReport(std::move(content.tables[i].model), state);
}

StaffReportTabBody::StaffReportTabBody(platform::ProviderContainer &container, StaffReportTab tab,
                                       std::pair<QString, QString> range,
                                       std::function<void(bool)> onLoading, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_tab(tab)
    , m_range(std::move(range))
    , m_onLoading(std::move(onLoading))
    , m_watcher(this, container, [this] { apply(); })
    , m_resume(this, [this] { resumed(); })
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The cards and tables wait for the page's first frame: with an answer at hand they were made,
    // laid out and painted in the click's own run. The read starts at once.
    m_frame = new pages::FirstFrame(this, [this] { apply(); });
    // Has to come after `m_frame` is set, since `apply()` asks it whether the frame has passed.
    apply();
}

void StaffReportTabBody::resumed()
{
    // Nothing is read again while the body is hidden or before a read exists; a backwards range
    // leaves `m_invalidate` unset. The clock is consulted last, once the other two tests have
    // passed.
    if (!isVisible() || !m_invalidate
        || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_invalidate();
}

bool StaffReportTabBody::held() const
{
    return !m_frame->passed();
}

// Runs on construction, after the first frame and whenever a watched provider changes, so its
// steps must bear repeating. Typically the first run starts the read without a view, and the run
// after the first frame makes the view and fills it.
void StaffReportTabBody::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    if (runsBackwards(m_range)) {
        if (!m_content) {
            auto *empty
                = new kit::DashEmptyState(t(QStringLiteral("sulvaneOps.rangeBackwards")),
                                          t(QStringLiteral("sulvaneOps.rangeBackwardsHint")),
                                          QStringLiteral("calendar-clock"));
            empty->setObjectName(QStringLiteral("reports-backwards"));
            m_content = empty;
            m_column->addWidget(empty, 1);
        }
        // No read starts for a backwards range, so the owner is told that nothing is loading and
        // the refresh button does not stay busy.
        if (m_onLoading)
            m_onLoading(false);
        return;
    }
    const ReportQuery query{m_watcher.watch(state::currentScopeProvider).branchId, m_range.first,
                            m_range.second};
    // The comparison must come before `m_contentKey` is overwritten. Going from branch "b1" to
    // "b2" is fresh for one run, and the next run with "b2" is not. The test on `m_invalidate`
    // makes the first run fresh even when no branch is picked and the keys already match.
    const QString key = query.branchId.value_or(QString());
    // Another branch's read is another read to listen to, and another view.
    const bool fresh = key != m_contentKey || !m_invalidate;
    m_contentKey = key;
    const bool held = !m_frame->passed();
    // The files are named by the branch's name once the branches are in, by its id before.
    (void)m_watcher.watch(state::branchesProvider);
    // Testing `fresh` alone would not do: the run that started the read was held and made no view,
    // so the first run after the frame is no longer fresh and still has to make one. From here on,
    // a run that is not held can rely on `m_tabView` being set.
    if (!held && (fresh || !m_tabView)) {
        delete m_content;
        // The retry looks up `m_invalidate` when pressed instead of copying it, because the
        // function for a new branch's read is assigned further down.
        m_tabView = new ReportTabView(m_container, [this] {
            if (m_invalidate)
                m_invalidate();
        });
        m_tabView->setObjectName(QStringLiteral("reports-tab-") + m_tab.name());
        m_content = m_tabView;
        m_column->addWidget(m_tabView, 1);
    }
    // The pay history is the organisation's pay runs, whichever branch the scope picked.
    if (m_tabView)
        m_tabView->setCover(
            m_tab == Tabs::payroll
                ? state::organisationCover(m_container, state::ExportDays{query.from, query.to})
                : state::branchCover(m_container, query.branchId,
                                     state::ExportDays{query.from, query.to}));
    const ReportTexts texts{t, m_watcher.watch(state::formatProvider)};
    const auto now = m_container.read(platform::clockProvider)->now();
    // The visitor returns the read's loading flag on each of its paths, which gives the four
    // provider types one return type.
    const bool loading = visitTabRead(m_tab, query, [&](const auto &provider) {
        const auto read = m_watcher.watch(provider);
        if (fresh) {
            auto *container = &m_container;
            // The provider is captured by value, as the visited one is a temporary. The container
            // is held by pointer and so must outlive this body.
            m_invalidate = [container, provider] { container->invalidate(provider); };
            // Only the shown read is listened to, so reads of earlier ranges can be released.
            m_failureListen = m_container.listen(
                provider, [page = QPointer<QWidget>(this)](const auto *previous, const auto &next) {
                    // A toast is for a refresh that failed while earlier rows are still there, and
                    // not while it is being retried. A failure without a value goes no further
                    // here; the tables receive the read's state and the retry.
                    if (!next.hasError() || !next.hasValue() || next.isRetrying())
                        return;
                    // Repeated notices of the same error show one toast.
                    if (previous && previous->hasError() && previous->error() == next.error())
                        return;
                    // The listener holds a guarded pointer, so a notice that arrives after the
                    // body is gone does nothing.
                    if (page)
                        showStaffRefreshFailure(page, next.error());
                });
        }
        m_resume.seen(read.hasValue(), read.isLoading(), now);
        const ReportReadState state = reportReadStateOf(read);
        using Value = std::decay_t<decltype(*read.value())>;
        if constexpr (std::is_same_v<Value, QList<api::LabourDay>>) {
            const auto branches = m_watcher.watch(state::branchesProvider);
            // While held there is no tab view to fill, so this has to return before `m_tabView` is
            // used.
            if (held)
                return read.isLoading();
            // Missing branches become an empty list, so the labour figures can be shown before the
            // branch list has arrived.
            const state::BranchList list
                = branches.value() ? *branches.value() : state::BranchList();
            m_tabView->setContent(
                labourReport(texts, read.value(), list ? *list : QList<api::Branch>(), state),
                state);
        } else if (!held) {
            m_tabView->setContent(tabContent(texts, read.value(), state), state);
        }
        return read.isLoading();
    });
    if (m_onLoading)
        m_onLoading(loading);
}

StaffReportsPage::StaffReportsPage(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("reports-page"));
    // The range is looked up when a callback runs, not when the spec is built, so one spec serves
    // later ranges too.
    const auto tab = [this](StaffReportTab handle) {
        return pages::ReportTab{
            .view = [this, handle] { return tabBody(handle); },
            .reads
            = [this, handle] { return reads(handle, m_shownRange.first, m_shownRange.second); },
            // Each table saves its own rows as CSV.
            .filters = [this] { return rangeLine(); },
        };
    };
    pages::ReportSpec spec = pages::reportSpec<Tabs>({
        .attendance = tab(Tabs::attendance),
        .labour = tab(Tabs::labour),
        .payroll = tab(Tabs::payroll),
        .advances = tab(Tabs::advances),
    });
    spec.titleKey = QStringLiteral("sulvane.reports");
    spec.subtitleKey = QStringLiteral("sulvaneOps.reportsSubtitle");
    spec.noAccessKey = QStringLiteral("sulvane.reportsNoAccess");
    spec.name = QStringLiteral("reports");
    spec.memoryKey = QStringLiteral("team.reports");
    spec.actions = [this]() -> std::vector<QWidget *> {
        m_refresh = new SulvaneRefreshButton(m_container);
        m_refresh->setObjectName(QStringLiteral("reports-refresh"));
        // A newly made button has to be given the present state, since the loading may have begun
        // before it existed.
        m_refresh->setBusy(m_settingsLoading || m_readLoading);
        return {m_refresh};
    };
    // Null bounds record that no range was chosen, so that a return to the page follows the
    // current pay period instead of the dates it had last time.
    spec.rememberMore = [this] {
        QVariantMap values;
        values.insert(QStringLiteral("from"),
                      m_chosenRange ? QVariant(m_chosenRange->first) : QVariant());
        values.insert(QStringLiteral("to"),
                      m_chosenRange ? QVariant(m_chosenRange->second) : QVariant());
        return values;
    };
    spec.restoreMore = [this](const state::DashMemo &memo) {
        const auto from = memo.string(QStringLiteral("from"));
        const auto to = memo.string(QStringLiteral("to"));
        m_chosenRange.reset();
        // Both bounds are needed; with one missing, the choice stays cleared and the range is
        // worked out afresh.
        if (from && to)
            m_chosenRange = std::pair{*from, *to};
        m_shownRange = shownRangeNow();
    };
    // A new range, or pay periods starting another day, make the tab's view and the range's
    // field again.
    spec.shapeMore = [this] {
        // For example "2024-05-01|2024-05-31|1". The start day is part of it because the field's
        // quick ranges depend on it even when the user's chosen range stays the same.
        return m_shownRange.first + u'|' + m_shownRange.second + u'|' + QString::number(m_startDay);
    };
    // Set before the report page is constructed, because the callbacks handed to it read
    // `m_shownRange`.
    m_shownRange = shownRangeNow();
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
    listenStaffRefreshFailure(m_watcher, this, staffAttendanceSettingsProvider);
    apply();
}

StaffReportsPage::~StaffReportsPage() = default;

// Besides returning the range, it updates `m_settingsLoading` and `m_startDay`, and does so before
// a chosen range can return early, so both stay current either way. The order is the user's
// choice, then the pay period around today, then the calendar month: on 2024-02-10 the last gives
// 2024-02-01 to 2024-02-29.
std::pair<QString, QString> StaffReportsPage::shownRangeNow()
{
    const auto settings = m_watcher.watch(staffAttendanceSettingsProvider);
    m_settingsLoading = settings.isLoading();
    // Settings still loading and settings that are absent both end as null here, and the period
    // then starts on day 1.
    const StaffSettings stored
        = settings.value() && *settings.value() ? **settings.value() : nullptr;
    const qint64 startDay = stored ? stored->periodStartDay : 1;
    m_startDay = startDay;
    if (m_chosenRange)
        return *m_chosenRange;
    const QDate today = QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate);
    if (const auto rules = m_watcher.watch(shell::dashKitRulesProvider)) {
        const auto [from, to]
            = kit::dashQuickRange(*rules, kit::DashQuickRange::ThisPeriod, startDay, today);
        return {isoDay(from), isoDay(to)};
    }
    // Before the native rules are in: the calendar month, the period of start day 1.
    return {isoDay(QDate(today.year(), today.month(), 1)),
            isoDay(QDate(today.year(), today.month(), today.daysInMonth()))};
}

void StaffReportsPage::apply()
{
    // Copied first because `shownRangeNow()` overwrites `m_startDay`, and the comparison below
    // needs the old value.
    const qint64 startDay = m_startDay;
    const std::pair<QString, QString> range = shownRangeNow();
    if (m_report && (range != m_shownRange || startDay != m_startDay)) {
        m_shownRange = range;
        m_report->rebuild();
    }
    // Passes the read's state back unchanged; the point is to bring a new `m_settingsLoading` to
    // the button.
    setLoading(m_readLoading);
}

void StaffReportsPage::setLoading(bool readLoading)
{
    m_readLoading = readLoading;
    if (m_refresh)
        m_refresh->setBusy(m_settingsLoading || m_readLoading);
}

QWidget *StaffReportsPage::tabBody(StaffReportTab tab)
{
    // Cleared before the body is made, since the body's constructor already reports its loading
    // through the callback. Clearing it afterwards would wipe out that report.
    m_readLoading = false;
    m_bodyTab = tab;
    m_body = new StaffReportTabBody(m_container, tab, m_shownRange,
                                    [this](bool loading) { setLoading(loading); });
    return m_body;
}

QWidget *StaffReportsPage::rangeLine()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    m_rangeField = new kit::DashDateRangeField;
    m_rangeField->setObjectName(QStringLiteral("reports-range"));
    m_rangeField->setMaximumWidth(576);
    m_rangeField->setLabels(t(QStringLiteral("common.from")), t(QStringLiteral("common.to")));
    // Made while hidden, the field builds its parts once it shows in the header, under the scope
    // whose native rules its quick ranges need.
    fillRangeField();
    m_rangeField->setOnChanged([this](std::optional<QDate> from, std::optional<QDate> to) {
        // A bound left empty keeps the one shown.
        const QDate shownFrom = QDate::fromString(m_shownRange.first, Qt::ISODate);
        const QDate shownTo = QDate::fromString(m_shownRange.second, Qt::ISODate);
        // With 2024-05-01 to 2024-05-31 shown, a new start of 2024-05-10 and no end gives
        // 2024-05-10 to 2024-05-31. The bounds are not swapped if they end up backwards; the tab
        // body shows its notice for that.
        const QDate chosenFrom = from.value_or(shownFrom);
        const QDate chosenTo = to.value_or(shownTo);
        // The field is made again with the new range: not from inside its own callback.
        QMetaObject::invokeMethod(
            this, [this, chosenFrom, chosenTo] { chooseRange(chosenFrom, chosenTo); },
            Qt::QueuedConnection);
    });
    m_rangeField->setOnRangeIntent([this](const QDate &from, const QDate &to) {
        // Warms the shown tab's read for a range that may be picked next, without touching the
        // chosen or shown range. A backwards range yields an empty list, so nothing is warmed.
        if (m_bodyTab)
            for (const pages::ShownRead &read : reads(*m_bodyTab, isoDay(from), isoDay(to)))
                read.warm(m_container);
    });
    row->addWidget(m_rangeField, 1);
    row->addStretch(0);
    return line;
}

// Relies on `shownRangeNow()` having set `m_startDay`, and on `m_shownRange` holding the range to
// show.
void StaffReportsPage::fillRangeField()
{
    if (!m_rangeField)
        return;
    m_rangeField->setQuickRanges({kit::DashQuickRange::ThisPeriod, kit::DashQuickRange::LastPeriod,
                                  kit::DashQuickRange::ThisMonth, kit::DashQuickRange::LastMonth,
                                  kit::DashQuickRange::ThisWeek},
                                 m_startDay);
    m_rangeField->setToday(QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate));
    m_rangeField->setRange(QDate::fromString(m_shownRange.first, Qt::ISODate),
                           QDate::fromString(m_shownRange.second, Qt::ISODate));
}

std::vector<pages::ShownRead> StaffReportsPage::reads(StaffReportTab tab, const QString &from,
                                                      const QString &to)
{
    if (runsBackwards({from, to}))
        return {};
    // Must match the query the tab body builds, so that a read warmed here is the one the body
    // later watches. The scope is read without watching, as the body does its own watching of the
    // branch.
    const ReportQuery query{m_container.read(state::currentScopeProvider).branchId, from, to};
    return visitTabRead(
        tab, query, [](const auto &provider) { return std::vector<pages::ShownRead>{provider}; });
}

state::DashTabId StaffReportsPage::shownTab() const
{
    return m_report->shownTab();
}

kit::DashTabStrip *StaffReportsPage::tabStrip() const
{
    return m_report->tabs();
}

ReportTabView *StaffReportsPage::tabView() const
{
    // Null before a body has been made; a body may also have no view yet, so callers have to
    // check.
    return m_body ? m_body->tabView() : nullptr;
}

void StaffReportsPage::chooseRange(const QDate &from, const QDate &to)
{
    // An unusable bound leaves the remembered choice and the shown range as they were.
    if (!from.isValid() || !to.isValid())
        return;
    // The choice is changed inside `remember()` so that it goes into the page's memory. The next
    // line depends on the function having run by the time `remember()` returns.
    m_report->remember([&] { m_chosenRange = std::pair{isoDay(from), isoDay(to)}; });
    m_shownRange = *m_chosenRange;
    m_report->rebuild();
}

void StaffReportsPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
}

QWidget *staffReportsPage(platform::ProviderContainer &container, QWidget *parent)
{
    return new StaffReportsPage(container, parent);
}

} // namespace velto::team
