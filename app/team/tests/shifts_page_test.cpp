/*
 * Drives the work-shifts page, its roster grid and the shift dialog against a fake transport, and
 * checks the widgets as well as the requests they send. ShiftsHarness seeds two shifts, one
 * employee and a small roster that really changes on POST and DELETE, so a cell read after a
 * change shows what the service would answer next. A test adjusts the harness's shifts, routes or
 * window size, calls open(), acts on the page and calls settle() before reading results. Requests
 * are counted over the life of one harness, so cases that need fresh counts build a harness of
 * their own.
 */
#include "team/data/setup_data.h"
#include "team/data/shift_roster.h"
#include "team/data/team_errors.h"
#include "team/data/team_format.h"
#include "team/refresh_button.h"
#include "team/shift_dialog.h"
#include "team/shift_roster_grid.h"
#include "team/shifts_page.h"
#include "team/weekday_picker.h"

#include "pages/form_lines.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/many_rows.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/disclosure.h"
#include "kit/disclosure_line.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/pinned_scroller.h"
#include "kit/saved_note.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/testing/fake_transport.h"

#include "api/exception.h"
#include "design/clipped_text.h"

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// Builds one work-shift record as JSON text. The extra argument goes in last, just before the
// closing brace, so it must start with a comma. It may repeat a key already written above it: the
// "Overtime ×2" row passes overtime_multiplier 2.0 after the fixed 1.5 and counts on the later
// value winning.
std::string shiftJson(const char *id, const char *name, const char *start, const char *end,
                      const char *extra = "")
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":")" + name
           + R"(","start_time":")" + start + R"(","end_time":")" + end
           + R"(","valid_days":[0,1,2,3,4,5,6],"is_active":true,"grace_minutes":10,)"
           + R"("overtime_multiplier":1.5,"overtime_threshold_minutes":480,"break_minutes":30,)"
           + R"("checkin_window_minutes":60,"crosses_midnight":false,"paid_break":false,)"
           + R"("created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z")" + extra
           + "}";
}

// A single active employee, e1, in branch b1. The roster rows below and the harness's cell() refer
// to this id, so changing it here means changing it there too.
const std::string kRosterEmployees = R"([
 {"id":"e1","org_id":"o1","name":"Mona Adel","kind":"app","employment_status":"active",
  "branch_ids":["b1"],"app_access":true,"salary_set":false,"pay_method":"cash",
  "on_payroll":true,"advance_within_cap":false,"cant_work_days":[],
  "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// The roster as the service keeps it: deletes and creates change what the next read answers,
// and a create of a refused shift fails as the service would.
struct RosterService
{
    // One assignment of a shift to e1. The shift is held by its id, and the day is a weekday
    // number.
    struct Row
    {
        QString id;
        QString shift;
        // Empty means the every-day assignment that weekdays without a row of their own inherit;
        // otherwise 0 to 6 counted from Sunday, so 1 is Monday and 5 is Friday.
        std::optional<int> day;
    };
    // The starting roster: Morning on every day, and Night on Friday only. Friday is therefore the
    // one weekday with its own assignment, which the clearing and replacing tests depend on.
    std::vector<Row> rows{{QStringLiteral("a1"), QStringLiteral("morning"), std::nullopt},
                          {QStringLiteral("a2"), QStringLiteral("night"), 5}};
    // Shift ids whose creation the POST route answers with a 409. Tests fill it before acting on a
    // cell.
    QSet<QString> refused;
    // Number for the next created row. Starting at 10 gives ids a10, a11 and so on, which can't
    // collide with the seeded a1 and a2.
    int next = 10;

    // Writes the current rows as the answer to the schedules read. It is built afresh on each
    // call, so it reflects the deletes and creates made since the last one.
    [[nodiscard]] std::string json() const
    {
        std::string out = "[";
        for (const Row &row : rows) {
            // Two names are known here: a row whose shift is not "morning" is called Night,
            // whatever its id.
            const QString name
                = row.shift == u"morning" ? QStringLiteral("Morning") : QStringLiteral("Night");
            // The text starts as "[", one character long, so a size above 1 means a row has
            // already been written and a comma is due. An every-day row leaves day_of_week out
            // altogether instead of writing null.
            out += (out.size() > 1 ? "," : "") + std::string(R"({"id":")") + row.id.toStdString()
                   + R"(","org_id":"o1","employee_id":"e1","work_shift_id":")"
                   + row.shift.toStdString() + R"(","work_shift_name":")" + name.toStdString()
                   + R"(","effective_from":"2026-01-01","created_at":"2026-01-01T10:00:00Z")"
                   + (row.day ? R"(,"day_of_week":)" + std::to_string(*row.day) : std::string())
                   + "}";
        }
        return out + "]";
    }
};

