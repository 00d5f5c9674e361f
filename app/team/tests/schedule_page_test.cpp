/*
 * Drives the schedule page in a real window against canned JSON answers and a fake clock, then
 * checks the widgets found by object name and the requests recorded as sent. Each test builds a
 * ScheduleHarness, adjusts its fields or routes, usually calls open() to create, show and settle
 * the page, then acts and settles again before looking. The roster route reads the harness fields
 * at each request, so a changed field shows only after another read, caused by invalidating a
 * provider, changing the week or resuming. The clock's today, 2026-05-12, ties the canned dates,
 * the expected week and the relative labels together.
 */
#include "team/data/week.h"
#include "team/schedule_page.h"
#include "team/schedule_week.h"

#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/buttons.h"
#include "kit/dates.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/overlays.h"
#include "kit/pinned_scroller.h"
#include "kit/saved_note.h"
#include "kit/select.h"
#include "platform/testing/run_task.h"
#include "shell/page_fade.h"
#include "state/format/dash_format.h"
#include "state/testing/fake_transport.h"

#include "api/client/staff_roster.h"
#include "api/exception.h"
#include "design/tokens/motion.h"

#include <boost/json/parse.hpp>

#include <QDate>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>
#include <chrono>

#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

using pages::testing::queryValue;
// The week's index is made on the pool: settling waits for it as well.
void settleRounds(int rounds = 60)
{
    // The first settle lets answers land and hand their work to the pool, waitForDone blocks until
    // that work is finished, and the second settle delivers its results to the page. Without the
    // last step a test could look while the skeleton still stands.
    pages::testing::settle(rounds);
    QThreadPool::globalInstance()->waitForDone();
    pages::testing::settle(rounds);
}

// The fixture's clock stands at Tuesday 2026-05-12; its week starts on Saturday 2026-05-09.
std::string scheduleRosterJson(const QString &from, bool published,
                               const std::string &holidays = "[]")
{
    // `from` is echoed as the week's start, but the one shift is dated 2026-05-12 whatever week is
    // asked for, so the answer for 2026-05-16 carries a shift outside its own days. `holidays` is
    // pasted in as raw JSON and must be a complete array. The instants agree with the branch's
    // Cairo time: 07:00 on that day is 04:00Z, three hours behind.
    std::string json
        = R"({"branch_id":"b1","from":")" + from.toStdString() + R"(","to":"x",)" + R"("holidays":)"
          + holidays + R"(,"limits_unconfirmed":false,"open_shifts":[],"warnings":[],)"
          + R"("published_weeks":[)"
          + (published ? "\"" + from.toStdString() + "\"" : std::string())
          + R"(],"staff":[{"employee_id":"e1","name":"Mona Adel","cant_work_days":[],)"
          + R"("prefs_set_by":"self"}],"shifts":[{"employee_id":"e1",)"
          + R"("employee_name":"Mona Adel","date":"2026-05-12","work_shift_id":"w1",)"
          + R"("shift_name":"Morning","start_time":"07:00:00","end_time":"15:00:00",)"
          + R"("start_at":"2026-05-12T04:00:00Z","end_at":"2026-05-12T12:00:00Z",)"
          + R"("crosses_midnight":false,"branch_id":"b1","changed":false,)"
          + R"("times_edited":false,"from_override":false,"on_leave":false}],)"
          + R"("work_shifts":[{"id":"w1","name":"Morning","start_time":"07:00:00",)"
          + R"("end_time":"15:00:00","crosses_midnight":false,"valid_days":[0,1,2,3,4,5,6],)"
          + R"("day_times":[],"grace_minutes":10,"checkin_window_minutes":60}]})";
    return json;
}

