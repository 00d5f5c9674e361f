/*
 * Shows one branch's schedule for one week and keeps it current. apply() is the centre: it watches
 * the answers, sets the header's controls and writes what the week shows into a signature text.
 * rebuild() makes the week again only when that text changes, and the panels under it follow on a
 * timer through buildBelowWhenDue() and buildBelow(). A choice of week, branch or coverage is
 * changed through the page's memory and then applied. Running actions are keys in m_inFlight,
 * which disable their controls and are part of the signature. schedulePage() puts the view behind
 * the right to read schedules.
 */
#include "team/schedule_page.h"

#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/page_gate.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/rules_banner.h"
#include "team/schedule_coverage_card.h"
#include "team/schedule_day_editor.h"
#include "team/schedule_fairness_card.h"
#include "team/schedule_grid.h"
#include "team/schedule_indexed_roster.h"
#include "team/schedule_panels.h"
#include "team/schedule_preferences_dialog.h"
#include "team/schedule_week_bar.h"

#include "pages/confirm.h"
#include "pages/read_mark.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/pinned_scroller.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "shell/page_fade.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

// How long after the page's entrance the parts under the week are made: a frame's time.
constexpr int kBelowAfterEntranceMs = 16;

// A line of text that flows with the link after it: it asks for its whole width on one line, and
// wraps only when the row is narrower than that (beside an open sidebar on a narrow window).
class FlowingLabel : public ScheduleWrappedLabel
{
public:
    using ScheduleWrappedLabel::ScheduleWrappedLabel;
    [[nodiscard]] QSize sizeHint() const override
    {
        // The text's advance on one line with the contents margins, the label's own margin on both
        // sides and a spare pixel. The height is then asked for that same width, so the two belong
        // together.
        const QMargins margins = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right()
                          + 2 * margin() + 1;
        return QSize(width, heightForWidth(width));
    }
};

} // namespace

// Makes the lasting parts once: the header's controls, the read mark, and m_content, which the
// week and its panels are later put into. The memory comes after them and the first apply() last,
// because both the restore and apply() use those widgets.
ScheduleView::ScheduleView(platform::ProviderContainer &container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("schedule-view"));
    // A single shot of 0 runs once control is back in the event loop, after the week has been
    // built. Starting it again while it waits still gives one build.
    m_belowDue.setSingleShot(true);
    m_belowDue.setInterval(0);
    connect(&m_belowDue, &QTimer::timeout, this, [this] { buildBelowWhenDue(); });
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_branchSelect = new kit::DashSelect({}, t(QStringLiteral("sulvane.branch")));
    m_branchSelect->setObjectName(QStringLiteral("schedule-branch"));
    m_branchSelect->setTriggerWidth(176);
    m_branchSelect->setOnChanged([this](const QVariant &value) { pickBranch(value.toString()); });
    // Warms what picking this branch would read: its week, the days from today to 45 on and, with
    // coverage open, its coverage. The keys have to be formed as in apply(), or the warmed answers
    // would not be the ones it asks for.
    m_branchSelect->setOnIntent([this](const QVariant &value) {
        const QString branchId = value.toString();
        warmWeek(branchId, m_week);
        state::DashPrefetcher(m_container)
            .warm(scheduleRosterProvider(ScheduleRosterKey{branchId, teamTodayIsoOf(m_container),
                                                           teamTodayIsoOf(m_container, 45)}));
        if (m_coverage
            && m_container.read(state::authzProvider).can(QStringLiteral("hr.schedule.edit")))
            state::DashPrefetcher(m_container).warm(scheduleCoverageProvider(branchId));
    });
    m_coverageToggle = new kit::DashButton(t(QStringLiteral("sulvane.coverageTitle")));
    m_coverageToggle->setObjectName(QStringLiteral("schedule-coverage-toggle"));
    m_coverageToggle->setIcon(QStringLiteral("grid-3x3"));
    m_coverageToggle->setSemanticLabel(t(QStringLiteral("sulvane.coverageTitle")));
    m_coverageToggle->setAction([this] { toggleCoverage(); });
    // Only while coverage is closed: a press on the open toggle hides the card and needs no
    // answer.
    m_coverageToggle->setOnIntent([this] {
        const std::optional<QString> resolved = resolvedBranch();
        if (!m_coverage && resolved)
            state::DashPrefetcher(m_container).warm(scheduleCoverageProvider(*resolved));
    });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("schedule-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(new RulesFirstBanner(container, m_navigator, body));
    // Over the week and the cards under it: kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(
        container, [this] { return shownReads(); }, body);
    layout->addWidget(m_readMark);
    // Holds m_shown, the week, always at its first place and m_below, the panels, after it. Each
    // of the two is deleted and made again by itself.
    m_content = new QWidget(body);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    layout->addWidget(m_content);
    layout->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("sulvane.schedule"));
    header.subtitle = t(QStringLiteral("sulvane.scheduleSubtitle"));
    header.actions = {m_refresh, m_coverageToggle, m_branchSelect};
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scaffold);

    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("team.schedule"),
            [this] {
                // No picked branch is kept as an empty value, which the restore below turns back
                // into no choice, so the page does not look for a branch with an empty id.
                return QVariantMap{
                    {QStringLiteral("week"), m_week},
                    {QStringLiteral("branch"), m_branch ? QVariant(*m_branch) : QVariant()},
                    {QStringLiteral("coverage"), m_coverage}};
            },
            [this](const state::DashMemo &memo) {
                const QString week = memo.get<QString>(QStringLiteral("week")).value_or(QString());
                // A missing or empty week becomes the current one, so a restored m_week is never
                // empty.
                m_week = week.isEmpty() ? weekStartOf(teamTodayIsoOf(m_container)) : week;
                const QString branch
                    = memo.get<QString>(QStringLiteral("branch")).value_or(QString());
                m_branch = branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
                m_coverage = memo.get<bool>(QStringLiteral("coverage")).value_or(false);
                // A built signature always has separators in it, so an empty one never matches.
                // Clearing both makes the next apply() build the week and its panels anew.
                m_signature.clear();
                m_belowSignature.clear();
                if (m_refresh)
                    apply();
            }});

    // If the restore has applied already, the signatures match and this call builds nothing a
    // second time.
    apply();
}

