/*
 * Shows attendance records for a chosen period, person and status under cards of totals, and lets
 * permitted users correct and add them. apply() is the hub: it watches the providers, renews the
 * shared rows, branch zones and day format, then has the list and the cards drawn from them. The
 * list's key function turns the chosen filters into one AttendanceFilter, which the records,
 * totals, export and correction dialog share. Painted cells and day texts are cached, so apply()
 * must drop or check them before the rows are shown again.
 */
#include "team/attendance_page.h"

#include "pages/read_mark.h"

#include "team/attendance_cells.h"
#include "team/attendance_dialogs.h"
#include "team/attendance_words.h"
#include "team/data/approvals_queries.h"
#include "team/data/attendance_data.h"
#include "team/data/attendance_export.h"
#include "team/data/employees_queries.h"
#include "team/data/setup_data.h"
#include "team/data/staff_queries.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/data/week.h"
#include "team/refresh_button.h"
#include "team/refresh_toast.h"
#include "team/staff_reports_table.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/page.h"
#include "kit/stats.h"
#include "kit/toast.h"
#include "pages/list_export.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/memory/remembered_state.h"
#include "state/providers/export_cover.h"
#include "state/scope/state.h"

#include "api/client/branches.h"
#include "platform/clock.h"
#include "platform/future.h"

#include <QDate>
#include <QVBoxLayout>

#include <cmath>

