#include "team/data/week.h"
#include "team/schedule_indexed_roster.h"
#include "team/schedule_page.h"
#include "team/schedule_week.h"

#include "pages/testing/area_fixture.h"

#include "platform/testing/held_pool.h"
#include "state/testing/fake_transport.h"

#include <QMainWindow>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velto::team {
namespace {

// A large team's index is made on the pool: settled means the pool is done too.
void settleWithPool()
{
    pages::testing::settle();
    QThreadPool::globalInstance()->waitForDone();
    pages::testing::settle();
}

// One person with one shift, named `shift`, on the week's fourth day, and `others` people after her
// with none.
std::string oneShiftRosterJson(const QString &from, const std::string &shift, int others)
{
    const std::string date = addDays(from, 3).toStdString();
    std::string staff = R"({"employee_id":"e1","name":"Mona Adel","cant_work_days":[],)"
                        R"("prefs_set_by":"self"})";
    for (int other = 0; other < others; ++other)
        staff += R"(,{"employee_id":"f)" + std::to_string(other) + R"(","name":"Person )"
                 + std::to_string(other) + R"(","cant_work_days":[],"prefs_set_by":"self"})";
    return R"({"branch_id":"b1","from":")" + from.toStdString()
           + R"(","to":"x","holidays":[],"limits_unconfirmed":false,"open_shifts":[],)"
           + R"("warnings":[],"published_weeks":[],"staff":[)" + staff + R"(],)"
           + R"("shifts":[{"employee_id":"e1","employee_name":"Mona Adel","date":")" + date
           + R"(","work_shift_id":"w1","shift_name":")" + shift
           + R"(","start_time":"07:00:00","end_time":"15:00:00","start_at":")" + date
           + R"(T04:00:00Z","end_at":")" + date
           + R"(T12:00:00Z","crosses_midnight":false,"branch_id":"b1","changed":false,)"
           + R"("times_edited":false,"from_override":false,"on_leave":false}],)"
           + R"("work_shifts":[{"id":"w1","name":"Morning","start_time":"07:00:00",)"
           + R"("end_time":"15:00:00","crosses_midnight":false,"valid_days":[0,1,2,3,4,5,6],)"
           + R"("day_times":[],"grace_minutes":10,"checkin_window_minutes":60}]})";
}

const char *kIndexedBranches = R"([
 {"id":"b1","org_id":"o1","name":"Heliopolis","is_active":true,"kind":"branch","old_bill_hours":12,
  "timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z"}])";

// A reader of the schedule (the painted days then say their lines), whose weeks' shifts are named
// by `shiftOf`, keyed by the week's first day. Its team is by default just too large to be indexed
// anywhere but on the pool.
struct IndexedRosterHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    QPointer<QWidget> page;
    std::map<QString, std::string> shiftOf{{QStringLiteral("2026-05-09"), "Morning"},
                                           {QStringLiteral("2026-05-16"), "Evening"}};
    int rosterReads = 0;
    // With Mona and her one shift, one entry past what is indexed where the answer lands.
    int others = int(kScheduleIndexHereMost) - 1;

    IndexedRosterHarness()
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        capabilities = {QStringLiteral("hr.schedule.read")};
        routes[QStringLiteral("GET /staff/roster")] = [this](const api::ApiRequest &request) {
            const QString from = pages::testing::queryValue(request, QStringLiteral("from"));
            ++rosterReads;
            return state::testing::jsonAnswer(oneShiftRosterJson(from, shiftOf[from], others));
        };
        answer(QStringLiteral("GET /branches"), kIndexedBranches);
        start(QStringLiteral("en"));
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 800);
    }
    void open()
    {
        auto *host = new QWidget;
        window.setCentralWidget(host);
        page = schedulePage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/schedule")),
            host);
        // Never shown: the raster engine fills on the pool these tests hold.
        (new QVBoxLayout(host))->addWidget(page);
    }
    [[nodiscard]] ScheduleView *view() const
    {
        return dynamic_cast<ScheduleView *>(
            window.findChild<QWidget *>(QStringLiteral("schedule-view")));
    }
    [[nodiscard]] bool skeleton() const
    {
        return window.findChild<QWidget *>(QStringLiteral("schedule-skeleton")) != nullptr;
    }
    // What the grid's fourth day says of the week's one person; empty without a grid.
    [[nodiscard]] QString fourthDay() const
    {
        const auto *days
            = window.findChild<ScheduleWeekDays *>(QStringLiteral("schedule-people-days"));
        if (!days || !view()->grid())
            return QString();
        const int row = days->model().rowOf(QStringLiteral("e1"));
        return row < 0 ? QStringLiteral("<no row>") : days->model().dayName(row, 3);
    }
};

ScheduleRosterKey branchWeekKey(const char *week)
{
    return weekKey(QStringLiteral("b1"), QString::fromLatin1(week));
}