// The page in a window of its own, on top of the area fixture that supplies the routes, the clock
// and the container. The window is a member of this derived type, so it and the page inside it are
// destroyed before the base and its container. The route lambdas hold this, so a harness must stay
// where it was built.
struct ShiftsHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Null until open() has run.
    WorkShiftsPage *page = nullptr;
    RosterService service;
    // What the work-shifts read answers. The route looks at it on each request, so a test can
    // replace it before open(), or replace it later and invalidate the provider to play a change
    // made elsewhere. Morning belongs to no branch, Night to b1.
    std::string shifts
        = "[" + shiftJson("morning", "Morning", "07:00:00", "15:00:00") + ","
          + shiftJson("night", "Night", "22:00:00", "06:00:00", R"(,"branch_id":"b1")") + "]";

    // Prepares the service and the window but builds no page, which leaves room for a test to
    // change shifts, routes, refusals or the window size first. Capabilities and routes are set
    // before start(), so they are in place for whatever start() reads.
    explicit ShiftsHarness(QList<QString> caps, const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        // Captures this and not a copy of the text, so the answer follows later changes to the
        // shifts member.
        routes[QStringLiteral("GET /staff/work-shifts")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(shifts); };
        answer(QStringLiteral("GET /staff/employees"), kRosterEmployees);
        answer(QStringLiteral("GET /branches"), "[]");
        routes[QStringLiteral("GET /staff/schedules")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(service.json());
        };
        // The seeded rows get their delete routes here. Rows created later get theirs in the POST
        // route.
        for (const char *id : {"a1", "a2"}) {
            routes[QStringLiteral("DELETE /staff/schedules/") + QString::fromLatin1(id)]
                = [this, id = QString::fromLatin1(id)](const api::ApiRequest &) {
                      std::erase_if(service.rows, [&](const auto &row) { return row.id == id; });
                      return state::testing::jsonAnswer("{}");
                  };
        }
        // Plays the service's create: it refuses, or it adds a row that the next schedules read
        // will include.
        routes[QStringLiteral("POST /staff/schedules")] = [this](const api::ApiRequest &request) {
            const auto body = boost::json::parse(bodyOf(request)).as_object();
            const QString shift
                = QString::fromStdString(std::string(body.at("work_shift_id").as_string()));
            // The refusal comes before anything is added, so a refused create leaves the rows as
            // they were.
            if (service.refused.contains(shift))
                throw api::ApiException(409, QStringLiteral("SHIFTS_OVERLAP"),
                                        QStringLiteral("Shifts overlap"));
            std::optional<int> day;
            // at() throws when the key is missing, so a create must carry day_of_week in either
            // case: a number for a weekday, an explicit null for every day.
            if (!body.at("day_of_week").is_null())
                day = int(body.at("day_of_week").as_int64());
            const QString id = QStringLiteral("a") + QString::number(service.next++);
            service.rows.push_back({id, shift, day});
            // The new row gets a delete route under its own id, so a test can clear or replace
            // what it has just created.
            routes[QStringLiteral("DELETE /staff/schedules/") + id]
                = [this, id](const api::ApiRequest &) {
                      std::erase_if(service.rows, [&](const auto &row) { return row.id == id; });
                      return state::testing::jsonAnswer("{}");
                  };
            // The reply carries a fixed work_shift_id and no shift name, so a cell that shows the
            // right name afterwards can't have taken it from here.
            return state::testing::jsonAnswer(
                R"({"id":")" + id.toStdString() + R"(","org_id":"o1","employee_id":"e1",)"
                + R"("work_shift_id":"x","effective_from":"2026-01-01",)"
                + R"("created_at":"2026-01-01T10:00:00Z"})");
        };
        start(language);
        // Set by hand from the language, before the page is built, so that the layout tests see
        // Arabic mirrored.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        // The container is read here, after start(), and attached to the window so that widgets
        // placed inside it can find their providers.
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Builds the page and shows it, then lets the first reads finish. Everything a test wants in
    // the first answer or the first layout has to be set before this call.
    void open()
    {
        page = new WorkShiftsPage(*container, std::make_shared<pages::testing::FakeNavigator>(
                                                  QStringLiteral("/staff/shifts")));
        // The main window takes ownership of its central widget, so the page needs no delete and
        // its pointer is valid as long as the window keeps it.
        window.setCentralWidget(page);
        window.show();
        settle();
    }
    // The roster cell of e1: an empty day is the every-day column, a number the weekday. Look a
    // cell up again after a change instead of keeping the pointer, since the grid may have been
    // rebuilt.
    [[nodiscard]] ShiftRosterCell *cell(std::optional<int> day) const
    {
        return page->roster()->cell(QStringLiteral("e1"), day);
    }
    // Counts the matching requests since the harness was built, not since the last call. A test
    // that opens the page first must compare with an earlier count, as the half-minute test does.
    [[nodiscard]] std::size_t count(const QString &method, const QString &path) const
    {
        return sent(method, path).size();
    }
};

// The capabilities most tests run with. The capability test passes its own list, without create,
// to tell the rules apart.
const QList<QString> kManager{QStringLiteral("hr.schedule.create"),
                              QStringLiteral("hr.schedule.edit"),
                              QStringLiteral("hr.schedule.delete")};

// 100,000 work shifts made a row each: the list shows the first and tells the rest.
TEST(WorkShiftsPageTest, AHundredThousandShiftsShowTheFirstAndTellTheRest)
{
    ShiftsHarness h(kManager);
    // Replaced before open() so that the first read already answers the long list.
    h.shifts = pages::testing::manyRows(shiftJson("w{i}", "Morning", "07:00:00", "15:00:00"));
    h.open();
    auto *list = h.window.findChild<QWidget *>(QStringLiteral("shifts-list"));
    ASSERT_NE(list, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*list, QStringLiteral("shift-w"));
    // A cell's menu offers the first shifts and tells the rest, between its heading and Clear.
    for (const std::optional<int> day : {std::optional<int>(), std::optional<int>(5)}) {
        ShiftRosterCell *cell = h.cell(day);
        ASSERT_TRUE(cell && cell->menu());
        const auto &items = cell->menu()->items();
        // Four entries besides the shifts. The heading is item 0, the shifts follow from item 1,
        // and the line telling the rest comes straight after them. With 50 of 100,000 shown, the
        // menu has 54 items, item 51 says 99,950, and Clear is the last.
        ASSERT_EQ(items.size(), std::size_t(kit::kDashRowsShownAtMost) + 4);
        const kit::DashMenuItem &more = items[std::size_t(kit::kDashRowsShownAtMost) + 1];
        EXPECT_TRUE(more.label.contains(QStringLiteral("99,950"))) << more.label.toStdString();
        // The line that tells the rest is information, not a choice, so it can't be picked.
        EXPECT_FALSE(more.enabled);
    }
}

TEST(ShiftRosterGrid, CellsShowOwnInheritedAndTheirMenusOfferTheDaysShifts)
{
    ShiftsHarness h(kManager);
    h.open();
    ASSERT_NE(h.cell(std::nullopt), nullptr);
    EXPECT_EQ(h.cell(std::nullopt)->label(), QStringLiteral("Morning"));
    EXPECT_EQ(h.cell(std::nullopt)->kind(), RosterCellKind::Own);
    EXPECT_EQ(h.cell(5)->label(), QStringLiteral("Night"));
    EXPECT_EQ(h.cell(5)->kind(), RosterCellKind::Own);
    // The six weekdays without a row of their own, in the order the week is shown, from Saturday.
    // They take the every-day Morning and are marked Inherited, while Friday above shows its own
    // Night.
    for (const int day : {6, 0, 1, 2, 3, 4}) {
        EXPECT_EQ(h.cell(day)->label(), QStringLiteral("Morning")) << day;
        EXPECT_EQ(h.cell(day)->kind(), RosterCellKind::Inherited) << day;
    }
}

// The every-day cell clears the shift all days inherit, so its menu must not say "this day".
TEST(ShiftRosterGrid, TheClearItemNamesWhatItClears)
{
    ShiftsHarness h(kManager);
    h.open();
    // Clear is the last item of a cell's menu. A missing cell or an empty menu gives an empty
    // string, so the comparison fails with a readable message instead of a null being followed.
    const auto clearLabel = [&h](std::optional<int> day) {
        const ShiftRosterCell *cell = h.cell(day);
        return cell && cell->menu() && !cell->menu()->items().empty()
                   ? cell->menu()->items().back().label
                   : QString();
    };
    EXPECT_EQ(clearLabel(5), QStringLiteral("Clear this day"));
    EXPECT_EQ(clearLabel(std::nullopt), QStringLiteral("Clear the every-day shift"));
}

