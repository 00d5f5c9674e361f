/*
 * Drives the attendance page, its correction and add dialogs and its Excel export against canned
 * answers. Each harness registers its routes and capabilities first; opening then starts the
 * fixture, sets its container on a window, shows the page or dialog and settles, after which a
 * test reads widgets, cell pieces or the requests sent. Tests change answers, language or width
 * before opening, and call settle() after each later change so that reads finish before the
 * checks. For painted cells, helpers work out where the grid draws a cell and place its pieces
 * there.
 */
#include "team/attendance_page.h"

#include "team/attendance_cells.h"

#include "team/attendance_dialogs.h"
#include "team/attendance_words.h"
#include "team/data/approvals_queries.h"
#include "team/data/attendance_export.h"
#include "team/data/attendance_summary.h"
#include "team/data/team_format.h"

#include "pages/form_dialog.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/ports/time.h"
#include "state/session/org_selection.h"
#include "state/testing/time_port.h"

#include "pages/testing/area_fixture.h"

#include "pages/form_view.h"
#include "pages/read_mark.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/filters.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/rules_port.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "kit/stats.h"
#include "kit/table.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"
#include "design/clipped_text.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "kit/display.h"
#include "platform/provider.h"

#include <boost/json/parse.hpp>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velto::team {
namespace {

using pages::testing::queryValue;
using pages::testing::settle;

// The window is a member here and the container belongs to the base, so the window and the page in
// it are destroyed first. The page is built on a reference to that container.
struct AttendanceHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Borrowed: the window's central widget owns the page. It is null until the page has been
    // opened.
    AttendancePage *page = nullptr;
    // Looked at on each summary request, so a test can turn failure on and off while the page is
    // open.
    bool failSummary = false;
    int width = 1280;
    QString language = QStringLiteral("en");

    AttendanceHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // Reading is the only right given here, so the add button stays hidden unless a test
        // appends the right to create.
        capabilities = QList<QString>{QStringLiteral("hr.attendance.read")};
        answer(QStringLiteral("GET /staff/employees"), "[]");
        answerMonaOn("2026-05-10");
        // A handler and not a fixed answer, because the outcome depends on failSummary at the time
        // of the read. Over the two people the answer adds up to 4 + 3 = 7 present, 1 + 0 = 1
        // late, 2 + 1 = 3 absent and 95 + 0 = 95 overtime minutes.
        routes[QStringLiteral("GET /staff/attendance/summary")]
            = [this](const api::ApiRequest &) -> api::ApiResponse {
            if (failSummary)
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            return state::testing::jsonAnswer(
                R"([{"employee_id":"e1","employee_name":"Mona","present_days":4,"late_days":1,)"
                R"("absent_days":2,"half_days":0,"leave_days":0,"total_overtime_minutes":95,)"
                R"("total_late_minutes":0,"total_worked_minutes":0},)"
                R"({"employee_id":"e2","employee_name":"Omar","present_days":3,"late_days":0,)"
                R"("absent_days":1,"half_days":0,"leave_days":0,"total_overtime_minutes":0,)"
                R"("total_late_minutes":0,"total_worked_minutes":0}])");
        };
    }
    // Mona's one record, on a business day.
    void answerMonaOn(const std::string &day)
    {
        // Registering the same route again puts the new answer in place of the old one. Tests rely
        // on this, both to swap the constructor's record for their own and to move Mona to another
        // day while the page is open.
        answer(QStringLiteral("GET /staff/attendance"),
               R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
               R"("employee_name":"Mona","business_date":")"
                   + day
                   + R"(","created_at":"2026-05-10T05:00:00Z",)"
                     R"("updated_at":"2026-05-10T05:00:00Z","early_leave_minutes":0,)"
                     R"("is_manual":false,"late_minutes":0,"overtime_minutes":0,)"
                     R"("status":"present","tracking_off":false,"worked_minutes":480,)"
                     R"("check_in_at":"2026-05-10T05:00:00Z"}])");
    }
    // The steps are ordered: the container must exist before filters can be remembered in it, and
    // the filters must be remembered before the page is built, since the page takes up its
    // remembered state on opening.
    void open(const QVariantMap &remembered = {})
    {
        start(language);
        // Set on the window before it has content, so the widgets added later inherit the
        // direction.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        if (!remembered.isEmpty())
            container->read(state::dashListMemoryProvider)
                ->remember(QStringLiteral("team.attendance"), remembered);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        // The page gets a parent that is already inside the window, so the container and direction
        // set above can be reached through its ancestors from the start.
        auto *host = new QWidget;
        window.setCentralWidget(host);
        page = new AttendancePage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/attendance")),
            host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(page);
        window.show();
        settle();
    }
    // Gives each card's shown text, or its plain number when it has no text. A card with neither
    // reads "-1", which cannot be mistaken for a real zero. Callers pick cards by position, so the
    // order in which findChildren meets them matters.
    [[nodiscard]] QStringList cardTexts() const
    {
        QStringList texts;
        for (const kit::DashStatCard *card : window.findChildren<kit::DashStatCard *>()) {
            const kit::DashStatCardSpec &spec = card->spec();
            texts.append(spec.valueText ? *spec.valueText
                                        : QString::number(spec.value.value_or(-1)));
        }
        return texts;
    }
};