namespace velto::team {

namespace {

// Used both to name the list's fields in listSpec() and to look up the chosen values in its key
// function, so the two places must share these constants.
const QString kPersonFilter = QStringLiteral("person");
const QString kStatusFilter = QStringLiteral("status");

// The period beside the person and status filters while the line holds the period's dates
// whole; short of room the period takes a line of its own above them.
class PeriodFilterRow : public QWidget
{
public:
    PeriodFilterRow(QWidget *period, QWidget *filters)
        : m_period(period)
        , m_filters(filters)
        , m_line(new QBoxLayout(QBoxLayout::LeftToRight, this))
    {
        m_line->setContentsMargins(0, 0, 0, 0);
        m_line->setSpacing(8);
        m_line->addWidget(period);
        // The stretch gives all spare width to the filters; the period keeps to its own.
        m_line->addWidget(filters, 1);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Measured from the two children's hints and not from the row's present direction, so the
        // choice cannot flip back and forth at one width. With a period hint of 260 and a filter
        // minimum of 320, the row needs 260 + 8 + 320 = 588 pixels to stay on one line.
        const int beside = m_period->sizeHint().width() + m_line->spacing()
                           + m_filters->minimumSizeHint().width();
        const auto direction
            = width() >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Set only on a real change, since a new direction makes the layout run again.
        if (m_line->direction() != direction)
            m_line->setDirection(direction);
    }

private:
    QWidget *m_period;
    QWidget *m_filters;
    QBoxLayout *m_line;
};

// The records of the filter fetched anew, out to the workbook.
QCoro::Task<> exportFilteredRecords(QPointer<QWidget> page, platform::ProviderContainer *container,
                                    AttendanceFilter filter)
{
    // The filter is a by-value parameter and so lives in the coroutine's frame across the waits.
    // The page is held weakly because it may close meanwhile; the container is a plain pointer and
    // must outlive the export.
    const state::Translator t = container->read(state::tProvider);
    std::exception_ptr failure;
    try {
        auto fetching = exportAttendance(container->read(state::transportProvider), filter);
        QList<api::AttendanceRecord> rows = co_await std::move(fetching);
        // The page may have been closed during the fetch; then the rows are dropped and no
        // workbook is written.
        if (page) {
            auto writing = pages::exportWorkbook(
                page, container,
                attendanceExcel(t, filter, std::move(rows),
                                state::branchCover(*container, filter.branchId)));
            co_await std::move(writing);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The error was carried out of the handler to here. The page is checked again, as it may have
    // gone during either wait, and a toast needs it.
    if (failure && page)
        kit::DashToast::error(page,
                              teamErrorText(failure, t, container->read(state::formatProvider)));
}

// The zone rules a formatter answers with, or none.
const state::TimePort *zoneRulesOf(const state::DashFormat &format)
{
    // A formatter without zone rules throws when asked for them, and that becomes null here.
    // useDayFormat() compares these pointers, so rules that arrive later count as a change of
    // format.
    try {
        return &format.rules();
    } catch (const state::PortStateError &) {
        return nullptr;
    }
}

} // namespace

QString AttendancePage::punchText(const std::optional<api::ApiDateTime> &at,
                                  const api::AttendanceRecord &record) const
{
    if (!at)
        return state::kMissingText;
    // The punch is written in its branch's zone, so records of two branches each show their own
    // wall-clock time.
    return m_container.read(state::formatProvider).fmtDateTime(state::Instant(*at), zoneOf(record));
}

// Lateness and leaving early, each with the shift's time it is counted from.
QStringList AttendancePage::lateLines(const api::AttendanceRecord &r) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    QStringList lines;
    // The shift's time is added only when the record holds one. Being 12 minutes late for a 09:00
    // start gives the 12-minute text followed by the "lateAfter" phrase with 09:00; without a
    // scheduled start the minutes stand alone.
    const auto line
        = [&](qint64 minutes, const std::optional<api::ApiDateTime> &at, const char *key) {
              QString text = fmtMinutes(format, int(minutes));
              if (at)
                  text += u' '
                          + t(QString::fromLatin1(key),
                              textArgs({{"time", format.fmtTime(state::Instant(*at), zoneOf(r))}}));
              lines.append(text);
          };
    if (r.lateMinutes > 0)
        line(r.lateMinutes, r.scheduledStartAt, "sulvaneOps.lateAfter");
    if (r.earlyLeaveMinutes > 0)
        line(r.earlyLeaveMinutes, r.scheduledEndAt, "sulvaneOps.earlyBefore");
    // Lateness comes before leaving early. With neither the list is empty, and both callers put
    // the missing mark in its place.
    return lines;
}

// Builds the painted form of the four columns set up through paintCells(). The check-in and
// lateness columns also have a plain text callback saying much the same, so a change to what is
// shown usually belongs in both places.
AtRowCells AttendancePage::makeCells(const api::AttendanceRecord &r) const
{
    using Piece = kit::DashCellPiece;
    using Look = Piece::Look;
    const state::Translator t = m_container.read(state::tProvider);
    AtRowCells cells;
    cells.name.stacked = true;
    cells.name.pieces = {
        Piece::line(r.employeeName.value_or(state::kMissingText)),
        Piece::line(r.workShiftName.value_or(t(QStringLiteral("staff.unscheduled"))), Look::Muted)};

    cells.status.pieces.push_back(Piece::pill(attendanceStatusText(t, r.status), atTone(r.status)));
    // "Month closed" and who covered, after the pill.
    if (r.monthClosed.value_or(false))
        cells.status.pieces.push_back(Piece::badge(t(QStringLiteral("staff.monthClosed"))));
    // The coverer is looked up among the page's other rows, so these cells depend on m_rows as
    // well as on the record itself.
    if (const std::optional<QString> coverer = recordCoverer(m_rows, r))
        cells.status.pieces.push_back(Piece::badge(t(
            QStringLiteral("sulvane.coveredBy"), textArgs({{"name", state::isolate(*coverer)}}))));

    QStringList lead{punchText(r.checkInAt, r)};
    const QString method = punchMethodText(t, r.checkInMethod);
    if (!method.isEmpty())
        lead.append(method);
    cells.in.pieces.push_back(Piece::line(lead.join(QStringLiteral(" · "))));
    // The distance reads beside a map pin that says what it measures.
    if (r.checkInDistanceMeters) {
        // Rounded to whole metres, halves away from zero: 12.5 reads 13. The text callback of the
        // check-in column rounds the same way.
        const QString metres = m_container.read(state::formatProvider)
                                   .fmtNumber(double(std::llround(*r.checkInDistanceMeters)));
        cells.in.pieces.push_back(Piece::pin(t(QStringLiteral("staff.distanceFromBranch"))));
        cells.in.pieces.push_back(
            Piece::line(t(QStringLiteral("staff.metres"), textArgs({{"n", metres}}))));
    }
    if (r.punchReason && !r.punchReason->isEmpty())
        cells.in.pieces.push_back(
            Piece::line(QStringLiteral("· ") + state::isolate(*r.punchReason)));

    // Late and early stand on a line each, so the column is as wide as one of them; at the
    // cell's start edge, as the times beside them.
    cells.late.stacked = true;
    cells.late.align = kit::DashAlign::Start;
    QStringList late = lateLines(r);
    if (late.isEmpty())
        late.append(state::kMissingText);
    for (const QString &line : late)
        cells.late.pieces.push_back(Piece::line(line, Look::Mono));
    return cells;
}

// The cache is keyed by record id alone. Whatever else the cells are made from (the other rows,
// language, format, zones) has to empty it when it changes, which apply() does. The reference
// points into the cache, so use or copy it before the next call, which may clear or add entries.
const AtRowCells &AttendancePage::cellsOf(const api::AttendanceRecord &record) const
{
    if (const auto found = m_cells.constFind(record.id); found != m_cells.constEnd())
        return *found;
    // Only the rows drawn are made; a long search through the pages drops them now and then.
    if (m_cells.size() >= 1024)
        m_cells.clear();
    // The limit is applied before this insertion and not after it, or the entry being returned
    // could be dropped. With 1024 entries held, the next new record empties the cache and becomes
    // its only one.
    return *m_cells.insert(record.id, makeCells(record));
}

// Goes from a place on screen to a row index and then to the record. If the table shows rows {4,
// 0, 2}, position 1 is row 0. The result is null for a position outside the shown rows or a row
// the list does not hold.
const AtRowCells *AttendancePage::cellsAt(int position) const
{
    const std::vector<int> &shown = m_list->table()->shown();
    if (position < 0 || std::size_t(position) >= shown.size())
        return nullptr;
    const api::AttendanceRecord *record = m_list->row(shown[std::size_t(position)]);
    return record ? &cellsOf(*record) : nullptr;
}

void AttendancePage::paintCells(pages::ListColumn<api::AttendanceRecord> &column,
                                kit::DashCellPieces AtRowCells::*cell)
{
    // The member pointer picks one cell of the set made for the whole record, so the columns share
    // a single build per row. The lambda returns by value, so the table gets a copy that a later
    // clearing of the cache cannot touch.
    column.pieces = [this, cell](const api::AttendanceRecord &r) { return cellsOf(r).*cell; };
}

void AttendancePage::addTextColumns(std::vector<pages::ListColumn<api::AttendanceRecord>> &columns)
{
    const state::Translator t = m_container.read(state::tProvider);

    pages::ListColumn<api::AttendanceRecord> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("staff.name"));
    // A nameless record gives an empty text here, for search and sorting, while its painted cell
    // shows the missing mark.
    name.text = [](const api::AttendanceRecord &r) { return r.employeeName.value_or(QString()); };
    name.sortKey = [](const api::AttendanceRecord &r) -> kit::DashSortKey {
        return r.employeeName.value_or(QString());
    };
    paintCells(name, &AtRowCells::name);
    name.flex = 2;
    name.minWidth = 120;
    name.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(name);
    pages::ListColumn<api::AttendanceRecord> date;
    date.key = QStringLiteral("date");
    date.label = t(QStringLiteral("staff.date"));
    date.text = [this](const api::AttendanceRecord &r) { return dayText(r.businessDate); };
    // By the day itself: "YYYY-MM-DD" orders as it reads.
    date.sortKey
        = [](const api::AttendanceRecord &r) -> kit::DashSortKey { return r.businessDate; };
    date.numeric = true;
    date.align = kit::DashAlign::Start;
    date.minWidth = 120;
    columns.push_back(date);
    pages::ListColumn<api::AttendanceRecord> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("staff.attendanceStatus"));
    status.text = [](const api::AttendanceRecord &r) { return r.status; };
    // The key is the status code and not the translated word on the pill, so the order does not
    // change with the language.
    status.sortKey = [](const api::AttendanceRecord &r) -> kit::DashSortKey { return r.status; };
    paintCells(status, &AtRowCells::status);
    status.minWidth = 136;
    // The pill and its badges ("Month closed", who covered) show whole.
    status.fitContentUpTo = 320;
    columns.push_back(status);
}

