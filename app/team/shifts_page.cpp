/*
 * Shows the work shifts as a list of rows above the roster grid and lets them be created, edited
 * and deleted as far as the rights allow. Provider changes call apply, which passes the shifts on
 * to the grid and builds the list again when a signature of its content has changed. A row's
 * buttons lead to open, which shows the dialog, or to remove, which asks first and then starts
 * deleteShiftTask. That task marks the staff data stale on success. When the page is resumed, the
 * reads are renewed if m_resume finds that due.
 */
#include "team/shifts_page.h"

#include "team/data/setup_data.h"
#include "team/data/shift_roster.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/shift_dialog.h"
#include "team/shift_roster_grid.h"
#include "team/time_range.h"

#include "pages/confirm.h"
#include "pages/read_mark.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/toast.h"
#include "state/authz/state.h"
#include "state/format/menu_text.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "api/client/staff.h"
#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "platform/clock.h"
#include "platform/future.h"
#include "state/data/core_providers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::team {

namespace {

// Position i holds the name of weekday kSaturdayFirst[i], not of weekday i, so the list must not
// be indexed by weekday number.
QStringList shortDays(const state::Translator &t)
{
    QStringList names;
    for (const int day : kSaturdayFirst)
        names.append(t(QString::fromLatin1(kWeekdayTextKeys[day])));
    return names;
}

// The parameters are taken by value or pointer because the coroutine goes on after its caller has
// returned; a reference to the caller's id could be gone by then. The page is a QPointer since it
// may close during the request, while the container has to outlive the task.
QCoro::Task<> deleteShiftTask(QPointer<QWidget> page, platform::ProviderContainer *container,
                              QString shiftId)
{
    const state::Translator t = container->read(state::tProvider);
    // Made before the request and called only after it succeeded, so a refused deletion does not
    // mark the staff data. The call comes before the page check, so the data is marked even when
    // this page has closed meanwhile.
    const state::StaleMarker staffStale(*container, stale::staff());
    try {
        co_await container->read(state::apiProvider)->staff().deleteWorkShift(shiftId);
        staffStale();
        if (page)
            kit::DashToast::success(page, t(QStringLiteral("staff.shiftDeleted")));
    } catch (...) {
        const auto error = std::current_exception();
        if (page)
            kit::DashToast::error(page,
                                  teamErrorText(error, t, container->read(state::formatProvider)));
    }
}

// The two buttons are switched differently: an empty onEdit leaves out the pencil, whereas the
// delete button depends on the remove flag, as the caller fills onDelete for each row. The row is
// returned without a parent, and the caller has to place it.
QWidget *shiftRow(const ShiftRowTexts &texts, const QString &id, std::function<void()> onEdit,
                  bool remove, const state::Translator &t, const design::VeltoColors &colours,
                  std::function<void()> onDelete, bool phone)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("shift-") + id);
    row->setMinimumHeight(60);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(new kit::DashIcon(texts.icon, 18, row), 0, Qt::AlignVCenter);
    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    auto *title = new design::VeltoClippedText(texts.title, row);
    title->setObjectName(QStringLiteral("shift-title-") + id);
    title->setTextStyle(design::DashType::bodyMedium());
    if (texts.inactive)
        title->setColor(colours.textMuted);
    textColumn->addWidget(title);
    auto *subtitle = new design::VeltoClippedText(texts.subtitle, row);
    subtitle->setObjectName(QStringLiteral("shift-subtitle-") + id);
    subtitle->setTextStyle(design::DashType::small());
    subtitle->setColor(colours.textMuted);
    // rowTexts joins up to seven parts into this text, often more than a narrow row fits on one
    // line.
    subtitle->setMaxLines(2);
    textColumn->addWidget(subtitle);
    line->addLayout(textColumn, 1);
    // On a phone the pills stand on a line of their own under the texts, leaving the name its
    // width; otherwise before the buttons.
    auto *pills = new QHBoxLayout;
    pills->setContentsMargins(0, 0, 0, 0);
    pills->setSpacing(6);
    if (texts.overCap) {
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("staff.overCapShort")),
                                             design::DashTone::Warning, row);
        pill->setObjectName(QStringLiteral("shift-over-cap-") + id);
        pill->setIcon(QStringLiteral("triangle-alert"));
        pills->addWidget(pill, 0, Qt::AlignVCenter);
    }
    if (texts.inactive) {
        auto *pill = new kit::DashStatusPill(t(QStringLiteral("staff.inactive")),
                                             design::DashTone::Neutral, row);
        pill->setObjectName(QStringLiteral("shift-inactive-") + id);
        pills->addWidget(pill, 0, Qt::AlignVCenter);
    }
    if (phone) {
        pills->addStretch(1);
        textColumn->addSpacing(4);
        textColumn->addLayout(pills);
    } else {
        line->addLayout(pills);
    }
    if (onEdit) {
        auto *edit = new kit::DashIconButton(QStringLiteral("pencil"),
                                             t(QStringLiteral("common.edit")), row);
        edit->setObjectName(QStringLiteral("shift-edit-") + id);
        edit->setVariant(kit::DashButtonVariant::Ghost);
        edit->setShowTooltip(true);
        edit->setAction(std::move(onEdit));
        line->addWidget(edit, 0, Qt::AlignVCenter);
    }
    if (remove) {
        auto *button = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("staff.deleteShift")), row);
        button->setObjectName(QStringLiteral("shift-delete-") + id);
        button->setVariant(kit::DashButtonVariant::Ghost);
        button->setIconColor(colours.danger);
        button->setShowTooltip(true);
        button->setAction(std::move(onDelete));
        line->addWidget(button, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

// The buttons, section, list host and grid must be made before the final apply, which uses them
// without a null check. The watcher runs the same apply on later changes.
WorkShiftsPage::WorkShiftsPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("shifts-page"));
    const state::Translator t = container.read(state::tProvider);
    m_refresh = new SulvaneRefreshButton(container);
    m_refresh->setObjectName(QStringLiteral("shifts-refresh"));
    m_new = new kit::DashButton(t(QStringLiteral("staff.newShift")));
    m_new->setObjectName(QStringLiteral("shifts-new"));
    m_new->setVariant(kit::DashButtonVariant::Primary);
    m_new->setIcon(QStringLiteral("plus"));
    m_new->setAction([this] { open(std::nullopt); });

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("shifts-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Over the shifts and the roster: kept from an earlier answer once read again in vain.
    layout->addWidget(new pages::ReadMarkLine(
        container,
        [] {
            // These are the same three reads that apply watches and resumed invalidates; a further
            // read on this page belongs in all three places.
            return std::vector<pages::ShownRead>{
                staffWorkShiftsProvider, staffActiveEmployeesProvider, shiftsRosterProvider};
        },
        body));
    m_section = new kit::DashSectionHeader(t(QStringLiteral("staff.shiftsSection")), body);
    layout->addWidget(m_section);
    m_listHost = new QWidget(body);
    auto *host = new QVBoxLayout(m_listHost);
    host->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listHost);
    layout->addSpacing(16);
    m_roster = new ShiftRosterGrid(container, body);
    layout->addWidget(m_roster);
    layout->addStretch(1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("staff.workShifts"));
    header.subtitle = t(QStringLiteral("staff.workShiftsSubtitle"));
    header.actions = {m_refresh, m_new};
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    listenStaffRefreshFailure(m_watcher, this, staffWorkShiftsProvider);
    apply();
}

