/*
 * Runs the set-up wizard against canned service answers and checks which step it opens on, how its
 * footer moves between steps, and how it loads, reloads, fails and recovers. Small builders
 * compose JSON records, which a harness keeps as strings and serves through fake routes, so a
 * changed string shows up in the next answer and not in what is already loaded. The harness builds
 * the page in a window, shows it and waits until the steps are filled or an error stands. Tests
 * then press widgets by object name and read back what is visible.
 */
#include "team/data/setup_data.h"
#include "team/setup_branches.h"
#include "team/setup_page.h"
#include "team/setup_steps.h"

#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/number_input.h"
#include "kit/saved_note.h"
#include "shell/services.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/testing/fake_transport.h"
#include "state/testing/sulvane_port.h"

#include "platform/clock.h"
#include "platform/testing/run_task.h"

#include <QLabel>
#include <QMainWindow>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// The harness looks for the first of these to decide whether the page gets past its gate and is
// worth waiting for. A test that passes its own list without it gets a harness that returns right
// after the first settle.
const QList<QString> kSetupOwner{QStringLiteral("hr.rules.edit"), QStringLiteral("branches.edit"),
                                 QStringLiteral("hr.staff.create"),
                                 QStringLiteral("hr.schedule.create"),
                                 QStringLiteral("hr.roster.settings")};

// `geo` is spliced in between two members, so it has to be either empty or a run of members that
// ends with a comma. With the default the record has no position at all, which leaves the branch
// step undone.
std::string setupBranchJson(const char *id, const char *name, const char *geo = "")
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":")" + name
           + R"(","is_active":true,"kind":"branch","old_bill_hours":12,)"
           + R"("timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)" + geo
           + R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// The trailing comma belongs to the value: it is what keeps setupBranchJson's output valid when
// this is put before "updated_at".
const char *const kPinnedGeo = R"("latitude":30.05,"longitude":31.23,"geo_radius_meters":150,)";

// The number gives both the id and the name, so 1 makes "e1" and "Person 1". Two calls with the
// same number make the same person twice.
std::string setupEmployeeJson(int n, const char *status = "active", bool salary = true)
{
    return R"({"id":"e)" + std::to_string(n) + R"(","org_id":"o1","name":"Person )"
           + std::to_string(n) + R"(","kind":"app","employment_status":")" + status
           + R"(","branch_ids":[],"app_access":true,"salary_set":)" + (salary ? "true" : "false")
           + R"(,"pay_method":"cash","on_payroll":true,"advance_within_cap":false,)"
           + R"("cant_work_days":[],"created_at":"2026-01-01T10:00:00Z",)"
           + R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// With `branch` null the "branch_id" key is left out rather than sent as null. "crosses_midnight"
// stays false whatever times are passed, so a shift over midnight is recognisable by its start and
// end alone.
std::string setupShiftJson(const char *id, const char *start, const char *end, bool active = true,
                           const char *branch = nullptr)
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":"Shift )" + id
           + R"(","start_time":")" + start + R"(","end_time":")" + end
           + R"(","valid_days":[0,1,2,3,4,5,6],"is_active":)" + (active ? "true" : "false")
           + (branch ? std::string(R"(,"branch_id":")") + branch + "\"" : std::string())
           + R"(,"grace_minutes":10,"overtime_multiplier":1.5,"overtime_threshold_minutes":480,)"
           + R"("break_minutes":30,"checkin_window_minutes":60,"crosses_midnight":false,)"
           + R"("paid_break":false,"created_at":"2026-01-01T10:00:00Z",)"
           + R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// The settings as the service answers them; `extra` replaces members.