void AttendancePage::addFigureColumns(
    std::vector<pages::ListColumn<api::AttendanceRecord>> &columns)
{
    const state::Translator t = m_container.read(state::tProvider);
    // Read afresh at each call, unlike the labels made from t above: the columns are built once,
    // and their texts must still follow a later change of language or format.
    const auto tr = [this] { return m_container.read(state::tProvider); };
    const auto fmt = [this] { return m_container.read(state::formatProvider); };

    // Punches by their instant, minute figures by their count, not by the texts shown.
    const auto instant = [](const std::optional<api::ApiDateTime> &at) -> kit::DashSortKey {
        // Without a punch the key is empty and not 0, which would pass for a real instant at the
        // epoch.
        if (!at)
            return std::monostate{};
        return double(at->time_since_epoch().count());
    };
    const auto count = [](qint64 minutes) -> kit::DashSortKey { return double(minutes); };

    pages::ListColumn<api::AttendanceRecord> in;
    in.key = QStringLiteral("in");
    in.label = t(QStringLiteral("staff.checkIn"));
    // The same parts as the painted cell, in one line: time, method, distance, reason. Parts that
    // are missing are left out together with their separator.
    in.text = [this, tr, fmt](const api::AttendanceRecord &r) {
        QStringList parts{punchText(r.checkInAt, r)};
        const QString method = punchMethodText(tr(), r.checkInMethod);
        if (!method.isEmpty())
            parts.append(method);
        if (r.checkInDistanceMeters)
            parts.append(tr()(QStringLiteral("staff.metres"),
                              textArgs({{"n", fmt().fmtNumber(double(
                                                  std::llround(*r.checkInDistanceMeters)))}})));
        if (r.punchReason && !r.punchReason->isEmpty())
            parts.append(state::isolate(*r.punchReason));
        return parts.join(QStringLiteral(" · "));
    };
    paintCells(in, &AtRowCells::in);
    in.numeric = true;
    in.sortKey = [instant](const api::AttendanceRecord &r) { return instant(r.checkInAt); };
    in.align = kit::DashAlign::Start;
    in.flex = 2;
    in.minWidth = 160;
    // A punch's day and time show whole: the cell never cuts a figure.
    in.fitContentUpTo = 240;
    // The table keeps its search texts between redraws (see setSearchTextsKept in the
    // constructor). Punch texts also depend on the branches' zones, which can arrive after the
    // rows, so the column stays out of the search.
    in.searchable = false;
    columns.push_back(in);
    pages::ListColumn<api::AttendanceRecord> out;
    out.key = QStringLiteral("out");
    out.label = t(QStringLiteral("staff.checkOut"));
    out.text = [this, tr](const api::AttendanceRecord &r) {
        QStringList parts{punchText(r.checkOutAt, r)};
        // A shift closed with the method "auto" gets a wording of its own; other methods go
        // through the same words as a check-in.
        const QString method = r.checkOutMethod == u"auto"
                                   ? tr()(QStringLiteral("staff.autoClosed"))
                                   : punchMethodText(tr(), r.checkOutMethod);
        if (!method.isEmpty())
            parts.append(method);
        if (r.checkOutReason && !r.checkOutReason->isEmpty())
            parts.append(state::isolate(*r.checkOutReason));
        return parts.join(QStringLiteral(" · "));
    };
    out.numeric = true;
    out.sortKey = [instant](const api::AttendanceRecord &r) { return instant(r.checkOutAt); };
    out.align = kit::DashAlign::Start;
    out.flex = 2;
    out.minWidth = 160;
    out.fitContentUpTo = 240;
    out.searchable = false;
    columns.push_back(out);
    pages::ListColumn<api::AttendanceRecord> worked;
    worked.key = QStringLiteral("worked");
    worked.label = t(QStringLiteral("staff.worked"));
    // Someone checked in and not yet out reads "Still in" (with the time so far when the
    // service counts one), never "0m".
    worked.text = [fmt, tr](const api::AttendanceRecord &r) {
        // Open means checked in with no check-out: 0 minutes reads "still in", 95 minutes reads
        // "still in" with the time of 95. A record with no check-in at all, such as an absence, is
        // not open and shows its plain count.
        if (r.checkInAt && !r.checkOutAt)
            return r.workedMinutes > 0
                       ? tr()(QStringLiteral("staff.stillInFor"),
                              textArgs({{"time", fmtMinutes(fmt(), int(r.workedMinutes))}}))
                       : tr()(QStringLiteral("staff.stillIn"));
        return fmtMinutes(fmt(), int(r.workedMinutes));
    };
    worked.numeric = true;
    worked.sortKey = [count](const api::AttendanceRecord &r) { return count(r.workedMinutes); };
    worked.minWidth = 96;
    // Beside the sidebar the day's times and lateness come first: the sums give way, the
    // overtime before the hours worked, rather than the rows scroll sideways.
    worked.giveWay = 2;
    worked.searchable = false;
    columns.push_back(worked);
    addLatenessColumns(columns);
}

