/*
 * Shows the team's day as stat cards, open flags and a list of people. The constructor builds the
 * fixed frame once; apply() then watches rights, branch and reads, and passes the results to
 * showCards(), showFlags() and showPresence(). Those three keep a signature of what they last drew
 * and return early when it is unchanged, so apply() can run often. The list of people is drawn in
 * two parts: the rows in view at once, the rest from a timer. A second timer refreshes presence
 * every minute, and resumed() refreshes more after a return to the app.
 */
#include "team/board_page.h"

#include "pages/read_mark.h"

#include "team/add_employee_dialog.h"
#include "team/board_dialogs.h"
#include "team/data/approvals_queries.h"
#include "team/data/covered_by.h"
#include "team/data/employees_queries.h"
#include "team/data/payroll_queries.h"
#include "team/data/setup_data.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/import_people_dialog.h"
#include "team/page_gate.h"
#include "team/payroll_dialogs.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/row_widgets.h"
#include "team/rules_banner.h"
#include "team/staff_reports_table.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/more_row.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/state.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::team {

namespace {

constexpr std::chrono::seconds kBoardPollEvery{60};
// The people below the window's bottom come this long after those in view, past the first
// frame and the entrance's heaviest ones, a few at a time with a wait between, so no turn
// makes them all.
constexpr std::chrono::milliseconds kLaterRowsAfter{100};
constexpr std::chrono::milliseconds kLaterRowsEvery{40};
// With 30 people left over this takes eight turns, seven of four and one of two: the first after
// 100 ms, the last some 380 ms after the list went up, plus the time spent building.
constexpr qsizetype kLaterRowsAtOnce = 4;

kit::DashTone presenceTone(const QString &state)
{
    if (state == u"in")
        return kit::DashTone::Success;
    if (state == u"late")
        return kit::DashTone::Warning;
    if (state == u"absent")
        return kit::DashTone::Danger;
    if (state == u"on_leave")
        return kit::DashTone::Info;
    // Any state not named above gets the neutral tone, so a new one from the service still draws.
    return kit::DashTone::Neutral;
}

// A value still awaited: nothing shown yet and no failure standing.
template<typename T> bool waitingForFirst(const platform::AsyncValue<T> &value)
{
    // A failed read counts as waiting again only while it is being retried. A failure at rest is
    // not waiting, so the cards stop loading and show the missing-value text.
    return !value.hasValue() && value.isLoading() && (!value.hasError() || value.isRetrying());
}

// A short text for where a read stands, used in the signatures. The answer is represented by its
// address, not its contents, so a long list costs nothing to compare. With no answer yet and the
// first load running it reads "0010": null, no error, loading, not retrying.
template<typename T> QString readStateName(const platform::AsyncValue<T> &value)
{
    return QString::number(quintptr(value.value())) + QString::number(value.hasError())
           + QString::number(value.isLoading()) + QString::number(value.isRetrying());
}

QLabel *sectionHeading(const QString &text, QWidget *context)
{
    auto *label = new QLabel(text);
    QFont font = design::DashType::body().font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(context).colors().textMuted);
    label->setPalette(palette);
    kit::dashHeading(label);
    return label;
}

// A named box with a layout of its own. Its contents can be cleared and rebuilt without disturbing
// the rest of the page's column.
QWidget *sectionHost(QVBoxLayout *column, const QString &name)
{
    auto *host = new QWidget;
    host->setObjectName(name);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    column->addWidget(host);
    return host;
}

// Empties a section made by sectionHost(); a host without a layout would crash here. takeAt()
// hands the layout item over, so it is deleted at once, while its widget is hidden now and deleted
// from the event loop.
void clearSection(QWidget *host)
{
    while (QLayoutItem *item = host->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The press that got here may come from a child: it goes once it has returned.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The container's clock, the same one that drives the poll. Microseconds matter: showPresence()
// divides the count by 60,000,000 to get minutes.
api::ApiDateTime nowUtc(platform::ProviderContainer &container)
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        container.read(platform::clockProvider)->now());
}