json::object setupSettingsJson(bool saved, const char *tiers = "[]", const std::string &extra = {})
{
    // Members are set in three layers, and the later ones win: this base, then the tiers and the
    // saved stamp, then `extra`. An `extra` that names "rules_saved_at" or the tiers therefore
    // overrides the arguments before it.
    json::object s = json::parse(R"({
        "id":"s1","org_id":"o1","absence_deduction_days":1.0,"working_days_per_month":30.0,
        "auto_checkout_buffer_minutes":120,"excused_time_paid_default":true,
        "overtime_mode":"off","overtime_day_multiplier":1.35,"overtime_night_multiplier":1.7,
        "holiday_multiplier":2.0,"advance_cap_percent":50.0,"period_start_day":1,
        "half_day_leave_counts":"half_shift","night_start":"22:00:00","night_end":"06:00:00",
        "gender_mode":"soft","limit_day_hours":8.0,"limit_week_hours":48.0,
        "limit_presence_hours":10.0,"limit_rest_hours":12.0,"limit_overtime_day_hours":2.0,
        "orders_per_staff":12,"cover_pay_mode":"minute_rate","default_overtime_multiplier":1.5,
        "require_geofence":true,"overridden":[],
        "created_at":"2026-01-01T10:00:00Z","updated_at":"2026-01-01T10:00:00Z",
        "suggested_tiers":[
            {"from_minutes":1,"to_minutes":15,"kind":"minutes","value":15},
            {"from_minutes":31,"kind":"day_fraction","value":1}]})")
                         .as_object();
    s["late_deduction_tiers"] = json::parse(tiers);
    // Unsaved rules are expressed by the key being absent, not by a null or an empty text.
    if (saved)
        s["rules_saved_at"] = "2026-02-01T10:00:00Z";
    if (!extra.empty()) {
        // The parsed value needs a name of its own. as_object() returns a reference into it, and a
        // temporary written in the loop header would be gone before the first pass.
        const json::value parsed = json::parse(extra);
        for (const auto &member : parsed.as_object())
            s[member.key()] = member.value();
    }
    return s;
}

std::string setupListJson(const std::vector<std::string> &items)
{
    // The opening bracket doubles as the test for the first item: a length of 1 means nothing has
    // been added, so no comma. Two items a and b give [a, then [a,b and at last [a,b], and an
    // empty vector gives [].
    std::string out = "[";
    for (const std::string &item : items)
        out += (out.size() > 1 ? "," : "") + item;
    return out + "]";
}

// The route handlers capture `this` and read the strings below when a request comes in. A test can
// thus change an answer by assigning to a member, and the harness has to stay at the address it
// was built at.
struct SetupHarness : pages::testing::AreaFixture
{
    // As a member of the derived struct the window is destroyed before the fixture it derives
    // from, so the page is gone before the provider container it was built on.
    QMainWindow window;
    // Borrowed: the window's widget tree owns the view.
    TeamSetupView *view = nullptr;
    std::string branches;
    std::string employees;
    std::string shifts;
    std::string settings;
    bool failEmployees;
    std::vector<QUrl> opened;