// A shift of one branch needs the edit right alone. A whole-business shift needs it everywhere
// and, unless the user is owner or platform, the create right too: with edit everywhere but no
// create, the pencil shows on branch shifts and is missing on whole-business ones.
bool WorkShiftsPage::mayEdit(const api::WorkShift &shift) const
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const QString edit = QStringLiteral("hr.schedule.edit");
    if (!authz.can(edit))
        return false;
    if (shift.branchId)
        return true;
    return authz.canEverywhere(edit)
           && (authz.owner() || authz.platform()
               || authz.can(QStringLiteral("hr.schedule.create")));
}

// Unlike in mayEdit, a whole-business shift asks here just for the one right everywhere, with no
// second right.
bool WorkShiftsPage::mayDelete(const api::WorkShift &shift) const
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const QString remove = QStringLiteral("hr.schedule.delete");
    return authz.can(remove) && (shift.branchId || authz.canEverywhere(remove));
}

// Joins the subtitle in a fixed order: hours, next-day note, grace, overtime, branch, weekdays,
// own times. It takes its data with read, so apply has to watch whatever is used here, or the rows
// would keep old texts.
ShiftRowTexts WorkShiftsPage::rowTexts(const api::WorkShift &shift) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    ShiftRowTexts texts;
    texts.title = shift.name;
    texts.icon = shift.crossesMidnight ? QStringLiteral("moon") : QStringLiteral("clock");
    texts.overCap = shift.overPresenceCap.value_or(false);
    texts.inactive = !shift.isActive;
    QStringList parts;
    QString hours = state::isolate(format.fmtWireTime(shift.startTime) + QStringLiteral(" – ")
                                   + format.fmtWireTime(shift.endTime));
    // From 09:00 to 17:00 the span is 480 minutes and is added in brackets after the hours. It is
    // left out when spanMinutes gives no value or 0.
    if (const auto span = spanMinutes(shift.startTime, shift.endTime); span && *span != 0)
        hours += QStringLiteral(" (") + formatSpan(*span, t.language()) + QLatin1Char(')');
    parts << hours;
    if (shift.crossesMidnight || endsNextDay(shift.startTime, shift.endTime))
        parts << t(QStringLiteral("inputs.endsNextDay"));
    parts << t(QStringLiteral("staff.graceBadge"),
               textArgs({{"n", QString::number(shift.graceMinutes)}}));
    parts << t(QStringLiteral("staff.otBadge"),
               textArgs({{"n", state::jsNumberText(shift.overtimeMultiplier)}}));
    QString branch;
    if (!shift.branchId) {
        branch = t(QStringLiteral("staff.wholeBusiness"));
    } else {
        const auto branches = m_container.read(state::branchesProvider);
        if (branches.value() && *branches.value()) {
            for (const api::Branch &candidate : **branches.value()) {
                if (candidate.id == *shift.branchId)
                    branch = candidate.name;
            }
        }
    }
    parts << branch;
    QList<int> days;
    for (qint64 day : shift.validDays)
        days.append(int(day));
    parts << summarizeDays(days, shortDays(t), t.language(), t(QStringLiteral("staff.everyDay")),
                           t(QStringLiteral("inputs.noDays")));
    if (const qsizetype own = shift.dayTimes ? shift.dayTimes->size() : 0; own > 0) {
        // The number goes in twice, as the text n and as the count. A missing or an empty list of
        // own times adds no part.
        state::TranslateOptions count = textArgs({{"n", QString::number(own)}});
        count.count = int(own);
        parts << t(QStringLiteral("staff.ownTimesOn"), count);
    }
    texts.subtitle = parts.join(QStringLiteral(" · "));
    return texts;
}