// Two branches, so that a scope without a branch has a real choice; b1 comes first and is the one
// expected by default.
const char *kScheduleBranches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"},
 {"id":"b2","org_id":"o1","name":"Zamalek","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// Enough to read, edit and publish. Tests pass a shorter list to take rights away, or append to a
// copy, as for deciding holidays or reading the fairness figures.
const QList<QString> kScheduler{QStringLiteral("hr.schedule.read"),
                                QStringLiteral("hr.schedule.edit"),
                                QStringLiteral("hr.schedule.publish")};

// A fixture with the page's routes, scope and window ready, but no page until open(). The roster
// route captures `this`, so a harness has to stay where it was built and not be copied or moved.
struct ScheduleHarness : pages::testing::AreaFixture
{
    // As a member of the derived struct, the window is destroyed before the base fixture, so the
    // page inside it goes while the fixture's base is still there.
    QMainWindow window;
    // Not owned here: the page is put in the host's layout, and the host belongs to the window.
    // Null until the page is made.
    QWidget *page = nullptr;
    // First days of the weeks that the roster answer reports as published, written as ISO dates
    // such as 2026-05-09. Empty means that every week is a draft.
    QSet<QString> published;
    bool holdPosts = false;
    // The shown week's read is refused.
    bool weekDown = false;
    // Holidays of the shown week and of the coming weeks' read.
    std::string weekHolidays = "[]";
    // Kept apart from weekHolidays so that a test can give the two reads different copies of one
    // holiday, or change one answer without the other.
    std::string upcomingHolidays = "[]";

    // With `scopeBranch` false the scope names no branch, and the page has to choose one itself.
    // Capabilities, scope and routes are filled in before start(), and the container is handed to
    // the window after it.
    explicit ScheduleHarness(QList<QString> caps, const QString &language = QStringLiteral("en"),
                             bool scopeBranch = true)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = std::move(caps);
        if (!scopeBranch)
            scope.branchId.reset();
        // One route serves two kinds of read, told apart by `from`. A week's read starts on its
        // Saturday, such as 2026-05-09, while the read of the coming weeks starts today,
        // 2026-05-12. Today is a Tuesday, so it can never be mistaken for the start of a week.
        routes[QStringLiteral("GET /staff/roster")] = [this](const api::ApiRequest &request) {
            const QString from = queryValue(request, QStringLiteral("from"));
            const bool upcoming = from == QStringLiteral("2026-05-12");
            // Only the week's read fails here; the coming weeks still answer, so a test sees the
            // effect of one failure at a time.
            if (weekDown && !upcoming)
                throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
            return state::testing::jsonAnswer(scheduleRosterJson(
                from, published.contains(from), upcoming ? upcomingHolidays : weekHolidays));
        };
        answer(QStringLiteral("GET /branches"), kScheduleBranches);
        answer(QStringLiteral("POST /staff/open-shifts"),
               R"({"id":"o1","branch_id":"b1","on_date":"2026-05-12","shift_name":"Morning",)"
               R"("status":"open","work_shift_id":"w1"})");
        answer(QStringLiteral("POST /staff/roster/publish"), "{}");
        start(language);
        // The direction is set to match the language, because the Arabic cases compare positions
        // on screen and expect them mirrored.
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    // Call this after the fields, routes and window size are set: the page is first built at the
    // window's current size, and its first reads go out before open() returns.
    void open()
    {
        auto *host = new QWidget;
        window.setCentralWidget(host);
        page = schedulePage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/schedule")),
            host);
        auto *layout = new QVBoxLayout(host);
        layout->addWidget(page);
        window.show();
        settleRounds();
    }
    [[nodiscard]] ScheduleView *view() const
    {
        // Null when there is no widget of that name or it is of another type, so tests that depend
        // on the view assert it before using it.
        return dynamic_cast<ScheduleView *>(
            window.findChild<QWidget *>(QStringLiteral("schedule-view")));
    }
    [[nodiscard]] QString text(const char *name) const
    {
        // A missing label gives a text no real label is expected to have, so the comparison fails
        // with a readable message instead of dereferencing null.
        auto *label = window.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
};

// Today, Tuesday 2026-05-12, is three days after Saturday 2026-05-09, so the page must open on the
// week of the 9th without being told which.
TEST(SchedulePage, OpensOnTodaysWeekWithItsShiftsAndTheBarsState)
{
    ScheduleHarness h(kScheduler);
    h.open();
    ASSERT_NE(h.view(), nullptr);
    EXPECT_EQ(h.view()->week(), QStringLiteral("2026-05-09"));
    EXPECT_EQ(h.text("schedule-week-relative"), QStringLiteral("This week"));
    // On the current week there is nowhere to go back to, so the control for returning to it must
    // be absent, not merely disabled.
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("schedule-this-week")), nullptr);
    ASSERT_NE(h.view()->grid(), nullptr);
    auto *days = h.window.findChild<ScheduleWeekDays *>(QStringLiteral("schedule-people-days"));
    ASSERT_NE(days, nullptr);
    EXPECT_GE(days->model().rowOf(QStringLiteral("e1")), 0);
    // The draft week offers the publish button to a publisher.
    ASSERT_NE(h.view()->publishButton(), nullptr);
    EXPECT_EQ(h.text("schedule-week-hint"),
              QStringLiteral("A draft: your team sees it once you publish."));
}

// Each row moves from 2026-05-09 by whole weeks: -14 days gives 2026-04-25 and "2 weeks ago", 7
// gives 2026-05-16 and "Next week", 21 gives 2026-05-30 and "In 3 weeks".
TEST(SchedulePage, TheWeekBarSaysWhereTheWeekIsAndPublishedWeeksOfferNoPublish)
{
    struct Row
    {
        const char *name;
        int days;
        const char *relative;
        bool back;
    };
    const Row rows[] = {
        {"two weeks back", -14, "2 weeks ago", true},
        {"next week", 7, "Next week", true},
        {"three weeks ahead", 21, "In 3 weeks", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScheduleHarness h(kScheduler);
        // Marked before open() so that the first roster answer already lists the week. Only this
        // week is published, which is why the publish button and the hint are checked before
        // moving away.
        h.published.insert(QStringLiteral("2026-05-09"));
        h.open();
        EXPECT_EQ(h.view()->publishButton(), nullptr);
        EXPECT_EQ(h.text("schedule-week-hint"),
                  QStringLiteral("Published: your team sees this week in the staff app."));
        h.view()->goToWeek(QDate(2026, 5, 9).addDays(row.days).toString(Qt::ISODate));
        settleRounds();
        EXPECT_EQ(h.text("schedule-week-relative"), QString::fromLatin1(row.relative));
        EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("schedule-this-week")) != nullptr,
                  row.back);
    }
}

// Two quick presses of one action used to send it twice: nothing marked it under way.
TEST(SchedulePage, TwoPressesOfPostOpenShiftSendOnePost)
{
    ScheduleHarness h(kScheduler);
    h.open();
    api::WorkShiftBrief morning;
    morning.id = QStringLiteral("w1");
    h.view()->postOpen(QStringLiteral("2026-05-12"), morning);
    // No events are processed between the two calls, so the first post is still under way when the
    // second arrives, and the second must be dropped.
    h.view()->postOpen(QStringLiteral("2026-05-12"), morning);
    // Looked up before settling, while the post is pending. The key joins the action and the date,
    // so a post for another day has a key of its own.
    EXPECT_TRUE(h.view()->inFlight(QStringLiteral("open|2026-05-12")));
    settleRounds();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/open-shifts")).size(), 1u);
    // Each key clears on its own completion: a later press sends again.
    EXPECT_FALSE(h.view()->inFlight(QStringLiteral("open|2026-05-12")));
    h.view()->postOpen(QStringLiteral("2026-05-12"), morning);
    settleRounds();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/open-shifts")).size(), 2u);
}