    // The order matters: capabilities and routes are in place before start(), the container exists
    // before the window is given it, and the page is built, mounted and shown last. Reads sent
    // while the page loads would otherwise find no answer.
    SetupHarness(std::string branchList, std::string employeeList, std::string shiftList,
                 json::object settingsRecord, QList<QString> caps = kSetupOwner, int width = 1280,
                 const QString &language = QStringLiteral("en"), bool employeesFail = false)
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , branches(std::move(branchList))
        , employees(std::move(employeeList))
        , shifts(std::move(shiftList))
        , settings(json::serialize(settingsRecord))
        , failEmployees(employeesFail)
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /branches")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(branches); };
        // The flag is looked at on each request, so clearing it is enough to make the next read of
        // the people succeed. The other routes go on answering while this one fails.
        routes[QStringLiteral("GET /staff/employees")] = [this](const api::ApiRequest &) {
            if (failEmployees)
                return state::testing::jsonAnswer(R"({"error":{"code":"BOOM"}})", 500);
            return state::testing::jsonAnswer(employees);
        };
        routes[QStringLiteral("GET /staff/work-shifts")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(shifts); };
        routes[QStringLiteral("GET /staff/attendance/settings")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(settings); };
        // Answers with the settings as they stand and does not add a saved stamp.
        routes[QStringLiteral("PUT /staff/attendance/settings")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(settings); };
        // Links are recorded instead of opened. The co_return is what makes the lambda a
        // coroutine, as its Task return type requires.
        start(language, {shell::linkOpenerProvider.overrideWithValue(
                            shell::LinkOpener([this](QUrl url) -> QCoro::Task<void> {
                                opened.push_back(url);
                                co_return;
                            }))});
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(width, 900);
        QWidget *page = teamSetupPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/setup")),
            &window);
        // Looked up by object name because teamSetupPage hands back the surrounding page, not the
        // view. The lookup also finds the view when the gate keeps it hidden.
        view = page->findChild<TeamSetupView *>(QStringLiteral("setup-view"));
        window.setCentralWidget(page);
        window.show();
        settle();
        // Loaded rows are built once the page's first frame is out, and shown a turn later; behind
        // the gate, never.
        if (!capabilities || capabilities->contains(QStringLiteral("hr.rules.edit")))
            platform::testing::settleUntil([this] {
                // Either outcome ends the wait. Without the error branch a harness built with
                // failing employees would wait for steps that cannot be filled, and without
                // everyStepFilled() a test could look for list rows that are not built yet.
                return (shown(QStringLiteral("setup-ready")) && view->everyStepFilled())
                       || shown(QStringLiteral("setup-error"));
            });
    }
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {state::sulvanePortProvider.overrideWithValue(std::shared_ptr<state::SulvanePort>(
            std::make_shared<state::testing::LocalSulvanePort>()))};
    }
    // Gives null when no descendant of the window has the name, and also when one has it but is
    // not a W.
    template<typename W = QWidget> W *find(const QString &name) const
    {
        return window.findChild<W *>(name);
    }
    // isVisibleTo asks whether the widget would show if the window did, so the result does not
    // hang on the window being exposed. A widget that was never built counts as not shown: a false
    // here does not tell hidden from absent.
    [[nodiscard]] bool shown(const QString &name) const
    {
        const QWidget *widget = find(name);
        return widget && widget->isVisibleTo(&window);
    }
    // A missing label and an empty one both read as an empty string.
    [[nodiscard]] QString text(const QString &name) const
    {
        const auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    // The assertion leaves this helper, not the test that called it: when the name is not found
    // the failure is recorded and the test goes on with nothing pressed.
    void press(const QString &name)
    {
        auto *pressable = find<kit::DashPressable>(name);
        ASSERT_NE(pressable, nullptr) << name.toStdString();
        pressable->activate();
        settle();
    }
    // Counts since the harness was built, the first load included, so tests compare it with a
    // number taken earlier.
    [[nodiscard]] std::size_t gets(const char *path) const
    {
        return sent(QStringLiteral("GET"), QString::fromLatin1(path)).size();
    }
};

// Covers the branches alone: one pinned branch. The employees, shifts and settings are passed to
// the harness beside it.
std::string allStepsDoneJson()
{
    return setupListJson({setupBranchJson("b1", "Maadi", kPinnedGeo)});
}

