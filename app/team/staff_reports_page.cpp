#include "team/staff_reports_page.h"

#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/week.h"
#include "team/page_gate.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/staff_reports_table.h"

#include "kit/dates.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "shell/kit_localization.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/modules/state.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "platform/clock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::team {

namespace {

const QString kReportsMemory = QStringLiteral("team.reports");

QString srpIso(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

// The read behind a tab: "attendance", "labour", "payroll", and any other key the advances.
template<typename F>
decltype(auto) srpVisitRead(const QString &tab, const ReportQuery &query, F &&f)
{
    if (tab == u"attendance")
        return f(attendanceSummaryProvider(reportAttendanceFilter(query)));
    if (tab == u"labour")
        return f(labourVsSalesProvider(query));
    if (tab == u"payroll")
        return f(payrollHistoryProvider(query));
    return f(advancesReportProvider(query));
}

ReportTabContent srpContent(const ReportTexts &texts, const QList<api::AttendanceSummary> *rows,
                            const ReportReadState &state)
{
    return attendanceReport(texts, rows, state);
}

ReportTabContent srpContent(const ReportTexts &texts, const QList<api::PayrollHistoryRow> *rows,
                            const ReportReadState &state)
{
    return payrollReport(texts, rows, state);
}

ReportTabContent srpContent(const ReportTexts &texts, const api::AdvancesReport *report,
                            const ReportReadState &state)
{
    return advancesReport(texts, report, state);
}

void srpWarm(platform::ProviderContainer &container, const QString &tab, const ReportQuery &query)
{
    srpVisitRead(tab, query,
                 [&](const auto &provider) { state::DashPrefetcher(container).warm(provider); });
}

} // namespace

ReportTabView::ReportTabView(platform::ProviderContainer &container, std::function<void()> retry,
                             state::ExportCover cover, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_retry(std::move(retry))
    , m_cover(std::move(cover))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
}

void ReportTabView::setContent(ReportTabContent content, const ReportReadState &state)
{
    m_column->setSpacing(content.spacing);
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
            m_column->replaceWidget(m_cards, cards);
            delete m_cards;
        } else {
            m_column->insertWidget(0, cards);
        }
        m_cards = cards;
    }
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
            widget->setCover(m_cover);
            m_column->addWidget(widget);
            m_tables.push_back(widget);
        }
        m_column->addStretch(1);
    }
    for (std::size_t i = 0; i < m_tables.size() && i < content.tables.size(); ++i)
        m_tables[i]->setReport(std::move(content.tables[i].model), state);
}