void AttendancePage::addLatenessColumns(
    std::vector<pages::ListColumn<api::AttendanceRecord>> &columns)
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto fmt = [this] { return m_container.read(state::formatProvider); };
    const auto count = [](qint64 minutes) -> kit::DashSortKey { return double(minutes); };
    pages::ListColumn<api::AttendanceRecord> late;
    late.key = QStringLiteral("late");
    late.label = t(QStringLiteral("sulvaneOps.lateEarly"));
    late.text = [this](const api::AttendanceRecord &r) {
        const QStringList lines = lateLines(r);
        return lines.isEmpty() ? state::kMissingText : lines.join(QStringLiteral(" · "));
    };
    paintCells(late, &AtRowCells::late);
    late.numeric = true;
    // Sorted by both figures together: 10 minutes late and 5 minutes early count 15, above someone
    // 12 minutes late.
    late.sortKey = [count](const api::AttendanceRecord &r) {
        return count(r.lateMinutes + r.earlyLeaveMinutes);
    };
    late.minWidth = 168;
    late.fitContentUpTo = 240;
    late.searchable = false;
    columns.push_back(late);
    pages::ListColumn<api::AttendanceRecord> overtime;
    overtime.key = QStringLiteral("overtime");
    overtime.label = t(QStringLiteral("staff.overtime"));
    // Below one minute the cell shows the missing mark, so the column reads empty but for real
    // overtime; sorting still uses the stored count.
    overtime.text = [fmt](const api::AttendanceRecord &r) {
        return r.overtimeMinutes < 1 ? state::kMissingText
                                     : fmtMinutes(fmt(), int(r.overtimeMinutes));
    };
    overtime.numeric = true;
    overtime.sortKey = [count](const api::AttendanceRecord &r) { return count(r.overtimeMinutes); };
    overtime.minWidth = 88;
    overtime.giveWay = 1;
    overtime.searchable = false;
    columns.push_back(overtime);
}