TEST(ShiftRosterGrid, ClearingAWeekdayDeletesOnlyItsOwnAssignment)
{
    ShiftsHarness h(kManager);
    h.open();
    // An empty shift means clear. For Friday that must delete a2 alone: removing a1 would take the
    // shift away from the whole week.
    h.page->roster()->setCell(QStringLiteral("e1"), 5, std::nullopt);
    settle();
    EXPECT_EQ(h.count(QStringLiteral("DELETE"), QStringLiteral("/staff/schedules/a2")), 1u);
    EXPECT_EQ(h.count(QStringLiteral("DELETE"), QStringLiteral("/staff/schedules/a1")), 0u);
    EXPECT_EQ(h.count(QStringLiteral("POST"), QStringLiteral("/staff/schedules")), 0u);
    // With a2 gone, Friday has no row of its own and falls back to the every-day Morning, so the
    // cell keeps a label but its kind changes from Own to Inherited.
    EXPECT_EQ(h.cell(5)->label(), QStringLiteral("Morning"));
    EXPECT_EQ(h.cell(5)->kind(), RosterCellKind::Inherited);
}

TEST(ShiftRosterGrid, AnEmptyCellCreatesWithoutDeletingAndEveryDaySendsANullWeekday)
{
    ShiftsHarness h(kManager);
    // Without rows there is nothing to replace, so the single request expected for this change is
    // the create.
    h.service.rows.clear();
    h.open();
    h.page->roster()->setCell(QStringLiteral("e1"), std::nullopt, QStringLiteral("night"));
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/schedules"));
    ASSERT_EQ(posts.size(), 1u);
    // The null is looked for in the raw text, because a body that merely left the key out would
    // mean something different to the service.
    EXPECT_NE(bodyOf(posts[0]).find(R"("day_of_week":null)"), std::string::npos);
    EXPECT_EQ(h.cell(std::nullopt)->label(), QStringLiteral("Night"));
}

// A refused replacement used to leave the cell without the shift it had: the removal had gone
// through and nothing put it back.
TEST(ShiftRosterGrid, ARefusedReplacementPutsTheRemovedShiftBack)
{
    // One outcome of a refused replacement. The friday field is the label Friday's cell must end
    // with, and toast is the text expected before the service's reason.
    struct Row
    {
        const char *name;
        bool restoreFails;
        const char *toast;
        const char *friday;
    };
    // In both cases Friday starts as Night and is asked to become Morning. If Night can be made
    // again, Friday reads Night. If not, its row is gone and it reads Morning, which is the
    // inherited every-day shift and not the refused replacement.
    const Row rows[] = {
        {"restored", false, "", "Night"},
        // Making it again failed too: the toast says the day was cleared.
        {"cleared", true, "The day was cleared and its shift could not be put back: ", "Morning"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ShiftsHarness h(kManager);
        // The replacement itself is refused. Refusing night as well, below, makes the attempt to
        // put the old shift back fail in the same way.
        h.service.refused.insert(QStringLiteral("morning"));
        if (row.restoreFails)
            h.service.refused.insert(QStringLiteral("night"));
        h.open();
        h.page->roster()->setCell(QStringLiteral("e1"), 5, QStringLiteral("morning"));
        settle();
        // The old assignment is removed before the new one is created, so the delete has gone out
        // by the time the create is refused. That order is why putting it back matters.
        EXPECT_EQ(h.count(QStringLiteral("DELETE"), QStringLiteral("/staff/schedules/a2")), 1u);
        EXPECT_EQ(h.cell(5)->label(), QString::fromLatin1(row.friday));
        auto *layer = kit::DashToastLayer::of(&h.window, false);
        ASSERT_NE(layer, nullptr);
        // A single toast, even when two creates have failed: the failed restore is told in the
        // same message as the refusal.
        ASSERT_EQ(layer->entries().size(), 1u);
        // The same exception the route throws, turned into text by the app's own function. The
        // check then follows the wording instead of repeating it.
        const QString reason = teamErrorText(
            std::make_exception_ptr(api::ApiException(409, QStringLiteral("SHIFTS_OVERLAP"),
                                                      QStringLiteral("Shifts overlap"))),
            h.container->read(state::tProvider), h.container->read(state::formatProvider));
        EXPECT_EQ(layer->entries().front()->title, QString::fromUtf8(row.toast) + reason);
    }
}

TEST(ShiftRosterGrid, TheNamesStayPinnedWhileTheDaysScrollInBothDirections)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        ShiftsHarness h(kManager, language);
        // Narrow enough that the day columns can't all fit. Without an overflow the scroll below
        // would move nothing and the test would prove nothing, hence the check on the bar's
        // maximum.
        h.window.resize(600, 700);
        h.open();
        kit::DashPinnedScroller *table = h.page->roster()->table();
        ASSERT_NE(table, nullptr);
        QScrollBar *bar = table->scrollArea()->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Positions are taken in window coordinates before the scroll, so that a widget moved by
        // its parent counts as moved.
        const QPoint namesAt = table->pinned()->mapTo(&h.window, QPoint());
        const QPoint dayAt = h.cell(1)->mapTo(&h.window, QPoint());
        bar->setValue(bar->maximum() / 2);
        settle(4);
        // The names must not move at all, while Monday's cell must. Checking both tells pinning
        // apart from a table that did not scroll.
        EXPECT_EQ(table->pinned()->mapTo(&h.window, QPoint()), namesAt);
        EXPECT_NE(h.cell(1)->mapTo(&h.window, QPoint()), dayAt);
        // The names are at the start edge: the left in English, the right in Arabic.
        const bool namesFirst = namesAt.x() < table->scrollArea()->mapTo(&h.window, QPoint()).x();
        EXPECT_EQ(namesFirst, language == QStringLiteral("en"));
    }
}

// On a phone the day columns are narrow: the every-day heading, behind its sun, was cut to "Ever…".
// Each heading shows whole, on two lines where it needs them.
TEST(ShiftRosterGrid, HeadingsShowWholeOnAPhone)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        ShiftsHarness h(kManager, language);
        h.window.resize(600, 700);
        h.open();
        // Counts the headings really checked. If none were found, or all were hidden, the loop
        // would pass without testing anything.
        int headings = 0;
        for (QLabel *text :
             h.page->roster()->findChildren<QLabel *>(QStringLiteral("roster-heading"))) {
            if (!text->isVisible())
                continue;
            ++headings;
            // Every line of the heading fits the row, and no word is wider than its column.
            EXPECT_LE(text->heightForWidth(text->width()), text->height())
                << text->text().toStdString();
            // The height check alone would let through a single long word that wrapping can't
            // break, so each word is also measured against the column's width.
            const QFontMetrics metrics(text->font());
            for (const QString &word : text->text().split(QLatin1Char(' ')))
                EXPECT_LE(metrics.horizontalAdvance(word), text->width()) << word.toStdString();
        }
        EXPECT_GE(headings, 9); // the employee heading, every day and the seven weekdays
    }
}