kit::DashButton *headerButton(const QString &label, const char *icon, const char *name,
                              bool primary)
{
    auto *button = new kit::DashButton(label);
    button->setVariant(primary ? kit::DashButtonVariant::Primary : kit::DashButtonVariant::Outline);
    button->setIcon(QString::fromLatin1(icon));
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// Whatever apply() touches has to exist before it first runs, so the widgets come first and arm()
// and apply() last. The watcher calls apply() again when something it watched there changes.
TeamBoard::TeamBoard(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("team-board"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_payLine = headerButton(t(QStringLiteral("board.addPayLineHere")), "receipt-text",
                             "board-pay-line", false);
    m_payLine->setAction([this] { (void)showAdjustmentDialog(this, m_container); });
    // Pointing at the button already fetches what its dialog will need, so it opens with the data
    // closer to hand.
    m_payLine->setOnIntent([this] {
        state::DashPrefetcher(m_container).warm(payrollCurrentProvider);
        state::DashPrefetcher(m_container).warm(setupActiveEmployeesProvider);
    });
    m_expense
        = headerButton(t(QStringLiteral("sulvane.logExpense")), "wallet", "board-expense", false);
    m_expense->setAction([this] { (void)showExpenseAdvanceDialog(this, m_container); });
    m_expense->setOnIntent(
        [this] { state::DashPrefetcher(m_container).warm(setupActiveEmployeesProvider); });
    m_import = headerButton(t(QStringLiteral("sulvane.importTitle")), "file-spreadsheet",
                            "board-import", false);
    m_import->setAction([this] { (void)showImportPeopleDialog(this, m_container); });
    m_addEmployee = headerButton(t(QStringLiteral("sulvane.addEmployee")), "user-round-plus",
                                 "board-add-employee", true);
    m_addEmployee->setAction([this] { (void)showAddEmployeeDialog(this, m_container); });
    m_addEmployee->setOnIntent([this] { warmAddEmployee(m_container); });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new RulesFirstBanner(container, std::move(navigator)));
    // Over the presence and the flags: kept from an earlier answer once read again in vain.
    column->addWidget(new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        // The same right that apply() asks for before it watches these reads; without it there is
        // no read to mark.
        if (!m_container.read(state::authzProvider).can(QStringLiteral("hr.attendance.read")))
            return {};
        // Worked out when the line asks, so it follows a change of branch.
        const BoardKey board{m_container.read(state::currentScopeProvider).branchId};
        return {teamPresenceProvider(board), teamFlagsProvider(board)};
    }));
    m_cards = sectionHost(column, QStringLiteral("board-cards"));
    auto *flags = new QWidget;
    auto *flagsColumn = new QVBoxLayout(flags);
    flagsColumn->setContentsMargins(0, 0, 0, 0);
    flagsColumn->setSpacing(12);
    flagsColumn->addWidget(sectionHeading(t(QStringLiteral("board.flags")), this));
    m_flags = sectionHost(flagsColumn, QStringLiteral("board-flags"));
    column->addWidget(flags);
    auto *presence = new QWidget;
    auto *presenceColumn = new QVBoxLayout(presence);
    presenceColumn->setContentsMargins(0, 0, 0, 0);
    presenceColumn->setSpacing(12);
    m_presenceTitle = sectionHeading(t(QStringLiteral("board.rightNow")), this);
    presenceColumn->addWidget(m_presenceTitle);
    m_monthClosed = new kit::DashLabel(t(QStringLiteral("board.todayMonthClosed")));
    m_monthClosed->setObjectName(QStringLiteral("board-month-closed"));
    m_monthClosed->setWordWrap(true);
    QPalette muted = m_monthClosed->palette();
    muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    m_monthClosed->setPalette(muted);
    // Hidden until apply() has the day's records and knows whether this note belongs here.
    m_monthClosed->hide();
    presenceColumn->addWidget(m_monthClosed);
    m_rulesFirst = new kit::DashLabel(t(QStringLiteral("board.punchAfterRules")));
    m_rulesFirst->setObjectName(QStringLiteral("board-punch-after-rules"));
    m_rulesFirst->setWordWrap(true);
    m_rulesFirst->setPalette(muted);
    m_rulesFirst->hide();
    presenceColumn->addWidget(m_rulesFirst);
    m_presence = sectionHost(presenceColumn, QStringLiteral("board-presence"));
    column->addWidget(presence);
    column->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("board.title"));
    header.subtitle = t(QStringLiteral("board.subtitle"));
    header.actions = {m_refresh, m_payLine, m_expense, m_import, m_addEmployee};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // Single shot: addLaterRows() starts it again while rows remain, so a slow turn delays the
    // next one and turns do not pile up.
    m_laterTimer.setSingleShot(true);
    connect(&m_laterTimer, &QTimer::timeout, this, [this] { addLaterRows(); });
    // m_appState stays empty until the first change is reported, and poll() takes an empty state
    // as active.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { m_appState = state; });
    arm();
    apply();
}