// Describes the list once, from the constructor. Its callbacks capture the page and run later, so
// the list must not outlive it; the page owns the list through m_list. The labels are fixed here,
// while the callbacks look up rights, scope and period when they run.
AttendancePage::List::Spec
AttendancePage::listSpec(std::vector<pages::ListColumn<api::AttendanceRecord>> columns)
{
    const state::Translator t = m_container.read(state::tProvider);

    pages::ListField person;
    person.key = kPersonFilter;
    person.label = t(QStringLiteral("staff.employee"));
    person.allLabel = t(QStringLiteral("sulvaneOps.everyone"));
    // Empty until the employees have loaded. A plain read is enough, as apply() watches the same
    // provider and shows the list again when they come.
    person.choicesOf = [this] {
        std::vector<pages::ListChoice> choices;
        const auto employees = m_container.read(employeesListProvider(EmployeesFilter{}));
        if (const auto *list = employees.value()) {
            for (const api::Employee &employee : *list)
                choices.push_back({employee.id, employee.name});
        }
        return choices;
    };
    person.width = 176;
    person.objectName = QStringLiteral("attendance-person");
    pages::ListField statusField;
    statusField.key = kStatusFilter;
    statusField.label = t(QStringLiteral("staff.attendanceStatus"));
    statusField.allLabel = t(QStringLiteral("staff.allStatuses"));
    // The code is what goes into the filter; the translated text is only what the choice shows.
    for (const char *code : {"present", "late", "half_day", "absent", "on_leave"})
        statusField.choices.push_back(
            {QString::fromLatin1(code), attendanceStatusText(t, QString::fromLatin1(code))});
    statusField.width = 136;
    statusField.objectName = QStringLiteral("attendance-status");

    List::Spec spec;
    spec.name = QStringLiteral("attendance");
    spec.fields = {person, statusField};
    spec.memoryKey = QStringLiteral("team.attendance");
    spec.columns = std::move(columns);
    spec.provider = &attendanceListProvider;
    // A person or status about to be chosen warms the cards' summary too.
    spec.warmAlso = [](state::DashPrefetcher &prefetcher, const AttendanceFilter &key) {
        prefetcher.warm(attendanceSummaryProvider(key));
    };
    // Without a first day there is no key, and filter() falls back to an empty one. The number
    // passed in plays no part, so the key is the same whatever it is and filter() can simply pass
    // 1.
    spec.key = [this](const pages::ListFilters &filters, int) -> std::optional<AttendanceFilter> {
        if (m_from.isEmpty())
            return std::nullopt;
        // Filled by position: branch, person, first day, status, last day. Several of these are
        // texts, so the compiler may not notice two that were swapped.
        return AttendanceFilter{m_container.read(state::currentScopeProvider).branchId,
                                filters.value(kPersonFilter), m_from, filters.value(kStatusFilter),
                                m_to};
    };
    spec.rows = [](const QList<api::AttendanceRecord> &answer) {
        return std::vector<api::AttendanceRecord>(answer.begin(), answer.end());
    };
    spec.context = [this] { return QStringList{m_from, m_to}; };
    spec.errorText = [this](const std::exception_ptr &error, const state::Translator &tr) {
        return teamErrorText(error, tr, m_container.read(state::formatProvider));
    };
    spec.rowKey = [](const api::AttendanceRecord &r) { return QVariant(r.id); };
    spec.rowLabel
        = [](const api::AttendanceRecord &r) { return r.employeeName.value_or(QString()); };
    spec.rowName = QStringLiteral("attendance");
    spec.rowMenu = [this](const api::AttendanceRecord &r) {
        std::vector<kit::DashMenuItem> items;
        // An empty menu is the answer both without the edit right and for a record whose month is
        // closed. The right is read each time a menu is made, so a change of rights shows in the
        // next one.
        if (!m_container.read(state::authzProvider).can(QStringLiteral("hr.attendance.edit"))
            || r.monthClosed.value_or(false))
            return items;
        kit::DashMenuItem correct;
        correct.label = m_container.read(state::tProvider)(QStringLiteral("staff.correct"));
        correct.icon = QStringLiteral("pencil-line");
        correct.name = QStringLiteral("attendance-menu-correct");
        // The record is captured by value, as a refresh may replace the rows while the menu is
        // open. Filter and zone are read at the tap; a branch without a known zone falls back to
        // the formatter's.
        correct.onTap = [this, r] {
            (void)showAttendanceCorrectDialog(
                this, m_container, r, filter(),
                zoneOf(r).value_or(m_container.read(state::formatProvider).timezone()));
        };
        items.push_back(std::move(correct));
        return items;
    };
    spec.emptyTitle = t(QStringLiteral("staff.noAttendance"));
    spec.emptyBody = t(QStringLiteral("staff.noAttendanceHint"));
    spec.emptyIcon = QStringLiteral("calendar-clock");
    spec.emptyName = QStringLiteral("attendance-empty");
    spec.pageSize = 10;

    return spec;
}