ScheduleView::~ScheduleView() = default;

// The scope's branch comes before the picked one, and that before the first of the list. It gives
// nothing while the list is awaited or when it is empty.
std::optional<QString> ScheduleView::branch() const
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (scope.branchId)
        return scope.branchId;
    if (m_branch)
        return m_branch;
    const auto branches = m_container.read(state::branchesProvider);
    // Two levels are tested before the list is used: whether there is an answer, and whether the
    // answer holds a list.
    if (branches.value() && *branches.value() && !(*branches.value())->isEmpty())
        return (*branches.value())->front().id;
    return std::nullopt;
}

// Takes any date of the wanted week, as it is brought back to the week's start. Keys and signature
// are made from m_week, so two dates of one week must not count as two weeks.
void ScheduleView::goToWeek(const QString &weekStart)
{
    m_memory->setState([&] { m_week = weekStartOf(weekStart); });
    apply();
}

void ScheduleView::pickBranch(const QString &branchId)
{
    // With no branch picked yet this never matches. Choosing the branch that is shown only because
    // it is first in the list is therefore still remembered as a choice.
    if (m_branch == branchId)
        return;
    m_memory->setState([&] { m_branch = branchId; });
    apply();
}

// The branch as far as the user may read schedules. apply() watches no roster, suggestions or
// coverage when this gives nothing, so the right is tested here once for all of them.
std::optional<QString> ScheduleView::resolvedBranch() const
{
    return m_container.read(state::authzProvider).can(QStringLiteral("hr.schedule.read"))
               ? branch()
               : std::nullopt;
}

QList<api::HolidayView> ScheduleView::mergedHolidays() const
{
    const std::optional<QString> resolved = resolvedBranch();
    if (!resolved)
        return {};
    // Read, not watched: apply() watches both of these rosters, and it is what leads to a new
    // build of the panels. The shown week can lie within the 45 days, so a holiday may be in both
    // answers and the two are merged, not appended. An answer that is not there yet goes in as
    // null.
    const auto upcoming = m_container.read(scheduleRosterProvider(ScheduleRosterKey{
        *resolved, teamTodayIsoOf(m_container), teamTodayIsoOf(m_container, 45)}));
    const auto week = m_container.read(scheduleRosterProvider(weekKey(*resolved, m_week)));
    return mergeHolidays(upcoming.value() ? &upcoming.value()->holidays : nullptr,
                         week.value() ? &week.value()->holidays : nullptr);
}

// Lists the reads behind what is on screen, under the same rights and switches as apply(). A read
// added there needs its place here too, or the mark over the page does not speak for it. The
// indexed pair is left out, as it is made from the week's roster.
std::vector<pages::ShownRead> ScheduleView::shownReads() const
{
    const state::Authz authz = m_container.read(state::authzProvider);
    std::vector<pages::ShownRead> reads;
    if (const std::optional<QString> resolved = resolvedBranch()) {
        reads.emplace_back(scheduleRosterProvider(weekKey(*resolved, m_week)));
        reads.emplace_back(scheduleRosterProvider(ScheduleRosterKey{
            *resolved, teamTodayIsoOf(m_container), teamTodayIsoOf(m_container, 45)}));
        if (authz.can(QStringLiteral("hr.schedule.edit"))) {
            reads.emplace_back(
                scheduleSuggestionsProvider(ScheduleSuggestionsKey{*resolved, m_week}));
            if (m_coverage)
                reads.emplace_back(scheduleCoverageProvider(*resolved));
        }
    }
    if (authz.can(QStringLiteral("hr.roster.settings"))) {
        reads.emplace_back(scheduleFairnessProvider(monthOf(m_week)));
        reads.emplace_back(scheduleFairnessAuditsProvider);
    }
    return reads;
}