// With 12 May as today, the seven days include today itself: 6 May to 12 May. An unset status is
// expected to reach the server as no value.
TEST(AttendancePage, TheLastSevenDaysOfTheBranchUnderTheirTotals)
{
    AttendanceHarness h;
    h.open();
    const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance"));
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("from")), QStringLiteral("2026-05-06"));
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("to")), QStringLiteral("2026-05-12"));
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("branch_id")), QStringLiteral("b1"));
    EXPECT_TRUE(queryValue(reads.back(), QStringLiteral("status")).isEmpty());
    EXPECT_EQ(h.page->table()->processed().size(), 1u);
    // The fourth card holds a duration, so it comes as text: 95 minutes is 1h 35m. The three
    // before it are the plain sums 7, 1 and 3.
    const QString overtime = h.cardTexts().value(3);
    EXPECT_EQ(h.cardTexts().mid(0, 3),
              (QStringList{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(overtime, QStringLiteral("1h 35m"));

    // The totals have a read of their own beside the list's, so a change of period has to reach
    // the summary too; the last summary read must start on the new first day.
    h.page->setPeriod(QStringLiteral("2026-05-01"), QStringLiteral("2026-05-03"));
    settle();
    const auto later = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance/summary"));
    EXPECT_EQ(queryValue(later.back(), QStringLiteral("from")), QStringLiteral("2026-05-01"));
}

// Resting on a status about to be chosen warms the cards' summary over the same filters as well
// as the list, so the press shows both at once.
TEST(AttendancePage, AStatusOptionWarmsTheListAndTheTotalsItWouldShow)
{
    AttendanceHarness h;
    h.open();
    auto *status = h.window.findChild<kit::DashFilterSelect *>(QStringLiteral("attendance-status"));
    ASSERT_NE(status, nullptr);
    // The options are looked up in the open list, so the select has to be opened before there is a
    // row to rest on.
    status->select()->trigger()->activate();
    settle();
    ASSERT_NE(status->select()->openList(), nullptr);
    // Intent is fired on each row without pressing it. The status filter therefore stays unset,
    // and a read that carries "late" can only come from warming.
    for (kit::DashPressable *row :
         status->select()->openList()->findChildren<kit::DashPressable *>())
        row->fireIntent();
    settle();
    for (const char *path : {"/staff/attendance", "/staff/attendance/summary"}) {
        SCOPED_TRACE(path);
        QStringList statuses;
        // The statuses of all reads are gathered, because the page's first read has none and the
        // order of the warmed reads is not part of the rule.
        for (const api::ApiRequest &read : h.sent(QStringLiteral("GET"), QString::fromLatin1(path)))
            statuses << queryValue(read, QStringLiteral("status"));
        EXPECT_TRUE(statuses.contains(QStringLiteral("late"))) << statuses.join(u',').toStdString();
    }
}

// The pay periods the field asks for and the weeks it is told, as the native rules answer.
class AttendanceRules : public kit::DashRulesPort
{
public:
    // Keeps each start day the page asks about, in order, so that the test can see which one it
    // ended on.
    std::vector<qint64> anchors;
    // Weeks begin on Saturday here. Qt counts Monday as 1 and Sunday as 7, so (day + 1) % 7 is the
    // number of days since Saturday: Saturday gives 0, Sunday 1 and Friday 6. Tuesday 12 May 2026
    // gives 3 and goes back to 9 May.
    std::optional<QString> weekStart(const QString &day) override
    {
        const QDate date = QDate::fromString(day, Qt::ISODate);
        return date.addDays(-((date.dayOfWeek() + 1) % 7)).toString(Qt::ISODate);
    }
    // The period starts on the anchor day of the date's month, or of the month before when that
    // day has not come yet. For 12 May and anchor 25 it runs from 25 April to 24 May; for anchor 1
    // from 1 May to 31 May. A date on the anchor day itself opens the new period. The anchor must
    // be a day the month has.
    std::optional<kit::DashPayPeriod> payPeriod(const QString &day, qint64 anchor) override
    {
        anchors.push_back(anchor);
        const QDate date = QDate::fromString(day, Qt::ISODate);
        QDate start(date.year(), date.month(), int(anchor));
        if (date < start)
            start = start.addMonths(-1);
        return kit::DashPayPeriod{start.toString(Qt::ISODate),
                                  start.addMonths(1).addDays(-1).toString(Qt::ISODate)};
    }
    std::optional<QString> foodCostBand(qint64, qint64) override { return std::nullopt; }
};

// The period offers this and last week and pay period, the periods starting on the organisation's
// day; on the 1st while the settings have not come.
TEST(AttendancePage, QuickRangesFollowThePayPeriodsStartDay)
{
    // Zero is no real start day: it marks the round in which the settings are left unanswered, and
    // 1 is then expected in its place.
    for (const qint64 day : {qint64(25), qint64(0)}) {
        SCOPED_TRACE(day);
        AttendanceHarness h;
        if (day > 0)
            h.answer(QStringLiteral("GET /staff/attendance/settings"),
                     R"({"id":"s1","org_id":"o1","absence_deduction_days":1.0,)"
                     R"("working_days_per_month":30.0,"auto_checkout_buffer_minutes":120,)"
                     R"("excused_time_paid_default":true,"overtime_mode":"off",)"
                     R"("overtime_day_multiplier":1.35,"overtime_night_multiplier":1.7,)"
                     R"("holiday_multiplier":2.0,"advance_cap_percent":50.0,"period_start_day":)"
                         + std::to_string(day)
                         + R"(,"half_day_leave_counts":"half_shift","night_start":"22:00:00",)"
                           R"("night_end":"06:00:00","gender_mode":"soft","limit_day_hours":8.0,)"
                           R"("limit_week_hours":48.0,"limit_presence_hours":10.0,)"
                           R"("limit_rest_hours":12.0,"limit_overtime_day_hours":2.0,)"
                           R"("orders_per_staff":12,"cover_pay_mode":"minute_rate",)"
                           R"("default_overtime_multiplier":1.5,"late_deduction_tiers":[],)"
                           R"("require_geofence":true,)"
                           R"("overridden":[],"created_at":"2026-01-01T10:00:00Z",)"
                           R"("updated_at":"2026-01-01T10:00:00Z"})");
        // The test keeps its own pointer to the rules, to read the recorded anchors later. They
        // are installed on the window before the page is built, so the period field finds them
        // when it first works out its ranges.
        auto rules = std::make_shared<AttendanceRules>();
        kit::DashKitLocalizations::install(
            &h.window,
            kit::DashKitLocalizations(kit::DashKitStrings::forLanguage(QStringLiteral("en")),
                                      kit::dashFormatIn(QStringLiteral("en")), rules, {}));
        h.open();
        auto *range
            = h.window.findChild<kit::DashDateRangeField *>(QStringLiteral("attendance-period"));
        ASSERT_TRUE(range);
        const auto &chips = range->chips();
        ASSERT_EQ(chips.size(), 4u);
        EXPECT_EQ(chips[0].range, kit::DashQuickRange::ThisWeek);
        EXPECT_EQ(chips[1].range, kit::DashQuickRange::LastWeek);
        EXPECT_EQ(chips[2].range, kit::DashQuickRange::ThisPeriod);
        EXPECT_EQ(chips[3].range, kit::DashQuickRange::LastPeriod);
        // Only the last anchor is judged: the page may ask with the 1st before the settings arrive
        // and again with the 25th once they have.
        ASSERT_FALSE(rules->anchors.empty());
        EXPECT_EQ(rules->anchors.back(), day > 0 ? day : 1);
        // Today is 12 May.
        EXPECT_EQ(chips[2].start, day > 0 ? QDate(2026, 4, 25) : QDate(2026, 5, 1));
    }
}

// The box the grid paints a shown row's cell in, in its viewport, as its painter places it.
QRectF paintedCellBox(kit::DashTableGrid *grid, const QString &key, int position)
{
    const auto &columns = grid->shownColumns();
    const bool rtl = grid->layoutDirection() == Qt::RightToLeft;
    const double view = grid->viewport()->width();
    // The content is never narrower than the viewport, so columns that leave room to spare are
    // still mirrored about the viewport's right edge.
    const double width = std::max(view, grid->widths().total);
    const double scroll = grid->horizontalScrollBar()->value();
    // The left edge of the content in viewport coordinates. From right to left an unscrolled grid
    // shows the content's right end: content 1200 wide in a view of 1000 starts at -200 with the
    // scroll at 0, and at 0 when scrolled by the full 200.
    const double x0 = rtl ? -(width - view - scroll) : -scroll;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i]->key != key)
            continue;
        // The column's rectangle is measured from the start edge, so it is flipped for a
        // right-to-left grid. In content 1000 wide that starts at 0, a column at 100 with width
        // 200 lands at 1000 - 100 - 200 = 700.
        const QRectF logical = grid->columnRect(int(i));
        const double left
            = rtl ? x0 + width - logical.left() - logical.width() : x0 + logical.left();
        // Rows follow the header at a fixed pitch. The position is the row's place on screen after
        // searching and sorting, not its index in the answer.
        const double y = kit::DashTableGrid::kHeaderHeight
                         + position * kit::DashTableGrid::kRowPitch
                         - grid->verticalScrollBar()->value();
        // Takes the cell's padding off all four sides, leaving the area in which the pieces are
        // placed.
        return QRectF(left + design::VeltoSpace::lg, y + design::VeltoSpace::md,
                      logical.width() - 2 * design::VeltoSpace::lg,
                      kit::DashTableGrid::kRowHeight - 2 * design::VeltoSpace::md);
    }
    // An empty box means the grid does not show that column, for instance because the width left
    // no room for it. Callers can test for it with isEmpty().
    return QRectF();
}

// Keeps only the pieces of the Line kind, in their order, so pins and pills do not count as lines
// of text.
QStringList lineTexts(const kit::DashCellPieces &cell)
{
    QStringList texts;
    for (const kit::DashCellPiece &piece : cell.pieces)
        if (piece.kind == kit::DashCellPiece::Kind::Line)
            texts << piece.text;
    return texts;
}

// Counts one kind of piece, so a test can state how many pins or pills a cell holds wherever they
// stand among its other pieces.
qsizetype pieceCount(const kit::DashCellPieces &cell, kit::DashCellPiece::Kind kind)
{
    return std::count_if(cell.pieces.begin(), cell.pieces.end(),
                         [kind](const kit::DashCellPiece &piece) { return piece.kind == kind; });
}

// The hold hint the grid shows at a point of its viewport.
QString holdHintAt(kit::DashTableGrid *grid, const QPointF &at)
{
    const QPoint point = at.toPoint();
    // The help event is sent directly, so no real pointer has to rest on the cell. sendEvent
    // returns after the event has been handled, so the tooltip's text can be read at once; it is
    // empty when no tip is showing.
    QHelpEvent help(QEvent::ToolTip, point, grid->viewport()->mapToGlobal(point));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::text();
}

// A check-in's distance sits beside a map pin, whose hold hint says what it measures; none
// without one.
TEST(AttendancePage, TheCheckInDistanceHasItsPin)
{
    // The cell is expected to hold three pieces in order: the time, the pin and the distance. The
    // answered 12.5 metres are shown rounded, as "13 m".
    AttendanceHarness h;
    h.answer(QStringLiteral("GET /staff/attendance"),
             R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
             R"("employee_name":"Mona","business_date":"2026-05-10",)"
             R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
             R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
             R"("overtime_minutes":0,"status":"present","tracking_off":false,)"
             R"("worked_minutes":480,"check_in_at":"2026-05-10T05:00:00Z",)"
             R"("check_in_distance_meters":12.5}])");
    h.open();
    settle();
    const AtRowCells *cells = h.page->cellsAt(0);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(cells->in.pieces.size(), 3u);
    EXPECT_EQ(cells->in.pieces[1].kind, kit::DashCellPiece::Kind::Pin);
    EXPECT_EQ(cells->in.pieces[2].text, QStringLiteral("13 m"));
    kit::DashTableGrid *grid = h.page->table()->grid();
    // Row 0 is the only record. Placing the same pieces in the same box as the painter gives the
    // points at which to ask for a hint.
    const QRectF box = paintedCellBox(grid, QStringLiteral("in"), 0);
    ASSERT_FALSE(box.isEmpty());
    const std::vector<kit::DashPlacedPiece> placed
        = kit::dashPlacePieces(cells->in, box, false, kit::DashAlign::Start);
    ASSERT_EQ(placed.size(), 3u);
    // The time itself shows whole: it has no hint.
    EXPECT_EQ(holdHintAt(grid, placed[0].box.center()), QString());
    EXPECT_EQ(holdHintAt(grid, placed[1].box.center()),
              QStringLiteral("Distance from the branch at check-in"));

    // The harness's own record has a check-in but no distance, so its cell must hold no pin at
    // all.
    AttendanceHarness none;
    none.open();
    ASSERT_NE(none.page->cellsAt(0), nullptr);
    EXPECT_EQ(pieceCount(none.page->cellsAt(0)->in, kit::DashCellPiece::Kind::Pin), 0);
}