TeamBoard::~TeamBoard()
{
    // Lets go of the running timer before the rest of the board is taken apart.
    m_poll.reset();
}

// Reads the branch without watching it, for use outside apply(). Calls made later, such as a poll,
// get the branch that is current then.
BoardKey TeamBoard::key() const
{
    return BoardKey{m_container.read(state::currentScopeProvider).branchId};
}

bool TeamBoard::canRead() const
{
    return m_container.read(state::authzProvider).can(QStringLiteral("hr.attendance.read"));
}

void TeamBoard::arm()
{
    // The callback may come after the board is gone, so it holds a guarded pointer and checks it
    // before doing anything. Each timer fires once and arms the next, even when poll() decided to
    // skip, so polling picks up again without help.
    QPointer<TeamBoard> self(this);
    m_poll = m_container.read(platform::clockProvider)->startTimer(kBoardPollEvery, [self] {
        if (!self)
            return;
        self->poll();
        self->arm();
    });
}

void TeamBoard::poll()
{
    // Only the presence moves by the minute; nothing is fetched while the app is behind others.
    if (!canRead() || (m_appState && *m_appState != Qt::ApplicationActive))
        return;
    // Marks the read as out of date; the new answer reaches the page through the watch in apply().
    m_container.invalidate(teamPresenceProvider(key()));
}