void WorkShiftsPage::apply()
{
    // Two of the watches below drop their result: rowTexts gets the format and the branches by
    // read, and the watch is there so that a change of either brings apply back and the rows get
    // new texts.
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    (void)m_watcher.watch(state::branchesProvider);
    const auto shifts = m_watcher.watch(staffWorkShiftsProvider);
    const auto employees = m_watcher.watch(staffActiveEmployeesProvider);
    const auto roster = m_watcher.watch(shiftsRosterProvider);
    m_refresh->setBusy(anyFetching(shifts, employees, roster));
    m_new->setVisible(authz.can(QStringLiteral("hr.schedule.create")));

    // Tells m_resume how the shift read stands and what time it is; resumed later asks the same
    // object. This comes before the early return, so it happens even when nothing is redrawn.
    m_resume.seen(shifts.hasValue(), shifts.isLoading(),
                  m_container.read(platform::clockProvider)->now());

    const bool awaiting = state::awaitingFirst(shifts);
    // A failed refresh with an earlier answer is not a failure here, as the old rows stay; nor is
    // an error that is still being retried.
    const bool failed = shifts.hasError() && !shifts.hasValue() && !shifts.isRetrying();
    QList<api::WorkShift> list;
    if (shifts.value() && *shifts.value())
        list = ***shifts.value();
    // Called on every pass, before the signature check, because the grid compares a signature of
    // its own. It gets inactive shifts too and leaves them out itself.
    m_roster->setShifts(list, awaiting);
    // Counts the whole list, even when fewer rows show. While awaiting or failed the count stays
    // blank, so it does not claim 0 shifts.
    m_section->setCount(awaiting || failed ? QString() : QString::number(list.size()));

    m_builtPhone = kit::DashBreakpoints::isPhone(this);
    // The full size is part of it because the last row tells how many are not shown: with 120
    // shifts of which 100 show, one more changes that row from 20 to 21 though no visible shift
    // differs.
    QString signature = t.language() + QString::number(m_builtPhone) + QString::number(awaiting)
                        + QString::number(failed) + QString::number(shifts.isLoading())
                        + QLatin1Char('|') + QString::number(list.size());
    // Only the rows that show: a long answer shows its first and tells the rest.
    for (const api::WorkShift &shift : list.mid(0, kit::dashRowsShown(list.size()))) {
        const ShiftRowTexts texts = rowTexts(shift);
        signature += QLatin1Char('|') + shift.id + texts.title + texts.subtitle
                     + QString::number(texts.overCap) + QString::number(texts.inactive)
                     + QString::number(mayEdit(shift)) + QString::number(mayDelete(shift));
    }
    // The create right picks the hint of the empty list, so a change in it must count even when
    // there are no rows.
    signature += QString::number(authz.can(QStringLiteral("hr.schedule.create")));
    if (signature == m_signature)
        return;
    m_signature = signature;
    // Each of the four branches below sets m_list anew, so the deleted widget is not added to the
    // layout again.
    delete m_list;
    const design::VeltoColors &colours = design::VeltoTheme::of(this).colors();
    if (awaiting) {
        auto *card = new kit::DashListCard;
        card->setObjectName(QStringLiteral("shifts-loading"));
        for (int i = 0; i < 3; ++i)
            card->addRow(kit::dashSkeleton(std::nullopt, 44, 6, card));
        m_list = card;
    } else if (failed) {
        auto *error = new kit::DashErrorState(
            t(QStringLiteral("staff.shiftsLoadError")),
            [this] { m_container.invalidate(staffWorkShiftsProvider); }, shifts.isLoading(), true,
            nullptr, QString(), t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("shifts-error"));
        m_list = error;
    } else if (list.isEmpty()) {
        const bool create = authz.can(QStringLiteral("hr.schedule.create"));
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("staff.noShifts")),
                                              t(create ? QStringLiteral("staff.noShiftsHintV2")
                                                       : QStringLiteral("staff.noShiftsNoAccess")),
                                              QStringLiteral("clock"), nullptr, true);
        empty->setObjectName(QStringLiteral("shifts-empty"));
        m_list = empty;
    } else {
        auto *card = new kit::DashListCard;
        card->setObjectName(QStringLiteral("shifts-list"));
        QPointer<WorkShiftsPage> self(this);
        const qsizetype shown = kit::dashRowsShown(qsizetype(list.size()));
        for (const api::WorkShift &shift : list.mid(0, shown)) {
            std::function<void()> onEdit;
            if (mayEdit(shift))
                onEdit = [self, shift] {
                    if (self)
                        self->open(shift);
                };
            card->addRow(shiftRow(
                rowTexts(shift), shift.id, onEdit, mayDelete(shift), t, colours,
                [self, shift] {
                    if (self)
                        self->remove(shift);
                },
                m_builtPhone));
        }
        if (shown < qsizetype(list.size()))
            card->addRow(new kit::DashMoreRow(state::moreRowsText(
                m_container.read(state::formatProvider), t, qsizetype(list.size()) - shown)));
        m_list = card;
    }
    m_listHost->layout()->addWidget(m_list);
}