// Runs at the start, after each choice and whenever something watched changes, so it has to be
// cheap when nothing shown is different. The builders use read(), which follows nothing: something
// new shown in the week needs a watch here and a part in the signature, or its change does not
// reach the page.
void ScheduleView::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    const QList<api::Branch> branchList
        = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();

    // A remembered branch the list no longer holds goes at once.
    if (m_branch && branches.value()
        && std::none_of(branchList.begin(), branchList.end(),
                        [&](const api::Branch &b) { return b.id == *m_branch; })) {
        // Reached only once the branches have answered: until then branchList is empty too, and a
        // good choice would be lost. It comes before resolvedBranch() below, which then falls back
        // to the first branch in the same pass. The change is made outside setState(), so the
        // memory is told at once.
        m_branch.reset();
        m_memory->rememberNow();
    }
    const bool canEdit = authz.can(QStringLiteral("hr.schedule.edit"));
    const bool rosterSettings = authz.can(QStringLiteral("hr.roster.settings"));
    const std::optional<QString> resolved = resolvedBranch();

    // The branch select shows only when the scope has no branch and there is a choice.
    const bool choose = !scope.branchId && branchList.size() > 1;
    m_branchSelect->setVisible(choose);
    if (choose) {
        std::vector<kit::DashOption> options;
        for (const api::Branch &b : branchList)
            options.push_back(kit::dashOption(b.id, b.name));
        m_branchSelect->setOptions(std::move(options));
        m_branchSelect->setValue(resolved ? QVariant(*resolved) : QVariant());
    }
    // Hidden without the right to edit. m_coverage may still be on from the memory, which is why
    // rebuild() tests the right again before it shows the card.
    m_coverageToggle->setVisible(canEdit);
    m_coverageToggle->setVariant(m_coverage ? kit::DashButtonVariant::Secondary
                                            : kit::DashButtonVariant::Outline);
    m_coverageToggle->setChecked(m_coverage);

    const QString today = teamTodayIsoOf(m_container);
    // Everything that decides how the week looks, as one text. While it stays equal the widgets
    // are kept, with their scroll place and focus. The day is part of it, so the first apply()
    // after midnight moves today's column, and so is the phone layout, which resizeEvent() relies
    // on.
    QString signature
        = t.language() + QLatin1Char('|') + today + QLatin1Char('|') + m_week + QLatin1Char('|')
          + resolved.value_or(QStringLiteral("-")) + QLatin1Char('|')
          + QString::number(authz.loaded()) + QString::number(canEdit)
          + QString::number(authz.can(QStringLiteral("hr.schedule.publish")))
          + QString::number(rosterSettings)
          + QString::number(authz.canEverywhere(QStringLiteral("hr.rules.edit")))
          + QString::number(m_coverage) + QString::number(kit::DashBreakpoints::isPhone(this));
    // Collects every read that is under way, for the refresh button only. It does not enter the
    // signature by itself.
    bool loading = branches.isLoading();
    // While the week's own answer is awaited, its skeleton stands alone.
    bool weekAwaited = false;
    // What only the parts under the week read: a change there leaves the week as it is.
    QString underWeek;
    // Adds one read's state to a text: where its value is held, then failing, loading and retrying
    // as digits. The content is not compared, so the cost does not grow with the answer. The
    // target text decides whether a change remakes the week or only the panels.
    const auto track = [&](QString &into, const auto &value) {
        into += QLatin1Char('|') + QString::number(quintptr(value.value()))
                + QString::number(value.hasError()) + QString::number(value.isLoading())
                + QString::number(value.isRetrying());
        loading = loading || value.isLoading();
    };
    if (resolved) {
        const ScheduleRosterKey key = weekKey(*resolved, m_week);
        // Today and 45 days on, whichever week is shown. It supplies the holidays ahead, so moving
        // between weeks keeps this key the same until the day changes.
        const ScheduleRosterKey upcomingKey{*resolved, today, teamTodayIsoOf(m_container, 45)};
        const auto roster = m_watcher.watch(scheduleRosterProvider(key));
        const auto indexed = m_watcher.watch(scheduleIndexedRosterProvider(key));
        const auto upcoming = m_watcher.watch(scheduleRosterProvider(upcomingKey));
        for (const ScheduleRosterKey &listened : {key, upcomingKey}) {
            // apply() runs many times for one key. Without the set each run would add another
            // listener, and one failed refresh would be announced as often.
            if (!m_refreshListened.contains(listened)) {
                m_refreshListened.insert(listened);
                listenStaffRefreshFailure(m_watcher, this, scheduleRosterProvider(listened));
            }
        }
        // Tells the resume guard how the week's roster stands and at what time. resumed() later
        // asks the same guard whether reading again is due.
        m_resume.seen(roster.hasValue(), roster.isLoading(),
                      m_container.read(platform::clockProvider)->now());
        // The week shows once its answer is indexed; until then its skeleton stands.
        weekAwaited = !(indexed.value() && *indexed.value())
                      && !(roster.hasError() && !roster.isRetrying());
        // The roster's own value is shown through its indexed pair: a new answer rebuilds the week
        // once, when its index lands.
        signature += QStringLiteral("|r") + QString::number(roster.hasError())
                     + QString::number(roster.isLoading()) + QString::number(roster.isRetrying());
        loading = loading || roster.isLoading();
        track(signature, indexed);
        // Only the holidays under the week use this answer, so its arrival leaves the grid
        // untouched.
        track(underWeek, upcoming);
        if (canEdit) {
            const ScheduleSuggestionsKey suggestionsKey{*resolved, m_week};
            const auto suggestions = m_watcher.watch(scheduleSuggestionsProvider(suggestionsKey));
            if (!m_suggestionsListened.contains(suggestionsKey)) {
                m_suggestionsListened.insert(suggestionsKey);
                listenStaffRefreshFailure(m_watcher, this,
                                          scheduleSuggestionsProvider(suggestionsKey));
            }
            track(underWeek, suggestions);
            // Only the refresh button needs this here, so it is not in the signature. The watch is
            // reached only when nothing before it is loading; when a watched read settles, apply()
            // runs again and gets to it.
            if (m_coverage)
                loading
                    = loading || m_watcher.watch(scheduleCoverageProvider(*resolved)).isLoading();
        }
    } else {
        // Without a branch the page shows a failure, an empty state or a skeleton, and these three
        // facts about the branch list decide which.
        signature += QStringLiteral("|b") + QString::number(branches.hasValue())
                     + QString::number(branches.hasError()) + QString::number(branchList.size());
    }
    // The fairness card shows its own answers; the page only spins the refresh button for them.
    if (rosterSettings)
        loading = loading || m_watcher.watch(scheduleFairnessProvider(monthOf(m_week))).isLoading()
                  || m_watcher.watch(scheduleFairnessAuditsProvider).isLoading();
    QStringList flights = m_inFlight.values();
    // The set gives its keys in no fixed order. Unsorted, the same two running actions could give
    // two different texts and rebuild the week for nothing.
    flights.sort();
    // A control is enabled or disabled when it is built, so the start and the end of an action
    // both have to lead to a rebuild.
    signature += QLatin1Char('|') + flights.join(QLatin1Char(','));
    m_refresh->setBusy(loading);
    // Its reads follow the week, the branch and the coverage chosen here.
    if (m_readMark)
        m_readMark->refresh();
    // Done before the panels are considered: buildBelow() looks at m_grid for the legend, and
    // belowInView() measures m_shown.
    if (signature != m_signature)
        rebuild(signature);
    // Made on a turn of their own after the week's, so the week is not held up by them; while
    // the week is awaited, what was under another week is not shown under its skeleton.
    if (weekAwaited) {
        // Calls off a build that is due, and clearing m_belowWaits also keeps the end of the
        // page's entrance from starting one. With the signature emptied, the panels are made again
        // when the week arrives, even if it is the same week as before.
        m_belowDue.stop();
        m_belowWaits = false;
        m_belowSignature.clear();
        if (m_below)
            m_below->hide();
    } else if (signature + underWeek != m_belowSignature) {
        // Holds the week's signature as well, so a changed week always remakes its panels. It is
        // stored before the timer fires: further calls with the same state do not start it again,
        // and a later change is covered by the build still to come.
        m_belowSignature = signature + underWeek;
        m_belowDue.start();
    }
}