TEST(SetupWizard, OpensOnTheFirstStepNotDoneAndMovesOnlyWhenAsked)
{
    struct Case
    {
        const char *name;
        std::string branches;
        std::string employees;
        std::string shifts;
        bool saved;
        state::SetupStep opens;
        const char *subtitle;
    };
    // The middle row has a shift, but an inactive one, so that step stays open and three of four
    // are done. With all four done there is no open step to go to, and the wizard falls on the
    // last one, the rules.
    const Case cases[] = {
        {"nothing done", setupListJson({setupBranchJson("b1", "Maadi")}), "[]", "[]", false,
         state::SetupStep::Branches, "0 of 4 steps done"},
        {"only the shifts missing", allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}),
         setupListJson({setupShiftJson("s1", "09:00:00", "17:00:00", false)}), true,
         state::SetupStep::Shifts, "3 of 4 steps done"},
        {"everything done", allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}),
         setupListJson({setupShiftJson("s1", "09:00:00", "17:00:00")}), true,
         state::SetupStep::Rules, "4 of 4 steps done"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh harness for each row, because the opening step is chosen from the first answers
        // and later ones do not move it.
        SetupHarness h(row.branches, row.employees, row.shifts, setupSettingsJson(row.saved));
        ASSERT_NE(h.view, nullptr);
        // current() is an optional that stays empty until the reads are in, so it is checked
        // before it is dereferenced.
        ASSERT_TRUE(h.view->current());
        EXPECT_EQ(*h.view->current(), row.opens);
        EXPECT_EQ(h.text(QStringLiteral("setup-subtitle")), QString::fromLatin1(row.subtitle));
        EXPECT_EQ(h.shown(QStringLiteral("setup-complete")), row.opens == state::SetupStep::Rules);
    }
}