// The order of the steps matters. The watcher can call apply() from the start, and apply() returns
// until the list and refresh button exist. The period is set up before the list, because the
// list's key is made from m_from and m_to.
AttendancePage::AttendancePage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("attendance-page"));
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<pages::ListColumn<api::AttendanceRecord>> columns;
    addTextColumns(columns);
    addFigureColumns(columns);
    List::Spec spec = listSpec(std::move(columns));
    // The period is the page's own; the person and status are the list's fields.
    m_period = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("team.attendancePeriod"),
            [this] {
                return QVariantMap{{QStringLiteral("from"), m_from}, {QStringLiteral("to"), m_to}};
            },
            [this](const state::DashMemo &memo) {
                const QString from = memo.get<QString>(QStringLiteral("from")).value_or(QString());
                const QString to = memo.get<QString>(QStringLiteral("to")).value_or(QString());
                // Without a remembered start the period opens six days back and ends today, seven
                // days with both ends counted: on the 10th it runs from the 4th to the 10th. Each
                // end has its own default, so one remembered end is kept.
                m_from = from.isEmpty() ? teamTodayIsoOf(m_container, -6) : from;
                m_to = to.isEmpty() ? teamTodayIsoOf(m_container) : to;
                // The period can be restored before the list is built; there is nothing to show
                // then, and the constructor calls apply() at its end.
                if (m_list)
                    apply();
            }});

    m_list = std::make_unique<List>(container, m_watcher, m_navigator, std::move(spec),
                                    [this] { apply(); });
    m_list->table()->setSearchHint(t(QStringLiteral("staff.searchEmployees")));
    // The searched texts (name, shown date, status) change only with the rows and language.
    m_list->table()->setSearchTextsKept(true);

    m_refresh = new SulvaneRefreshButton(container);
    m_range = new kit::DashDateRangeField;
    m_range->setObjectName(QStringLiteral("attendance-period"));
    m_range->setLabels(t(QStringLiteral("staff.from")), t(QStringLiteral("staff.to")));
    m_range->setToday(QDate::fromString(teamTodayIsoOf(container), QStringLiteral("yyyy-MM-dd")));
    // An end the field leaves out keeps its present value, so picking one date does not clear the
    // other.
    m_range->setOnChanged([this](std::optional<QDate> from, std::optional<QDate> to) {
        setPeriod(from ? isoDateText(*from) : m_from, to ? isoDateText(*to) : m_to);
    });
    // Loads the records and totals of a range before it is chosen. Branch, person and status are
    // copied from the present filter, so the keys are those apply() will watch once the range is
    // set; any other difference would make the warmed answers useless.
    m_range->setOnRangeIntent([this](const QDate &from, const QDate &to) {
        AttendanceFilter warm = filter();
        warm.from = isoDateText(from);
        warm.to = isoDateText(to);
        state::DashPrefetcher(m_container).warm(attendanceListProvider(warm));
        state::DashPrefetcher(m_container).warm(attendanceSummaryProvider(warm));
    });

    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("attendance-cards"));
    new QVBoxLayout(m_cards);
    m_cards->layout()->setContentsMargins(0, 0, 0, 0);

    auto *filters = new PeriodFilterRow(m_range, m_list->filterBar());

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    // Over the summary's cards; the list marks its own rows.
    m_readMark = new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        return {attendanceSummaryProvider(filter())};
    });
    layout->addWidget(m_readMark);
    layout->addWidget(m_cards);
    layout->addWidget(new AttendanceWords(t));
    layout->addWidget(m_list->table(), 1);

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("staff.attendance"));
    header.subtitle = t(QStringLiteral("staff.attendanceSubtitle"));
    m_export = new pages::ListExport(
        this, {QStringLiteral("attendance-export"), [this] { return exportRecords(); }, {}});
    m_add = new kit::DashButton(t(QStringLiteral("records.addRecord")));
    m_add->setObjectName(QStringLiteral("attendance-add-record"));
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setAction([this] {
        (void)showAttendanceAddDialog(this, m_container,
                                      m_container.read(state::currentScopeProvider).branchId);
    });
    m_add->setOnIntent([this] { warmAttendanceAdd(m_container); });
    header.actions = {m_refresh, m_export->button(), m_add};
    header.filters = filters;
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);

    // Kept last, when every widget stands: apply() checks only for the list and refresh button
    // before it uses the period field, export, add button and cards directly.
    m_list->start();
    apply();
}