// The roster is laid out for a phone or not by the width it is built at: a window resized past
// the phone's breakpoint builds it again, where it kept the names column it was opened with.
TEST(ShiftRosterGrid, AWindowResizedPastThePhoneBreakpointLaysTheGridOutAgain)
{
    ShiftsHarness h(kManager);
    h.window.resize(1280, 800);
    h.open();
    // Asks the roster for its table each time, because a rebuilt grid has a new one and a kept
    // pointer could be stale. It gives -1 when there is no table.
    const auto names = [&] {
        kit::DashPinnedScroller *table = h.page->roster()->table();
        return table ? table->pinned()->width() : -1;
    };
    const int wide = names();
    ASSERT_GT(wide, 0);
    h.window.resize(700, 800);
    settle();
    EXPECT_LT(names(), wide);
    // Needed beside the check above: the -1 of a missing table is also less than the wide width
    // and would pass there.
    EXPECT_GT(names(), 0);
    h.window.resize(1280, 800);
    settle();
    // Going back must give exactly the first width, so the wide layout does not depend on the way
    // the window got there.
    EXPECT_EQ(names(), wide);
}

TEST(WorkShiftsPage, RowTextsSayHoursNextDayBadgesAndDays)
{
    ShiftsHarness h(kManager);
    // Three shapes of hours. Same starts and ends at 09:00, night passes midnight and is marked so
    // by the service, and late has the same hours as night without the mark. The day_times entries
    // give same two days of its own hours and night one.
    h.shifts = "["
               + shiftJson("same", "Same", "09:00:00", "09:00:00",
                           R"(,"day_times":[{"day_of_week":1,"end_time":"10:00:00",)"
                           R"("start_time":"09:00:00"},{"day_of_week":2,)"
                           R"("end_time":"10:00:00","start_time":"09:00:00"}])")
               + ","
               + shiftJson("night", "Night", "22:00:00", "06:00:00",
                           R"(,"overtime_multiplier":2.0,"crosses_midnight":true,)"
                           R"("day_times":[{"day_of_week":1,"end_time":"07:00:00",)"
                           R"("start_time":"23:00:00"}])")
               + "," + shiftJson("late", "Late", "22:00:00", "06:00:00") + "]";
    h.open();
    // What the row must say: nextDay for the badge, length for the "(8 h)" part, ownHours for the
    // text the subtitle ends with.
    struct Row
    {
        const char *id;
        const char *icon;
        bool nextDay;
        bool length;
        const char *overtime;
        const char *ownHours; // "" for none
    };
    // From 22:00 to 06:00 is 2 + 6 = 8 hours, with the 30-minute break not taken off. The moon
    // follows the service's mark, while the next-day badge follows the hours, so late has the
    // badge but keeps the clock. Equal start and end show neither a length nor a badge.
    const Row rows[] = {
        {"same", "clock", false, false, "Overtime ×1.5", "Own hours on 2 days"},
        {"night", "moon", true, true, "Overtime ×2", "Own hours on 1 day"},
        // Not marked as crossing midnight by the service, yet it ends the next day.
        {"late", "clock", true, true, "Overtime ×1.5", ""},
    };
    const auto list = h.container->read(staffWorkShiftsProvider);
    // The outer check is for a value having arrived, the inner one for what that value holds; both
    // must pass before the list is dereferenced below.
    ASSERT_TRUE(list.value() && *list.value());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const auto it = std::find_if((**list.value())->begin(), (**list.value())->end(),
                                     [&](const api::WorkShift &s) { return s.id == row.id; });
        const ShiftRowTexts texts = h.page->rowTexts(*it);
        EXPECT_EQ(texts.icon, QString::fromLatin1(row.icon));
        EXPECT_EQ(texts.subtitle.contains(QStringLiteral("Ends the next day")), row.nextDay);
        EXPECT_EQ(texts.subtitle.contains(QStringLiteral("(8 h)")), row.length);
        // Equal start and end would come to zero hours, and no row may show a length beginning
        // with 0.
        EXPECT_FALSE(texts.subtitle.contains(QStringLiteral("(0")));
        EXPECT_TRUE(texts.subtitle.contains(QString::fromUtf8(row.overtime)));
        EXPECT_TRUE(texts.subtitle.contains(QStringLiteral("Every day")));
        // Own hours stand last in the subtitle, with the singular for one day. A shift without
        // them must not mention them at all.
        if (*row.ownHours)
            EXPECT_TRUE(texts.subtitle.endsWith(QString::fromLatin1(row.ownHours)))
                << texts.subtitle.toStdString();
        else
            EXPECT_FALSE(texts.subtitle.contains(QStringLiteral("Own hours")));
    }
}

TEST(WorkShiftsPage, WholeBusinessShiftsNeedTheCapabilityEverywhere)
{
    ShiftsHarness h({QStringLiteral("hr.schedule.edit"), QStringLiteral("hr.schedule.delete")});
    h.open();
    // Left without a branch id, which is what makes a shift the whole business's.
    api::WorkShift whole;
    api::WorkShift branch;
    branch.branchId = QStringLiteral("b1");
    // The fixed authorisation grants every capability everywhere: without create, a
    // whole-business edit still needs the owner.
    EXPECT_FALSE(h.page->mayEdit(whole));
    EXPECT_TRUE(h.page->mayEdit(branch));
    // Deleting does not ask for create the way a whole-business edit does: the delete capability
    // is enough for both shifts.
    EXPECT_TRUE(h.page->mayDelete(whole));
    EXPECT_TRUE(h.page->mayDelete(branch));
}