// The grid kept the page's roster index, which went with the rebuild that made it: after the week
// moved away and back, a day's post menu read shifts that were gone.
TEST(SchedulePage, ADaysPostMenuAfterTheWeekMovedAndBackListsThatDaysShiftsAndPosts)
{
    ScheduleHarness h(kScheduler);
    h.open();
    // One week forward, one back beyond the start, then home again. Settling at each stop lets the
    // grid of that week be built and the one before it go, so the final grid is not the one first
    // opened.
    for (const char *week : {"2026-05-16", "2026-05-02", "2026-05-09"}) {
        h.view()->goToWeek(QString::fromLatin1(week));
        settleRounds();
    }
    ASSERT_EQ(h.view()->week(), QStringLiteral("2026-05-09"));
    auto *post = h.window.findChild<kit::DashIconButton *>(
        QStringLiteral("schedule-post-open-2026-05-12"));
    ASSERT_NE(post, nullptr);
    post->activate();
    settleRounds();
    auto *menu
        = h.window.findChild<kit::DashMenu *>(QStringLiteral("schedule-post-menu-2026-05-12"));
    ASSERT_NE(menu, nullptr);
    // The first entry is disabled and the second is the day's only work shift, so one shift gives
    // two entries.
    ASSERT_EQ(menu->items().size(), 2u);
    EXPECT_FALSE(menu->items()[0].enabled);
    const kit::DashMenuItem &morning = menu->items()[1];
    EXPECT_EQ(morning.label, QStringLiteral("Morning"));
    ASSERT_TRUE(morning.onTap);
    morning.onTap();
    settleRounds();
    EXPECT_EQ(h.sent(QStringLiteral("POST"), QStringLiteral("/staff/open-shifts")).size(), 1u);
}

TEST(SchedulePage, AWeekWithoutAnAnswerOffersPublishingButDisabled)
{
    ScheduleHarness h(kScheduler);
    // Without the route, neither the week nor the coming weeks get a roster. The button must still
    // be there, but inactive, since there is no known week to publish.
    h.routes.erase(QStringLiteral("GET /staff/roster"));
    h.open();
    ASSERT_NE(h.view()->publishButton(), nullptr);
    EXPECT_FALSE(h.view()->publishButton()->isActive());
}