// A search shows other rows in the first place: each shows that row's texts and parts whole,
// whatever the row before it held (a pin and distance, two lateness lines, or neither).
TEST(AttendancePage, CellsBoundToOtherRowsShowTheirOwn)
{
    // Mona's record has every optional part: a shift name, a distance, 20 minutes late and 10
    // minutes early. Omar's has none of them, so a text or part left over from the row shown
    // before would be seen.
    AttendanceHarness h;
    h.answer(QStringLiteral("GET /staff/attendance"),
             R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
             R"("employee_name":"Mona","business_date":"2026-05-10","status":"late",)"
             R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
             R"("early_leave_minutes":10,"is_manual":false,"late_minutes":20,)"
             R"("overtime_minutes":0,"tracking_off":false,"work_shift_name":"Morning",)"
             R"("worked_minutes":450,"check_in_at":"2026-05-10T05:20:00Z",)"
             R"("check_in_distance_meters":12.5},)"
             R"({"id":"a2","org_id":"o1","branch_id":"b1","employee_id":"e2",)"
             R"("employee_name":"Omar","business_date":"2026-05-10","status":"present",)"
             R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
             R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
             R"("overtime_minutes":0,"tracking_off":false,"worked_minutes":480,)"
             R"("check_in_at":"2026-05-10T05:00:00Z"}])");
    h.open();
    kit::DashDataTable *table = h.page->table();
    // What the first shown row must hold under a search. The check-in cell has two lines when the
    // distance follows the time and one without it; the lateness cell has two when someone was
    // both late and early, and one otherwise.
    struct Case
    {
        const char *query;
        QStringList name;
        qsizetype inLines;
        qsizetype pins;
        qsizetype lateLines;
        QString pill;
    };
    // The order matters: from the fuller row to the barer one and back again, so both leftover and
    // missing parts would show.
    const Case cases[] = {
        {"", {"Mona", "Morning"}, 2, 1, 2, "Late"},
        {"Omar", {"Omar", "Unscheduled"}, 1, 0, 1, "Present"},
        {"Mona", {"Mona", "Morning"}, 2, 1, 2, "Late"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        table->setQuery(QString::fromLatin1(c.query));
        settle();
        // Fetched again after each search, since place 0 now belongs to another record.
        const AtRowCells *cells = h.page->cellsAt(0);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(lineTexts(cells->name), c.name);
        const QStringList in = lineTexts(cells->in);
        EXPECT_EQ(in.size(), c.inLines) << in.join(u'|').toStdString();
        EXPECT_EQ(pieceCount(cells->in, kit::DashCellPiece::Kind::Pin), c.pins);
        // The pin and the distance come and go together; one without the other fails here.
        EXPECT_EQ(in.contains(QStringLiteral("13 m")), c.pins == 1);
        EXPECT_EQ(lineTexts(cells->late).size(), c.lateLines);
        ASSERT_EQ(pieceCount(cells->status, kit::DashCellPiece::Kind::Pill), 1);
        // The pill leads the status cell. The count asserted just before makes sure there is a
        // first piece to read.
        EXPECT_EQ(cells->status.pieces.front().text, c.pill);
    }
}

// Someone still checked in read "Worked 0m": the cell says they are still in; a closed day its
// time.
TEST(AttendancePage, SomeoneStillInIsNotShownAsHavingWorkedNothing)
{
    for (const auto &[language, stillIn] :
         {std::pair{QStringLiteral("en"), QStringLiteral("Still in")},
          std::pair{QStringLiteral("ar"), QStringLiteral(u"لم ينصرف بعد")}}) {
        SCOPED_TRACE(language.toStdString());
        AttendanceHarness h;
        h.language = language;
        // Three cases that differ only in check-out and minutes: a1 has no check-out and 0
        // minutes, a2 checked out at the moment of checking in, and a3 has no check-out but 45
        // minutes so far.
        h.answer(QStringLiteral("GET /staff/attendance"),
                 R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
                 R"("employee_name":"Mona","business_date":"2026-05-10","status":"present",)"
                 R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
                 R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
                 R"("overtime_minutes":0,"tracking_off":false,"worked_minutes":0,)"
                 R"("check_in_at":"2026-05-10T05:00:00Z"},)"
                 R"({"id":"a2","org_id":"o1","branch_id":"b1","employee_id":"e2",)"
                 R"("employee_name":"Omar","business_date":"2026-05-10","status":"present",)"
                 R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
                 R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
                 R"("overtime_minutes":0,"tracking_off":false,"worked_minutes":0,)"
                 R"("check_in_at":"2026-05-10T05:00:00Z","check_out_at":"2026-05-10T05:00:00Z"},)"
                 R"({"id":"a3","org_id":"o1","branch_id":"b1","employee_id":"e3",)"
                 R"("employee_name":"Sara","business_date":"2026-05-10","status":"present",)"
                 R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
                 R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
                 R"("overtime_minutes":0,"tracking_off":false,"worked_minutes":45,)"
                 R"("check_in_at":"2026-05-10T05:00:00Z"}])");
        h.open();
        const kit::DashColumn *worked = nullptr;
        for (const kit::DashColumn *column : h.page->table()->visibleColumns())
            if (column->key == QStringLiteral("worked"))
                worked = column;
        // Both the column and its text function must be there before they are used: the column can
        // be missing from the visible ones, and a column need not have such a function.
        ASSERT_TRUE(worked && worked->value);
        QStringList texts;
        // Takes the text of all three records by index and judges them together, so the checks
        // below do not depend on the order shown.
        for (int row = 0; row < 3; ++row)
            texts.push_back(worked->value(row));
        SCOPED_TRACE(texts.join(u'|').toStdString());
        // Still in with nothing counted yet; still in with the time so far; a day that closed at
        // its start did work nothing, and says so.
        EXPECT_EQ(texts.count(stillIn), 1);
        // count() matches whole texts and finds only a1. filter() matches parts of texts and finds
        // a3 as well, where the time so far follows the words.
        EXPECT_EQ(texts.filter(stillIn).size(), 2);
        // Formatted with the page's own formatter, so the 45 minutes are also found when they are
        // written in Arabic figures.
        const QString soFar = fmtMinutes(h.container->read(state::formatProvider), 45);
        EXPECT_EQ(texts.filter(soFar).size(), 1);
        EXPECT_TRUE(texts.filter(soFar).front().startsWith(stillIn));
    }
}

// The painted cells read in the page's language as the widget cells did, and stand from the
// start edge: the pill at the right of an Arabic row with its badge to its left, and the row
// is drawn where they stand.
TEST(AttendancePage, PaintedCellsReadInTheLanguageAndMirror)
{
    struct Row
    {
        const char *language;
        QString unscheduled;
        QString pill;
        QString closed;
    };
    const Row rows[] = {
        {"en", QStringLiteral("Unscheduled"), QStringLiteral("Late"),
         QStringLiteral("Month closed")},
        {"ar", QStringLiteral(u"خارج الجدول"), QStringLiteral(u"متأخر"),
         QStringLiteral(u"الشهر مقفل")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.language);
        AttendanceHarness h;
        h.language = QString::fromLatin1(row.language);
        // The record has no shift name and its month is closed, so the row shows the word for
        // unscheduled under the name and a badge after the pill.
        h.answer(QStringLiteral("GET /staff/attendance"),
                 R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
                 R"("employee_name":"Mona","business_date":"2026-05-10",)"
                 R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
                 R"("early_leave_minutes":0,"is_manual":false,"late_minutes":24,)"
                 R"("overtime_minutes":0,"status":"late","tracking_off":false,)"
                 R"("worked_minutes":420,"month_closed":true,)"
                 R"("check_in_at":"2026-05-10T05:24:00Z"}])");
        h.open();
        const bool rtl = h.language == u"ar";
        const AtRowCells *cells = h.page->cellsAt(0);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(lineTexts(cells->name), (QStringList{QStringLiteral("Mona"), row.unscheduled}));
        ASSERT_EQ(cells->status.pieces.size(), 2u);
        EXPECT_EQ(cells->status.pieces[0].text, row.pill);
        EXPECT_EQ(cells->status.pieces[1].text, row.closed);
        // The check-in's time in the language's own figures.
        const QString time = h.container->read(state::formatProvider)
                                 .fmtDateTime(state::Instant(
                                     api::ApiDateTime(std::chrono::milliseconds(1778390640000))));
        // The milliseconds above are 05:24 UTC on 10 May 2026, the record's check_in_at. Only the
        // start is compared, since the cell's line may go on after the time.
        ASSERT_FALSE(lineTexts(cells->in).isEmpty());
        EXPECT_TRUE(lineTexts(cells->in).front().startsWith(time))
            << lineTexts(cells->in).front().toStdString() << " / " << time.toStdString();

        kit::DashTableGrid *grid = h.page->table()->grid();
        ASSERT_EQ(grid->layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The pieces are placed by the kit's own function in the computed box, so the edges
        // compared below are in the viewport's coordinates, as is the grabbed picture.
        const QRectF box = paintedCellBox(grid, QStringLiteral("status"), 0);
        const std::vector<kit::DashPlacedPiece> placed
            = kit::dashPlacePieces(cells->status, box, rtl, kit::DashAlign::Start);
        ASSERT_EQ(placed.size(), 2u);
        const QRectF pill = placed[0].box;
        const QRectF badge = placed[1].box;
        EXPECT_FALSE(placed[0].cut || placed[1].cut);
        // The pill must touch the start edge exactly, which is the right one in Arabic and the
        // left one in English, and the badge must follow it without overlapping.
        if (rtl) {
            EXPECT_DOUBLE_EQ(pill.right(), box.right());
            EXPECT_LT(badge.right(), pill.left());
        } else {
            EXPECT_DOUBLE_EQ(pill.left(), box.left());
            EXPECT_GT(badge.left(), pill.right());
        }
        // The pill's fill is drawn there, above its text.
        const QImage shot = grid->viewport()->grab().toImage();
        // Late is drawn in the soft warning tone, looked up from the grid's own colours so that it
        // matches the theme in use.
        const QColor fill = design::DashToneColors::soft(design::DashTone::Warning,
                                                         design::VeltoColors::of(grid));
        // The sample is taken at the pill's middle, two pixels below its top, where the fill shows
        // and the letters do not reach.
        const QColor seen = shot.pixelColor(QPoint(int(pill.center().x()), int(pill.top()) + 2));
        // The differences of the three channels are added up and may come to 12, which lets slight
        // blending through but not another tone or the bare row.
        EXPECT_LE(std::abs(seen.red() - fill.red()) + std::abs(seen.green() - fill.green())
                      + std::abs(seen.blue() - fill.blue()),
                  12)
            << seen.name().toStdString() << " / " << fill.name().toStdString();
    }
}

// Shown texts do not order: "29 Apr" would follow "10 May" and "1h 5m" would follow "45m".
TEST(AttendancePage, ColumnsSortByTheirValuesNotTheirTexts)
{
    AttendanceHarness h;
    // Builds one record as JSON. A null check-in leaves the field out altogether, which stands for
    // someone who never punched in. The name and dates are inserted as they are, without escaping.
    const auto record = [](const char *id, const char *name, const char *date, const char *in,
                           int worked) {
        return std::string(R"({"id":")") + id + R"(","org_id":"o1","branch_id":"b1",)"
               + R"("employee_id":"e1","employee_name":")" + name + R"(","business_date":")" + date
               + R"(","created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
               + R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
               + R"("overtime_minutes":0,"status":"present","tracking_off":false,)"
               + R"("worked_minutes":)" + std::to_string(worked)
               + (in ? std::string(R"(,"check_in_at":")") + in + R"(")" : std::string()) + "}";
    };
    h.answer(QStringLiteral("GET /staff/attendance"),
             "[" + record("a", "Mona", "2026-05-10", "2026-05-10T09:00:00Z", 45) + ","
                 + record("b", "omar", "2026-04-29", "2026-04-29T05:00:00Z", 65) + ","
                 + record("c", "Hana", "2026-05-11", nullptr, 600) + "]");
    h.open();
    // The expected order is given as indexes into the answer: 0 is Mona, 1 is omar and 2 is Hana.
    struct Case
    {
        const char *column;
        std::vector<int> ascending;
    };
    // By date the order is 29 April, 10 May, 11 May. By minutes it is 45, 65, 600, though the last
    // would read as ten hours and sort early as text. By name it is Hana, Mona, omar.
    const Case cases[] = {
        {"date", {1, 0, 2}},
        {"in", {1, 0, 2}}, // no punch sorts last
        {"worked", {0, 1, 2}},
        {"name", {2, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        h.page->table()->setSort(
            kit::DashSort{QString::fromLatin1(c.column), kit::DashSortOrder::Ascending});
        settle();
        EXPECT_EQ(h.page->table()->processed(), c.ascending);
    }
}

// A remembered filter may name someone who has since left the staff list. Keeping it would filter
// the records by a person the page no longer offers.
TEST(AttendancePage, ARememberedPersonNoLongerListedIsForgotten)
{
    const std::string mona
        = R"([{"id":"e1","org_id":"o1","name":"Mona","kind":"app","branch_ids":["b1"],)"
          R"("cant_work_days":[],"created_at":"2026-01-01T10:00:00Z","employment_status":"active",)"
          R"("pay_method":"cash","app_access":true,"advance_within_cap":true,"on_payroll":true,)"
          R"("salary_set":true,"updated_at":"2026-01-01T10:00:00Z"}])";
    struct Case
    {
        const char *remembered;
        const char *sent;
    };
    // The staff list holds only e1. That person stays in the request and in the memory; e9 is
    // dropped from both.
    const Case cases[] = {{"e1", "e1"}, {"e9", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remembered);
        AttendanceHarness h;
        h.answer(QStringLiteral("GET /staff/employees"), mona);
        h.open({{QStringLiteral("person"), QString::fromLatin1(c.remembered)}});
        // The last read is the one judged, since a read may go out before the staff list has come
        // and the person can be checked.
        const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance"));
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(queryValue(reads.back(), QStringLiteral("employee_id")),
                  QString::fromLatin1(c.sent));
        // The memory is checked as well as the request: were the name only ignored, it would come
        // back the next time the page is opened. A missing entry and an empty one both count as
        // forgotten.
        const state::DashMemo memo = h.container->read(state::dashListMemoryProvider)
                                         ->recall(QStringLiteral("team.attendance"));
        EXPECT_EQ(memo.string(QStringLiteral("person")).value_or(QString()),
                  QString::fromLatin1(c.sent));
    }
}

TEST(AttendancePage, TheGlossaryStartsClosedAndItsHeaderTogglesIt)
{
    AttendanceHarness h;
    h.open();
    auto *words = h.page->findChild<AttendanceWords *>(QStringLiteral("attendance-words"));
    ASSERT_NE(words, nullptr);
    EXPECT_FALSE(words->isOpen());
    words->header()->activate();
    EXPECT_TRUE(words->isOpen());
    // The labels are collected after opening, so words that are built only then are found too.
    const auto labels = words->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text() == QStringLiteral("Left early");
    }));
    words->header()->activate();
    EXPECT_FALSE(words->isOpen());
}

// The button is built in both cases and only its visibility depends on the right, so the page can
// be asked for it without a null check.
TEST(AttendancePage, OnlyThoseWhoMayAddRecordsSeeTheAddButton)
{
    for (const bool may : {false, true}) {
        SCOPED_TRACE(may);
        AttendanceHarness h;
        if (may)
            h.capabilities->append(QStringLiteral("hr.attendance.create"));
        h.open();
        ASSERT_NE(h.page->addButton(), nullptr);
        // isVisibleTo() tells whether the button would show within the page, whatever the state of
        // the window around it.
        EXPECT_EQ(h.page->addButton()->isVisibleTo(h.page), may);
    }
}

// The formatter's language and zone as one setting the test switches, as the app switches its.
class AtDaySetting : public platform::Notifier<QStringList>
{
public:
    // The order is fixed: language first, zone second. The formatter built from this setting picks
    // them out by index.
    QStringList build() override { return {QStringLiteral("en"), QStringLiteral("Africa/Cairo")}; }
    void set(const QString &language, const QString &zone) { setState({language, zone}); }
};

// One shared object, because the formatter that watches the setting and the test that changes it
// must name the same provider.
const platform::NotifierProvider<AtDaySetting> atDaySettingProvider{"attendanceDaySetting"};

// The harness's page over a container whose formatter follows that setting: the fixture's own
// formatter is fixed and comes first, so its container is made here instead.
void atOpenWithSwitchableFormat(AttendanceHarness &h)
{
    // The formatter's closure holds its own shared pointer to the time rules, so it does not
    // depend on a reference to the harness.
    const std::shared_ptr<state::TimePort> rules = h.rules;
    // This replaces start(), so every provider the page needs from the fixture has to be listed
    // here again. The translator stays English throughout: only the formatter's language and zone
    // switch.
    h.container = std::make_unique<platform::ProviderContainer>(std::vector<platform::Override>{
        state::formatProvider.overrideWith([rules](const platform::Ref &ref) {
            // Watching, and not just reading, is what makes the formatter be rebuilt when the
            // setting changes. With a plain read the page would keep its first language and zone.
            const QStringList setting = ref.watch(atDaySettingProvider);
            return state::DashFormat(setting.value(0), setting.value(1).toStdString(), rules);
        }),
        state::transportProvider.overrideWithValue(h.transport),
        state::preferencesProvider.overrideWithValue(h.preferences),
        state::stringsProvider.overrideWithValue(h.strings),
        state::tProvider.overrideWithValue(state::Translator(h.strings, QStringLiteral("en"))),
        state::currentScopeProvider.overrideWithValue(h.scope), h.rules.provided(),
        state::orgIdProvider.overrideWithValue(h.scope.orgId),
        platform::clockProvider.overrideWithValue(std::shared_ptr<platform::Clock>(h.clock)),
        state::authzProvider.overrideWith([caps = *h.capabilities] {
            return std::make_shared<pages::testing::FixedAuthz>(caps);
        })});
    platform::widgets::setProviderContainer(&h.window, h.container.get());
    h.window.resize(1280, 900);
    // Built without a parent; setCentralWidget() then makes the window its owner.
    h.page = new AttendancePage(*h.container, std::make_shared<pages::testing::FakeNavigator>(
                                                  QStringLiteral("/staff/attendance")));
    h.window.setCentralWidget(h.page);
    h.window.show();
    settle();
}

// The date column keeps each day's text: a switch of language or zone, or an answer that moves
// a record to another day, shows and searches the day as it now reads.
TEST(AttendancePage, DayTextsFollowTheLanguageTheZoneAndTheAnswer)
{
    AttendanceHarness h;
    atOpenWithSwitchableFormat(h);
    const std::shared_ptr<state::TimePort> rules = h.rules;
    kit::DashDataTable *table = h.page->table();
    // Reads the date text of the first row left after the search, through the column's own text
    // function. An empty string means that no row is left or the column is hidden.
    const auto shownDay = [table]() -> QString {
        for (const kit::DashColumn *column : table->visibleColumns()) {
            if (column->key == u"date" && !table->processed().empty())
                return column->value(table->processed().front());
        }
        return QString();
    };
    // Makes a new formatter for each call, so the expected text cannot come from anything the page
    // has kept.
    const auto freshDay = [rules](const char *language, const char *zone, const char *day) {
        return state::DashFormat(QString::fromLatin1(language), zone, rules)
            .fmtDate(state::readDateText(QString::fromLatin1(day)));
    };
    struct Case
    {
        const char *name;
        const char *language;
        const char *zone;
        const char *day; // the record's day in a new answer; none keeps the last
    };
    // The cases build on one another: each starts from the language, zone and record the one
    // before it left behind.
    const Case cases[] = {
        {"as first shown", "en", "Africa/Cairo", "2026-05-10"},
        {"in Arabic", "ar", "Africa/Cairo", "2026-05-10"},
        {"back in English", "en", "Africa/Cairo", "2026-05-10"},
        // A bare day is its UTC midnight, which is the evening before west of UTC.
        {"in a zone west of UTC", "en", "America/New_York", "2026-05-10"},
        {"moved to the next day", "en", "America/New_York", "2026-05-11"},
        // No new answer: the rows searched are the same, their texts are not.
        {"in Arabic over the same answer", "ar", "America/New_York", nullptr},
    };
    // These three checks show that the expected texts really differ; if they were alike, a stale
    // text would pass unnoticed. Midnight UTC on 10 May is 20:00 on 9 May in New York, hence "09
    // May 2026".
    EXPECT_EQ(shownDay(), QStringLiteral("10 May 2026"));
    EXPECT_EQ(freshDay("en", "America/New_York", "2026-05-10"), QStringLiteral("09 May 2026"));
    EXPECT_NE(freshDay("ar", "Africa/Cairo", "2026-05-10"), QStringLiteral("10 May 2026"));
    QString before = shownDay();
    const char *day = "2026-05-10";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case left a search for its old text in place, which could hide the only row, so
        // it is cleared before anything is read.
        table->setQuery(QString());
        h.container->notifier(atDaySettingProvider)
            .set(QString::fromLatin1(c.language), QString::fromLatin1(c.zone));
        if (c.day) {
            // The new answer is registered before the list is invalidated, or the page would read
            // the old one again. After the move to 11 May, New York shows "10 May 2026", again the
            // evening before.
            day = c.day;
            h.answerMonaOn(day);
            h.container->invalidate(attendanceListProvider(h.page->filter()));
        }
        settle();
        const QString expected = freshDay(c.language, c.zone, day);
        EXPECT_EQ(shownDay(), expected);
        // The search has to use the same text as the cell: the new one finds the record.
        table->setQuery(expected);
        EXPECT_EQ(table->processed().size(), 1u);
        // The old text must find nothing any more. This is skipped when a step left the text
        // unchanged, as the first one does, because that text rightly still matches.
        if (before != expected) {
            table->setQuery(before);
            EXPECT_TRUE(table->processed().empty());
        }
        before = expected;
    }
}

TEST(AttendancePage, TotalsThatCannotLoadShowADash)
{
    AttendanceHarness h;
    h.failSummary = true;
    h.open();
    // A further wait, so that the failing summary read is over before the cards are looked at.
    settle(200);
    // A failed read must not look like a zero. A card without a dash or a number would come back
    // from cardTexts() as "-1" and fail too.
    for (const QString &text : h.cardTexts())
        EXPECT_EQ(text, QStringLiteral(u"—"));
}

// Totals read once and then in vain kept their figures unmarked: the cards say they are kept from
// an earlier answer, with the time and Retry, in either language; the next answer takes it away.
TEST(AttendancePage, TotalsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        AttendanceHarness h;
        h.language = QString::fromLatin1(language);
        h.open();
        const QStringList shown = h.cardTexts();
        // Looked up by name as a plain widget and then cast, so a widget of another type under
        // that name gives null as well.
        auto *line = dynamic_cast<pages::ReadMarkLine *>(
            h.page->findChild<QWidget *>(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        // Nothing is marked while the figures are fresh; without this check a note that always
        // stands there would pass.
        EXPECT_EQ(line->note(), nullptr);
        // Failure is switched on only after the first answer was shown, so the cards have figures
        // to keep. Invalidating then makes the page read the totals again.
        h.failSummary = true;
        attendanceSummaryProvider.invalidateAll(*h.container);
        // Polls in short waits and goes on as soon as the note appears, giving up after 40 rounds.
        for (int i = 0; i < 40 && !line->note(); ++i)
            settle(20);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_EQ(h.cardTexts(), shown);
        const state::Translator t = h.container->read(state::tProvider);
        // The sentence has a time filled in, so only its part before the first "{{" is compared. A
        // sentence with no such mark would be compared whole, since left() with -1 returns the
        // full string.
        const QString words = t(QStringLiteral("shell.heldCard"));
        EXPECT_TRUE(
            line->note()->text().startsWith(words.left(words.indexOf(QStringLiteral("{{")))))
            << line->note()->text().toStdString();
        ASSERT_NE(line->note()->retryButton(), nullptr);
        // The server must answer again before Retry is pressed, or the new read would fail like
        // the last one.
        h.failSummary = false;
        line->note()->retryButton()->activate();
        for (int i = 0; i < 40 && line->note(); ++i)
            settle(20);
        EXPECT_EQ(line->note(), nullptr);
    }
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// Opens the correction dialog for one stored record over an otherwise empty window.
struct CorrectHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    api::AttendanceRecord record;

    CorrectHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.attendance.edit")};
        // One text serves as the record given to the dialog, as the list's answer and as the reply
        // to the change, so the three cannot disagree. In Cairo's summer time, three hours ahead
        // of UTC, its punches read 08:00 and 16:00.
        const std::string json
            = R"({"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1","employee_name":"Mona",)"
              R"("business_date":"2026-10-29","created_at":"2026-10-29T05:00:00Z",)"
              R"("updated_at":"2026-10-29T05:00:00Z","early_leave_minutes":0,"is_manual":false,)"
              R"("late_minutes":0,"overtime_minutes":0,"status":"present","tracking_off":false,)"
              R"("worked_minutes":480,"check_in_at":"2026-10-29T05:00:00Z",)"
              R"("check_out_at":"2026-10-29T13:00:00Z"})";
        record = api::AttendanceRecord::fromJson(boost::json::parse(json).as_object());
        answer(QStringLiteral("GET /staff/attendance"), "[" + json + "]");
        answer(QStringLiteral("PATCH /staff/attendance/a1"), json);
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
    }
    pages::FormDialog *open()
    {
        // The filter of the list the record was opened from. Its seven days end on the record's
        // own business day.
        AttendanceFilter key;
        key.from = QStringLiteral("2026-10-23");
        key.to = QStringLiteral("2026-10-29");
        (void)showAttendanceCorrectDialog(&window, *container, record, key, "Africa/Cairo");
        settle();
        // Gives null when no such dialog is open, so callers assert on it before using it.
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("attendance-correct")));
    }
    // Collects only the changes sent to this one record, in the order they were sent. An empty
    // result means that the save was held back.
    [[nodiscard]] std::vector<std::string> bodies() const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PATCH"), QStringLiteral("/staff/attendance/a1")))
            out.push_back(pages::testing::bodyOf(request));
        return out;
    }
};