TEST(WorkShiftsPage, DeleteAsksFirstAndCancellingSendsNothing)
{
    ShiftsHarness h(kManager);
    // Answers the delete but leaves the shifts member alone, so the row is still listed on the
    // next read.
    h.routes[QStringLiteral("DELETE /staff/work-shifts/morning")]
        = [](const api::ApiRequest &) { return state::testing::jsonAnswer("{}"); };
    h.open();
    auto *button
        = h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-delete-morning"));
    ASSERT_NE(button, nullptr);
    button->activate();
    settle();
    auto *dialog = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(dialog, nullptr);
    static_cast<kit::DashButton *>(dialog->cancelButton())->activate();
    settle();
    // Cancelling must send nothing. As the counts run on, the single delete expected at the end
    // can then only come from confirming.
    EXPECT_EQ(h.count(QStringLiteral("DELETE"), QStringLiteral("/staff/work-shifts/morning")), 0u);

    // Looked up again instead of reusing the first pointer, as the list may have rebuilt its rows
    // in the meantime.
    button = h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-delete-morning"));
    button->activate();
    settle();
    dialog = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(dialog, nullptr);
    static_cast<kit::DashButton *>(dialog->confirmButton())->activate();
    settle();
    EXPECT_EQ(h.count(QStringLiteral("DELETE"), QStringLiteral("/staff/work-shifts/morning")), 1u);
}

TEST(WorkShiftsPage, ComingBackRefetchesAfterHalfAMinute)
{
    ShiftsHarness h(kManager);
    h.open();
    // Counted after open(), so the page's own first reads are left out of the comparison.
    const auto before = h.count(QStringLiteral("GET"), QStringLiteral("/staff/work-shifts"));
    const auto rosterBefore = h.count(QStringLiteral("GET"), QStringLiteral("/staff/schedules"));
    // The fixture's clock is moved by hand, so no real time passes. The first return comes at 20
    // seconds and must not read again. The second comes 40 seconds after the first read and must,
    // which also shows that the first return did not start the wait anew.
    h.clock->advance(std::chrono::seconds(20));
    h.page->resumed();
    settle();
    EXPECT_EQ(h.count(QStringLiteral("GET"), QStringLiteral("/staff/work-shifts")), before);
    h.clock->advance(std::chrono::seconds(20));
    h.page->resumed();
    settle();
    EXPECT_EQ(h.count(QStringLiteral("GET"), QStringLiteral("/staff/work-shifts")), before + 1);
    EXPECT_EQ(h.count(QStringLiteral("GET"), QStringLiteral("/staff/schedules")), rosterBefore + 1);
}

// The shifts or the roster read again in vain stayed on screen unmarked: a line over them says
// they are kept from an earlier answer, with the time and Retry, in either language; the next
// answer takes it away.
TEST(WorkShiftsPage, ShiftsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    // Each path is paired with the provider whose invalidation reads it again, so both reads go
    // through the same check in both languages.
    const std::vector<std::pair<QString, std::function<void(platform::ProviderContainer &)>>> reads{
        {QStringLiteral("/staff/work-shifts"),
         [](platform::ProviderContainer &c) { c.invalidate(staffWorkShiftsProvider); }},
        {QStringLiteral("/staff/schedules"),
         [](platform::ProviderContainer &c) { c.invalidate(shiftsRosterProvider); }}};
    for (const char *language : {"en", "ar"})
        for (const auto &[path, readAgain] : reads) {
            SCOPED_TRACE(std::string(language) + " " + path.toStdString());
            ShiftsHarness h(kManager, QString::fromLatin1(language));
            h.open();
            // Made failable after open(), so the first read succeeds and there is an earlier
            // answer to keep on screen.
            const auto failing = pages::testing::failable(h, QStringLiteral("GET ") + path);
            pages::testing::HeldRead read;
            read.root = [&h]() -> QWidget * { return h.page; };
            read.failWith = [failing](int status) { *failing = status; };
            read.readAgain = [&h, again = readAgain] { again(*h.container); };
            // What must still be visible after the failed read: the every-day cell with the shift
            // from the earlier answer.
            read.expectShown = [&h] {
                ASSERT_NE(h.cell(std::nullopt), nullptr);
                EXPECT_EQ(h.cell(std::nullopt)->label(), QStringLiteral("Morning"));
            };
            read.sent = [&h, p = path] { return h.sent(QStringLiteral("GET"), p).size(); };
            pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                      500);
        }
}

TEST(WorkShiftDialog, ASaveWithProblemsSendsNothingAndAValidOneCreatesTheShift)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("POST /staff/work-shifts")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(shiftJson("new", "Night", "22:00:00", "06:00:00"));
    };
    h.open();
    h.page->newButton()->activate();
    settle();
    // Found by its object name and then cast. A missing widget and one of another type both come
    // out as null, which the assertion below catches.
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    dialog->save();
    settle();
    // The name is still blank, so the save stops in the form and says why under the name.
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts")).empty());
    EXPECT_EQ(dialog->shownProblem(QStringLiteral("name")),
              QStringLiteral("Give the shift a name."));

    // A blank name takes the preset's; its hours pass midnight.
    dialog->applyPreset(3);
    EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("Night"));
    EXPECT_EQ(dialog->shownProblem(QStringLiteral("name")), std::nullopt);
    // A new shift starts with all seven days on, so this takes Friday off and the body must list 0
    // to 4 and 6.
    dialog->toggleDay(5);
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts"));
    // One post in all: the first save was stopped and the second went through.
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = bodyOf(posts[0]);
    EXPECT_NE(body.find(R"("name":"Night")"), std::string::npos);
    EXPECT_NE(body.find(R"("start_time":"22:00:00")"), std::string::npos);
    EXPECT_NE(body.find(R"("valid_days":[0,1,2,3,4,6])"), std::string::npos);
    // No branch was chosen, so the shift is created for the whole business.
    EXPECT_NE(body.find(R"("branch_id":null)"), std::string::npos);
    // A successful save closes the dialog, unlike a refused one, which keeps the form.
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")), nullptr);
}