AttendancePage::~AttendancePage() = default;

// The one source of the current key. Reading it here and not building another keeps the records,
// cards, export and dialog on the same provider entry.
AttendanceFilter AttendancePage::filter() const
{
    return m_list->key(1).value_or(AttendanceFilter{});
}

kit::DashDataTable *AttendancePage::table() const
{
    return m_list->table();
}

pages::ListFilterBar *AttendancePage::filters() const
{
    return m_list->filterBar();
}

void AttendancePage::setPeriod(const QString &from, const QString &to)
{
    // An unchanged period stops here, so it causes no new run of apply().
    if (from == m_from && to == m_to)
        return;
    m_period->setState([&] {
        m_from = from;
        // ISO days compare as text in date order. An end before the start is pulled up to it: from
        // the 10th to the 4th becomes the 10th alone.
        m_to = to < from ? from : to;
    });
    apply();
}

std::optional<std::string> AttendancePage::zoneOf(const api::AttendanceRecord &record) const
{
    // A branch not yet loaded and one with a blank zone both give none, which leaves the choice of
    // zone to the caller.
    const QString zone = m_zones.value(record.branchId);
    if (zone.trimmed().isEmpty())
        return std::nullopt;
    return zone.toStdString();
}

QString AttendancePage::dayText(const QString &day)
{
    // Covers a text asked for before the first apply() has set a formatter.
    if (!m_dayFormat)
        useDayFormat(m_container.read(state::formatProvider));
    if (const auto found = m_dayTexts.constFind(day); found != m_dayTexts.constEnd())
        return *found;
    // A day that does not read shows as missing.
    QString text = m_dayFormat->fmtDate(state::readDateText(day));
    // Only days the answers held are kept; a long run of periods is dropped now and then.
    if (m_dayTexts.size() >= 4096)
        m_dayTexts.clear();
    m_dayTexts.insert(day, text);
    return text;
}

// apply() runs at every watched change, most of which leave the format alone. Comparing locale,
// timezone and zone rules keeps the day texts through those runs; when one differs, texts and
// formatter are replaced together, so the cache never mixes two formats.
void AttendancePage::useDayFormat(const state::DashFormat &format)
{
    if (m_dayFormat && m_dayFormat->locale() == format.locale()
        && m_dayFormat->timezone() == format.timezone()
        && zoneRulesOf(*m_dayFormat) == zoneRulesOf(format))
        return;
    m_dayTexts.clear();
    m_dayFormat = format;
}

// Watching a provider, and not just reading it, is what makes its changes call this again; results
// cast to void are watched for that alone. The steps run in order: formats and zones, the person
// check, the key, then the answers for that key, and the drawing last.
void AttendancePage::apply()
{
    if (!m_list || !m_refresh)
        return;
    // The cells follow the answer, the language, the format and the branches' zones.
    m_cells.clear();
    (void)m_watcher.watch(state::tProvider);
    // Before the rows are shown again: their day texts follow the language and zone.
    useDayFormat(m_watcher.watch(state::formatProvider));
    (void)m_watcher.watch(state::currentScopeProvider);
    const auto branches = m_watcher.watch(state::branchesProvider);
    m_zones.clear();
    // The answer may be absent, and a present one may itself be null; both leave the zones empty.
    if (branches.value() && *branches.value()) {
        for (const api::Branch &branch : **branches.value())
            m_zones.insert(branch.id, branch.timezone);
    }
    const auto employees = m_watcher.watch(employeesListProvider(EmployeesFilter{}));
    // A remembered person who is no longer listed would filter every record away unseen.
    if (const auto *listed = employees.value()) {
        // Done only once the employees have loaded, so a remembered person is not dropped while
        // they are on their way. It must also come before filter() is called below, or records
        // would be asked for with the person about to be removed.
        std::optional<QStringList> ids = QStringList();
        for (const api::Employee &employee : *listed)
            ids->append(employee.id);
        if (state::dashStale(m_list->filters().value(kPersonFilter), ids)) {
            m_list->set(kPersonFilter, std::nullopt);
            return; // the change has shown the page anew
        }
    }
    const AttendanceFilter key = filter();
    const auto list = m_watcher.watch(attendanceListProvider(key));
    // Empty while there is no answer, which also turns the export off below. makeCells() looks for
    // coverers in this copy.
    m_rows = list.value() ? *list.value() : QList<api::AttendanceRecord>();
    const auto summary = m_watcher.watch(attendanceSummaryProvider(key));
    // Its read follows the filters chosen here.
    if (m_readMark)
        m_readMark->refresh();
    // Notes the state of the list with the time, from which resumed() later learns whether a new
    // fetch is due.
    m_resume.seen(list.hasValue(), list.isLoading(),
                  m_container.read(platform::clockProvider)->now());
    m_refresh->setBusy(anyFetching(list, summary, employees));
    // Pay periods start on the organisation's day; on the 1st until its settings have come.
    const auto settings = m_watcher.watch(staffAttendanceSettingsProvider);
    const StaffSettings stored
        = settings.value() && *settings.value() ? **settings.value() : nullptr;
    // A start day of 25 is taken as it is; missing settings, 0 or a negative day give 1.
    const qint64 startDay = stored && stored->periodStartDay > 0 ? stored->periodStartDay : 1;
    if (startDay != m_quickAnchor) {
        m_quickAnchor = startDay;
        m_range->setQuickRanges({kit::DashQuickRange::ThisWeek, kit::DashQuickRange::LastWeek,
                                 kit::DashQuickRange::ThisPeriod, kit::DashQuickRange::LastPeriod},
                                startDay);
    }
    // Writes the period back to the field, so a restored one, or an end moved by setPeriod(), is
    // what the user sees.
    m_range->setRange(QDate::fromString(m_from, QStringLiteral("yyyy-MM-dd")),
                      QDate::fromString(m_to, QStringLiteral("yyyy-MM-dd")));
    m_export->setAvailable(!m_rows.isEmpty());
    m_add->setVisible(
        m_watcher.watch(state::authzProvider).can(QStringLiteral("hr.attendance.create")));
    // Comes after the rows, zones and day format are renewed, as the cells it draws use all three.
    m_list->apply();
    showCards();
}