void TeamBoard::resumed()
{
    // Set here as well, so the next poll is not skipped on an older state.
    m_appState = Qt::ApplicationActive;
    // The clock's time goes to m_resume, which decides whether enough has passed to be worth
    // reading again.
    if (!canRead() || !m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_container.invalidate(teamPresenceProvider(key()));
    // The flags are refreshed here but not by the minute's poll.
    m_container.invalidate(teamFlagsProvider(key()));
    m_container.invalidate(staffActiveEmployeesProvider);
    m_container.invalidate(staffWorkShiftsProvider);
    m_container.invalidate(staffAttendanceSettingsProvider);
}

// The one place that turns state into what is seen. It runs at construction, on any watched change
// and when the card columns change. It watches rather than reads rights and branch, which is what
// makes it run again for them.
void TeamBoard::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const BoardKey board{m_watcher.watch(state::currentScopeProvider).branchId};

    const bool read = authz.can(QStringLiteral("hr.attendance.read"));
    const bool punch = authz.can(QStringLiteral("hr.attendance.punch_others"));
    const bool edit = authz.can(QStringLiteral("hr.attendance.edit"));
    const bool staff = authz.can(QStringLiteral("hr.staff.create"));
    // Either right is enough, since the dialog serves both kinds of pay line.
    m_payLine->setVisible(authz.canAny(
        {QStringLiteral("hr.adjustments.create"), QStringLiteral("hr.deductions.create")}));
    m_expense->setVisible(authz.can(QStringLiteral("hr.expense_advances.log")));
    m_import->setVisible(staff);
    m_addEmployee->setVisible(staff);

    // Without the right nothing is fetched: both stay loading.
    platform::AsyncValue<api::TeamPresence> presence
        = platform::AsyncValue<api::TeamPresence>::loading();
    platform::AsyncValue<QList<api::AttendanceFlag>> flags
        = platform::AsyncValue<QList<api::AttendanceFlag>>::loading();
    if (read) {
        presence = m_watcher.watch(teamPresenceProvider(board));
        flags = m_watcher.watch(teamFlagsProvider(board));
        // apply() runs many times, but a branch gets its failure listeners once. Without this list
        // one failed refresh would be told as often as apply() had run. Going back to an earlier
        // branch adds none either.
        if (std::find(m_listened.begin(), m_listened.end(), board) == m_listened.end()) {
            m_listened.push_back(board);
            listenStaffRefreshFailure(m_watcher, this, teamPresenceProvider(board));
            listenStaffRefreshFailure(m_watcher, this, teamFlagsProvider(board));
        }
    }
    m_resume.seen(presence.hasValue() || flags.hasValue(), false,
                  m_container.read(platform::clockProvider)->now());

    // The day is the service's business date, not the device's, and is unknown until presence has
    // answered.
    const std::optional<QString> day
        = presence.value() ? std::optional<QString>(presence.value()->businessDate) : std::nullopt;
    QList<api::AttendanceRecord> today;
    // Starts true: where the day's records are not read at all, because the right to punch or the
    // date is missing, there is nothing for the list of people to wait for.
    bool todayKnown = true;
    bool busy = presence.isLoading() || flags.isLoading();
    if (punch && day) {
        const auto records = m_watcher.watch(attendanceListProvider(
            AttendanceFilter{board.branchId, std::nullopt, *day, std::nullopt, *day}));
        if (records.value())
            today = *records.value();
        // A failed read counts as known, so trouble with the records does not keep the people off
        // the page; they are then shown without covers.
        todayKnown = records.hasValue() || records.hasError() || !records.isLoading();
        busy = busy || records.isLoading();
    }
    // The watch stands to the left of || on purpose. Written the other way round, a true busy
    // would skip it, and apply() would not be called again for that read.
    busy = m_watcher.watch(setupActiveEmployeesProvider).isLoading() || busy;
    busy = m_watcher.watch(setupWorkShiftsProvider).isLoading() || busy;
    const auto settings = m_watcher.watch(setupAttendanceSettingsProvider);
    busy = settings.isLoading() || busy;
    // The service takes no punch, in or out, until the rules are saved: none is offered then.
    const std::optional<StaffSettings> *rules = settings.value();
    // Each level may be empty: no answer yet, an answer without settings, settings without a save
    // time. Only the last means unsaved, so a load or a failure does not by itself take the punch
    // buttons away.
    const bool rulesUnsaved = rules && *rules && **rules && !(**rules)->rulesSavedAt;
    m_refresh->setBusy(busy);

    // One closed record closes punching for the whole board; a record that does not say counts as
    // open.
    bool monthClosed = false;
    for (const api::AttendanceRecord &record : today)
        monthClosed = monthClosed || record.monthClosed.value_or(false);
    // Flags with a resolution are settled and left out, both from the list and from the count on
    // the card.
    QList<api::AttendanceFlag> open;
    if (flags.value()) {
        for (const api::AttendanceFlag &flag : *flags.value()) {
            if (!flag.resolution)
                open.append(flag);
        }
    }

    // The day as every other date reads; a day that does not read stays as the service sent it.
    QString dayShown;
    if (day) {
        const auto instant = state::readDateText(*day);
        dayShown
            = instant ? m_container.read(state::formatProvider).fmtDate(instant) : state::ltr(*day);
    }
    m_presenceTitle->setText(day ? t(QStringLiteral("board.rightNow")) + QStringLiteral(" · ")
                                       + dayShown
                                 : t(QStringLiteral("board.rightNow")));
    m_presenceTitle->setObjectName(QStringLiteral("board-presence-title"));
    m_monthClosed->setText(t(QStringLiteral("board.todayMonthClosed")));
    // Both notes are for people who may punch. A closed month takes precedence, so the two are not
    // shown together.
    m_monthClosed->setVisible(punch && monthClosed);
    m_rulesFirst->setText(t(QStringLiteral("board.punchAfterRules")));
    m_rulesFirst->setVisible(punch && rulesUnsaved && !monthClosed);
    showCards(presence, flags, int(open.size()));
    showFlags(flags, open, edit);
    // The day's records say who is covered and whether the month is closed: the people are put
    // up once they are in, not once without them and again with them.
    if (todayKnown)
        showPresence(presence, today, punch && !monthClosed && !rulesUnsaved);
}

void TeamBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 1024 wide there are four cards in a row, at 1023 two. Nothing else happens while a resize
    // stays on one side of that line, so dragging the window does not redraw the page.
    const int perRow = width() >= 1024 ? 4 : 2;
    if (perRow != m_perRow) {
        m_perRow = perRow;
        m_cardsSignature.clear();
        apply();
    }
}