// publish() only opens the dialog; the request goes out from its confirm button. Had publish()
// sent one by itself, the count after confirming would be two.
TEST(SchedulePage, PublishingAsksThenSendsTheWeek)
{
    ScheduleHarness h(kScheduler);
    h.open();
    h.view()->publish();
    settleRounds();
    auto *dialog = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(dialog, nullptr);
    // The dialog hands out its confirm button as a more general type. The cast is unchecked, so it
    // relies on the dialog making that button a DashButton.
    static_cast<kit::DashButton *>(dialog->confirmButton())->activate();
    settleRounds();
    const auto posts = h.sent(QStringLiteral("POST"), QStringLiteral("/staff/roster/publish"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(pages::testing::bodyOf(posts[0]).find(R"("week_start":"2026-05-09")"),
              std::string::npos);
}

TEST(SchedulePage, TheBranchIsTheScopesElseThePickedOrTheFirst)
{
    {
        SCOPED_TRACE("scope branch");
        ScheduleHarness h(kScheduler);
        h.open();
        EXPECT_EQ(h.view()->branch(), QStringLiteral("b1"));
        // The branch picker exists even when the scope fixes the branch and is only hidden, so the
        // check is on visibility and not on whether it is found.
        EXPECT_FALSE(h.window.findChild<QWidget *>(QStringLiteral("schedule-branch"))->isVisible());
    }
    {
        SCOPED_TRACE("all branches");
        ScheduleHarness h(kScheduler, QStringLiteral("en"), false);
        h.open();
        EXPECT_EQ(h.view()->branch(), QStringLiteral("b1"));
        EXPECT_TRUE(h.window.findChild<QWidget *>(QStringLiteral("schedule-branch"))->isVisible());
        h.view()->pickBranch(QStringLiteral("b2"));
        settleRounds();
        EXPECT_EQ(h.view()->branch(), QStringLiteral("b2"));
        const auto reads = h.sent(QStringLiteral("GET"), QStringLiteral("/staff/roster"));
        ASSERT_FALSE(reads.empty());
        // The week and the coming weeks are read from the same path. Whichever was asked for last
        // must already carry the newly picked branch.
        EXPECT_EQ(queryValue(reads.back(), QStringLiteral("branch_id")), QStringLiteral("b2"));
    }
}

// The same click is made with and without the edit capability, so the only thing that can explain
// a missing editor is the missing right.
TEST(SchedulePage, ADayCellOpensTheDayEditorOnlyForEditors)
{
    for (const bool edit : {true, false}) {
        SCOPED_TRACE(edit ? "editor" : "reader");
        ScheduleHarness h(edit ? kScheduler : QList<QString>{QStringLiteral("hr.schedule.read")});
        h.open();
        auto *days = h.window.findChild<ScheduleWeekDays *>(QStringLiteral("schedule-people-days"));
        ASSERT_NE(days, nullptr);
        const int row = days->model().rowOf(QStringLiteral("e1"));
        ASSERT_GE(row, 0);
        // 2026-05-12 is the week's fourth day.
        const QRect cell = days->cellRect(row, 3);
        // The days are painted on one surface and have no widget each, so the click goes to the
        // centre of the rectangle the surface gives for that row and day. Days count from 0 at
        // Saturday, which makes Tuesday 3.
        QTest::mouseClick(days, Qt::LeftButton, {}, cell.center());
        settleRounds();
        auto *editor = h.window.findChild<QWidget *>(QStringLiteral("day-editor"));
        EXPECT_EQ(editor != nullptr, edit);
        if (!editor)
            continue;
        EXPECT_NE(editor->findChild<QWidget *>(QStringLiteral("day-shift-w1")), nullptr);
    }
}

// The two entries cover opposite cases. The first has a reason the strings know, with named
// arguments, and no other person. The second has an unknown reason key, arguments in an array
// instead of an object, and a second person to swap with. Row widgets are named "suggestion-"
// followed by the id, bars included.
const char *kScheduleSuggestions
    = R"([{"id":"pattern|2026-05-14|off|e1","date":"2026-05-14","employee_id":"e1",)"
      R"("employee_name":"Mona Adel","shift_name":"Morning","work_shift_id":"w1",)"
      R"("reason_key":"staff.sg_pattern_off","reason_args":{"name":"Mona Adel","weeks":4},)"
      R"("confidence":81,"by_default":false,"from_employee_id":null,"from_employee_name":null},)"
      R"({"id":"swap|1","date":"2026-05-15","employee_id":"e2","employee_name":"Karim Samy",)"
      R"("shift_name":"Morning","work_shift_id":"w1","reason_key":"staff.sg_unknown",)"
      R"("reason_args":[1],"confidence":58,"by_default":true,"from_employee_id":"e1",)"
      R"("from_employee_name":"Mona Adel"}])";

QString rowText(const QWidget *row, const char *name)
{
    // The row and the label must both exist, as neither is checked here; tests assert the row
    // before they call this.
    return row->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// Rejecting and accepting are compared on the same suggestion: the rejection is sent at once,
// while the acceptance waits for a dialog. The running count of decisions, 1, still 1, then 2,
// shows at which step each was sent.
TEST(SchedulePage, SuggestionsReadTheirReasonAndAcceptingAPatternAsksFirst)
{
    ScheduleHarness h(kScheduler);
    h.answer(QStringLiteral("GET /staff/roster/suggestions"), kScheduleSuggestions);
    h.answer(QStringLiteral("POST /staff/roster/suggestions/decide"), "{}");
    h.open();
    auto *pattern
        = h.window.findChild<QWidget *>(QStringLiteral("suggestion-pattern|2026-05-14|off|e1"));
    auto *swap = h.window.findChild<QWidget *>(QStringLiteral("suggestion-swap|1"));
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(rowText(pattern, "schedule-row-title"), QStringLiteral("Mona Adel \u2192 Morning"));
    EXPECT_TRUE(rowText(pattern, "schedule-row-subtitle")
                    .contains(QStringLiteral("Mona Adel has been off this day for 4 weeks")));
    // A swap names the other person; a reason the strings lack reads as it came.
    EXPECT_EQ(rowText(swap, "schedule-row-title"), QStringLiteral("Karim Samy \u2194 Mona Adel"));
    EXPECT_TRUE(
        rowText(swap, "schedule-row-subtitle").contains(QStringLiteral("staff.sg_unknown")));

    const auto decisions = [&] {
        return h.sent(QStringLiteral("POST"), QStringLiteral("/staff/roster/suggestions/decide"));
    };
    // Parsed from the same JSON the page was given, so the id sent back is the one the server
    // offered. Entry 0 is the pattern.
    h.view()->decide(api::Suggestion::fromJson(
                         boost::json::parse(kScheduleSuggestions).as_array()[0].as_object()),
                     false);
    settleRounds();
    ASSERT_EQ(decisions().size(), 1u) << "a rejection needs no confirmation";
    EXPECT_EQ(pages::testing::bodyOf(decisions()[0]),
              R"({"accept":false,"branch_id":"b1","id":"pattern|2026-05-14|off|e1"})");
    h.view()->decide(api::Suggestion::fromJson(
                         boost::json::parse(kScheduleSuggestions).as_array()[0].as_object()),
                     true);
    settleRounds();
    auto *confirm = h.window.findChild<kit::DashConfirmDialog *>();
    ASSERT_NE(confirm, nullptr);
    // Still only the earlier rejection: opening the dialog must not send the acceptance.
    EXPECT_EQ(decisions().size(), 1u);
    static_cast<kit::DashButton *>(confirm->confirmButton())->activate();
    settleRounds();
    ASSERT_EQ(decisions().size(), 2u);
    EXPECT_NE(pages::testing::bodyOf(decisions()[1]).find(R"("accept":true)"), std::string::npos);
}

// Suggestions and the coming weeks' holidays are read only under the week: their answers change
// what is under it and leave the week, its place and its focus as they were.
TEST(SchedulePage, AnswersForWhatIsUnderTheWeekLeaveTheWeekAsItIs)
{
    ScheduleHarness h(kScheduler);
    h.answer(QStringLiteral("GET /staff/roster/suggestions"), "[]");
    h.open();
    // A QPointer turns null when its widget is deleted. That separates a grid kept from a grid
    // made again, which a raw pointer could not do reliably, since a new widget may be given the
    // old address.
    const QPointer<kit::DashPinnedScroller> grid = h.view()->grid();
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("schedule-holidays")), nullptr);
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("suggestion-swap|1")), nullptr);

    // Changing an answer does nothing by itself; the page sees it only once the matching provider
    // is invalidated below.
    h.answer(QStringLiteral("GET /staff/roster/suggestions"), kScheduleSuggestions);
    h.upcomingHolidays
        = R"([{"on_date":"2026-05-14","name_ar":"عيد","name_en":"Feast","decision":null}])";
    h.container->invalidate(scheduleSuggestionsProvider(
        ScheduleSuggestionsKey{QStringLiteral("b1"), QStringLiteral("2026-05-09")}));
    // The key must equal the one the page itself reads with. Invalidating any other would leave
    // the page's holidays unread, and the new one would never appear.
    h.container->invalidate(scheduleRosterProvider(ScheduleRosterKey{
        QStringLiteral("b1"), teamTodayIsoOf(*h.container), teamTodayIsoOf(*h.container, 45)}));
    settleRounds();
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("suggestion-swap|1")), nullptr);
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("holiday-2026-05-14")), nullptr);
    EXPECT_EQ(h.view()->grid(), grid.data()) << "the week was not made again";

    // The week's own answer still makes the week again, and what is under it follows.
    h.container->invalidate(
        scheduleRosterProvider(weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"))));
    settleRounds();
    // This is the other half of the rule: the pointer that survived the two side answers must now
    // be null, as its grid was deleted.
    EXPECT_TRUE(grid.isNull());
    ASSERT_NE(h.view()->grid(), nullptr);
    EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("suggestion-swap|1")), nullptr);
}