// Before the first build m_builtPhone is empty and nothing happens. Later, crossing the breakpoint
// changes the phone digit in the signature, so apply() is enough to bring the rebuild about; other
// widths are left to the layouts.
void ScheduleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid and the panels are laid out for the width they were built at: past the phone's
    // breakpoint they are built again.
    if (m_builtPhone && *m_builtPhone != kit::DashBreakpoints::isPhone(this))
        apply();
}

// Replaces the whole week: bar, notes, coverage card and main part. The old widgets go with their
// parent m_shown, so whatever must outlive them is read or moved out first.
void ScheduleView::rebuild(const QString &signature)
{
    m_signature = signature;
    m_builtPhone = kit::DashBreakpoints::isPhone(this);
    const state::Translator t = m_container.read(state::tProvider);
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool canEdit = authz.can(QStringLiteral("hr.schedule.edit"));
    const std::optional<QString> resolved = resolvedBranch();
    // The horizontal place in the week survives a rebuild.
    const int offset = m_grid ? m_grid->scrollArea()->horizontalScrollBar()->value() : 0;
    // The card keeps its own state (typed coverage) across rebuilds of what is around it.
    if (m_coverageCard) {
        // Moved out to m_content, or deleting m_shown would take the card along as its child. If
        // coverage has been closed since, the card stays there hidden and has its entries when it
        // is opened again.
        m_coverageCard->hide();
        m_coverageCard->setParent(m_content);
    }
    delete m_shown;
    m_shown = new QWidget(m_content);
    // Both pointed into the widgets just deleted. They stay null unless this build makes a grid or
    // a bar with a publish button, and other methods take a null m_grid to mean that no grid is
    // shown.
    m_grid = nullptr;
    m_publish = nullptr;
    auto *column = new QVBoxLayout(m_shown);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Above what is under the week, which stays until it is made again.
    static_cast<QVBoxLayout *>(m_content->layout())->insertWidget(0, m_shown);

    // With no branch the key has an empty one and is not used for reading: both answers below are
    // then a plain loading state.
    const ScheduleRosterKey key = weekKey(resolved.value_or(QString()), m_week);
    const auto roster = resolved ? m_container.read(scheduleRosterProvider(key))
                                 : platform::AsyncValue<api::RosterView>::loading();
    const auto indexed = resolved ? m_container.read(scheduleIndexedRosterProvider(key))
                                  : platform::AsyncValue<ScheduleIndexedRosterPtr>::loading();
    // Held for the rebuild: what is built from the pair keeps its own copies.
    const ScheduleIndexedRosterPtr pair = indexed.value() ? *indexed.value() : nullptr;
    // Lets index be a reference in either case. Without a pair it names this empty index, made
    // without a roster, which lives as long as the program.
    static const RosterIndex kNoIndex(nullptr, QString());
    const RosterIndex &index = pair ? pair->index : kNoIndex;
    const api::RosterView *answer = pair ? &pair->roster : nullptr;
    const bool staffed = answer && !answer->staff.isEmpty();
    // Shown above a skeleton or a failure too, so the user can leave a week that does not load.
    // The bar is then given a null answer.
    if (resolved)
        column->addWidget(buildWeekBar(answer, index, teamTodayIsoOf(m_container)));
    QWidget *noBlocks = nullptr;
    // The note and the banner speak about people's shifts, so they wait for an answer with at
    // least one person in it.
    if (staffed) {
        auto *text = new QWidget;
        auto *line = new kit::DashWrapLayout(text, 4, 2);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new FlowingLabel(t(QStringLiteral("sulvaneOps.patternNote"))));
        if (canEdit)
            line->addWidget(scheduleLink(
                t(QStringLiteral("sulvaneOps.editPattern")),
                [this] { m_navigator->go(QStringLiteral("/staff/shifts")); },
                [this] { shell::prefetchRoute(m_container, QStringLiteral("/staff/shifts")); },
                text));
        auto *note = scheduleNote(QStringLiteral("repeat"), text, std::nullopt, m_shown);
        note->setObjectName(QStringLiteral("schedule-pattern-note"));
        column->addWidget(note);
        if (index.workShifts.isEmpty()) {
            noBlocks = scheduleNoBlocksBanner(
                t, [this] { m_navigator->go(QStringLiteral("/staff/shifts")); },
                [this] { shell::prefetchRoute(m_container, QStringLiteral("/staff/shifts")); },
                m_shown);
            column->addWidget(noBlocks);
        }
    }
    // Told on every rebuild, with null and an empty text when there is no banner, so it also
    // learns that an earlier banner has gone.
    m_noBlocksSaid.said(noBlocks, noBlocks ? noBlocks->accessibleName() : QString());
    if (canEdit && m_coverage && resolved) {
        if (!m_coverageCard)
            m_coverageCard = new ScheduleCoverageCard(m_container, *resolved, m_content);
        // The card is made once and outlives a change of branch, so the branch is set each time
        // and not only when it is made. The show() after it undoes the hide at the top of the
        // rebuild.
        m_coverageCard->setBranch(*resolved);
        column->addWidget(m_coverageCard);
        m_coverageCard->show();
    }
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    // The answer itself says whether the limits behind its warnings are confirmed, and the note's
    // wording follows that.
    if (answer && !answer->warnings.isEmpty()) {
        auto *text = new ScheduleWrappedLabel(t(answer->limitsUnconfirmed
                                                    ? QStringLiteral("sulvane.warningsUnconfirmed")
                                                    : QStringLiteral("sulvane.warningsNote")));
        auto *note = scheduleNote(QStringLiteral("triangle-alert"), text, c.warning, m_shown);
        note->setObjectName(QStringLiteral("schedule-warnings-note"));
        column->addWidget(note);
    }
    // An index that could not be made (out of memory) shows as the week's failure.
    const std::exception_ptr indexFailure
        = indexed.hasError() && !pair && !indexed.isLoading() ? indexed.error() : nullptr;
    buildMain(column, roster, indexFailure, answer, index);
    // The place is kept only from one grid straight to the next. After a skeleton or an error
    // there was no grid to read it from, so the offset is 0.
    if (m_grid)
        m_grid->scrollArea()->horizontalScrollBar()->setValue(offset);
}