// "Clear days" leaves no day (and the save says so), "Every day" picks the seven; each is offered
// only while it would change the days.
TEST(WorkShiftDialog, EveryDayAndClearDaysSetTheChips)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("POST /staff/work-shifts")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(shiftJson("new", "Day", "09:00:00", "17:00:00"));
    };
    h.open();
    h.page->newButton()->activate();
    settle();
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    auto *everyDay = dialog->findChild<kit::DashButton *>(QStringLiteral("shift-every-day"));
    auto *clearDays = dialog->findChild<kit::DashButton *>(QStringLiteral("shift-clear-days"));
    ASSERT_TRUE(everyDay && clearDays);
    // The weekdays whose chip is on, read from the chips themselves and not from the draft. A chip
    // that can't be found counts as off, so the check for seven below also proves that all of them
    // exist.
    const auto chipsOn = [dialog] {
        QList<int> on;
        for (int day = 0; day < 7; ++day) {
            auto *chip
                = dialog->findChild<ShiftDayChip *>(QStringLiteral("shift-day-chip-%1").arg(day));
            if (chip && chip->chosen())
                on.append(day);
        }
        return on;
    };
    // A name is given first, so that the refusal further down can only be about the days.
    dialog->setName(QStringLiteral("Day"));
    ASSERT_EQ(chipsOn().size(), 7);
    EXPECT_FALSE(everyDay->isEnabled());

    clearDays->activate();
    settle();
    EXPECT_TRUE(chipsOn().isEmpty());
    EXPECT_TRUE(shiftDays(dialog->draft()).isEmpty());
    EXPECT_FALSE(clearDays->isEnabled());
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts")).empty());
    EXPECT_TRUE(dialog->shownProblem(QStringLiteral("days")).has_value());

    // Picking Tuesday first starts "Every day" from a partial choice, so it must add the missing
    // six without turning Tuesday off.
    dialog->toggleDay(2);
    everyDay->activate();
    settle();
    EXPECT_EQ(chipsOn(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    // The problem goes away as soon as the days are right, without another save.
    EXPECT_FALSE(dialog->shownProblem(QStringLiteral("days")).has_value());
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(bodyOf(posts[0]).find(R"("valid_days":[0,1,2,3,4,5,6])"), std::string::npos);
}

TEST(WorkShiftDialog, EditingPatchesTheShiftAndARefusalKeepsTheForm)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("PATCH /staff/work-shifts/morning")] = [](const api::ApiRequest &) {
        throw api::ApiException(422, QStringLiteral("VALIDATION"), QStringLiteral("no"));
        // Not reached, but it gives the lambda its return type. Without it the type would be
        // deduced as void and the lambda would not fit the route.
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    auto *edit = h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-edit-morning"));
    ASSERT_NE(edit, nullptr);
    edit->activate();
    settle();
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    // The service's 07:00:00 is held in the form as 07:00. The hours value is a list with the
    // start first.
    EXPECT_EQ(dialog->draft().value(QStringLiteral("hours")).toStringList().value(0),
              QStringLiteral("07:00"));
    // A typed name is not replaced by a preset; edited shifts offer none anyway.
    dialog->setName(QStringLiteral("Early"));
    dialog->save();
    settle();
    ASSERT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/work-shifts/morning")).size(),
              1u);
    // After the refusal the typed name is still there, the dialog is open and no longer busy, so
    // the user can correct it and save again.
    EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("Early"));
    EXPECT_FALSE(dialog->busy());
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")), nullptr);
}

// A shift whose hours pass the presence cap says so above its form when it is opened again, not
// only in the toast of the save that made it so; one within the cap says nothing.
TEST(WorkShiftDialog, AShiftOverThePresenceCapSaysSoWhenOpened)
{
    ShiftsHarness h(kManager);
    h.shifts = "[" + shiftJson("morning", "Morning", "07:00:00", "15:00:00") + ","
               + shiftJson("long", "Long", "06:00:00", "23:00:00", R"(,"over_presence_cap":true)")
               + "]";
    h.open();
    for (const char *id : {"morning", "long"}) {
        SCOPED_TRACE(id);
        auto *edit = h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-edit-")
                                                               + QString::fromLatin1(id));
        ASSERT_NE(edit, nullptr);
        edit->activate();
        settle();
        auto *dialog = dynamic_cast<WorkShiftDialog *>(
            h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
        ASSERT_NE(dialog, nullptr);
        QWidget *note = dialog->findChild<QWidget *>(QStringLiteral("shift-over-cap"));
        // For a shift within the cap the note must not exist, not merely be hidden.
        EXPECT_EQ(note != nullptr, std::string(id) == "long");
        if (note) {
            auto *text = note->findChild<QLabel *>(QStringLiteral("shift-over-cap-text"));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(),
                      h.container->read(state::tProvider)(QStringLiteral("staff.overPresenceCap")));
        }
        // Nothing was edited, so the dialog closes without asking. The next turn relies on that,
        // since it looks the dialog up by the same name.
        dialog->cancelButton()->activate();
        settle();
    }
}

// A newer record refills the form until the user types; a second press while the save runs sends
// nothing; the service's refusal of the name lands under it; leaving with edits asks first.
TEST(WorkShiftDialog, ANewerRecordRefillsUntilTypedAndARefusalLandsUnderItsField)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("PATCH /staff/work-shifts/morning")] = [](const api::ApiRequest &) {
        throw api::ApiException(422, QStringLiteral("SHIFT_NAME_REQUIRED"), QStringLiteral("no"));
        return state::testing::jsonAnswer("{}");
    };
    h.open();
    h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-edit-morning"))->activate();
    settle();
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    // Plays a change made elsewhere while the dialog is open: the service's answer changes first,
    // then the provider is made to read it.
    const auto reload = [&h](const char *name, const char *start) {
        h.shifts = "[" + shiftJson("morning", name, start, "15:00:00") + "]";
        h.container->invalidate(staffWorkShiftsProvider);
        settle();
    };
    reload("Morning early", "06:00:00");
    EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("Morning early"));
    // The visible field is checked as well as the draft, because a refill that reached only the
    // draft would leave the old name on screen.
    EXPECT_EQ(dialog->findChild<kit::DashTextField *>(QStringLiteral("shift-name"))->value(),
              QStringLiteral("Morning early"));
    EXPECT_EQ(dialog->draft().value(QStringLiteral("hours")).toStringList().value(0),
              QStringLiteral("06:00"));

    // Typing one field stops the refill for the whole form. The record that follows says 08:00,
    // yet the hours stay at the 06:00 of the earlier refill, so the form never mixes two records.
    dialog->setName(QStringLiteral("Early"));
    reload("Morning late", "08:00:00");
    EXPECT_EQ(dialog->draft().text(QStringLiteral("name")), QStringLiteral("Early"));
    EXPECT_EQ(dialog->draft().value(QStringLiteral("hours")).toStringList().value(0),
              QStringLiteral("06:00"));

    // No settle() between the two, so the second save comes while the first is still running and
    // must be ignored.
    dialog->save();
    dialog->save();
    settle();
    EXPECT_EQ(h.sent(QStringLiteral("PATCH"), QStringLiteral("/staff/work-shifts/morning")).size(),
              1u);
    const QString refused
        = h.container->read(state::tProvider)(QStringLiteral("staff.errShiftName"));
    // The service's code for a missing name is shown under the name field, in the app's own words
    // and not the "no" the service sent.
    EXPECT_EQ(dialog->shownProblem(QStringLiteral("name")), refused);
    EXPECT_EQ(dialog->findChild<kit::DashTextField *>(QStringLiteral("shift-name"))->message(),
              std::optional(refused));
    EXPECT_FALSE(dialog->busy());

    const QString cancel = h.container->read(state::tProvider)(QStringLiteral("common.cancel"));
    // The dialog's Cancel is found by its translated label. The name was typed, so pressing it
    // brings up the question and leaves the form open behind it.
    for (auto *button : dialog->findChildren<kit::DashButton *>())
        if (button->label() == cancel)
            button->activate();
    settle();
    EXPECT_NE(h.window.findChild<kit::DashConfirmDialog *>(), nullptr);
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")), nullptr);
}