// The week or its suggestions read again in vain stayed on screen unmarked: one line over the page
// says they are kept from an earlier answer, with the time and Retry, in either language; the
// next answer takes it away.
TEST(SchedulePage, AWeekKeptFromAnEarlierAnswerAfterAFailedReadIsMarked)
{
    for (const char *language : {"en", "ar"})
        for (const bool suggestions : {false, true}) {
            SCOPED_TRACE(std::string(language) + (suggestions ? " suggestions" : " week"));
            ScheduleHarness h(kScheduler, QString::fromLatin1(language));
            h.answer(QStringLiteral("GET /staff/roster/suggestions"), kScheduleSuggestions);
            h.open();
            auto *line = dynamic_cast<pages::ReadMarkLine *>(
                h.window.findChild<QWidget *>(QStringLiteral("read-mark-line")));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->note(), nullptr);
            // Settles in short steps until the mark is in the wanted state, at most 40 times 5
            // rounds. It reports nothing on running out, so an assertion on the note has to follow
            // each call.
            const auto waitFor = [&line](bool marked) {
                for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                    settleRounds(5);
            };
            const ScheduleSuggestionsKey suggestionsKey{QStringLiteral("b1"),
                                                        QStringLiteral("2026-05-09")};
            // A copy of the working handler, taken before it is replaced, so that the retry can
            // later be answered as at first.
            const auto answered = h.routes[QStringLiteral("GET /staff/roster/suggestions")];
            if (suggestions) {
                h.routes[QStringLiteral("GET /staff/roster/suggestions")]
                    = [](const api::ApiRequest &) -> api::ApiResponse {
                    throw api::ApiException(500, std::nullopt, QStringLiteral("down"), {});
                };
                h.container->invalidate(scheduleSuggestionsProvider(suggestionsKey));
            } else {
                h.weekDown = true;
                h.container->invalidate(scheduleRosterProvider(
                    weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"))));
            }
            waitFor(true);
            ASSERT_NE(line->note(), nullptr);
            EXPECT_TRUE(line->isVisibleTo(&h.window));
            pages::testing::expectSaysHeld(line->note()->text(),
                                           h.container->read(state::tProvider));
            // The failed read must not take away what is already shown: both the grid and the
            // suggestions stay, whichever of the two was refused.
            EXPECT_NE(h.view()->grid(), nullptr);
            EXPECT_NE(h.window.findChild<QWidget *>(QStringLiteral("suggestion-swap|1")), nullptr);

            // Both routes are put right whichever was broken. This comes before Retry is pressed,
            // because the handlers are consulted when the request is made.
            h.weekDown = false;
            h.routes[QStringLiteral("GET /staff/roster/suggestions")] = answered;
            ASSERT_NE(line->note()->retryButton(), nullptr);
            line->note()->retryButton()->activate();
            waitFor(false);
            EXPECT_EQ(line->note(), nullptr);
        }
}

// While another week's answer is awaited, the suggestions and holidays of the week before are not
// left under its skeleton; they come back for the new week once it is in.
TEST(SchedulePage, WhatWasUnderTheLastWeekGoesWhileTheNextIsAwaited)
{
    ScheduleHarness h(kScheduler);
    h.answer(QStringLiteral("GET /staff/roster/suggestions"), kScheduleSuggestions);
    h.open();
    // Looked up afresh at each use, since the widget under the week may have been replaced by the
    // time of the next check.
    const auto under
        = [&] { return h.window.findChild<QWidget *>(QStringLiteral("schedule-under-week")); };
    ASSERT_NE(under(), nullptr);
    EXPECT_TRUE(under()->isVisibleTo(&h.window));
    h.view()->goToWeek(QStringLiteral("2026-05-16"));
    // There is deliberately no settling between the move and this check: the answer for the new
    // week has not been delivered, so this is the moment of the skeleton.
    ASSERT_EQ(h.view()->grid(), nullptr) << "the next week is still awaited";
    EXPECT_FALSE(under()->isVisibleTo(&h.window));
    settleRounds();
    ASSERT_NE(h.view()->grid(), nullptr);
    ASSERT_NE(under(), nullptr);
    EXPECT_TRUE(under()->isVisibleTo(&h.window));
    EXPECT_NE(under()->findChild<QWidget *>(QStringLiteral("schedule-legend")), nullptr);
}

// The week's days as the grid paints them for its first person.
QStringList firstRowDays(const ScheduleHarness &h)
{
    // Returns an empty list when there is no view, grid or day surface, which can never equal the
    // seven entries the tests expect. Otherwise there is one spoken text for each day of row 0, in
    // the order of the week.
    QStringList days;
    auto *surface = h.view() && h.view()->grid() ? h.view()->grid()->findChild<ScheduleWeekDays *>(
                        QStringLiteral("schedule-people-days"))
                                                 : nullptr;
    if (!surface)
        return days;
    for (const ScheduleLines &lines : surface->model().lines(0))
        days.append(lines.spoken());
    return days;
}

// Every week's answer holds the same Tuesday shift: another week's grid has it on none of its days.
TEST(SchedulePage, AWeekChangeShowsOnlyTheShiftsOfTheNewWeeksDays)
{
    ScheduleHarness h(kScheduler);
    h.open();
    const QString off = QStringLiteral("Off");
    // Seven free days, with only index 3, Tuesday the 12th, replaced. The expected times are
    // joined by an en dash and wrapped by the same left-to-right helper, so the comparison
    // includes any direction marks it adds.
    QStringList thisWeek(7, off);
    thisWeek[3] = QStringLiteral("Morning, ")
                  + state::ltr(QStringLiteral("07:00") + QChar(0x2013) + QStringLiteral("15:00"));
    EXPECT_EQ(firstRowDays(h), thisWeek);
    h.view()->goToWeek(QStringLiteral("2026-05-16"));
    settleRounds();
    // The answer for this week still holds the shift of 2026-05-12, but the week runs from the
    // 16th to the 22nd, so the grid has to place shifts by date and leave this one out.
    EXPECT_EQ(firstRowDays(h), QStringList(7, off));
    h.view()->goToWeek(QStringLiteral("2026-05-09"));
    settleRounds();
    EXPECT_EQ(firstRowDays(h), thisWeek);
}

// A roster of `people` without shifts, so the week's rows stand at their usual height.
std::string scheduleTeamJson(const QString &from, int people)
{
    // The comma goes in front of every entry but the first, which keeps the array valid JSON for
    // any number of people, including none.
    std::string staff;
    for (int i = 0; i < people; ++i)
        staff += std::string(i ? "," : "") + R"({"employee_id":"e)" + std::to_string(i)
                 + R"(","name":"Person )" + std::to_string(i)
                 + R"(","cant_work_days":[],"prefs_set_by":"self"})";
    return R"({"branch_id":"b1","from":")" + from.toStdString()
           + R"(","to":"x","holidays":[],"limits_unconfirmed":false,"open_shifts":[],)"
           + R"("warnings":[],"published_weeks":[],"staff":[)" + staff + R"(],"shifts":[],)"
           + R"("work_shifts":[]})";
}