// Runs when the timer fires and either builds the panels or leaves them for the end of the page's
// entrance.
void ScheduleView::buildBelowWhenDue()
{
    // Puts back the usual 0 after the one longer wait that follows an entrance, so later builds
    // are not delayed by it.
    m_belowDue.setInterval(0);
    // While the page enters, every frame paints all of it again: what is out of view until then
    // waits, so those frames are not also laying it out and so that its late answers make it
    // once, not once each.
    const shell::PageFade *fade = nullptr;
    // The fade may belong to any widget above this one, so the parents are tried in turn. None
    // found means that the page is not entering.
    for (const QWidget *at = this; at && !fade; at = at->parentWidget())
        fade = shell::PageFade::of(at);
    // Panels that would be in view are built even during the entrance, since leaving them out
    // would show a gap that fills later.
    m_belowWaits = fade && !belowInView();
    if (!m_belowWaits) {
        buildBelow();
        return;
    }
    // This fade's end is already connected. A second connection would start the timer once more
    // for the same entrance; the waiting flag set above is enough.
    if (m_awaitedEntrance == fade)
        return;
    m_awaitedEntrance = const_cast<shell::PageFade *>(fade);
    // The fade's destruction is taken as the end of the entrance. With this as the context, the
    // connection goes away if the view is destroyed first.
    connect(fade, &QObject::destroyed, this, [this] {
        // Not when another week has been asked for since: its own answer makes them.
        if (!m_belowWaits)
            return;
        // A frame's time after the entrance, so its last frame is painted first.
        m_belowDue.setInterval(kBelowAfterEntranceMs);
        // Comes back through buildBelowWhenDue(), which looks for a fade afresh and so waits again
        // if another entrance has begun.
        m_belowDue.start();
    });
}