TEST(AttendanceCorrect, TimesGoAsTheBranchsInstantsAndOnlyWhatChanged)
{
    {
        SCOPED_TRACE("a new reason only");
        CorrectHarness h;
        pages::FormDialog *dialog = h.open();
        ASSERT_NE(dialog, nullptr);
        // The stored punches read in Cairo's wall clock (summer time until the night's end).
        EXPECT_EQ(dialog->draft().text(QStringLiteral("in_time")), QStringLiteral("08:00"));
        (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral(" forgot "));
        // Only the reason was changed, so the times and the status must go out as null, which here
        // means unchanged. The spaces around the reason are trimmed.
        dialog->save();
        settle();
        ASSERT_EQ(h.bodies().size(), 1u);
        EXPECT_EQ(h.bodies()[0],
                  R"({"check_in_at":null,"check_out_at":null,"reason":"forgot","status":null})");
    }
    {
        SCOPED_TRACE("23:30 on the night the clocks go back");
        CorrectHarness h;
        pages::FormDialog *dialog = h.open();
        ASSERT_NE(dialog, nullptr);
        (void)dialog->draft().setValue(QStringLiteral("out_time"), QStringLiteral("23:30"));
        (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("late close"));
        dialog->save();
        settle();
        // On 29 October the hour from 23:00 comes twice. The earlier 23:30 is still summer time,
        // so 23:30 minus three hours is 20:30 UTC; the later one would be 21:30. The untouched
        // check-in stays null.
        ASSERT_EQ(h.bodies().size(), 1u);
        EXPECT_EQ(h.bodies()[0], R"({"check_in_at":null,"check_out_at":"2026-10-29T20:30:00.000Z",)"
                                 R"("reason":"late close","status":null})");
    }
}