// Every frame of the page's entrance paints the page again: the parts under the week are made
// under it only when they would be in view, else once it is over.
TEST(SchedulePage, WhatIsUnderTheWeekOutOfViewWaitsForThePagesEntrance)
{
    // The test needs a running entrance, so reduced motion is switched off for it. The setting is
    // static and outlives the test, so the earlier value is put back at the end.
    const bool reduced = design::DashMotion::reduced();
    design::DashMotion::setReduced(false);
    // Forty rows push the parts under the week below an 800-pixel-high window, so they must wait;
    // a single row leaves them in view, so they must be made during the entrance.
    for (const auto &[people, inView] : {std::pair{40, false}, std::pair{1, true}}) {
        SCOPED_TRACE(people);
        ScheduleHarness h(kScheduler);
        h.answer(QStringLiteral("GET /staff/roster/suggestions"), kScheduleSuggestions);
        h.routes[QStringLiteral("GET /staff/roster")] = [people](const api::ApiRequest &request) {
            return state::testing::jsonAnswer(
                scheduleTeamJson(queryValue(request, QStringLiteral("from")), people));
        };
        // Built by hand instead of through open(), because the entrance has to be started before
        // the window is shown and the page settles.
        auto *host = new QWidget;
        h.window.setCentralWidget(host);
        h.page = schedulePage(
            *h.container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/schedule")),
            host);
        (new QVBoxLayout(host))->addWidget(h.page);
        const QPointer<shell::PageFade> fade = shell::PageFade::play(h.page);
        ASSERT_FALSE(fade.isNull());
        h.window.show();
        // Pausing holds the page inside its entrance however long settling takes, so the check
        // below does not depend on timing.
        fade->animation()->pause();
        settleRounds();
        const auto under = [&] {
            auto *below = h.window.findChild<QWidget *>(QStringLiteral("schedule-under-week"));
            return below && below->findChild<QWidget *>(QStringLiteral("suggestion-swap|1"));
        };
        ASSERT_NE(h.view()->grid(), nullptr);
        EXPECT_EQ(under(), inView);

        // Jumping to the full duration finishes the entrance at once instead of waiting for it in
        // real time.
        fade->animation()->setCurrentTime(fade->animation()->duration());
        platform::testing::settleUntil([&] { return fade.isNull() && under(); },
                                       std::chrono::milliseconds(2000));
    }
    design::DashMotion::setReduced(reduced);
}

TEST(SchedulePage, HolidaysAreMergedOnceAndDecidedOnlyByOwnersOfEveryBranch)
{
    // Both reads report 2026-05-14 under different English names, which shows which copy survives
    // the merge: the panel must show "Feast", from the coming weeks, and not "Week copy".
    const std::string week
        = R"([{"on_date":"2026-05-14","name_ar":"عيد","name_en":"Week copy","decision":null}])";
    const std::string upcoming
        = R"([{"on_date":"2026-05-14","name_ar":"عيد","name_en":"Feast","decision":null},)"
          R"({"on_date":"2026-05-20","name_ar":"يوم","name_en":"Decided","decision":"holiday"}])";
    for (const bool owner : {true, false}) {
        SCOPED_TRACE(owner ? "owner" : "manager");
        QList<QString> caps = kScheduler;
        // This capability is the only difference between the two passes, so the make button and
        // the owners-only note must swap places because of it.
        if (owner)
            caps.append(QStringLiteral("hr.rules.edit"));
        ScheduleHarness h(caps);
        h.weekHolidays = week;
        h.upcomingHolidays = upcoming;
        h.answer(QStringLiteral("PUT /staff/holidays/2026-05-14"),
                 R"({"on_date":"2026-05-14","name_ar":"","name_en":"","decision":"holiday"})");
        h.open();
        auto *panel = h.window.findChild<QWidget *>(QStringLiteral("schedule-holidays"));
        ASSERT_NE(panel, nullptr);
        auto *feast = panel->findChild<QWidget *>(QStringLiteral("holiday-2026-05-14"));
        ASSERT_NE(feast, nullptr);
        EXPECT_EQ(rowText(feast, "schedule-row-title"), QStringLiteral("Feast"));
        // A holiday already decided stays in the list beside the undecided one.
        EXPECT_NE(panel->findChild<QWidget *>(QStringLiteral("holiday-2026-05-20")), nullptr);
        EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("holidays-owner-only")) != nullptr,
                  !owner);
        auto *make = dynamic_cast<kit::DashButton *>(
            feast->findChild<QWidget *>(QStringLiteral("holiday-make")));
        EXPECT_EQ(make != nullptr, owner);
        if (!make)
            continue;
        make->activate();
        // Checked before settling, while the request is still pending. The key is "h|" and the
        // date, so each holiday is tracked separately.
        EXPECT_TRUE(h.view()->inFlight(QStringLiteral("h|2026-05-14")));
        settleRounds();
        const auto puts
            = h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/holidays/2026-05-14"));
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(pages::testing::bodyOf(puts[0]), R"({"decision":"holiday"})");
    }
}