// Tells whether the panels would start above the viewport's lower edge. With nothing to measure
// yet it answers yes, which means they are built without waiting.
bool ScheduleView::belowInView() const
{
    // A remembered scroll offset needs the whole page to be restored.
    if (!m_scaffold || !m_shown || m_scaffold->pendingOffset())
        return true;
    const QWidget *viewport = m_scaffold->scrollArea()->viewport();
    const int width = m_content->width();
    // Asked of the layout, not taken from the widget's size, as a week that was just built may not
    // have been laid out yet. Wrapped notes make the height depend on the width, hence
    // heightForWidth() where there is one.
    const int shownHeight = m_shown->hasHeightForWidth() ? m_shown->heightForWidth(width)
                                                         : m_shown->sizeHint().height();
    // The content's top is taken in the viewport, so scrolling counts. With the top at 120 and a
    // viewport of 700, a week of 500 ends at 620 and the panels are in view; one of 640 ends at
    // 760 and they can wait.
    return m_content->mapTo(viewport, QPoint(0, 0)).y() + shownHeight < viewport->height();
}

// The grid's legend, the suggestions, the holidays and the fairness card, under the week.
void ScheduleView::buildBelow()
{
    // The fairness card keeps its own state across rebuilds of what is around it.
    if (m_fairnessCard) {
        // As with the coverage card: moved out first, or it would be deleted along with m_below.
        // Without the right to roster settings it stays hidden in m_content.
        m_fairnessCard->hide();
        m_fairnessCard->setParent(m_content);
    }
    delete m_below;
    m_below = new QWidget(m_content);
    m_below->setObjectName(QStringLiteral("schedule-under-week"));
    auto *column = new QVBoxLayout(m_below);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Appended, while rebuild() inserts the week at the first place, so the order holds whichever
    // of the two is remade.
    m_content->layout()->addWidget(m_below);
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const state::Authz authz = m_container.read(state::authzProvider);
    const bool canEdit = authz.can(QStringLiteral("hr.schedule.edit"));
    const bool rosterSettings = authz.can(QStringLiteral("hr.roster.settings"));
    const std::optional<QString> resolved = resolvedBranch();
    // The legend explains the grid's marks, so it is left out over a skeleton, a failure or an
    // empty team. This is why the week has to be built first.
    if (m_grid)
        column->addWidget(buildScheduleLegend(t, m_below));

    if (canEdit && resolved) {
        const ScheduleSuggestionsKey suggestionsKey{*resolved, m_week};
        ScheduleSuggestionsSpec panel(t, format);
        // The whole state is handed over, not just a value, so the panel can show loading and
        // failure by itself and offer the retry below.
        panel.value = m_container.read(scheduleSuggestionsProvider(suggestionsKey));
        panel.phone = kit::DashBreakpoints::isPhone(this);
        panel.busy = [this](const QString &busyKey) { return m_inFlight.contains(busyKey); };
        panel.onRetry = [this, suggestionsKey] {
            m_container.invalidate(scheduleSuggestionsProvider(suggestionsKey));
        };
        // A decision may come back after the view has gone, so the callback holds a guarded
        // pointer and then does nothing.
        QPointer<ScheduleView> self(this);
        panel.onDecide = [self](const api::Suggestion &suggestion, bool accept) {
            if (self)
                self->decide(suggestion, accept);
        };
        panel.errorText = [t, format](const std::exception_ptr &error) {
            return teamErrorText(error, t, format);
        };
        column->addWidget(buildScheduleSuggestions(panel, m_below));
    }
    const QList<api::HolidayView> holidays = mergedHolidays();
    // No panel at all without holidays. This also covers the time before either roster has
    // answered, as the merged list is empty then.
    if (!holidays.isEmpty()) {
        ScheduleHolidaysSpec panel(t, format);
        panel.holidays = holidays;
        panel.canDecide = authz.canEverywhere(QStringLiteral("hr.rules.edit"));
        panel.phone = kit::DashBreakpoints::isPhone(this);
        panel.busy = [this](const QString &busyKey) { return m_inFlight.contains(busyKey); };
        QPointer<ScheduleView> self(this);
        panel.onDecide = [self](const api::HolidayView &holiday, const QString &decision) {
            if (self)
                self->decideHoliday(holiday, decision);
        };
        column->addWidget(buildScheduleHolidays(panel, m_below));
    }
    if (rosterSettings) {
        // Made once, on the first build with the right, and given the month on every build after
        // that. The month is that of m_week, so a week that runs over a month's end counts by its
        // first day.
        if (!m_fairnessCard)
            m_fairnessCard = new ScheduleFairnessCard(m_container, monthOf(m_week), m_content);
        m_fairnessCard->setMonth(monthOf(m_week));
        column->addWidget(m_fairnessCard);
        m_fairnessCard->show();
    }
}

