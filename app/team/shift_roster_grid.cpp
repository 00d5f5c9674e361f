/*
 * Draws the week roster as a names column beside a grid of chips, and sends one cell change at a
 * time. The page hands in the shifts through setShifts, while employees and assignments come from
 * watched providers; both paths end in apply. There a signature of what would show is compared
 * with the last one, and a difference leads to an error, loading, note or table widget, swapped in
 * by showState. A pick in a cell's menu goes to setCell, which marks the cell in m_busy, starts
 * the request and applies again once it ends.
 */
#include "team/shift_roster_grid.h"

#include "team/data/setup_data.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/refresh_toast.h"

#include "kit/breakpoints.h"
#include "kit/display.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/pinned_scroller.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::team {

namespace {

// The margins of 6 pixels above and below a 32 pixel chip make 6 + 32 + 6 = 44, so a change to one
// of these numbers has to be matched in the others.
constexpr int kRosterRowHeight = 44;
constexpr int kNameColumnWidth = 192;
constexpr int kNameColumnWidthPhone = 136;
// Covers names and days together: rebuild takes the name column off it, so 736 - 192 = 544 is left
// for the days, or 736 - 136 = 600 on a phone.
constexpr int kDaysMinWidth = 736;

// Identifies a cell for m_busy, so that setCell and rebuild agree on which one is waiting.
// Employee e1 gives "e1:3" for weekday 3 and "e1:all" for the every-day cell.
QString rosterCellKey(const QString &employeeId, std::optional<int> day)
{
    return employeeId + QLatin1Char(':') + (day ? QString::number(*day) : QStringLiteral("all"));
}

// The object name under which cell() finds a chip again, such as "roster-e1-3" or "roster-e1-all";
// rebuild has to set it by this same function.
QString rosterCellName(const QString &employeeId, std::optional<int> day)
{
    return QStringLiteral("roster-") + employeeId + QLatin1Char('-')
           + (day ? QString::number(*day) : QStringLiteral("all"));
}

// A shift without a branch belongs to everyone, one with a branch to the employees who have that
// branch among theirs. With shifts A (no branch) and B (branch b2), an employee of b1 alone gets
// just A. The order of the active list is kept.
QList<api::WorkShift> shiftsOfEmployee(const api::Employee &employee,
                                       const QList<api::WorkShift> &active)
{
    const auto theirs = [&employee](const api::WorkShift &shift) {
        return !shift.branchId || employee.branchIds.contains(*shift.branchId);
    };
    // All of them theirs, the list is shared rather than copied shift by shift.
    if (std::all_of(active.begin(), active.end(), theirs))
        return active;
    QList<api::WorkShift> shifts;
    for (const api::WorkShift &shift : active) {
        if (theirs(shift))
            shifts.append(shift);
    }
    return shifts;
}

QWidget *rosterHeaderCell(QWidget *parent, const QString &text, const QString &icon = {})
{
    auto *cell = new QWidget(parent);
    cell->setFixedHeight(kRosterRowHeight);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    if (!icon.isEmpty())
        row->addWidget(new kit::DashIcon(icon, 14, cell), 0, Qt::AlignVCenter);
    // A phone's day columns are narrow: a heading takes a second line rather than being cut. The
    // lines stand in the middle of the row, beside the icon, whether one or two.
    QLabel *label
        = kit::wrappedStyledLabel(text, design::DashType::smallMedium(),
                                  design::VeltoTheme::of(parent).colors().textMuted, cell);
    label->setObjectName(QStringLiteral("roster-heading"));
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(label, 1);
    return cell;
}

} // namespace

// A busy chip takes no presses, so its menu cannot be opened from it while the change is under
// way. The full label is given as the semantic label because the painted one may be cut.
ShiftRosterCell::ShiftRosterCell(QString label, RosterCellKind kind, bool busy, QWidget *parent)
    : kit::DashPressable(parent)
    , m_label(std::move(label))
    , m_kind(kind)
    , m_busy(busy)
{
    setSemanticLabel(m_label);
    setButtonRole(true);
    setFixedHeight(32);
    setMinimumWidth(56);
    setPressEnabled(!busy);
}