// Both refusals happen in the form: nothing is sent, and the message stands at the check-out
// field, where it can be put right.
TEST(AttendanceCorrect, EmptyingAStoredPunchOrAnOutBeforeTheInIsRefused)
{
    struct Case
    {
        const char *name;
        QString outTime;
        QString refusal;
    };
    // The stored check-in reads 08:00 in Cairo, so a check-out at 07:00 on the same day comes
    // before it. The reason is filled in for both cases, leaving the time as the only thing to
    // refuse.
    const Case cases[] = {
        {"emptied", QString(),
         QStringLiteral("A recorded time can't be emptied here; change the status instead")},
        {"before the check-in", QStringLiteral("07:00"),
         QStringLiteral("Check-out must be after check-in")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorrectHarness h;
        pages::FormDialog *dialog = h.open();
        ASSERT_NE(dialog, nullptr);
        (void)dialog->draft().setValue(QStringLiteral("out_time"), c.outTime);
        (void)dialog->draft().setValue(QStringLiteral("reason"), QStringLiteral("fix"));
        dialog->save();
        settle();
        EXPECT_TRUE(h.bodies().empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("out_time")),
                  std::optional<QString>(c.refusal));
    }
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// The first half checks the workbook's description, built directly from a filter; the second runs
// the page's own exporter and looks at the request it sends.
TEST(AttendanceExport, SixteenColumnsUnderTheStatusAndPeriodFetchedAsAnExport)
{
    AttendanceHarness h;
    h.open();
    const state::Translator t = h.container->read(state::tProvider);
    // This filter is the test's own and is not given to the page, so its "late" affects the
    // description only.
    AttendanceFilter filter;
    filter.from = QStringLiteral("2026-05-06");
    filter.to = QStringLiteral("2026-05-12");
    filter.status = QStringLiteral("late");
    const state::ExcelConfig config
        = attendanceExcel(t, filter, {}, {QStringLiteral("Zamalek"), QStringLiteral("Zamalek")});
    EXPECT_EQ(config.filePrefix, QStringLiteral("Velto-Attendance"));
    // The place and the filter's days name the file and head its sheet.
    ASSERT_TRUE(config.cover);
    EXPECT_EQ(config.cover->place, QStringLiteral("Zamalek"));
    EXPECT_EQ(config.cover->firstDay, std::optional<QString>(QStringLiteral("2026-05-06")));
    EXPECT_EQ(config.cover->lastDay, std::optional<QString>(QStringLiteral("2026-05-12")));
    EXPECT_EQ(config.meta, std::nullopt);
    ASSERT_EQ(config.sheets.size(), 1);
    const state::ExcelSheet &sheet = config.sheets.front();
    EXPECT_EQ(sheet.subtitle(), std::optional<QString>(t(QStringLiteral("staff.att_late"))));
    EXPECT_TRUE(sheet.totals());
    ASSERT_EQ(sheet.columns().size(), 16);
    // Positions are counted from 1, as the sheet's columns are read, while the index checks after
    // the loop count from 0: index 2 is the third column.
    QList<int> summed;
    for (int i = 0; i < sheet.columns().size(); ++i) {
        if (sheet.columns()[i].sum)
            summed.append(i + 1);
    }
    EXPECT_EQ(summed, (QList<int>{13, 14, 15, 16}));
    EXPECT_EQ(sheet.columns()[2].type, state::ExcelColumnType::Date);
    EXPECT_EQ(sheet.columns()[7].type, state::ExcelColumnType::Bool);

    // The records are fetched anew, marked as an export read.
    const std::size_t before
        = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance")).size();
    h.page->exporter()->run();
    settle();
    const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance"));
    // Exactly one more read shows that the export does not reuse the rows on screen. It carries
    // the export header and starts on the page's own first day, 6 May.
    ASSERT_EQ(reads.size(), before + 1);
    EXPECT_EQ(reads.back().headers.value(QStringLiteral("X-Velto-Export")), QStringLiteral("1"));
    EXPECT_EQ(queryValue(reads.back(), QStringLiteral("from")), QStringLiteral("2026-05-06"));
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

// The branches are a ready JSON array and go in without quotes: "[]" is someone at no branch.
std::string recordAddPerson(const char *id, const char *name, const char *branches)
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":")" + name
           + R"(","kind":"app","branch_ids":)" + branches
           + R"(,"cant_work_days":[],"created_at":"2026-01-01T10:00:00Z",)"
             R"("employment_status":"active","pay_method":"cash","app_access":true,)"
             R"("advance_within_cap":true,"on_payroll":true,"salary_set":true,)"
             R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// The native rules on a skipped time: forward by the whole gap with the offset before it (the