TEST(SetupWizard, FooterFollowsTheStepAndItsProgress)
{
    // No shifts, everything else done: the wizard opens on the third step, which has a neighbour
    // on both sides.
    SetupHarness h(allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}), "[]",
                   setupSettingsJson(true));
    ASSERT_EQ(*h.view->current(), state::SetupStep::Shifts);
    auto *next = h.find<kit::DashButton>(QStringLiteral("setup-next"));
    ASSERT_NE(next, nullptr);
    // The button's look carries the progress: Outline while the step shown is undone, Primary once
    // it is done.
    EXPECT_EQ(next->variant(), kit::DashButtonVariant::Outline);
    EXPECT_TRUE(h.shown(QStringLiteral("setup-come-back")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-no-shifts")));

    // A shift made elsewhere reloads the read: the step turns done and the page stays on it.
    h.shifts = setupListJson({setupShiftJson("s1", "09:00:00", "17:00:00")});
    // Marking by the path prefix makes the reads under /staff go out again. The string was
    // replaced first, so the repeated read brings the new shift.
    state::markStale(*h.container, {QStringLiteral("/staff")});
    settle();
    EXPECT_EQ(*h.view->current(), state::SetupStep::Shifts);
    // `next` is the pointer taken before the reload, so this also relies on the footer updating
    // its button in place rather than making a new one.
    EXPECT_EQ(next->variant(), kit::DashButtonVariant::Primary);
    EXPECT_FALSE(h.shown(QStringLiteral("setup-come-back")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-complete")));

    h.press(QStringLiteral("setup-step-branches"));
    // The first step has nothing before it, so Back is hidden; the last, further down, hides Next
    // in the same way.
    EXPECT_FALSE(h.shown(QStringLiteral("setup-back")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-body-branches")));
    h.press(QStringLiteral("setup-next"));
    EXPECT_EQ(*h.view->current(), state::SetupStep::Employees);
    // Back is labelled with the step it leads to, not with a fixed word.
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("setup-back"))->label(),
              QStringLiteral("Branches"));
    h.press(QStringLiteral("setup-step-rules"));
    EXPECT_FALSE(h.shown(QStringLiteral("setup-next")));
    EXPECT_FALSE(h.shown(QStringLiteral("setup-come-back")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-back")));
    h.press(QStringLiteral("setup-back"));
    EXPECT_EQ(*h.view->current(), state::SetupStep::Shifts);
}

// Rows already loaded are built once the page's first frame is out, as answers that come later
// are: a step chosen before that is the one shown, and every step has its list.
TEST(SetupWizard, EveryStepHasItsListOnceTheFirstFrameIsOut)
{
    SetupHarness h(
        setupListJson({setupBranchJson("b1", "Maadi")}), setupListJson({setupEmployeeJson(1)}),
        setupListJson({setupShiftJson("s1", "09:00:00", "17:00:00")}), setupSettingsJson(false));
    // A second view over the same loaded reads, not yet shown: it knows its step, and waits.
    QWidget holder;
    // The holder is declared after the harness and owns the second view, so both are destroyed
    // while the container still lives.
    platform::widgets::setProviderContainer(&holder, h.container.get());
    auto *early = new TeamSetupView(
        *h.container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/setup")), &holder);
    ASSERT_TRUE(early->current());
    EXPECT_EQ(*early->current(), state::SetupStep::Branches);
    // The reads are already loaded here, yet the ready part does not exist: what is missing is the
    // first frame, not data. That is why current() can answer while the lists cannot be found.
    EXPECT_NE(early->findChild<QWidget *>(QStringLiteral("setup-loading")), nullptr);
    EXPECT_EQ(early->findChild<QWidget *>(QStringLiteral("setup-ready")), nullptr);
    // Chosen before the lists are built, and away from the branches the view had picked for
    // itself. The checks at the end show that the late build keeps this choice.
    early->choose(state::SetupStep::Employees);
    holder.show();
    // The page settles: its frame out and the loop rested.
    EXPECT_NO_THROW(platform::testing::settleUntil(
        [early] {
            // Waits for a row of the shifts step, which is not the chosen one, so the condition
            // covers lists built for steps out of sight.
            const auto *ready = early->findChild<QWidget *>(QStringLiteral("setup-ready"));
            return ready && ready->isVisibleTo(early)
                   && early->findChild<QWidget *>(QStringLiteral("setup-shift-s1"));
        },
        std::chrono::milliseconds(3000)));
    EXPECT_NE(early->findChild<QWidget *>(QStringLiteral("setup-shift-s1")), nullptr);
    EXPECT_NE(early->findChild<QWidget *>(QStringLiteral("setup-people-chips")), nullptr);
    const auto *people = early->findChild<QWidget *>(QStringLiteral("setup-body-employees"));
    ASSERT_NE(people, nullptr);
    EXPECT_TRUE(people->isVisibleTo(early));
    EXPECT_FALSE(
        early->findChild<QWidget *>(QStringLiteral("setup-body-branches"))->isVisibleTo(early));
}

TEST(SetupWizard, BackArrowPointsBackwardsInEachDirection)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        // The empty shift list opens the wizard on its third step, where Back is present without
        // pressing anything.
        SetupHarness h(allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}), "[]",
                       setupSettingsJson(true), kSetupOwner, 1280, QString::fromLatin1(language));
        const auto *back = h.find<kit::DashButton>(QStringLiteral("setup-back"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(
            back->iconName(),
            QString::fromLatin1(language == std::string("ar") ? "arrow-right" : "arrow-left"));
    }
}

// The fixture's clock is moved by hand, so the half minute passes without waiting, and a reload is
// recognised by the number of GETs growing.
TEST(SetupWizard, ResumingReloadsOnlyOnceThirtySecondsHavePassed)
{
    SetupHarness h(allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}), "[]",
                   setupSettingsJson(true));
    const std::size_t before = h.gets("/staff/work-shifts");
    const std::size_t branchesBefore = h.gets("/branches");
    h.clock->advance(std::chrono::seconds(29));
    h.view->resumed();
    settle();
    EXPECT_EQ(h.gets("/staff/work-shifts"), before);
    // 29 + 1 makes exactly 30 seconds since the load. This also shows that the refused resume at
    // 29 did not restart the count, for then only one second would have passed.
    h.clock->advance(std::chrono::seconds(1));
    h.view->resumed();
    settle();
    EXPECT_GT(h.gets("/staff/work-shifts"), before);
    EXPECT_GT(h.gets("/branches"), branchesBefore);
    // The count starts again.
    const std::size_t after = h.gets("/staff/work-shifts");
    h.clock->advance(std::chrono::seconds(10));
    h.view->resumed();
    settle();
    EXPECT_EQ(h.gets("/staff/work-shifts"), after);
}

TEST(SetupWizard, AFailedFirstLoadShowsTheErrorAndRetryLoadsIt)
{
    // The last argument makes the people's read fail from the first request on, while the other
    // three are answered: one failure is enough for the error state.
    SetupHarness h(allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}), "[]",
                   setupSettingsJson(true), kSetupOwner, 1280, QStringLiteral("en"), true);
    settle(400);
    ASSERT_TRUE(h.shown(QStringLiteral("setup-error")));
    // Without all the reads the wizard cannot tell which step is open, so there is no current
    // step, and the subtitle falls back to a sentence without a count.
    EXPECT_FALSE(h.view->current());
    EXPECT_EQ(h.text(QStringLiteral("setup-subtitle")),
              QStringLiteral("Four things attendance and payroll need before they can work."));
    h.failEmployees = false;
    auto *error = h.find<kit::DashErrorState>(QStringLiteral("setup-error"));
    ASSERT_NE(error, nullptr);
    error->retryButton()->activate();
    settle(200);
    EXPECT_TRUE(h.shown(QStringLiteral("setup-ready")));
    EXPECT_EQ(*h.view->current(), state::SetupStep::Shifts);
}