// Goes through the cases in order and returns at the first that fits: no branch, failure, still
// awaited, nobody on the team, and last the grid. The roster's state is used only to tell a
// failure and a reload; what is shown comes from indexedAnswer, so the answer and its index always
// belong together.
void ScheduleView::buildMain(QVBoxLayout *column,
                             const platform::AsyncValue<api::RosterView> &roster,
                             const std::exception_ptr &indexFailure,
                             const api::RosterView *indexedAnswer, const RosterIndex &index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto branches = m_container.read(state::branchesProvider);
    const std::optional<QString> resolved = resolvedBranch();
    const QString today = teamTodayIsoOf(m_container);
    if (!resolved) {
        // A failed refresh with an older list still there is not a failure here. If that list has
        // no branch to offer, the empty state below is shown instead.
        if (branches.hasError() && !branches.hasValue()) {
            auto *error = new kit::DashErrorState(
                teamErrorText(branches.error(), t, m_container.read(state::formatProvider)),
                [this] { m_container.invalidate(state::branchesProvider); }, branches.isLoading(),
                true, m_shown, t(QStringLiteral("sulvane.branchesLoadError")),
                t(QStringLiteral("common.retry")));
            column->addWidget(error);
        } else if (branches.hasValue()) {
            auto *empty
                = new kit::DashEmptyState(t(QStringLiteral("sulvane.noBranchYet")), QString(),
                                          QStringLiteral("calendar-check"), nullptr, true, m_shown);
            empty->setObjectName(QStringLiteral("schedule-no-branch"));
            column->addWidget(empty);
        } else {
            column->addWidget(kit::dashSkeleton(std::nullopt, 288, 16, m_shown));
        }
        return;
    }
    const ScheduleRosterKey key = weekKey(*resolved, m_week);
    // An error counts only with no earlier answer to show and no retry under way. Otherwise the
    // older week or the skeleton stays.
    const bool failed = roster.hasError() && !roster.hasValue() && !roster.isRetrying();
    if (failed || indexFailure) {
        auto *error = new kit::DashErrorState(
            teamErrorText(failed ? roster.error() : indexFailure, t,
                          m_container.read(state::formatProvider)),
            [this, key] {
                // Either of the two may be what failed. Reading only the roster again would not
                // name the index that could not be made, so both are dropped.
                m_container.invalidate(scheduleRosterProvider(key));
                m_container.invalidate(scheduleIndexedRosterProvider(key));
            },
            roster.isLoading(), true, m_shown, t(QStringLiteral("staff.rosterLoadError")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("schedule-error"));
        column->addWidget(error);
        return;
    }
    // Covers both waits, for the answer and for its index. apply() hides the panels under the week
    // for as long as this skeleton stands.
    if (!indexedAnswer) {
        auto *skeleton = kit::dashSkeleton(std::nullopt, 288, 16, m_shown);
        skeleton->setObjectName(QStringLiteral("schedule-skeleton"));
        column->addWidget(skeleton);
        return;
    }
    const api::RosterView &answer = *indexedAnswer;
    if (answer.staff.isEmpty()) {
        auto *open = new kit::DashButton(t(QStringLiteral("sulvaneOps.openEmployees")));
        open->setButtonSize(kit::DashButtonSize::Compact);
        shell::prefetchOnIntent(open, QStringLiteral("/staff/employees"));
        open->setAction([this] { m_navigator->go(QStringLiteral("/staff/employees")); });
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("staff.noEmployeesYet")),
                                              t(QStringLiteral("sulvaneOps.noStaffHint")),
                                              QStringLiteral("users-round"), open, true, m_shown);
        empty->setObjectName(QStringLiteral("schedule-empty"));
        column->addWidget(empty);
        return;
    }
    ScheduleGridSpec grid(m_container.read(state::tProvider));
    // Both point into the pair that rebuild() holds, so they are good only while the grid is being
    // built. The callbacks below capture neither.
    grid.roster = &answer;
    grid.index = &index;
    grid.days = weekDays(m_week);
    grid.today = today;
    grid.branchId = *resolved;
    const auto branchList = m_container.read(state::branchesProvider);
    if (branchList.value() && *branchList.value()) {
        for (const api::Branch &b : **branchList.value())
            grid.branchNames.insert(b.id, b.name);
    }
    grid.canEdit = m_container.read(state::authzProvider).can(QStringLiteral("hr.schedule.edit"));
    grid.phone = kit::DashBreakpoints::isPhone(this);
    // Asked by action key while the grid is built. Since the running keys are in the signature,
    // the grid is made again when one of them changes.
    grid.busy = [this](const QString &key) { return m_inFlight.contains(key); };
    grid.dateLabel = dateLabels();
    // Shared by the callbacks that open dialogs or start actions: each checks that the view still
    // exists before it uses it.
    QPointer<ScheduleView> self(this);
    grid.onPostOpen = [self](const QString &date, const api::WorkShiftBrief &shift) {
        if (self)
            self->postOpen(date, shift);
    };
    grid.onCancelOpen = [self](const api::OpenShift &shift) {
        if (self)
            self->cancelOpen(shift);
    };
    // The key is taken when the grid is built, so the dialog works on the week the person was
    // chosen in, even if m_week has moved on. The right to edit is read at the press, not at the
    // build.
    grid.onPreferences = [self, key = weekKey(*resolved, m_week)](const api::RosterPerson &person) {
        if (self)
            (void)showPreferencesDialog(
                self, self->m_container,
                self->m_container.read(state::authzProvider).can(QStringLiteral("hr.staff.edit")),
                key, person);
    };
    grid.onWarmPreferences = [self](const QString &employeeId) {
        if (self)
            state::DashPrefetcher(self->m_container)
                .warm(schedulePreferenceLogProvider(employeeId));
    };
    // The key is fixed at the build here too, so the date and the roster given to the editor
    // belong to the same week.
    grid.onEditDay = [self, key = weekKey(*resolved, m_week)](const api::RosterPerson &person,
                                                              const QString &date) {
        if (self)
            (void)showDayEditor(self, self->m_container, date, key, person);
    };
    // The only place that sets m_grid after rebuild() has cleared it. The earlier cases leave it
    // null, which turns off the legend and the restoring of the scroll place.
    m_grid = buildScheduleWeekGrid(grid, m_shown);
    column->addWidget(m_grid);
}