// Draws the four cards, or updates them where they stand. Building anew is kept for the first time
// and for a change in cards per row.
void TeamBoard::showCards(const platform::AsyncValue<api::TeamPresence> &presence,
                          const platform::AsyncValue<QList<api::AttendanceFlag>> &flags,
                          int openCount)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Covers what the cards depend on: language, where both reads stand, the number of open flags
    // and the columns. Something new shown on a card has to be added here or it will not refresh.
    const QString signature = t.language() + readStateName(presence) + readStateName(flags)
                              + QString::number(openCount) + QString::number(m_perRow);
    if (signature == m_cardsSignature)
        return;
    m_cardsSignature = signature;
    const api::TeamPresence *now = presence.value();
    const auto card = [&](const char *label, const char *icon, kit::DashTone tone,
                          std::optional<double> value, bool loading) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.icon = QString::fromLatin1(icon);
        spec.tone = tone;
        spec.loading = loading;
        // No value gives the missing-value text, which keeps an unknown count apart from a real 0.
        if (value)
            spec.value = value;
        else
            spec.valueText = state::kMissingText;
        return spec;
    };
    // Takes a pointer to the field, so the three presence cards share one rule: no answer, no
    // number.
    const auto count = [now](qint64 api::TeamPresence::*member) -> std::optional<double> {
        if (!now)
            return std::nullopt;
        return double((*now).*member);
    };
    // After a failure with no earlier answer openCount is 0 because nothing was read, so that card
    // must not show it as a count. An earlier answer still standing keeps its number.
    const bool flagsFailed = flags.hasError() && !flags.hasValue();
    std::vector<kit::DashStatCardSpec> cards{
        card("board.stateIn", "users-round", kit::DashTone::Success,
             count(&api::TeamPresence::present), waitingForFirst(presence)),
        card("board.stateLate", "clock-3", kit::DashTone::Warning, count(&api::TeamPresence::late),
             waitingForFirst(presence)),
        card("board.stateAbsent", "circle-alert", kit::DashTone::Danger,
             count(&api::TeamPresence::absent), waitingForFirst(presence)),
        card("board.openFlags", "shield-alert", kit::DashTone::Neutral,
             flagsFailed ? std::nullopt : std::optional<double>(openCount), waitingForFirst(flags)),
    };
    // The same four cards take the answer in place: made anew at every answer, they cost a
    // frame each time.
    if (m_cardWidgets.size() == cards.size() && m_cardsPerRow == m_perRow) {
        for (std::size_t i = 0; i < cards.size(); ++i)
            m_cardWidgets[i]->setSpec(std::move(cards[i]));
        return;
    }
    clearSection(m_cards);
    // The pointers go together with the widgets clearSection() has just given up; kept, they would
    // be updated after their deletion. reportCards() fills the list again.
    m_cardWidgets.clear();
    m_cardsPerRow = m_perRow;
    m_cards->layout()->addWidget(reportCards(std::move(cards), m_perRow, &m_cardWidgets));
}

// Shows one of four things, tried in this order: a failure, a placeholder, an empty state, the
// list. Failure comes first because a failed read has no value either and would otherwise look
// like a load.
void TeamBoard::showFlags(const platform::AsyncValue<QList<api::AttendanceFlag>> &flags,
                          const QList<api::AttendanceFlag> &open, bool canEdit)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const std::optional<QString> userId = m_container.read(state::sessionUserIdProvider);
    // The open flags need no part of their own, as they are picked from the same answer. The user
    // is in it because the rows fetch ahead only when one is known.
    QString signature = t.language() + readStateName(flags) + QString::number(canEdit)
                        + QString::number(userId.has_value());
    if (signature == m_flagsSignature)
        return;
    m_flagsSignature = signature;
    clearSection(m_flags);
    const BoardKey board = key();
    // Only a failure with nothing to show replaces the list. When an earlier answer stands, it
    // stays up.
    if (flags.hasError() && !flags.hasValue()) {
        auto *error = new kit::DashErrorState(
            teamErrorText(flags.error(), t, format),
            [this, board] { m_container.invalidate(teamFlagsProvider(board)); }, flags.isLoading(),
            true, nullptr, t(QStringLiteral("board.flagsLoadError")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("board-flags-error"));
        m_flags->layout()->addWidget(error);
        return;
    }
    if (!flags.value()) {
        m_flags->layout()->addWidget(kit::dashSkeleton(std::nullopt, 96, 12));
        return;
    }
    if (open.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("board.noFlags")),
                                              t(QStringLiteral("board.noFlagsHint")),
                                              QStringLiteral("shield-alert"), nullptr, true);
        empty->setObjectName(QStringLiteral("board-no-flags"));
        m_flags->layout()->addWidget(empty);
        return;
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("board-flags-list"));
    // Long lists are cut. If 20 of 27 were shown, a last row would tell of the other 7.
    const qsizetype shown = kit::dashRowsShown(qsizetype(open.size()));
    for (const api::AttendanceFlag &flag : open.mid(0, shown)) {
        const FlagLook look = flagMeta(flag.kind);
        auto *row = new kit::DashListRow(
            state::isolate(flag.employeeName) + QStringLiteral(" · ") + t(look.labelKey),
            canEdit ? kit::DashListRowVariant::Nav : kit::DashListRowVariant::Item, card);
        // kBoardFlagOpens looks for this prefix.
        row->setObjectName(QStringLiteral("board-flagrow-") + flag.id);
        row->setIcon(look.icon);
        QStringList parts{state::isolate(format.fmtDateTime(state::Instant(flag.detectedAt)))};
        // Zero minutes away is left out, not written as 0.
        if (flag.minutesAway != 0)
            parts.append(t(QStringLiteral("board.minutesAway"),
                           textArgs({{"m", state::ltr(QString::number(flag.minutesAway))}})));
        row->setSubtitle(parts.join(QStringLiteral(" · ")));
        if (canEdit) {
            // The flag is copied into the action, as a later answer may replace the list it came
            // from.
            row->setAction([this, flag] { (void)showFlagDialog(this, m_container, flag); });
            if (userId)
                row->setOnIntent([this] {
                    // The very read the flag dialog waits for: it holds back its buttons until the
                    // employees tell whether the flag is the user's own. The filter must stay the
                    // same for the fetched answer to be the one it uses.
                    state::DashPrefetcher(m_container)
                        .warm(employeesListProvider(EmployeesFilter{}));
                });
        }
        card->addRow(row);
    }
    if (shown < qsizetype(open.size()))
        card->addRow(
            new kit::DashMoreRow(state::moreRowsText(format, t, qsizetype(open.size()) - shown)));
    m_flags->layout()->addWidget(card);
}