TEST(WorkShiftDialog, AHalfFilledDayOpensItsSectionAndAFullOneIsSent)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("POST /staff/work-shifts")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(shiftJson("new", "Day", "09:00:00", "17:00:00"));
    };
    h.open();
    // Opens the dialog for a new shift directly, without going through the page's button.
    h.page->open(std::nullopt);
    settle();
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->dayTimesOpen());
    dialog->setName(QStringLiteral("Day"));
    // Monday gets a start and no end. The save must be refused, and the folded section has to
    // open, or the user would not see what is wrong.
    dialog->setDayTime(1, QStringLiteral("10:00"), QString());
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts")).empty());
    EXPECT_TRUE(dialog->dayTimesOpen());
    EXPECT_EQ(dialog->shownProblem(QStringLiteral("day:1")),
              QStringLiteral("Give both a start and an end, or neither."));

    dialog->setDayTime(1, QStringLiteral("10:00"), QStringLiteral("18:00"));
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts"));
    ASSERT_EQ(posts.size(), 1u);
    // The form's 10:00 goes out as 10:00:00. The comparison is on text, so it also fixes the order
    // of the keys within an entry.
    EXPECT_NE(
        bodyOf(posts[0]).find(
            R"("day_times":[{"day_of_week":1,"end_time":"18:00:00","start_time":"10:00:00"}])"),
        std::string::npos);
}

// A chosen weekday's own hours are a line of their own, typed in the line and refused under it;
// a day taken off hides its line, and its half-typed hours no longer hold the save.
TEST(WorkShiftDialog, EachChosenDayIsALineRefusedUnderItsOwnField)
{
    ShiftsHarness h(kManager);
    h.routes[QStringLiteral("POST /staff/work-shifts")] = [](const api::ApiRequest &) {
        return state::testing::jsonAnswer(shiftJson("new", "Day", "09:00:00", "17:00:00"));
    };
    h.open();
    h.page->open(std::nullopt);
    settle();
    auto *dialog = dynamic_cast<WorkShiftDialog *>(
        h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    ASSERT_NE(dialog, nullptr);
    pages::FormLines *lines = dialog->dayLines();
    ASSERT_NE(lines, nullptr);
    // The section is unfolded through its header, as a user would do it, so that the day lines can
    // be visible.
    dialog->findChild<kit::DashDisclosure *>(QStringLiteral("shift-day-times-section"))
        ->header()
        ->activate();
    settle();
    // Saturday first, as the chips read.
    ASSERT_EQ(lines->rowCount(), 7);
    const int monday = 2;
    EXPECT_EQ(lines->figureText(monday, QStringLiteral("weekday")),
              h.container->read(state::tProvider)(QStringLiteral("staff.mon")));
    auto *start = dynamic_cast<kit::DashTimeFormField *>(lines->field(monday, dayTimeKeys::hours));
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->isVisibleTo(dialog));

    dialog->setName(QStringLiteral("Day"));
    // Picking a time once fills the start alone, which leaves Monday half filled for the save
    // below.
    start->field()->pick(QStringLiteral("10:00"));
    EXPECT_EQ(shiftDayTime(dialog->draft(), 1), std::make_pair(QStringLiteral("10:00"), QString()));
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts")).empty());
    EXPECT_EQ(start->message(), QStringLiteral("Give both a start and an end, or neither."));
    // The refusal belongs to Monday's line, so the other six must not be marked.
    for (int other = 0; other < lines->rowCount(); ++other) {
        if (other != monday) {
            EXPECT_FALSE(lines->field(other, dayTimeKeys::hours)->invalid()) << other;
        }
    }

    dialog->toggleDay(1);
    settle();
    // The line is hidden, not destroyed, which is why the field pointer can still be used.
    // Visibility is asked relative to the dialog.
    EXPECT_FALSE(start->isVisibleTo(dialog));
    dialog->save();
    settle();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts"));
    ASSERT_EQ(posts.size(), 1u);
    const std::string body = bodyOf(posts[0]);
    EXPECT_NE(body.find(R"("valid_days":[0,2,3,4,5,6])"), std::string::npos);
    // Monday's half-typed start neither stops the save nor goes out with it: a day taken off sends
    // no hours.
    EXPECT_NE(body.find(R"("day_times":[])"), std::string::npos);
}