TEST(SchedulePage, ResumingThirtySecondsAfterTheLastLoadReadsTheWeekAgainOnce)
{
    QList<QString> caps = kScheduler;
    // The fairness figures and their audits are expected to be read too, so this run adds the
    // capability and gives both routes an answer.
    caps.append(QStringLiteral("hr.roster.settings"));
    ScheduleHarness h(caps);
    h.answer(QStringLiteral("GET /staff/roster/suggestions"), "[]");
    h.answer(QStringLiteral("GET /staff/roster/fairness"),
             R"({"month":"2026-05-01","accepted_4w":0,"decided_4w":0,"learning_frozen":false,)"
             R"("rows":[],"branches":[]})");
    h.answer(QStringLiteral("GET /staff/roster/fairness/audits"), "[]");
    h.open();
    const std::vector<QString> paths{
        QStringLiteral("/staff/roster"), QStringLiteral("/staff/roster/suggestions"),
        QStringLiteral("/staff/roster/fairness"), QStringLiteral("/staff/roster/fairness/audits")};
    // Counts come back in the order of `paths`, so index 0 is the roster and the others follow;
    // comparing whole vectors also catches a read that was not expected.
    const auto counts = [&] {
        std::vector<std::size_t> out;
        for (const QString &path : paths)
            out.push_back(h.sent(QStringLiteral("GET"), path).size());
        return out;
    };
    const auto before = counts();
    ASSERT_EQ(before[0], 2u) << "the week and the coming weeks";
    // 29,900 ms is just short of the thirty seconds and must read nothing. The 100 ms added below
    // bring the total to exactly 30,000, which must be enough, so the limit itself counts as
    // elapsed.
    h.clock->advance(std::chrono::milliseconds(29'900));
    h.view()->resumed();
    settleRounds();
    EXPECT_EQ(counts(), before);
    h.clock->advance(std::chrono::milliseconds(100));
    h.view()->resumed();
    settleRounds();
    // The roster count rises by two, for the week and the coming weeks, and each of the other
    // three by one.
    EXPECT_EQ(counts(), (std::vector<std::size_t>{before[0] + 2, before[1] + 1, before[2] + 1,
                                                  before[3] + 1}));
    h.view()->resumed();
    settleRounds();
    EXPECT_EQ(counts()[0], before[0] + 2) << "the load just now starts the thirty seconds again";
}

TEST(SchedulePage, WithoutTheReadCapabilityTheRestrictedPanelShows)
{
    ScheduleHarness h({QStringLiteral("orders.read")});
    h.open();
    // The view is still made and can be found by name, but it stays hidden from someone without
    // the read capability.
    EXPECT_FALSE(h.view()->isVisible());
}

TEST(SchedulePage, NamesStayPinnedAtTheStartEdgeWhileTheDaysScroll)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        ScheduleHarness h(kScheduler, language);
        // Narrow enough for the days to overflow. The assertion on the scroll bar's maximum guards
        // this: with nothing to scroll, the names would stay put and the test would prove nothing.
        h.window.resize(700, 800);
        h.open();
        kit::DashPinnedScroller *grid = h.view()->grid();
        ASSERT_NE(grid, nullptr);
        QScrollBar *bar = grid->scrollArea()->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Positions are taken in window coordinates, because the names and the scroll area have
        // different parents and their own coordinates could not be compared.
        const QPoint namesAt = grid->pinned()->mapTo(&h.window, QPoint());
        bar->setValue(bar->maximum());
        settleRounds(4);
        EXPECT_EQ(grid->pinned()->mapTo(&h.window, QPoint()), namesAt);
        const bool namesFirst = namesAt.x() < grid->scrollArea()->mapTo(&h.window, QPoint()).x();
        EXPECT_EQ(namesFirst, language == QStringLiteral("en"));
    }
}

// The grid is laid out for a phone or not by the width it is built at: a window resized past the
// phone's breakpoint builds it again, where it kept the names column it was opened with.
TEST(SchedulePage, AWindowResizedPastThePhoneBreakpointLaysTheGridOutAgain)
{
    ScheduleHarness h(kScheduler);
    h.window.resize(1280, 800);
    h.open();
    ASSERT_NE(h.view()->grid(), nullptr);
    // Only the width is kept, not the grid: resizing past the breakpoint builds another grid, so
    // view()->grid() is asked again after each resize.
    const int wideNames = h.view()->grid()->pinned()->width();
    h.window.resize(700, 800);
    settleRounds(4);
    ASSERT_NE(h.view()->grid(), nullptr);
    const int phoneNames = h.view()->grid()->pinned()->width();
    EXPECT_LT(phoneNames, wideNames);
    h.window.resize(1280, 800);
    settleRounds(4);
    ASSERT_NE(h.view()->grid(), nullptr);
    EXPECT_EQ(h.view()->grid()->pinned()->width(), wideNames);
}

// The pattern note keeps the heights it worked out for its text: a new font or text is measured
// again, not read from what the old one took.
TEST(SchedulePage, ThePatternNoteMeasuresItsTextAgainWhenItsFontOrTextChanges)
{
    ScheduleHarness h(kScheduler);
    h.open();
    auto *note = h.window.findChild<QWidget *>(QStringLiteral("schedule-pattern-note"));
    ASSERT_NE(note, nullptr);
    // The note may hold several labels; the one that wraps is the one whose height depends on its
    // width.
    QLabel *text = nullptr;
    for (QLabel *label : note->findChildren<QLabel *>())
        if (label->wordWrap())
            text = label;
    ASSERT_NE(text, nullptr);
    // Taller at 160 than at 2000 shows that the text really wraps at 160. The repeated call must
    // give the same height, whether worked out or remembered.
    const int narrow = text->heightForWidth(160);
    EXPECT_GT(narrow, text->heightForWidth(2000));
    EXPECT_EQ(text->heightForWidth(160), narrow);

    QFont larger = text->font();
    // pixelSize() is -1 when a font was sized in points, so doubling it would give an invalid
    // size; 28 is used in that case.
    larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 28);
    text->setFont(larger);
    EXPECT_GT(text->heightForWidth(160), narrow);

    // The font goes back to the default before the text is shortened, so the smaller height is not
    // held up by the enlarged font.
    text->setFont(QFont());
    text->setText(QStringLiteral("Short"));
    EXPECT_LT(text->heightForWidth(160), narrow);
}