void ShiftRosterCell::setMenu(kit::DashMenu *menu)
{
    m_menu = menu;
    setOnTap([menu] { menu->controller()->toggle(); });
}

QSize ShiftRosterCell::sizeHint() const
{
    return {96, 32};
}

void ShiftRosterCell::paintFace(QPainter &painter, const QRectF &rect,
                                const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    painter.setRenderHint(QPainter::Antialiasing);
    // With whole-number edges, half a pixel inward puts the middle of the one pixel outline on
    // pixel centres, which keeps the line sharp and inside the rect.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_kind == RosterCellKind::Own) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.surfaceMuted);
        painter.drawRoundedRect(box, 6, 6);
    } else {
        QColor outline = c.border;
        if (m_kind == RosterCellKind::Empty)
            outline.setAlphaF(outline.alphaF() * 0.6);
        QPen pen(outline, 1);
        // Dashes 3 pixels long every 6.
        pen.setDashPattern({3.0, 3.0});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 6, 6);
    }
    kit::dashFocusRing(painter, rect, state, 6, c);
    if (m_busy) {
        const QRectF spinner(rect.center().x() - 7, rect.center().y() - 7, 14, 14);
        design::paintSpinner(painter, spinner, c.textMuted, 2, 0);
        return;
    }
    QColor text = m_kind == RosterCellKind::Own ? c.text : c.textMuted;
    if (m_kind == RosterCellKind::Empty)
        text.setAlphaF(text.alphaF() * 0.6);
    const design::VeltoTextStyle &style = m_kind == RosterCellKind::Own
                                              ? design::DashType::smallMedium()
                                              : design::DashType::small();
    const QFont font = style.font();
    painter.setFont(font);
    painter.setPen(text);
    const QRectF textBox = rect.adjusted(8, 0, -8, 0);
    const QString shown = QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignCenter, shown);
}

// m_frame and its layout must stand before apply runs, because showState adds to that layout. As
// m_loading starts true, this first apply shows the loading bars, unless a read has already
// failed, and the table waits for setShifts.
ShiftRosterGrid::ShiftRosterGrid(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("roster"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const state::Translator t = m_watcher.container().read(state::tProvider);
    auto *header = new kit::DashSectionHeader(t(QStringLiteral("staff.roster")), this);
    header->setSubtitle(t(QStringLiteral("staff.gridHint")));
    column->addWidget(header);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("roster-frame"));
    auto *frame = new QVBoxLayout(m_frame);
    frame->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    listenStaffRefreshFailure(m_watcher, this, staffActiveEmployeesProvider);
    listenStaffRefreshFailure(m_watcher, this, shiftsRosterProvider);
    apply();
}

void ShiftRosterGrid::setShifts(QList<api::WorkShift> shifts, bool loading)
{
    m_shifts = std::move(shifts);
    m_loading = loading;
    apply();
}

// Gives null too while a loading, error or note widget is shown, as m_table is then null. A
// returned pointer lasts only until the next showState, which deletes the table with its chips.
ShiftRosterCell *ShiftRosterGrid::cell(const QString &employeeId, std::optional<int> day) const
{
    return m_table ? m_table->findChild<ShiftRosterCell *>(rosterCellName(employeeId, day))
                   : nullptr;
}

// The content must be newly made, as it goes into the frame and is deleted by the next call.
// Deleting the old widget also takes it out of the layout. The cast leaves m_table null for
// anything but the scroller, so it does not go on pointing at a deleted table.
void ShiftRosterGrid::showState(QWidget *content)
{
    delete m_content;
    m_content = content;
    m_table = qobject_cast<kit::DashPinnedScroller *>(content);
    m_frame->layout()->addWidget(content);
}