// shared test port stops at the gap's end).
class RecordGapPort : public state::testing::TzTimePort
{
public:
    // Turns a local time into an instant, moving a skipped time on by the whole gap. In Cairo
    // 00:30 on 24 April 2026 does not exist, as the clock jumps from 00:00 to 01:00. The base port
    // answers the gap's end, 22:00 UTC on the 23rd; the wanted 30 minutes past the gap's start are
    // added, giving 22:30 UTC, which reads 01:30.
    std::optional<std::int64_t> localInstant(const std::string &date, int hour, int minute,
                                             const std::string &zone) override
    {
        const auto exact = TzTimePort::localInstant(date, hour, minute, zone);
        // With no instant from the base port there is nothing to correct, so that answer is passed
        // on.
        if (!exact)
            return exact;
        const auto parts = localParts(*exact, zone);
        // Reading the instant back gives the time asked for unless that time was skipped, so
        // ordinary and repeated times leave here unchanged.
        if (parts && parts->date == date && parts->hour == hour && parts->minute == minute)
            return exact;
        // One minute before the gap's end is the last minute that existed before the jump, 23:59
        // in the example.
        const auto before = localParts(*exact - 60'000, zone);
        if (!before)
            return exact;
        // The minute after it is where the gap starts. The remainder brings 24:00 round to 0,
        // which a change at midnight needs: (23 * 60 + 59 + 1) % 1440 = 0.
        const int gapStart = (before->hour * 60 + before->minute + 1) % (24 * 60);
        return *exact + std::int64_t(hour * 60 + minute - gapStart) * 60'000;
    }
};

struct RecordAddHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // The attendance list as JSON text, read at each request. Tests set it before opening so that
    // the dialog sees it on its first read.
    std::string records = "[]";

    RecordAddHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = QList<QString>{QStringLiteral("hr.attendance.create")};
        // Three people for the three branch cases: Mona at one, Omar at two and Nour at none.
        answer(QStringLiteral("GET /staff/employees"),
               "[" + recordAddPerson("e1", "Mona", R"(["b1"])") + ","
                   + recordAddPerson("e2", "Omar", R"(["b1","b2"])") + ","
                   + recordAddPerson("e3", "Nour", "[]") + "]");
        answer(QStringLiteral("GET /staff/work-shifts"), "[]");
        routes[QStringLiteral("GET /staff/attendance")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(records); };
        answer(QStringLiteral("POST /staff/attendance"), "{}");
    }
    pages::FormDialog *open(std::optional<QString> branch)
    {
        // The port is replaced before start(), so the dialog works with these rules from its first
        // conversion.
        rules.port = std::make_shared<RecordGapPort>();
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1000, 800);
        window.setCentralWidget(new QWidget);
        window.show();
        (void)showAttendanceAddDialog(&window, *container, branch);
        settle();
        return dynamic_cast<pages::FormDialog *>(
            window.findChild<QWidget *>(QStringLiteral("attendance-add")));
    }
    // Takes in every POST, whatever its path, so an empty result means that nothing at all was
    // created.
    [[nodiscard]] std::vector<std::string> bodies() const
    {
        std::vector<std::string> out;
        for (const api::ApiRequest &request : transport->requests) {
            if (request.method == u"POST")
                out.push_back(pages::testing::bodyOf(request));
        }
        return out;
    }
    // Sets the values in the order given and settles once at the end, so what depends on several
    // fields is judged on the complete set.
    static void fill(pages::FormDialog *dialog,
                     std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (const auto &[key, value] : values)
            (void)dialog->draft().setValue(QString::fromLatin1(key), QString::fromUtf8(value));
        settle();
    }
};

TEST(AttendanceAdd, PunchesGoAsTheBranchsInstantsOnCairosChangeDays)
{
    struct Case
    {
        const char *name;
        const char *date;
        const char *in;
        const char *sent;
    };
    // The skipped 00:30 becomes 22:30 UTC on the day before, though the business day stays 24
    // April. The repeated 23:30 is taken in summer time, 20:30 UTC.
    const Case cases[] = {
        {"a time the spring change skips moves on by the gap", "2026-04-24", "00:30",
         "2026-04-23T22:30:00.000Z"},
        {"a time the autumn change repeats is the earlier one", "2026-10-29", "23:30",
         "2026-10-29T20:30:00.000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordAddHarness h;
        pages::FormDialog *dialog = h.open(QStringLiteral("b1"));
        ASSERT_NE(dialog, nullptr);
        RecordAddHarness::fill(dialog, {{"employee", "e1"},
                                        {"date", c.date},
                                        {"in_date", c.date},
                                        {"in_time", c.in},
                                        {"reason", " forgot "}});
        dialog->save();
        settle();
        ASSERT_EQ(h.bodies().size(), 1u);
        // The whole body is compared as text, so the order of its keys counts too. What was left
        // blank goes out as null, and the reason without its spaces.
        EXPECT_EQ(h.bodies()[0], std::string(R"({"branch_id":"b1","business_date":")") + c.date
                                     + R"(","check_in_at":")" + c.sent
                                     + R"(","check_out_at":null,"employee_id":"e1",)"
                                       R"("reason":"forgot","status":null,"work_shift_id":null})");
    }
}

// The check-in and check-out calendars open on the branch's business day, the day the Date field
// starts on, not on the computer's date.
TEST(AttendanceAdd, TheCheckInAndOutCalendarsOpenOnTheBusinessDay)
{
    RecordAddHarness h;
    pages::FormDialog *dialog = h.open(QStringLiteral("b1"));
    ASSERT_NE(dialog, nullptr);
    const QDate day = QDate::fromString(dialog->draft().text(QStringLiteral("date")), Qt::ISODate);
    ASSERT_TRUE(day.isValid());
    // The check means something only while the business day and the computer's date differ, so
    // that is made sure of first.
    ASSERT_NE(day, QDate::currentDate());
    for (const char *key : {"in_date", "out_date"}) {
        SCOPED_TRACE(key);
        auto *field = dynamic_cast<kit::DashDateFormField *>(
            dialog->form()->fieldWidget(QString::fromLatin1(key)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->field()->today(), day);
    }
}

TEST(AttendanceAdd, NothingIsSentWithoutABranchOrAWholeTime)
{
    {
        SCOPED_TRACE("someone at two branches picks one; someone at none cannot be added");
        RecordAddHarness h;
        // Opened with no branch chosen, so the branch has to come from the person or from the
        // form.
        pages::FormDialog *dialog = h.open(std::nullopt);
        ASSERT_NE(dialog, nullptr);
        RecordAddHarness::fill(dialog, {{"employee", "e3"}, {"reason", "x"}});
        dialog->save();
        settle();
        EXPECT_TRUE(h.bodies().empty());
        // Nour has no branch to fall back on, and the message stands at the branch field.
        EXPECT_EQ(dialog->draft().error(QStringLiteral("branch")),
                  std::optional<QString>(QStringLiteral("Pick a branch")));
        // Two branches are no better than none here: the dialog does not choose one for Omar, and
        // saving still sends nothing.
        RecordAddHarness::fill(dialog, {{"employee", "e2"}});
        dialog->save();
        settle();
        EXPECT_TRUE(h.bodies().empty());
        RecordAddHarness::fill(dialog, {{"branch", "b2"}});
        dialog->save();
        settle();
        // One request in all, which also shows that neither of the two earlier saves went out
        // late.
        ASSERT_EQ(h.bodies().size(), 1u);
        EXPECT_NE(h.bodies()[0].find(R"("branch_id":"b2")"), std::string::npos);
    }
    {
        SCOPED_TRACE("a day without its time");
        RecordAddHarness h;
        pages::FormDialog *dialog = h.open(QStringLiteral("b1"));
        ASSERT_NE(dialog, nullptr);
        // The check-in has its day but no time. The branch came with the dialog and the person and
        // reason are filled in, so the half-filled punch is all that stands in the way.
        RecordAddHarness::fill(dialog,
                               {{"employee", "e1"}, {"in_date", "2026-05-11"}, {"reason", "x"}});
        dialog->save();
        settle();
        EXPECT_TRUE(h.bodies().empty());
        EXPECT_EQ(dialog->draft().error(QStringLiteral("in_time")),
                  std::optional<QString>(QStringLiteral("Pick both the day and the time")));
    }
}

TEST(AttendanceAdd, AClosedMonthOrACoveredShiftHoldsTheSaveBack)
{
    // Left without its closing brace on purpose: each case adds its own fields and closes the
    // object.
    const std::string base
        = R"({"id":"r1","org_id":"o1","branch_id":"b1","employee_id":"e9",)"
          R"("employee_name":"Karim","business_date":"2026-05-12",)"
          R"("created_at":"2026-05-12T05:00:00Z","updated_at":"2026-05-12T05:00:00Z",)"
          R"("early_leave_minutes":0,"is_manual":false,"late_minutes":0,)"
          R"("overtime_minutes":0,"status":"present","tracking_off":false,)"
          R"("worked_minutes":0)";
    {
        SCOPED_TRACE("closed month");
        RecordAddHarness h;
        h.records = "[" + base + R"(,"month_closed":true}])";
        pages::FormDialog *dialog = h.open(QStringLiteral("b1"));
        ASSERT_NE(dialog, nullptr);
        // The closed record is Karim's and nobody has been picked yet, so the month is shut for
        // the whole form and not for one person.
        EXPECT_FALSE(dialog->saveButton()->isActive());
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("attendance-add-closed"))
                        ->isVisibleTo(dialog));
    }
    {
        SCOPED_TRACE("a colleague covers the shift: a check-in is held back, a status is not");
        RecordAddHarness h;
        // Karim's confirmed record covers Mona's shift s1 on 12 May. Person, day and shift must
        // all be picked below for the cover to be found.
        h.records
            = "[" + base
              + R"(,"covered_employee_id":"e1","cover_status":"confirmed","work_shift_id":"s1"}])";
        pages::FormDialog *dialog = h.open(QStringLiteral("b1"));
        ASSERT_NE(dialog, nullptr);
        RecordAddHarness::fill(
            dialog, {{"employee", "e1"}, {"date", "2026-05-12"}, {"shift", "s1"}, {"reason", "x"}});
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("attendance-add-covered"))
                        ->isVisibleTo(dialog));
        // Without a punch the record only states a status, so the notice shows but saving stays
        // possible.
        EXPECT_TRUE(dialog->saveButton()->isActive());
        // A check-in would count the shift for both people, so adding one turns Save off.
        RecordAddHarness::fill(dialog, {{"in_date", "2026-05-12"}, {"in_time", "09:00"}});
        EXPECT_FALSE(dialog->saveButton()->isActive());
    }
}

} // namespace
} // namespace velto::team
namespace velto::team {
namespace {

// At 420 the period sat beside the person and status filters and its two dates read "02..." and
// "08...": short of room the period takes a line of its own, its dates whole.
TEST(AttendancePage, ThePeriodsDatesStandWholeAtAnyWidth)
{
    // Each width is tried in both languages, since the dates differ in length and the filters are
    // laid out from the other side in Arabic.
    struct Row
    {
        const char *name;
        const char *language;
        int width;
    };
    const Row rows[] = {
        {"narrow", "en", 420},         {"narrow, Arabic", "ar", 420}, {"middle", "en", 700},
        {"middle, Arabic", "ar", 700}, {"wide", "en", 1280},          {"wide, Arabic", "ar", 1280},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        AttendanceHarness h;
        h.width = row.width;
        h.language = QString::fromLatin1(row.language);
        h.open();
        // Content that cannot shrink would push the window wider, and the narrow cases would then
        // not be tested at that width at all.
        EXPECT_EQ(h.window.width(), row.width);
        auto *range
            = h.window.findChild<kit::DashDateRangeField *>(QStringLiteral("attendance-period"));
        ASSERT_NE(range, nullptr);
        const auto fields = range->findChildren<kit::DashDateField *>();
        ASSERT_EQ(fields.size(), 2);
        for (kit::DashDateField *field : fields) {
            // The size hint is the width the button wants for its whole date; anything less would
            // cut it.
            EXPECT_GE(field->trigger()->width(), field->trigger()->sizeHint().width());
        }
        // A maximum of 0 means there is nothing to scroll to, so the dates did not get their room
        // by pushing the page wider than the window.
        for (QScrollArea *area : h.window.findChildren<QScrollArea *>())
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    }
}

// Beside the sidebar at 1280 (1024 of room) the records scrolled sideways and cut their lateness:
// the least needed columns give way first, and every shown one stands whole.
TEST(AttendancePage, BesideTheSidebarTheRecordsFitWithoutScrollingSideways)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        AttendanceHarness h;
        h.width = 1024;
        h.language = QString::fromLatin1(language);
        h.open();
        kit::DashTableGrid *grid = h.page->table()->grid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        QStringList shown;
        for (const kit::DashColumn *column : grid->shownColumns())
            shown << column->key;
        // The columns that must remain at this width. The others may give way, so their absence is
        // no failure.
        for (const char *key : {"name", "date", "status", "in", "out", "late"})
            EXPECT_TRUE(shown.contains(QLatin1String(key))) << key;
    }
}