// "More settings" is folded on a new shift and open on one holding a rate of its own; a faulty
// figure in it opens it again; an empty rate says the branch's applies; an hour or more is also
// said in hours; the figures pair on a wide window and stack on a narrow one.
TEST(WorkShiftDialog, MoreSettingsFoldUntilARateOrAProblemAndTheFiguresPairWhenWide)
{
    ShiftsHarness h(kManager);
    // Holds a day rate of its own, 1.75, which is what must make the section open when this shift
    // is edited at the end.
    h.shifts = "["
               + shiftJson("rated", "Rated", "07:00:00", "15:00:00",
                           R"(,"ot_day_multiplier":1.75,"half_day_threshold_minutes":null)")
               + "]";
    h.open();
    const state::Translator t = h.container->read(state::tProvider);
    // The test closes one dialog and opens another, so the current one is looked up anew each
    // time.
    const auto dialogNow = [&h] {
        return dynamic_cast<WorkShiftDialog *>(
            h.window.findChild<QWidget *>(QStringLiteral("shift-dialog")));
    };
    // Gives null when the field does not exist. The assertion further down checks the three inputs
    // it is about to use most before following them.
    const auto input = [](WorkShiftDialog *dialog, const char *key) {
        auto *field = dialog->findChild<kit::DashNumberField *>(QStringLiteral("shift-")
                                                                + QString::fromLatin1(key));
        return field ? field->input() : nullptr;
    };

    h.page->open(std::nullopt);
    settle();
    WorkShiftDialog *dialog = dialogNow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->moreOpen());
    for (const char *key :
         {"otThreshold", "otMultiplier", "otDay", "otNight", "halfDay", "checkin"})
        EXPECT_FALSE(dialog->form()->fieldWidget(QString::fromLatin1(key))->isVisibleTo(dialog))
            << key;
    ASSERT_TRUE(input(dialog, "otDay") && input(dialog, "checkin") && input(dialog, "grace"));
    EXPECT_EQ(input(dialog, "otDay")->input()->lineEdit()->placeholderText(),
              t(QStringLiteral("staff.branchRate")));
    EXPECT_EQ(input(dialog, "halfDay")->input()->lineEdit()->placeholderText(),
              t(QStringLiteral("staff.halfDayDefault")));
    // The check-in window of a new shift is 120 minutes, which is over an hour and so is repeated
    // as a span under the figure. The grace below an hour has no such line.
    EXPECT_EQ(input(dialog, "checkin")->messageLabel()->text(),
              QStringLiteral("= ") + formatSpan(120, QStringLiteral("en")));
    EXPECT_TRUE(input(dialog, "grace")->messageLabel()->text().isEmpty());

    // Pairs side by side at 1280, one above the other at 600.
    const auto paired = [dialog](const QString &key) {
        // True when the line holding the key has exactly two fields. A key found on no line counts
        // as not paired.
        for (const QStringList &line : dialog->form()->lines())
            if (line.contains(key))
                return line.size() == 2;
        return false;
    };
    EXPECT_TRUE(paired(QStringLiteral("grace")));
    h.window.resize(600, 800);
    settle();
    EXPECT_FALSE(paired(QStringLiteral("grace")));
    // Back to the wide window, as the day rate's pairing is checked further down.
    h.window.resize(1280, 800);
    settle();

    // Opened and folded again by hand. It has to be folded before the refused save, or its being
    // open afterwards would prove nothing.
    dialog->findChild<kit::DashDisclosure *>(QStringLiteral("shift-more"))->header()->activate();
    settle();
    EXPECT_TRUE(dialog->moreOpen());
    EXPECT_TRUE(dialog->form()->fieldWidget(QStringLiteral("otDay"))->isVisibleTo(dialog));
    EXPECT_TRUE(paired(QStringLiteral("otDay")));
    dialog->findChild<kit::DashDisclosure *>(QStringLiteral("shift-more"))->header()->activate();
    settle();
    ASSERT_FALSE(dialog->moreOpen());

    // A day rate of 0 is refused, and its section opens to show it.
    dialog->setName(QStringLiteral("Evening"));
    // Written straight into the draft, with no typing in the field, so the rule is shown to hold
    // for the draft's value and not just for the input.
    dialog->draft().setValue(QStringLiteral("otDay"), QStringLiteral("0"));
    dialog->save();
    settle();
    EXPECT_TRUE(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/work-shifts")).empty());
    EXPECT_TRUE(dialog->moreOpen());
    EXPECT_TRUE(dialog->shownProblem(QStringLiteral("otDay")).has_value());
    dialog->draft().setValue(QStringLiteral("otDay"), QString());
    dialog->cancelButton()->activate();
    settle();
    // The name typed above is still an edit, so leaving may ask first. The question is confirmed
    // if it appears, and the check below then makes sure the dialog is gone.
    if (auto *confirm = h.window.findChild<kit::DashConfirmDialog *>()) {
        qobject_cast<kit::DashButton *>(confirm->confirmButton())->activate();
        settle();
    }
    ASSERT_EQ(dialogNow(), nullptr);

    h.window.findChild<kit::DashIconButton *>(QStringLiteral("shift-edit-rated"))->activate();
    settle();
    dialog = dialogNow();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->moreOpen());
    EXPECT_EQ(dialog->draft().text(QStringLiteral("otDay")), QStringLiteral("1.75"));
}

} // namespace
} // namespace velto::team
namespace velto::team {
namespace {

// Beside an open sidebar a 760-wide window leaves the page about 490: the roster's days scroll
// inside the roster, while the page around it fits and does not scroll sideways.
TEST(WorkShiftsPage, ANarrowWindowScrollsOnlyTheRosterSideways)
{
    ShiftsHarness h(kManager);
    h.window.resize(490, 700);
    h.open();
    int pageBars = 0;
    // Scroll areas inside the roster are skipped, since they are meant to scroll sideways. The
    // others must have no sideways range at all.
    for (QScrollArea *area : h.page->findChildren<QScrollArea *>()) {
        if (h.page->roster()->isAncestorOf(area))
            continue;
        ++pageBars;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    }
    // Guards the loop above: with no scroll area outside the roster it would have checked nothing.
    EXPECT_GE(pageBars, 1);
    ASSERT_NE(h.page->roster()->table(), nullptr);
    EXPECT_GT(h.page->roster()->table()->scrollArea()->horizontalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace velto::team
namespace velto::team {
namespace {

// The status pills stand before the row's buttons on a wide window and on a line of their own
// under the texts on a phone, and follow the window across the breakpoint.
TEST(WorkShiftsPage, OnAPhoneTheStatusPillsStandUnderTheTexts)
{
    ShiftsHarness h(kManager);
    h.shifts = "["
               + shiftJson("long", "Long", "06:00:00", "23:00:00", R"(,"over_presence_cap":true)")
               + "]";
    h.open();
    // Gives the places of the pill and the title in the row's own coordinates, so the two can be
    // compared directly. The widgets are looked up on each call because the row may be laid out
    // anew. It uses EXPECT with an early return, as ASSERT can't be used in a function that
    // returns a value.
    const auto placed = [&h] {
        auto *row = h.page->findChild<QWidget *>(QStringLiteral("shift-long"));
        auto *pill
            = row ? row->findChild<QWidget *>(QStringLiteral("shift-over-cap-long")) : nullptr;
        auto *title = row ? row->findChild<QWidget *>(QStringLiteral("shift-title-long")) : nullptr;
        EXPECT_TRUE(pill && title);
        if (!pill || !title)
            return std::pair<QRect, QRect>{};
        return std::pair{QRect(pill->mapTo(row, QPoint(0, 0)), pill->size()),
                         QRect(title->mapTo(row, QPoint(0, 0)), title->size())};
    };
    // Wide, phone and wide again, so the breakpoint is crossed in both directions on the same
    // page.
    for (const int width : {1280, 390, 1280}) {
        SCOPED_TRACE(width);
        h.window.resize(width, 800);
        settle();
        const auto [pill, title] = placed();
        const bool below = pill.top() >= title.bottom();
        // The expected side of the breakpoint comes from the kit's own rule, so the test follows
        // it if the limit moves.
        EXPECT_EQ(below, kit::DashBreakpoints::isPhoneWidth(width));
        if (!below) {
            // On a wide window, not being below is not enough: the pill must also start after the
            // title ends, which in English is to its right.
            EXPECT_GT(pill.left(), title.right());
        }
    }
}

} // namespace
} // namespace velto::team