// Rebuilds the list of people when something they show has changed. Like the flags it tries
// failure, placeholder and empty state before the list, then builds only what fits the window and
// leaves the rest to addLaterRows().
void TeamBoard::showPresence(const platform::AsyncValue<api::TeamPresence> &presence,
                             const QList<api::AttendanceRecord> &today, bool punchAllowed)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // One moment for the whole list, the late rows included. In the signature it is cut to
    // minutes, so 12:00:05 and 12:00:55 are the same and 12:01:00 is new.
    const api::ApiDateTime now = nowUtc(m_container);
    // The punch window opens by the minute: the rows are built anew at each poll's answer.
    QString signature = t.language() + readStateName(presence) + QString::number(punchAllowed)
                        + QString::number(now.time_since_epoch().count() / 60'000'000);
    // The parts of a record that bear on who covers whom. Two sets of records that agree in these
    // leave the rows as they are.
    for (const api::AttendanceRecord &record : today)
        signature += record.id + record.coverStatus.value_or(QString())
                     + record.coveredEmployeeId.value_or(QString());
    if (signature == m_presenceSignature)
        return;
    m_presenceSignature = signature;
    // Before the section is cleared, the old list's waiting rows are dropped too; otherwise the
    // timer would go on building into a card that is on its way out.
    m_laterTimer.stop();
    m_laterRows.reset();
    clearSection(m_presence);
    const BoardKey board = key();
    if (presence.hasError() && !presence.hasValue()) {
        auto *error = new kit::DashErrorState(
            teamErrorText(presence.error(), t, format),
            [this, board] { m_container.invalidate(teamPresenceProvider(board)); },
            presence.isLoading(), true, nullptr, t(QStringLiteral("board.teamLoadError")),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("board-presence-error"));
        m_presence->layout()->addWidget(error);
        return;
    }
    if (!presence.value()) {
        m_presence->layout()->addWidget(kit::dashSkeleton(std::nullopt, 192, 12));
        return;
    }
    const api::TeamPresence &team = *presence.value();
    if (!anyoneRostered(team.rows)) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("board.nobodyRostered")),
                                              t(QStringLiteral("board.nobodyRosteredHint")),
                                              QStringLiteral("users-round"), nullptr, true);
        empty->setObjectName(QStringLiteral("board-nobody"));
        m_presence->layout()->addWidget(empty);
        return;
    }
    auto *card = new kit::DashListCard;
    card->setObjectName(QStringLiteral("board-presence-list"));
    // The rows down to the window's bottom now, measured at the list's width as they come; the
    // rest after the first frame, their room held meanwhile. The list is in place first, so a
    // row is measured once in the page's direction; each row is made on its own, as it joins
    // the list, so its texts read as before.
    m_presence->layout()->addWidget(card);
    const std::optional<int> inView = presenceInView();
    // The list's border takes a hairline on either side, and the rows wrap their text in what is
    // left.
    const int width = m_presence->width() - 2 * design::VeltoSpace::hairline;
    constexpr int line = design::VeltoSpace::hairline;
    int rowsHeight = 0;
    qsizetype made = 0;
    // The list's top edge, the rows so far and the lines between them.
    const auto reached
        = [&] { return line + rowsHeight + int(std::max<qsizetype>(made - 1, 0)) * line; };
    // Without a measure every row is built now. With one, rows are added until they reach the
    // bottom: at a 1-pixel line, rows 60 tall and 200 in view, the edge goes 61, 122, 183, 244, so
    // four are built. The first row is built even when the list starts below the window, which
    // also keeps the average below from dividing by zero.
    for (; made < team.rows.size() && (!inView || made == 0 || reached() < *inView); ++made) {
        QWidget *row
            = presenceRow(team.rows[made], team.businessDate, today, punchAllowed, now, nullptr);
        card->addRow(row);
        if (inView)
            rowsHeight
                += row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    }
    // The blank widget holds the height of the rows still missing, so the scroll range stays about
    // right while they arrive. Four rows of 60 with a 1-pixel line give 61 each; with six to come
    // the reserve is 366 tall.
    if (made < team.rows.size()) {
        auto *reserve = new QWidget(card);
        reserve->setObjectName(QStringLiteral("board-presence-reserve"));
        // Each row to come with the line above it, as tall as those made on average.
        const int each = rowsHeight / int(made) + line;
        reserve->setFixedHeight(int(team.rows.size() - made) * each);
        card->layout()->addWidget(reserve);
        // The rows are copied out, since the presence answer they came from may be replaced before
        // the timer fires.
        m_laterRows = LaterRows{
            card, reserve, team.rows.mid(made), team.businessDate, today, punchAllowed, now, each};
        m_laterTimer.start(kLaterRowsAfter);
    }
}