// The shift names of the indexed answers the key's pair went through, in order.
struct PairNamesSeen
{
    std::vector<QString> names;
    platform::ProviderSubscription subscription;
    PairNamesSeen(platform::ProviderContainer &container, const ScheduleRosterKey &key)
        : subscription(container.listen(
            scheduleIndexedRosterProvider(key),
            [this](const platform::AsyncValue<ScheduleIndexedRosterPtr> *,
                   const platform::AsyncValue<ScheduleIndexedRosterPtr> &next) {
                const auto *pair = next.value();
                if (!next.isLoading() && pair && *pair && !(*pair)->roster.shifts.isEmpty())
                    names.push_back((*pair)->roster.shifts.first().shiftName);
            }))
    {}
};

// Until the answer is indexed the grid's skeleton stands, never an empty or half-made week.
TEST(ScheduleIndexedRoster, TheGridShowsItsSkeletonUntilTheIndexLandsThenTheAnswersShifts)
{
    IndexedRosterHarness h;
    {
        platform::testing::HeldPool pool;
        h.open();
        pages::testing::settle();
        ASSERT_NE(h.view(), nullptr);
        EXPECT_GE(h.rosterReads, 1) << "the answer is in, only its index waits";
        EXPECT_EQ(h.view()->grid(), nullptr);
        EXPECT_TRUE(h.skeleton());
        pool.release();
    }
    settleWithPool();
    ASSERT_NE(h.view()->grid(), nullptr);
    EXPECT_FALSE(h.skeleton());
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Morning"))) << h.fourthDay().toStdString();
}

// A small team's answer is indexed as it lands: its week is up with the pool still held, with no
// skeleton between the answer and the grid.
TEST(ScheduleIndexedRoster, ASmallTeamsWeekIsShownWithoutWaitingForThePool)
{
    IndexedRosterHarness h;
    h.others = int(kScheduleIndexHereMost) - 2;
    platform::testing::HeldPool pool;
    h.open();
    pages::testing::settle();
    ASSERT_NE(h.view(), nullptr);
    ASSERT_NE(h.view()->grid(), nullptr);
    EXPECT_FALSE(h.skeleton());
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Morning"))) << h.fourthDay().toStdString();
    h.view()->goToWeek(QStringLiteral("2026-05-16"));
    pages::testing::settle();
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Evening"))) << h.fourthDay().toStdString();
}

// Another week waits for its own index with its skeleton; a week indexed before is shown at once,
// its answer not indexed again.
TEST(ScheduleIndexedRoster, AWeekChangeShowsThatWeeksShiftsAndAWeekSeenBeforeNeedsNoNewIndex)
{
    IndexedRosterHarness h;
    h.open();
    settleWithPool();
    ASSERT_TRUE(h.fourthDay().contains(QStringLiteral("Morning")));
    {
        platform::testing::HeldPool pool;
        h.view()->goToWeek(QStringLiteral("2026-05-16"));
        pages::testing::settle();
        EXPECT_EQ(h.view()->grid(), nullptr) << "the last week's grid is not left up";
        EXPECT_TRUE(h.skeleton());
        pool.release();
    }
    settleWithPool();
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Evening"))) << h.fourthDay().toStdString();

    platform::testing::HeldPool pool;
    h.view()->goToWeek(QStringLiteral("2026-05-09"));
    pages::testing::settle();
    ASSERT_NE(h.view()->grid(), nullptr) << "the week's pair is kept, not made again";
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Morning"))) << h.fourthDay().toStdString();
}

// A new answer keeps the last indexed week up until its own index lands; an index still being made
// for an answer already replaced is dropped, never shown.
TEST(ScheduleIndexedRoster, AnAnswerReplacedWhileItsIndexIsMadeIsDropped)
{
    IndexedRosterHarness h;
    h.open();
    settleWithPool();
    PairNamesSeen seen(*h.container, branchWeekKey("2026-05-09"));
    {
        platform::testing::HeldPool pool;
        for (const char *shift : {"Late", "Night"}) {
            h.shiftOf[QStringLiteral("2026-05-09")] = shift;
            h.container->invalidate(scheduleRosterProvider(branchWeekKey("2026-05-09")));
            pages::testing::settle();
            ASSERT_NE(h.view()->grid(), nullptr) << "the week stays up while " << shift << " waits";
            EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Morning")));
        }
        pool.release();
    }
    settleWithPool();
    EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Night"))) << h.fourthDay().toStdString();
    EXPECT_EQ(seen.names, std::vector<QString>{QStringLiteral("Night")});
}

// The index made for a page already gone, or for an app already closing, lands on nothing.
TEST(ScheduleIndexedRoster, LeavingThePageOrTheAppWhileTheIndexIsMadeIsSafe)
{
    platform::testing::HeldPool pool;
    {
        IndexedRosterHarness h;
        h.open();
        pages::testing::settle();
        ASSERT_TRUE(h.skeleton());
        delete h.page.data();
        pages::testing::settle();
        EXPECT_EQ(h.view(), nullptr);
        // Another page opened on the same week is indexed anew once the pool moves.
        h.open();
        pages::testing::settle();
        pool.release();
        settleWithPool();
        EXPECT_TRUE(h.fourthDay().contains(QStringLiteral("Morning")));
    }
    platform::testing::HeldPool again;
    {
        IndexedRosterHarness h;
        h.open();
        pages::testing::settle();
        ASSERT_TRUE(h.skeleton());
    }
    again.release();
    settleWithPool();
}

} // namespace
} // namespace velto::team