StaffReportsBody::StaffReportsBody(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
    , m_resume(this, [this] { resumed(); })
{
    setObjectName(QStringLiteral("reports-body"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_refresh->setObjectName(QStringLiteral("reports-refresh"));

    auto *content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_rangeField = new kit::DashDateRangeField;
    m_rangeField->setObjectName(QStringLiteral("reports-range"));
    m_rangeField->setMaximumWidth(576);
    m_rangeField->setLabels(t(QStringLiteral("common.from")), t(QStringLiteral("common.to")));
    m_rangeField->setOnChanged([this](std::optional<QDate> from, std::optional<QDate> to) {
        // A bound left empty keeps the one shown.
        const QDate shownFrom = QDate::fromString(m_shownRange.first, Qt::ISODate);
        const QDate shownTo = QDate::fromString(m_shownRange.second, Qt::ISODate);
        chooseRange(from.value_or(shownFrom), to.value_or(shownTo));
    });
    m_rangeField->setOnRangeIntent([this](const QDate &from, const QDate &to) {
        if (m_shownTab && from <= to)
            srpWarm(m_container, *m_shownTab,
                    ReportQuery{m_container.read(state::currentScopeProvider).branchId,
                                srpIso(from), srpIso(to)});
    });
    auto *rangeLine = new QHBoxLayout;
    rangeLine->addWidget(m_rangeField, 1);
    rangeLine->addStretch(0);
    m_column->addLayout(rangeLine);
    m_tabStrip = new kit::DashTabStrip;
    m_tabStrip->setObjectName(QStringLiteral("reports-tabs"));
    m_tabStrip->setOnSelect([this](const QVariant &tab) { chooseTab(tab.toString()); });
    m_tabStrip->setOnIntent([this](const QVariant &tab) {
        if (m_shownRange.second >= m_shownRange.first)
            srpWarm(m_container, tab.toString(),
                    ReportQuery{m_container.read(state::currentScopeProvider).branchId,
                                m_shownRange.first, m_shownRange.second});
    });
    m_column->addWidget(m_tabStrip);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("sulvane.reports"));
    header.subtitle = t(QStringLiteral("sulvaneOps.reportsSubtitle"));
    header.actions = {m_refresh};
    auto *scaffold
        = new kit::DashPageScaffold(std::move(header), content, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    listenStaffRefreshFailure(m_watcher, this, staffAttendanceSettingsProvider);
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            kReportsMemory,
            [this] {
                QVariantMap values;
                values.insert(QStringLiteral("from"),
                              m_chosenRange ? QVariant(m_chosenRange->first) : QVariant());
                values.insert(QStringLiteral("to"),
                              m_chosenRange ? QVariant(m_chosenRange->second) : QVariant());
                values.insert(QStringLiteral("tab"),
                              m_chosenTab ? QVariant(*m_chosenTab) : QVariant());
                return values;
            },
            [this](const state::DashMemo &memo) {
                const auto from = memo.string(QStringLiteral("from"));
                const auto to = memo.string(QStringLiteral("to"));
                m_chosenRange.reset();
                if (from && to)
                    m_chosenRange = std::pair{*from, *to};
                m_chosenTab = memo.string(QStringLiteral("tab"));
                // Told from a provider's listener: draw once it has returned.
                QMetaObject::invokeMethod(
                    this, [this] { apply(); }, Qt::QueuedConnection);
            }});
    apply();
}

StaffReportsBody::~StaffReportsBody() = default;

std::pair<QDate, QDate> StaffReportsBody::defaultRange(qint64 startDay, const QDate &today) const
{
    if (const auto rules = m_container.read(shell::dashKitRulesProvider))
        return kit::dashQuickRange(*rules, kit::DashQuickRange::ThisPeriod, startDay, today);
    // Before the native rules are in: the calendar month, the period of start day 1.
    return {QDate(today.year(), today.month(), 1),
            QDate(today.year(), today.month(), today.daysInMonth())};
}

void StaffReportsBody::chooseRange(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return;
    m_memory->setState([&] { m_chosenRange = std::pair{srpIso(from), srpIso(to)}; });
    apply();
}

void StaffReportsBody::chooseTab(const QString &tab)
{
    m_memory->setState([&] { m_chosenTab = tab; });
    apply();
}

void StaffReportsBody::resumed()
{
    if (!isVisible() || !m_invalidate
        || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_invalidate();
}

void StaffReportsBody::showContent(const QString &key, QWidget *content)
{
    if (key == m_contentKey && m_content)
        return;
    m_contentKey = key;
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    m_column->addWidget(m_content, 1);
}

void StaffReportsBody::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const bool pos = m_watcher.watch(state::orgModulesProvider).has(QStringLiteral("pos"));
    const std::optional<QString> branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const auto settings = m_watcher.watch(staffAttendanceSettingsProvider);
    const StaffSettings stored
        = settings.value() && *settings.value() ? **settings.value() : nullptr;
    const qint64 startDay = stored ? stored->periodStartDay : 1;
    const QDate today = QDate::fromString(teamTodayIsoOf(m_container), Qt::ISODate);

    if (m_chosenRange) {
        m_shownRange = *m_chosenRange;
    } else {
        const auto [from, to] = defaultRange(startDay, today);
        m_shownRange = {srpIso(from), srpIso(to)};
    }
    const QDate from = QDate::fromString(m_shownRange.first, Qt::ISODate);
    const QDate to = QDate::fromString(m_shownRange.second, Qt::ISODate);
    m_rangeField->setQuickRanges({kit::DashQuickRange::ThisPeriod, kit::DashQuickRange::LastPeriod,
                                  kit::DashQuickRange::ThisMonth, kit::DashQuickRange::LastMonth,
                                  kit::DashQuickRange::ThisWeek},
                                 startDay);
    m_rangeField->setToday(today);
    m_rangeField->setRange(from, to);

    m_tabKeys = reportTabs(authz.can(QStringLiteral("hr.attendance.read")),
                           authz.can(QStringLiteral("hr.payroll.read")), pos);
    m_shownTab.reset();
    if (m_chosenTab && m_tabKeys.contains(*m_chosenTab))
        m_shownTab = m_chosenTab;
    else if (!m_tabKeys.isEmpty())
        m_shownTab = m_tabKeys.first();
    static const std::map<QString, QString> labels{
        {QStringLiteral("attendance"), QStringLiteral("sulvane.rAttendance")},
        {QStringLiteral("labour"), QStringLiteral("sulvane.rLabour")},
        {QStringLiteral("payroll"), QStringLiteral("sulvane.rPayroll")},
        {QStringLiteral("advances"), QStringLiteral("sulvane.salaryAdvances")},
    };
    std::vector<kit::DashTab> tabs;
    QString signature;
    for (const QString &key : m_tabKeys) {
        tabs.push_back({key, t(labels.at(key))});
        signature += key + u'\x1f' + tabs.back().label + u'\x1e';
    }
    if (signature != m_tabsSignature) {
        m_tabsSignature = signature;
        m_tabStrip->setTabs(std::move(tabs), m_shownTab.value_or(QString()));
    } else {
        m_tabStrip->setActive(m_shownTab.value_or(QString()));
    }
    m_tabStrip->setVisible(!m_tabKeys.isEmpty());

    // Text order is date order in the fixed "YYYY-MM-DD" form.
    const bool backwards = m_shownRange.second < m_shownRange.first;
    bool readLoading = false;
    if (backwards) {
        m_invalidate = {};
        m_failureListen = {};
        m_tabView = nullptr;
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("sulvaneOps.rangeBackwards")),
                                              t(QStringLiteral("sulvaneOps.rangeBackwardsHint")),
                                              QStringLiteral("calendar-clock"));
        empty->setObjectName(QStringLiteral("reports-backwards"));
        showContent(QStringLiteral("backwards"), empty);
    } else if (m_shownTab) {
        const ReportQuery query{branchId, m_shownRange.first, m_shownRange.second};
        readLoading = showTab(*m_shownTab, query);
    } else {
        m_invalidate = {};
        m_failureListen = {};
        m_tabView = nullptr;
        showContent(QStringLiteral("none"), new QWidget);
    }
    m_refresh->setBusy(settings.isLoading() || readLoading);
}