// On a phone the card's lateness field holds both its lines: a painted field had one line's
// height, and the second line was drawn over the field below it.
TEST(AttendancePage, OnAPhoneTheLatenessLinesHaveTheirRoom)
{
    AttendanceHarness h;
    h.width = 420;
    // Late by 24 minutes and early by 15, so the lateness cell has one line for each.
    h.answer(QStringLiteral("GET /staff/attendance"),
             R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
             R"("employee_name":"Mona","business_date":"2026-05-10",)"
             R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
             R"("early_leave_minutes":15,"is_manual":false,"late_minutes":24,)"
             R"("overtime_minutes":0,"status":"late","tracking_off":false,)"
             R"("worked_minutes":420,"check_in_at":"2026-05-10T05:24:00Z"}])");
    h.open();
    kit::DashDataTable *table = h.page->table();
    // The table must have changed to cards at this width, or there would be no field to measure.
    ASSERT_NE(table->phoneList(), nullptr);
    ASSERT_EQ(table->phoneCards().size(), 1u);
    auto *field
        = table->phoneCards()[0]->findChild<QWidget *>(QStringLiteral("dashPhoneField:late"));
    ASSERT_NE(field, nullptr);
    QWidget *cell = nullptr;
    // The field holds its caption, a QLabel, beside the painted cell, so the direct child that is
    // no label is the cell.
    for (QWidget *child : field->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel *>(child))
            cell = child;
    ASSERT_NE(cell, nullptr);
    const AtRowCells *cells = h.page->cellsAt(0);
    ASSERT_NE(cells, nullptr);
    ASSERT_EQ(lineTexts(cells->late).size(), 2);
    // The height needed is worked out from the same pieces the cell paints, so the check follows
    // any change of font or line spacing.
    EXPECT_GE(cell->height(), int(kit::dashPiecesHeight(cells->late)));
}

// Beside the sidebar at 1280 the status column cut its "Month closed" badge and the late and
// early column its "24m after 07:00 AM · 15m before 03:00 PM": both widen to what they hold.
TEST(AttendancePage, BadgesAndLateTextsStandWholeBesideTheSidebar)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        AttendanceHarness h;
        h.language = QString::fromLatin1(language);
        // The page's width beside the app's sidebar at 1280.
        h.width = 994;
        // The times agree with the minutes: in at 05:24 for a start at 05:00 is 24 late, and out
        // at 12:45 for an end at 13:00 is 15 early. With the closed month this fills both columns
        // to their longest.
        h.answer(QStringLiteral("GET /staff/attendance"),
                 R"([{"id":"a1","org_id":"o1","branch_id":"b1","employee_id":"e1",)"
                 R"("employee_name":"Mona","business_date":"2026-05-10",)"
                 R"("created_at":"2026-05-10T05:00:00Z","updated_at":"2026-05-10T05:00:00Z",)"
                 R"("early_leave_minutes":15,"is_manual":false,"late_minutes":24,)"
                 R"("overtime_minutes":0,"status":"late","tracking_off":false,)"
                 R"("worked_minutes":420,"month_closed":true,)"
                 R"("scheduled_start_at":"2026-05-10T05:00:00Z",)"
                 R"("scheduled_end_at":"2026-05-10T13:00:00Z",)"
                 R"("check_in_at":"2026-05-10T05:24:00Z","check_out_at":"2026-05-10T12:45:00Z"}])");
        h.open();
        kit::DashTableGrid *grid = h.page->table()->grid();
        const AtRowCells *cells = h.page->cellsAt(0);
        ASSERT_NE(cells, nullptr);
        const bool rtl = grid->layoutDirection() == Qt::RightToLeft;
        // One column to check. The pointer leads into the row's cells, so the table must not be
        // searched or sorted while the loop runs.
        struct Cell
        {
            const char *key;
            const kit::DashCellPieces *cell;
            std::size_t pieces;
            kit::DashAlign align;
        };
        // The status cell holds the pill and its badge, the lateness cell its two lines; both are
        // placed from the start edge.
        for (const Cell &c : {Cell{"status", &cells->status, 2, kit::DashAlign::Start},
                              Cell{"late", &cells->late, 2, kit::DashAlign::Start}}) {
            SCOPED_TRACE(c.key);
            const QRectF box = paintedCellBox(grid, QString::fromLatin1(c.key), 0);
            // A column hidden for lack of room gives an empty box, which would otherwise show up
            // only as confusing failures below.
            ASSERT_FALSE(box.isEmpty());
            const std::vector<kit::DashPlacedPiece> placed
                = kit::dashPlacePieces(*c.cell, box, rtl, c.align);
            ASSERT_EQ(placed.size(), c.pieces);
            for (const kit::DashPlacedPiece &at : placed) {
                EXPECT_FALSE(at.cut) << at.piece->text.toStdString();
                // Not being cut is not enough: a piece must also lie wholly inside its own cell,
                // or it would be drawn over the neighbouring column.
                EXPECT_TRUE(box.contains(at.box)) << at.piece->text.toStdString();
            }
        }
    }
}

} // namespace
} // namespace velto::team