void AttendancePage::showCards()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto summary = m_container.read(attendanceSummaryProvider(filter()));
    // Loading and failed both need the lack of a value, so a refresh or an error over an earlier
    // answer leaves its figures standing.
    const bool loading = !summary.hasValue() && summary.isLoading() && !summary.hasError();
    const bool failed = summary.hasError() && !summary.hasValue() && !summary.isRetrying();
    const AttendanceTotals totals
        = attendanceTotals(summary.value() ? *summary.value() : QList<api::AttendanceSummary>());
    // Sums up what the cards show, so that they are rebuilt only when something on them changes.
    // The commas keep figures apart: 1 present and 23 late give "1,23", while 12 and 3 give
    // "12,3"; without them both would read "123". A figure added to the cards must be added here
    // too.
    const QString signature
        = t.language() + QString::number(loading) + QString::number(failed)
          + QString::number(totals.presentDays) + u',' + QString::number(totals.lateDays) + u','
          + QString::number(totals.absentDays) + u',' + QString::number(totals.overtimeMinutes);
    if (signature == m_cardsSignature)
        return;
    m_cardsSignature = signature;
    const auto card = [&](const char *label, const char *icon, std::optional<double> value,
                          std::optional<QString> text) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.icon = QString::fromLatin1(icon);
        spec.loading = loading;
        // A failure outranks the figures, so every card shows the missing mark instead of a 0 that
        // would look like a real count. After that a ready-made text, as for overtime, goes before
        // the number.
        if (failed)
            spec.valueText = state::kMissingText;
        else if (text)
            spec.valueText = text;
        else
            spec.value = value;
        return spec;
    };
    std::vector<kit::DashStatCardSpec> cards{
        card("staff.presentDays", "calendar-check", double(totals.presentDays), std::nullopt),
        card("staff.lateDays", "alarm-clock", double(totals.lateDays), std::nullopt),
        card("staff.absentDays", "calendar-x", double(totals.absentDays), std::nullopt),
        card("staff.overtime", "timer", std::nullopt,
             fmtHours(t.language(), int(totals.overtimeMinutes)))};
    // takeAt() hands over the layout item but deletes neither it nor its widget, so both are
    // deleted here. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_cards->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cards->layout()->addWidget(reportCards(std::move(cards), width() >= 1024 ? 4 : 2));
}

QCoro::Task<> AttendancePage::exportRecords()
{
    // The filter is taken at the moment of the call; changing the filters while the export runs
    // does not alter what it writes.
    return exportFilteredRecords(QPointer<QWidget>(this), &m_container, filter());
}

void AttendancePage::resumed()
{
    if (!m_resume.due(m_container.read(platform::clockProvider)->now()))
        return;
    const AttendanceFilter key = filter();
    // The same keys apply() watches, so the fresh answers reach the page through it.
    m_container.invalidate(attendanceListProvider(key));
    m_container.invalidate(attendanceSummaryProvider(key));
    m_container.invalidate(employeesListProvider(EmployeesFilter{}));
}

} // namespace velto::team