// The people read again in vain kept the steps' counts unmarked: a line over the steps says they
// are kept from an earlier answer, with the time and Retry, in either language; the next answer
// takes it away.
TEST(SetupWizard, StepsKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        SetupHarness h(allStepsDoneJson(), setupListJson({setupEmployeeJson(1)}), "[]",
                       setupSettingsJson(true), kSetupOwner, 1280, QString::fromLatin1(language));
        // find() gives a plain QWidget here and dynamic_cast goes by its C++ type, with null if
        // the type does not fit.
        auto *line = dynamic_cast<pages::ReadMarkLine *>(h.find(QStringLiteral("read-mark-line")));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->note(), nullptr);
        // Settles up to 40 times and stops early once the note is there or gone as asked. It also
        // returns when the tries run out, so each call is followed by a check of the note.
        const auto waitFor = [&line](bool marked) {
            for (int i = 0; i < 40 && (line->note() != nullptr) != marked; ++i)
                settle(20);
        };
        h.failEmployees = true;
        // Drops the loaded answer so that the people are read again, this time in vain. The steps
        // stay up from the earlier answer, unlike after a failed first load.
        h.container->invalidate(staffActiveEmployeesProvider);
        waitFor(true);
        ASSERT_NE(line->note(), nullptr);
        EXPECT_TRUE(line->isVisibleTo(&h.window));
        pages::testing::expectSaysHeld(line->note()->text(), h.container->read(state::tProvider));
        EXPECT_TRUE(h.shown(QStringLiteral("setup-ready")));
        h.failEmployees = false;
        ASSERT_NE(line->note()->retryButton(), nullptr);
        line->note()->retryButton()->activate();
        waitFor(false);
        EXPECT_EQ(line->note(), nullptr);
    }
}

TEST(SetupWizard, TheStepperNarrowsBelowASixHundredFortyWindow)
{
    // Both sides of the breakpoint: 639 is narrow, 640 already wide.
    for (const int width : {639, 640}) {
        SCOPED_TRACE(width);
        SetupHarness h(allStepsDoneJson(), "[]", "[]", setupSettingsJson(true), kSetupOwner, width);
        const auto *cell = h.find(QStringLiteral("setup-step-rules"));
        ASSERT_NE(cell, nullptr);
        // Narrow cells put the circle above the texts and stand taller.
        EXPECT_EQ(cell->minimumHeight(), width >= 640 ? 56 : 76);
    }
}

TEST(SetupWizard, WithoutTheRightTheGateShowsItsPanel)
{
    // Viewing the rules is not enough to edit them. The harness does not wait for the steps in
    // this case, since behind the gate they are not filled.
    SetupHarness h(allStepsDoneJson(), "[]", "[]", setupSettingsJson(true),
                   {QStringLiteral("hr.rules.view")});
    EXPECT_FALSE(h.view->isVisibleTo(&h.window));
    // The gate holds back the requests as well as the widgets.
    EXPECT_EQ(h.gets("/staff/work-shifts"), 0u);
}

} // namespace
} // namespace velto::team