void ShiftRosterGrid::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto employees = m_watcher.watch(staffActiveEmployeesProvider);
    const auto roster = m_watcher.watch(shiftsRosterProvider);
    // Awaiting means no answer of either sort yet, failed means an error with nothing to fall back
    // on. A read with an error and an earlier value is neither, so the table stays on that value.
    // Both can be true at once, with one read failed and the other pending; failed is then tested
    // first.
    const bool awaiting = m_loading || (!employees.hasValue() && !employees.hasError())
                          || (!roster.hasValue() && !roster.hasError());
    const bool failed = (employees.hasError() && !employees.hasValue())
                        || (roster.hasError() && !roster.hasValue());

    // Collects what the shown state depends on. Without the comparison each provider change would
    // delete the chips with their menus, even if nothing looked different. Anything new that
    // rebuild shows has to be added here as well, or a change in it will not appear.
    QString signature = t.language() + QString::number(kit::DashBreakpoints::isPhone(this));
    if (awaiting && !failed) {
        signature += QStringLiteral("|loading");
    } else if (failed) {
        // The plus marks a retry in progress, so the error is built again with its loading flag
        // set, and once more without it should the retry fail.
        signature
            += QStringLiteral("|failed")
               + (employees.isLoading() || roster.isLoading() ? QStringLiteral("+") : QString());
    }
    QList<api::Employee> people;
    if (employees.value() && *employees.value())
        people = ***employees.value();
    QList<api::WorkShift> active;
    for (const api::WorkShift &shift : m_shifts) {
        if (shift.isActive)
            active.append(shift);
    }
    const QList<api::ScheduleAssignment> assignments
        = roster.value() ? *roster.value() : QList<api::ScheduleAssignment>();
    if (!awaiting && !failed) {
        for (const api::Employee &employee : people)
            signature += QLatin1Char('|') + employee.id + employee.name
                         + employee.branchIds.join(QLatin1Char(','));
        for (const api::WorkShift &shift : active) {
            signature += QLatin1Char('|') + shift.id + shift.name + shift.startTime + shift.endTime
                         + shift.branchId.value_or(QString());
            for (qint64 day : shift.validDays)
                signature += QString::number(day);
            for (const api::DayTime &times : shift.dayTimes.value_or(QList<api::DayTime>()))
                signature += QString::number(times.dayOfWeek) + times.startTime + times.endTime;
        }
        for (const api::ScheduleAssignment &assignment : assignments)
            signature += QLatin1Char('|') + assignment.id + assignment.employeeId
                         + QString::number(assignment.dayOfWeek.value_or(-1))
                         + assignment.workShiftName.value_or(QString());
        // Starting or ending a change alters this part, as in "|busy:e1:3" and back to "|busy:",
        // which is enough to build the table with the spinner and later without it.
        signature += QStringLiteral("|busy:") + m_busy.value_or(QString());
    }
    if (signature == m_signature)
        return;
    m_signature = signature;

    if (failed) {
        auto *error = new kit::DashErrorState(
            t(QStringLiteral("staff.rosterLoadError")),
            [this] {
                auto &container = m_watcher.container();
                container.invalidate(staffActiveEmployeesProvider);
                container.invalidate(shiftsRosterProvider);
            },
            employees.isLoading() || roster.isLoading(), true, nullptr, QString(),
            t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("roster-error"));
        showState(error);
        return;
    }
    if (awaiting) {
        auto *loading = new QWidget;
        loading->setObjectName(QStringLiteral("roster-loading"));
        auto *bars = new QVBoxLayout(loading);
        bars->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 4; ++i)
            bars->addWidget(kit::dashSkeleton(std::nullopt, 32, 6, loading));
        showState(loading);
        return;
    }
    if (people.isEmpty() || active.isEmpty()) {
        auto *note = new kit::DashEmptyState(t(people.isEmpty()
                                                   ? QStringLiteral("staff.noEmployeesYet")
                                                   : QStringLiteral("staff.noShiftsToRoster")),
                                             QString(), QStringLiteral("calendar"), nullptr, true);
        note->setObjectName(QStringLiteral("roster-note"));
        showState(note);
        return;
    }
    m_roster = rosterOf(assignments);
    rebuild(people, active, m_roster);
}