bool StaffReportsBody::showTab(const QString &tab, const ReportQuery &query)
{
    const QString key
        = tab + u'|' + query.branchId.value_or(QString()) + u'|' + query.from + u'|' + query.to;
    const bool fresh = key != m_contentKey || !m_tabView;
    if (fresh) {
        m_tabView = new ReportTabView(
            m_container,
            [this] {
                if (m_invalidate)
                    m_invalidate();
            },
            state::branchCover(m_container, query.branchId,
                               state::ExportDays{query.from, query.to}));
        m_tabView->setObjectName(QStringLiteral("reports-tab-") + tab);
        showContent(key, m_tabView);
    }
    const ReportTexts texts{m_container.read(state::tProvider),
                            m_container.read(state::formatProvider)};
    const auto now = m_container.read(platform::clockProvider)->now();
    return srpVisitRead(tab, query, [&](const auto &provider) {
        const auto read = m_watcher.watch(provider);
        if (fresh) {
            auto *container = &m_container;
            m_invalidate = [container, provider] { container->invalidate(provider); };
            // Only the shown read is listened to, so reads of earlier ranges can be released.
            m_failureListen = m_container.listen(
                provider, [page = QPointer<QWidget>(this)](const auto *previous, const auto &next) {
                    if (!next.hasError() || !next.hasValue() || next.isRetrying())
                        return;
                    if (previous && previous->hasError() && previous->error() == next.error())
                        return;
                    if (page)
                        showStaffRefreshFailure(page, next.error());
                });
        }
        m_resume.seen(read.hasValue(), read.isLoading(), now);
        const ReportReadState state = reportReadStateOf(read);
        using Value = std::decay_t<decltype(*read.value())>;
        if constexpr (std::is_same_v<Value, QList<api::LabourDay>>) {
            const auto branches = m_watcher.watch(state::branchesProvider);
            const state::BranchList list
                = branches.value() ? *branches.value() : state::BranchList();
            m_tabView->setContent(
                labourReport(texts, read.value(), list ? *list : QList<api::Branch>(), state),
                state);
        } else {
            m_tabView->setContent(srpContent(texts, read.value(), state), state);
        }
        return read.isLoading();
    });
}

QWidget *staffReportsPage(platform::ProviderContainer &container, QWidget *parent)
{
    auto *body = new StaffReportsBody(container);
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) {
            return authz.canAny(
                {QStringLiteral("hr.attendance.read"), QStringLiteral("hr.payroll.read")});
        },
        QStringLiteral("sulvane.reports"), QStringLiteral("sulvane.reportsNoAccess"), body, parent);
    gate->setObjectName(QStringLiteral("reports-page"));
    return gate;
}

} // namespace velto::team