// The week bar's chevrons were the left-to-right pair in Arabic too: previous pointed left, to
// the later days. Each points away from the week, toward its own side, in both directions.
TEST(SchedulePage, TheWeekChevronsPointTowardTheirOwnSide)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        ScheduleHarness h(kScheduler, language);
        h.open();
        auto *previous
            = h.window.findChild<kit::DashButton *>(QStringLiteral("schedule-prev-week"));
        auto *next = h.window.findChild<kit::DashButton *>(QStringLiteral("schedule-next-week"));
        ASSERT_TRUE(previous && next);
        // The side is measured from where the buttons stand and the icons are checked against it,
        // so a button and its icon cannot both be wrong and still agree with the language.
        const bool previousOnTheLeft
            = previous->mapTo(&h.window, QPoint()).x() < next->mapTo(&h.window, QPoint()).x();
        EXPECT_EQ(previousOnTheLeft, language == QStringLiteral("en"));
        EXPECT_EQ(previous->iconName(), previousOnTheLeft ? QStringLiteral("chevron-left")
                                                          : QStringLiteral("chevron-right"));
        EXPECT_EQ(next->iconName(), previousOnTheLeft ? QStringLiteral("chevron-right")
                                                      : QStringLiteral("chevron-left"));
    }
}

} // namespace
} // namespace velto::team
namespace velto::team {
namespace {

// Beside an open sidebar a 760-wide window leaves the page about 490: the week's days scroll
// inside the grid, while the notes above it wrap and the page does not scroll sideways.
TEST(SchedulePage, ANarrowWindowScrollsOnlyTheDaysSideways)
{
    ScheduleHarness h(kScheduler);
    h.window.resize(490, 700);
    h.open();
    auto *note = h.window.findChild<QWidget *>(QStringLiteral("schedule-pattern-note"));
    ASSERT_NE(note, nullptr);
    EXPECT_LE(note->width(), 490);
    // Each label needs no more height at its present width than it was given, which means that no
    // wrapped line is cut off.
    for (QLabel *label : note->findChildren<QLabel *>())
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << label->text().toStdString();
    int pageBars = 0;
    // The page's own scroll area is recognised by holding the schedule body, which leaves out the
    // grid's, whose days are allowed to scroll sideways. A horizontal maximum of 0 means that the
    // page has nowhere to scroll.
    for (QScrollArea *area : h.window.findChildren<QScrollArea *>()) {
        if (area->widget()
            && area->widget()->findChild<QWidget *>(QStringLiteral("schedule-body"))) {
            ++pageBars;
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        }
    }
    // Makes sure the loop found the page's scroll area; otherwise its check could be passed over
    // without notice.
    EXPECT_GE(pageBars, 1);
}

// At 420 the week bar kept one row: the dates were cut ("09 Oct 026") and the published pill
// showed as "...". Short of room the status goes under the week; wide, it stays beside it.
TEST(SchedulePage, TheWeekBarWrapsRatherThanCuttingItsDatesAndPill)
{
    struct Row
    {
        const char *name;
        const char *language;
        int width;
        bool wraps;
    };
    const Row rows[] = {
        {"narrow", "en", 420, true},
        {"narrow, Arabic", "ar", 420, true},
        {"wide", "en", 1280, false},
        {"wide, Arabic", "ar", 1280, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScheduleHarness h(kScheduler, QString::fromLatin1(row.language));
        h.window.resize(row.width, 800);
        h.open();
        auto *bar = h.window.findChild<QWidget *>(QStringLiteral("schedule-week-bar"));
        auto *range = h.window.findChild<QLabel *>(QStringLiteral("schedule-week-range"));
        auto *status = h.window.findChild<QWidget *>(QStringLiteral("schedule-week-status"));
        auto *week = h.window.findChild<QWidget *>(QStringLiteral("schedule-week-group"));
        ASSERT_TRUE(bar && range && status && week);
        // A widget at least as wide as its size hint has room for its whole text, so neither the
        // dates nor the status is shortened.
        EXPECT_GE(range->width(), range->sizeHint().width());
        EXPECT_GE(status->width(), status->sizeHint().width());
        // The rectangles are mapped to the window first, since the bar, the week and the status
        // can have different parents.
        const QRect barRect(bar->mapTo(&h.window, QPoint()), bar->size());
        const QRect statusRect(status->mapTo(&h.window, QPoint()), status->size());
        const QRect weekRect(week->mapTo(&h.window, QPoint()), week->size());
        EXPECT_TRUE(barRect.contains(statusRect));
        EXPECT_TRUE(barRect.contains(weekRect));
        // QRect::bottom() is the last row inside the rectangle, so a week at top 100 and 40 high
        // ends at 139 and a status starting at 140 counts as wrapped. Side by side, the status
        // starts above that row and does not.
        EXPECT_EQ(statusRect.top() >= weekRect.bottom(), row.wraps);
        if (!row.wraps) {
            // Spread apart: the status at the end side, the week at the start.
            const bool statusRight = statusRect.left() > weekRect.right();
            // The end side is the right in English and the left in Arabic, so the status must
            // change sides with the language.
            EXPECT_EQ(statusRight, QString::fromLatin1(row.language) == QStringLiteral("en"));
        }
    }
}

TEST(SchedulePage, AnyPickedDateShowsTheWeekThatHoldsIt)
{
    ScheduleHarness h(kScheduler);
    h.open();
    auto *field = h.window.findChild<kit::DashDateField *>(QStringLiteral("schedule-go-to-date"));
    ASSERT_NE(field, nullptr);
    // A Wednesday: its week starts on the Saturday before.
    field->pick(QDate(2026, 5, 27));
    settleRounds();
    // 2026-05-23 is 14 days after the current week's start, 2026-05-09, which gives the "In 2
    // weeks" below.
    EXPECT_EQ(h.view()->week(), QStringLiteral("2026-05-23"));
    EXPECT_EQ(h.text("schedule-week-relative"), QStringLiteral("In 2 weeks"));
    // The bar made again shows no picked date and keeps the picker.
    EXPECT_NE(h.window.findChild<kit::DashDateField *>(QStringLiteral("schedule-go-to-date")),
              nullptr);
}

} // namespace
} // namespace velto::team