// How far below the list's top the visible area ends, or nullopt when that cannot be told, in
// which case the caller builds all the rows.
std::optional<int> TeamBoard::presenceInView() const
{
    // Before the page is shown or laid out its sizes mean nothing, so no measure is given.
    if (!m_presence->isVisible() || m_presence->width() <= 0)
        return std::nullopt;
    for (QWidget *at = m_presence->parentWidget(); at; at = at->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(at);
        // Only a scroll area that has the list inside its viewport counts; the search goes on
        // upwards past others.
        if (!area || !area->viewport()->isAncestorOf(m_presence))
            continue;
        // The host's top in the window's view; below its bottom nothing shows.
        const int top = m_presence->mapTo(area->viewport(), QPoint(0, 0)).y();
        // With a viewport 800 tall and the list starting at 300 this gives 500. A list that starts
        // at 900 gives -100, below the window, and the caller then builds a single row.
        return area->viewport()->height() - top;
    }
    return std::nullopt;
}

// One turn of the timer: adds up to four rows, shrinks the reserve by as many and starts the timer
// again if some remain.
void TeamBoard::addLaterRows()
{
    // The card or its reserve may have been deleted since the timer was started; then the rest of
    // the work is dropped.
    if (!m_laterRows || !m_laterRows->card || !m_laterRows->reserve) {
        m_laterRows.reset();
        return;
    }
    LaterRows &later = *m_laterRows;
    const qsizetype now = std::min(kLaterRowsAtOnce, later.rows.size());
    // The reserve stays last, as tall as the rows still to come.
    auto *column = later.card->layout();
    // addRow() puts rows at the end, so the reserve is taken out first and put back after them;
    // left in, it would sit between the early and the late rows.
    column->removeWidget(later.reserve);
    for (qsizetype i = 0; i < now; ++i)
        later.card->addRow(presenceRow(later.rows[i], later.day, later.today, later.punchAllowed,
                                       later.now, nullptr));
    later.rows.remove(0, now);
    if (later.rows.isEmpty()) {
        // Deleted before the reset, which destroys what later refers to. Nothing may use later
        // after that, hence the return.
        delete later.reserve.data();
        m_laterRows.reset();
        return;
    }
    // With 61 for each, going from six rows to two shrinks the reserve from 366 to 122.
    later.reserve->setFixedHeight(int(later.rows.size()) * later.each);
    column->addWidget(later.reserve);
    m_laterTimer.start(kLaterRowsEvery);
}