std::function<QString(const QString &)> ScheduleView::dateLabels()
{
    // Each date goes through the time zone rules once per format, not once for each place on the
    // page that says it (a week's rebuild said each of its dates three times).
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QString formatOf
        = format.locale() + QLatin1Char('|') + QString::fromStdString(format.timezone());
    if (!m_dateLabels || m_dateLabelsOf != formatOf) {
        // A new table and not a cleared one: functions handed out before still hold the old table
        // with the old format and would go on filling it with the old texts.
        m_dateLabels = std::make_shared<QHash<QString, QString>>();
        m_dateLabelsOf = formatOf;
    }
    // Holds the format and the table itself and not the view, so a label function kept by a widget
    // works without it.
    return [format, labels = m_dateLabels](const QString &date) {
        const auto kept = labels->constFind(date);
        if (kept != labels->constEnd())
            return *kept;
        // Emptied whole at 512 dates, so going through many weeks does not let the table grow
        // without end. Texts are returned as copies and are not affected.
        if (labels->size() >= 512)
            labels->clear();
        return *labels->insert(date, format.fmtDate(state::readDateText(date)));
    };
}

QWidget *ScheduleView::buildWeekBar(const api::RosterView *roster, const RosterIndex &index,
                                    const QString &today)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    ScheduleWeekBarSpec spec;
    spec.week = m_week;
    spec.today = today;
    // A null answer gives false here as well, so loaded below is what tells "not published" from
    // "not known yet".
    spec.published = roster && roster->publishedWeeks.contains(m_week);
    spec.canPublish = authz.can(QStringLiteral("hr.schedule.publish"));
    spec.publishing = m_inFlight.contains(QStringLiteral("publish"));
    spec.loaded = roster != nullptr;
    spec.changedCount = index.changedDays;
    spec.onWeek = [this](const QString &week) { goToWeek(week); };
    // The branch is resolved when the pointer rests on the week, not when the bar is built, and
    // nothing is read without the right to it.
    spec.onWarm = [this](const QString &week) {
        if (const std::optional<QString> resolved = resolvedBranch())
            warmWeek(*resolved, week);
    };
    spec.onPublish = [this] { publish(); };
    spec.context = this;
    const ScheduleWeekBar made = buildScheduleWeekBar(spec, m_container.read(state::tProvider),
                                                      m_container.read(state::formatProvider),
                                                      design::VeltoTheme::of(this).colors());
    // Points into the bar that was just made. rebuild() clears it before the next bar, so it never
    // names a deleted button.
    m_publish = made.publish;
    m_weekHint.said(made.hint, made.hintText);
    return made.bar;
}

void ScheduleView::resumed()
{
    // The guard knows from apply() when the roster was last seen and in what state. Without this
    // test every return to the page would read everything again.
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    const std::optional<QString> resolved = branch();
    if (!resolved)
        return;
    // Dropping the roster is enough for the grid: the indexed pair watches it and is made again
    // from the new answer.
    m_container.invalidate(scheduleRosterProvider(weekKey(*resolved, m_week)));
    m_container.invalidate(scheduleRosterProvider(ScheduleRosterKey{
        *resolved, teamTodayIsoOf(m_container), teamTodayIsoOf(m_container, 45)}));
    m_container.invalidate(scheduleSuggestionsProvider(ScheduleSuggestionsKey{*resolved, m_week}));
    m_container.invalidate(scheduleFairnessProvider(monthOf(m_week)));
    m_container.invalidate(scheduleFairnessAuditsProvider);
}

// Closing only hides the card, as rebuild() keeps it aside, so what was typed into it is there
// when coverage is opened again.
void ScheduleView::toggleCoverage()
{
    m_memory->setState([&] { m_coverage = !m_coverage; });
    apply();
}

// Reads ahead what apply() would ask for in that week, under the same rights, so no answer is
// requested that the user may not see. The days ahead are not included, since they depend on the
// branch and today but not on the week.
void ScheduleView::warmWeek(const QString &branchId, const QString &week)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    state::DashPrefetcher prefetcher(m_container);
    prefetcher.warm(scheduleRosterProvider(weekKey(branchId, week)));
    // Indexed ahead too, so moving to the week only picks its pair up.
    prefetcher.warm(scheduleIndexedRosterProvider(weekKey(branchId, week)));
    if (authz.can(QStringLiteral("hr.schedule.edit")))
        prefetcher.warm(scheduleSuggestionsProvider(ScheduleSuggestionsKey{branchId, week}));
    // Takes the month of the given week and not of the shown one, so a step over a month's end
    // warms the next month's card.
    if (authz.can(QStringLiteral("hr.roster.settings")))
        prefetcher.warm(scheduleFairnessProvider(monthOf(week)));
}

QWidget *schedulePage(platform::ProviderContainer &container,
                      std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
{
    // Made without a parent and handed to the gate, which shows the title and a message in its
    // place to users without the right. resolvedBranch() tests the same right, so the view reads
    // no roster on its own either.
    auto *view = new ScheduleView(container, std::move(navigator));
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) { return authz.can(QStringLiteral("hr.schedule.read")); },
        QStringLiteral("sulvane.schedule"), QStringLiteral("sulvane.scheduleNoAccess"), view,
        parent);
    gate->setObjectName(QStringLiteral("schedule-page"));
    return gate;
}

} // namespace velto::team