// m_builtPhone is empty until the first table is built, so a resize before that changes nothing
// here.
void ShiftRosterGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Laid out for the width it was built at: past the phone's breakpoint it is built again.
    if (m_builtPhone && *m_builtPhone != kit::DashBreakpoints::isPhone(this))
        apply();
}

// Builds names and days as two separate widgets, so that the days can scroll alone. Their rows
// line up because both use kRosterRowHeight and no vertical spacing; a row height changed in one
// half must be changed in the other.
void ShiftRosterGrid::rebuild(const QList<api::Employee> &employees,
                              const QList<api::WorkShift> &shifts,
                              const QHash<QString, EmployeeRoster> &roster)
{
    const state::Translator t = m_watcher.container().read(state::tProvider);
    const bool phone = kit::DashBreakpoints::isPhone(this);
    m_builtPhone = phone;
    const int nameWidth = phone ? kNameColumnWidthPhone : kNameColumnWidth;

    auto *names = new QWidget;
    names->setObjectName(QStringLiteral("roster-names"));
    names->setFixedWidth(nameWidth);
    auto *nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->setSpacing(0);
    nameColumn->addWidget(rosterHeaderCell(names, t(QStringLiteral("staff.employee"))));

    auto *days = new QWidget;
    days->setObjectName(QStringLiteral("roster-days"));
    auto *grid = new QGridLayout(days);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->addWidget(
        rosterHeaderCell(days, t(QStringLiteral("staff.everyDay")), QStringLiteral("sun")), 0, 0);
    // Column 0 is the every-day one, so entry i of kSaturdayFirst stands in column i + 1; the
    // cells below undo this with column - 1.
    for (int i = 0; i < 7; ++i)
        grid->addWidget(
            rosterHeaderCell(days, t(QString::fromLatin1(kWeekdayTextKeys[kSaturdayFirst[i]]))), 0,
            i + 1);
    for (int i = 0; i < 8; ++i)
        grid->setColumnStretch(i, 1);

    QPointer<ShiftRosterGrid> self(this);
    int row = 1;
    for (const api::Employee &employee : employees) {
        auto *name = new QWidget(names);
        name->setFixedHeight(kRosterRowHeight);
        auto *nameRow = new QHBoxLayout(name);
        nameRow->setContentsMargins(8, 0, 8, 0);
        auto *text = new design::VeltoClippedText(employee.name, name);
        text->setTextStyle(design::DashType::bodyMedium());
        nameRow->addWidget(text);
        nameColumn->addWidget(name);

        const QList<api::WorkShift> own = shiftsOfEmployee(employee, shifts);
        const EmployeeRoster entry = roster.value(employee.id);
        for (int column = 0; column < 8; ++column) {
            const std::optional<int> day
                = column == 0 ? std::nullopt : std::optional<int>(kSaturdayFirst[column - 1]);
            // The cell's own assignment wins over the every-day one. With Morning for every day
            // and Evening on weekday 2, the every-day column shows Morning filled, weekday 2
            // Evening filled and the other weekdays Morning dashed. The every-day column has
            // nothing to inherit from.
            const std::optional<api::ScheduleAssignment> mine
                = day ? entry.byWeekday[std::size_t(*day)] : entry.everyDay;
            const std::optional<api::ScheduleAssignment> inherited
                = day ? entry.everyDay : std::nullopt;
            const auto &shown = mine ? mine : inherited;
            // An assignment whose shift name is missing or empty reads as a rest day, while its
            // kind stays Own or Inherited.
            const QString label = shown && shown->workShiftName && !shown->workShiftName->isEmpty()
                                      ? *shown->workShiftName
                                      : t(QStringLiteral("staff.restDay"));
            const RosterCellKind kind = mine    ? RosterCellKind::Own
                                        : shown ? RosterCellKind::Inherited
                                                : RosterCellKind::Empty;
            auto *cell
                = new ShiftRosterCell(label, kind, m_busy == rosterCellKey(employee.id, day), days);
            cell->setObjectName(rosterCellName(employee.id, day));
            std::vector<kit::DashMenuItem> items;
            kit::DashMenuItem heading;
            heading.label = t(QStringLiteral("staff.assignShift"));
            heading.enabled = false;
            items.push_back(heading);
            const QList<api::WorkShift> offered = offeredOn(own, day);
            // A menu holds the first shifts of a long answer and tells the rest.
            const qsizetype listed = kit::dashRowsShown(offered.size());
            for (const api::WorkShift &shift : offered.mid(0, listed)) {
                kit::DashMenuItem item;
                item.label = shift.name;
                item.trailing = state::isolate(timesOn(shift, day));
                item.onTap = [self, id = employee.id, day, shiftId = shift.id] {
                    if (self)
                        self->setCell(id, day, shiftId);
                };
                items.push_back(item);
            }
            if (listed < offered.size()) {
                kit::DashMenuItem more;
                more.label = state::moreRowsText(m_watcher.container().read(state::formatProvider),
                                                 t, offered.size() - listed);
                more.enabled = false;
                items.push_back(more);
            }
            items.push_back(kit::DashMenuItem::separator());
            kit::DashMenuItem clear;
            clear.label = t(day ? QStringLiteral("staff.clearCell")
                                : QStringLiteral("staff.clearEveryDayCell"));
            // An inherited shift cannot be cleared from a weekday; that is done in the every-day
            // cell.
            clear.enabled = mine.has_value();
            clear.onTap = [self, id = employee.id, day] {
                if (self)
                    self->setCell(id, day, std::nullopt);
            };
            items.push_back(clear);
            auto *menu = new kit::DashMenu(cell, std::move(items));
            menu->setWidth(224);
            menu->setAlign(kit::DashPopoverAlign::Start);
            cell->setMenu(menu);
            auto *holder = new QWidget(days);
            holder->setFixedHeight(kRosterRowHeight);
            auto *holderRow = new QHBoxLayout(holder);
            holderRow->setContentsMargins(0, 6, 0, 6);
            holderRow->addWidget(cell);
            grid->addWidget(holder, row, column);
        }
        ++row;
    }
    nameColumn->addStretch(1);
    auto *table = new kit::DashPinnedScroller(names, days, kDaysMinWidth - nameWidth);
    table->setObjectName(QStringLiteral("roster-table"));
    showState(table);
}