// Builds one person's line: name, details, state, who covers them and perhaps a punch button. The
// early and the late rows both come from here, so they look alike.
QWidget *TeamBoard::presenceRow(const api::PresenceRow &row, const QString &day,
                                const QList<api::AttendanceRecord> &today, bool punchAllowed,
                                api::ApiDateTime now, QWidget *parent)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const bool clockedIn = row.checkInAt && !row.checkOutAt;
    // Cover is looked up only for someone not clocked in, and only when the day is known. A person
    // who is in can be punched out whatever the cover says.
    const std::optional<QString> coverer
        = clockedIn || day.isEmpty() ? std::nullopt : coveredBy(today, row.employeeId, day);

    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("board-person-") + row.employeeId);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    auto *name = rowText(row.employeeName, c.text, 0, line, true);
    name->setObjectName(QStringLiteral("board-person-name"));
    text->addWidget(name);
    QStringList parts;
    if (row.branchName && !row.branchName->isEmpty())
        parts.append(state::isolate(*row.branchName));
    if (row.checkInAt)
        parts.append(t(
            QStringLiteral("board.inAt"),
            textArgs({{"time", state::isolate(format.fmtTime(state::Instant(*row.checkInAt)))}})));
    if (row.lateMinutes > 0)
        parts.append(t(QStringLiteral("board.lateBy"),
                       textArgs({{"m", fmtMinutes(format, int(row.lateMinutes))}})));
    auto *subtitle = rowText(parts.join(QStringLiteral(" · ")), c.textMuted, -1, line);
    subtitle->setObjectName(QStringLiteral("board-person-subtitle"));
    // Hidden when there is no branch, no check-in and no lateness to tell, so the name does not
    // sit above an empty line.
    subtitle->setVisible(!parts.isEmpty());
    text->addWidget(subtitle);
    layout->addLayout(text, 1);

    auto *trailing = new QWidget(line);
    auto *wrap = new kit::DashWrapLayout(trailing, 8, 4);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The state is part of the key: "late" looks up "board.state_late". A state without a
    // translation is shown as the service sent it.
    const QString stateKey = QStringLiteral("board.state_") + row.state;
    auto *pill = new kit::DashStatusPill(state::textOr(t, stateKey, row.state),
                                         presenceTone(row.state), trailing);
    pill->setObjectName(QStringLiteral("board-person-state"));
    wrap->addWidget(pill);
    if (coverer) {
        auto *note = rowText(
            t(QStringLiteral("board.coveredBy"), textArgs({{"name", state::isolate(*coverer)}})),
            c.textMuted, -1, trailing);
        note->setObjectName(QStringLiteral("board-person-covered"));
        wrap->addWidget(note);
    }
    // Two conditions: punching is allowed on this board today, and this person's row offers it at
    // this moment.
    if (punchAllowed && punchOffered(row, now)) {
        auto *button = new kit::DashButton(
            t(clockedIn ? QStringLiteral("board.punchOut") : QStringLiteral("board.punchIn")),
            trailing);
        button->setObjectName(QStringLiteral("board-person-punch"));
        button->setVariant(kit::DashButtonVariant::Outline);
        button->setButtonSize(kit::DashButtonSize::Compact);
        button->setIcon(QStringLiteral("log-in"));
        if (coverer) {
            // A covered person keeps the button, but it cannot be pressed and its hint names the
            // coverer.
            button->setPressEnabled(false);
            button->setHint(t(QStringLiteral("board.punchCoveredWhy"),
                              textArgs({{"name", state::isolate(*coverer)}})));
        } else {
            // Keeps its own copy of the row for when the button is pressed.
            button->setAction([this, row] { (void)showPunchDialog(this, m_container, row); });
        }
        wrap->addWidget(button);
    }
    layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return line;
}

// Wraps the board in a gate that asks for the right to read attendance. The board is built in full
// before the gate has a say, and its constructor already runs apply(), so it is the checks in
// apply() and poll() that keep it from fetching presence and flags without that right.
QWidget *teamBoardPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
{
    auto *board = new TeamBoard(container, std::move(navigator));
    auto *gate = new TeamPageGate(
        [](const state::Authz &authz) { return authz.can(QStringLiteral("hr.attendance.read")); },
        QStringLiteral("board.title"), QStringLiteral("board.noAccess"), board, parent);
    gate->setObjectName(QStringLiteral("team-board-page"));
    return gate;
}

} // namespace velto::team