// The name is just for the question; the deletion goes by id. It starts after the confirmation and
// runs detached, with deleteShiftTask reporting the result.
void WorkShiftsPage::remove(const api::WorkShift &shift)
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::confirmThen(
        this, t(QStringLiteral("staff.deleteShiftTitle"), textArgs({{"name", shift.name}})),
        t(QStringLiteral("staff.deleteShiftHint")), t(QStringLiteral("common.delete")),
        t(QStringLiteral("common.cancel")), true, [this, id = shift.id] {
            platform::runDetached(deleteShiftTask(QPointer<QWidget>(this), &m_container, id),
                                  "delete the shift");
        });
}

// No shift means a new one. Whether a whole-business shift is allowed is asked with the right that
// fits, edit or create. Without a branch answer yet, the dialog gets an empty list.
void WorkShiftsPage::open(const std::optional<api::WorkShift> &shift)
{
    const state::Authz authz = m_container.read(state::authzProvider);
    const auto branches = m_container.read(state::branchesProvider);
    const QList<api::Branch> list
        = branches.value() && *branches.value() ? **branches.value() : QList<api::Branch>();
    const bool whole = authz.canEverywhere(shift ? QStringLiteral("hr.schedule.edit")
                                                 : QStringLiteral("hr.schedule.create"));
    showShiftDialog(this, m_container, list, whole, shift);
}

// A new width on the same side of the breakpoint builds nothing, so dragging the window's edge
// does not remake the rows at each step.
void WorkShiftsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rows are laid out for the width they were built at: past the phone's breakpoint, again.
    if (m_list && m_builtPhone != kit::DashBreakpoints::isPhone(this))
        apply();
}

// Does nothing unless m_resume, fed by apply, finds a new read due at this time. The three reads
// are then renewed together, so that the list and the roster do not drift apart.
void WorkShiftsPage::resumed()
{
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    m_container.invalidate(staffWorkShiftsProvider);
    m_container.invalidate(staffActiveEmployeesProvider);
    m_container.invalidate(shiftsRosterProvider);
}

} // namespace velto::team