// Passing no shiftId clears the cell. The change runs detached, and its outcome comes back to the
// callback below, which ends the busy state whether or not the outcome holds an error.
void ShiftRosterGrid::setCell(const QString &employeeId, std::optional<int> day,
                              std::optional<QString> shiftId)
{
    // One change at a time for the whole grid, not per cell: a pick in another cell during a
    // request is dropped.
    if (m_busy)
        return;
    const EmployeeRoster entry = m_roster.value(employeeId);
    const std::optional<api::ScheduleAssignment> own
        = day ? entry.byWeekday[std::size_t(*day)] : entry.everyDay;
    // Clearing a cell that has no assignment of its own needs no request, even when it shows an
    // inherited shift.
    if (!own && !shiftId)
        return;
    m_busy = rosterCellKey(employeeId, day);
    apply();
    auto &container = m_watcher.container();
    QPointer<ShiftRosterGrid> self(this);
    auto task = changeRosterCell(container, employeeId, day, own, std::move(shiftId));
    platform::runDetached(
        std::move(task), this, "change the roster",
        [self, &container](const RosterChangeOutcome &outcome) {
            if (!self)
                return;
            if (outcome.error) {
                const state::Translator t = container.read(state::tProvider);
                const QString reason
                    = teamErrorText(outcome.error, t, container.read(state::formatProvider));
                // An outcome can carry an error and still say Cleared. The reason is then put into
                // the text for a cleared cell rather than shown by itself.
                kit::DashToast::error(self, outcome.change == RosterChange::Cleared
                                                ? t(QStringLiteral("staff.rosterCellCleared"),
                                                    textArgs({{"reason", reason}}))
                                                : reason);
            }
            // Reset before apply, or the signature would still hold the busy key and the spinner
            // would stay.
            self->m_busy.reset();
            self->apply();
        });
}

} // namespace velto::team
