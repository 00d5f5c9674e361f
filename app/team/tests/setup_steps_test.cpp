// The set-up's steps inside the wizard: the rules step's body, the branch pin editor, the people
// and shifts lists.
#include "team/setup_branches.h"
#include "team/setup_page.h"
#include "team/setup_steps.h"

#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/number_input.h"
#include "shell/services.h"
#include "state/ports/sulvane.h"
#include "state/testing/fake_transport.h"
#include "state/testing/sulvane_port.h"

#include "platform/testing/run_task.h"

#include <QLabel>
#include <QMainWindow>
#include <QUrlQuery>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <string>

namespace velto::team {
namespace {

namespace json = boost::json;
using pages::testing::bodyOf;
using pages::testing::settle;

// A full set of rights; tests that need one missing copy the list and remove it. Without
// "hr.rules.edit" the harness would not wait for the steps to fill.
const QList<QString> kStepsOwner{QStringLiteral("hr.rules.edit"), QStringLiteral("branches.edit"),
                                 QStringLiteral("hr.staff.create"),
                                 QStringLiteral("hr.schedule.create"),
                                 QStringLiteral("hr.roster.settings")};

// `geo` goes in as raw text before "updated_at", so it is either empty or ends with a comma. A
// point without a radius can be passed too, which is a state of its own for the branch step.
std::string stepsBranch(const char *id, const char *name, const char *geo = "")
{
    return std::string(R"({"id":")") + id + R"(","org_id":"o1","name":")" + name
           + R"(","is_active":true,"kind":"branch","old_bill_hours":12,)"
           + R"("timezone":"Africa/Cairo","created_at":"2026-01-01T10:00:00Z",)" + geo
           + R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// `salary` sets the "salary_set" flag and `status` the employment status. The two are independent,
// so a person can lack a salary and still be left out of the count for not being active.
std::string stepsEmployee(int n, const char *status = "active", bool salary = true)
{
    return R"({"id":"e)" + std::to_string(n) + R"(","org_id":"o1","name":"Person )"
           + std::to_string(n) + R"(","kind":"app","employment_status":")" + status
           + R"(","branch_ids":[],"app_access":true,"salary_set":)" + (salary ? "true" : "false")
           + R"(,"pay_method":"cash","on_payroll":true,"advance_within_cap":false,)"
           + R"("cant_work_days":[],"created_at":"2026-01-01T10:00:00Z",)"
           + R"("updated_at":"2026-01-01T10:00:00Z"})";
}

// A null `branch` leaves "branch_id" out, which stands for a shift of the whole business.
// "crosses_midnight" is false for each shift made here, so a text about an overnight shift has to
// come from the two times.
std::string stepsShift(const char *id, const char *start, const char *end, bool active = true,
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

json::object stepsSettings(bool saved, const char *tiers = "[]", const std::string &extra = {})
{
    // The second suggested tier has no "to_minutes": it is open-ended. Several tests rest on that,
    // both for the text on screen and for the null that is sent.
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
    // Stored tiers are set apart from the suggested ones, so a record can have none stored and
    // still carry suggestions.
    s["late_deduction_tiers"] = json::parse(tiers);
    // An absent stamp is what makes the rules count as not saved.
    if (saved)
        s["rules_saved_at"] = "2026-02-01T10:00:00Z";
    if (!extra.empty()) {
        // Applied last, so `extra` can replace any member above. The parsed value is kept in a
        // variable because the loop walks a reference into it.
        const json::value parsed = json::parse(extra);
        for (const auto &member : parsed.as_object())
            s[member.key()] = member.value();
    }
    return s;
}

// Goes through the same decoding as a service answer, so setupRulesBody is tested on the model and
// not on raw JSON.
api::AttendanceSettings readSettings(const json::object &settings)
{
    return api::AttendanceSettings::fromJson(settings);
}

std::string stepsList(const std::vector<std::string> &items)
{
    std::string out = "[";
    // A length above 1 means an item already follows the bracket, so the comma is put before the
    // second item and the later ones.
    for (const std::string &item : items)
        out += (out.size() > 1 ? "," : "") + item;
    return out + "]";
}

// ---- The rules step's body ---------------------------------------------------------------

TEST(SetupRulesBody, SendsTheSettingsAsReadWithItsThreeDifferences)
{
    // Unlike either suggestion in range, kind and value, so a body that carries the wrong ladder
    // cannot pass.
    const char *stored = R"([{"from_minutes":5,"to_minutes":20,"kind":"piastres","value":500}])";
    struct Case
    {
        const char *name;
        json::object settings;
        bool gender;
        const char *tiers; // the expected late_deduction_tiers
    };
    // The suggestions are sent in one case: rules never saved and no tiers stored. Stored tiers
    // win over them, and once the rules are saved an empty ladder is a choice that is kept, so the
    // last row expects [].
    const Case cases[] = {
        {"never saved, none stored: the suggestions", stepsSettings(false), true,
         R"([{"from_minutes":1,"kind":"minutes","to_minutes":15,"value":15},
             {"from_minutes":31,"kind":"day_fraction","to_minutes":null,"value":1}])"},
        {"never saved but stored: the stored ones", stepsSettings(false, stored), true,
         R"([{"from_minutes":5,"kind":"piastres","to_minutes":20,"value":500}])"},
        {"saved with none", stepsSettings(true), true, "[]"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const json::object body = setupRulesBody(readSettings(row.settings), row.gender);
        ASSERT_TRUE(body.contains("late_deduction_tiers"));
        const json::value expected = json::parse(row.tiers);
        // The array is compared tier by tier and in order, after its length, so a reordered ladder
        // fails.
        const json::array &tiers = body.at("late_deduction_tiers").as_array();
        ASSERT_EQ(tiers.size(), expected.as_array().size());
        for (std::size_t i = 0; i < tiers.size(); ++i) {
            // Walks the expected members, so a further member in the sent tier would go unnoticed.
            for (const auto &member : expected.as_array()[i].as_object()) {
                ASSERT_TRUE(tiers[i].as_object().contains(member.key())) << member.key();
                const json::value &got = tiers[i].as_object().at(member.key());
                // A null has to be sent as a null: the check before this one already demands that
                // the key is there, so leaving "to_minutes" out of an open-ended tier fails.
                if (member.value().is_null())
                    EXPECT_TRUE(got.is_null()) << member.key();
                else if (member.value().is_string())
                    EXPECT_EQ(got, member.value()) << member.key();
                else
                    EXPECT_DOUBLE_EQ(got.to_number<double>(), member.value().to_number<double>())
                        << member.key();
            }
        }
        // The last two are members of the settings that were read, so the body is a selection and
        // not a copy of the record. The first two are not in the record at all and must not be
        // added.
        for (const char *absent :
             {"branch_id", "inherit", "default_overtime_multiplier", "require_geofence"})
            EXPECT_FALSE(body.contains(absent)) << absent;
        // The gender right is granted in each row here; the next test covers the body without it.
        EXPECT_TRUE(body.contains("gender_mode"));
    }
}

// Unknown words fall back to a default and times are completed, but numbers pass through however
// odd they are. Saving from the wizard therefore does not refuse a record that the rules page
// would.
TEST(SetupRulesBody, NormalisesModesAndTimesButChecksNothing)
{
    struct Case
    {
        const char *name;
        std::string extra;
        bool gender;
        const char *key;
        json::value sent; // null: the key is absent
    };
    // The match on a mode is exact, case included: "Whole_day" becomes "half_shift". A time of the
    // form "22:00" gets its seconds, "22:00:00" is left as it is, and "9:00", one character
    // shorter, also goes out unchanged. The 0 and the -3 show that no range is applied.
    const Case cases[] = {
        {"unknown overtime mode", R"({"overtime_mode":"sometimes"})", true, "overtime_mode", "off"},
        {"known overtime mode", R"({"overtime_mode":"approval"})", true, "overtime_mode",
         "approval"},
        {"no gender right", "{}", false, "gender_mode", nullptr},
        {"unknown cover mode", R"({"cover_pay_mode":"odd"})", true, "cover_pay_mode",
         "minute_rate"},
        {"half day not exactly whole", R"({"half_day_leave_counts":"Whole_day"})", true,
         "half_day_leave_counts", "half_shift"},
        {"night with seconds", R"({"night_start":"22:00:00"})", true, "night_start", "22:00:00"},
        {"night without seconds", R"({"night_start":"22:00"})", true, "night_start", "22:00:00"},
        {"short night", R"({"night_start":"9:00"})", true, "night_start", "9:00"},
        {"zero working days still sent", R"({"working_days_per_month":0})", true,
         "working_days_per_month", 0},
        {"a value the rules page would refuse", R"({"limit_day_hours":-3})", true,
         "limit_day_hours", -3},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row changes one member of an otherwise ordinary saved record, so what differs in
        // the body comes from that member or from the gender right.
        const json::object body
            = setupRulesBody(readSettings(stepsSettings(true, "[]", row.extra)), row.gender);
        // A null in the table stands for "key absent", so a row cannot express a null that is
        // really sent.
        if (row.sent.is_null()) {
            EXPECT_FALSE(body.contains(row.key));
            continue;
        }
        ASSERT_TRUE(body.contains(row.key));
        // Text is compared exactly and numbers as doubles, because a whole number may come back in
        // another JSON number kind than the one in the table.
        if (row.sent.is_string())
            EXPECT_EQ(body.at(row.key), row.sent);
        else
            EXPECT_DOUBLE_EQ(body.at(row.key).to_number<double>(), row.sent.to_number<double>());
    }
}

// ---- The steps in the wizard -------------------------------------------------------------

struct StepsHarness : pages::testing::AreaFixture
{
    // Destroyed before the fixture part of the harness, which holds the container, so the page
    // does not outlive the providers it reads.
    QMainWindow window;
    // Not owned; it lives in the window's widget tree.
    TeamSetupView *view = nullptr;
    // These four strings act as the service's store. GETs serve them as they stand at that moment,
    // and successful writes change the settings or the branches, so a reload after a save sees its
    // effect.
    std::string branches;
    std::string employees;
    std::string shifts;
    std::string settings;
    // Both flags are read on each write, so a test can fail one attempt and let the next one
    // through without a new harness.
    bool failPut = false;
    bool failPatch = false;
    std::vector<QUrl> opened;

    // Capabilities and routes come first, then start(), then the container is attached to the
    // window, and the page is built after that. The page sends its reads as it comes up, so the
    // routes have to be there already.
    StepsHarness(std::string branchList, std::string employeeList, std::string shiftList,
                 json::object settingsRecord, QList<QString> caps = kStepsOwner,
                 const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , branches(std::move(branchList))
        , employees(std::move(employeeList))
        , shifts(std::move(shiftList))
        , settings(json::serialize(settingsRecord))
    {
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /branches")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(branches); };
        routes[QStringLiteral("GET /staff/employees")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(employees); };
        routes[QStringLiteral("GET /staff/work-shifts")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(shifts); };
        routes[QStringLiteral("GET /staff/attendance/settings")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(settings); };
        routes[QStringLiteral("PUT /staff/attendance/settings")] = [this](const api::ApiRequest &) {
            // A failing PUT returns before the stored settings are touched, so a later reload
            // still finds the rules unsaved.
            if (failPut)
                return state::testing::jsonAnswer(R"({"error":{"code":"BOOM"}})", 500);
            // Of a save, this keeps the stamp alone; what the body said is not merged in. Tests
            // look at the sent request for the body and at the reloaded page for the stamp.
            json::object saved = json::parse(settings).as_object();
            saved["rules_saved_at"] = "2026-05-12T10:00:00Z";
            settings = json::serialize(saved);
            return state::testing::jsonAnswer(settings);
        };
        // One handler serves all three paths, and a copy of it is stored under each. It captures
        // just `this`, so the copies share the same store.
        const auto patch = [this](const api::ApiRequest &request) {
            if (failPatch)
                return state::testing::jsonAnswer(R"({"error":{"code":"BOOM"}})", 500);
            return state::testing::jsonAnswer(patchBranch(request));
        };
        // Only these ids can be patched, so a test that saves a pin has to use a branch called b1,
        // b2 or b3.
        for (const char *id : {"b1", "b2", "b3"})
            routes[QStringLiteral("PATCH /branches/") + QString::fromLatin1(id)] = patch;
        // Keeps the addresses the page wanted to open, so a test can read their query without a
        // browser starting.
        start(language, {shell::linkOpenerProvider.overrideWithValue(
                            shell::LinkOpener([this](QUrl url) -> QCoro::Task<void> {
                                opened.push_back(url);
                                co_return;
                            }))});
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        QWidget *page = teamSetupPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/setup")),
            &window);
        // The page is a wrapper with the gate around the view, hence the lookup by name.
        view = page->findChild<TeamSetupView *>(QStringLiteral("setup-view"));
        window.setCentralWidget(page);
        window.show();
        settle();
        // Loaded rows are built once the page's first frame is out, and shown a turn later; behind
        // the gate, never.
        if (!capabilities || capabilities->contains(QStringLiteral("hr.rules.edit")))
            platform::testing::settleUntil([this] {
                // everyStepFilled() covers steps that are not on display, so a test may look for
                // their rows at once. The error state ends the wait too, because then no step
                // would ever be filled.
                return (shown(QStringLiteral("setup-ready")) && view->everyStepFilled())
                       || shown(QStringLiteral("setup-error"));
            });
    }
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {state::sulvanePortProvider.overrideWithValue(std::shared_ptr<state::SulvanePort>(
            std::make_shared<state::testing::LocalSulvanePort>()))};
    }
    // The service keeps what the patch sent.
    std::string patchBranch(const api::ApiRequest &request)
    {
        // Takes what follows the last slash: "/branches/b2" gives "b2".
        const QString id = request.path.section(u'/', -1);
        json::array list = json::parse(branches).as_array();
        // Stays an empty object if no branch has the id, and the answer is then {}.
        json::object updated;
        for (json::value &branch : list) {
            if (branch.at("id").as_string() != id.toStdString())
                continue;
            const json::value body = json::parse(bodyOf(request));
            // Merges member by member, so what the patch does not mention, such as the name,
            // survives as it would in a partial update.
            for (const auto &member : body.as_object())
                branch.as_object()[member.key()] = member.value();
            updated = branch.as_object();
        }
        // Written back so that the next GET /branches returns the pinned branch. Without this the
        // wizard would see the old record after its reload and keep the same row open.
        branches = json::serialize(list);
        return json::serialize(updated);
    }
    // A null stands for no such name under the window or for a widget of another type than W.
    template<typename W = QWidget> W *find(const QString &name) const
    {
        return window.findChild<W *>(name);
    }
    // False for a hidden widget as well as for one that does not exist; a test that needs "not
    // built" calls find() instead.
    [[nodiscard]] bool shown(const QString &name) const
    {
        const QWidget *widget = find(name);
        return widget && widget->isVisibleTo(&window);
    }
    [[nodiscard]] QString text(const QString &name) const
    {
        const auto *label = find<QLabel>(name);
        return label ? label->text() : QString();
    }
    // Acts as a press through the widget's own activate() and lets the loop settle, so requests
    // and redraws have run when it returns. If the name is not found the failure is recorded and
    // the caller continues.
    void press(const QString &name)
    {
        auto *pressable = find<kit::DashPressable>(name);
        ASSERT_NE(pressable, nullptr) << name.toStdString();
        pressable->activate();
        settle();
    }
    // Asks the branches step for its row, which exists even while it is closed and has no editor
    // widgets.
    [[nodiscard]] SetupBranchPin *pin(const QString &id) const
    {
        return view->branchesStep()->row(id);
    }
    // Also false when there is no Save button, as in a row that has not been opened yet, so it
    // does not prove that a button is there and inactive.
    [[nodiscard]] bool saveEnabled(const QString &id) const
    {
        const auto *save = find<kit::DashButton>(QStringLiteral("setup-save-pin-") + id);
        return save && save->isActive();
    }
    // The parsed bodies in the order they were sent, failed attempts included, because the fixture
    // records requests and not outcomes.
    [[nodiscard]] std::vector<json::object> patches(const char *id) const
    {
        std::vector<json::object> out;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PATCH"), QStringLiteral("/branches/") + QString::fromLatin1(id)))
            out.push_back(json::parse(bodyOf(request)).as_object());
        return out;
    }
};

// A complete pin: point and radius. The comma at the end is needed by stepsBranch.
const char *const kStPinned = R"("latitude":30.05,"longitude":31.23,"geo_radius_meters":150,)";
// A point without a radius does not count as pinned, so a branch with it is still one to finish.
const char *const kStNoRadius = R"("latitude":30.1,"longitude":31.2,)";

TEST(SetupRulesStep, SavesTheSuggestedLadderOnceAndFollowsTheReloadedSettings)
{
    // Branch, person and shift are in place and the rules are not saved, so the rules are the one
    // open step and the wizard starts there.
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1)}),
                   stepsList({stepsShift("s1", "09:00:00", "17:00:00")}), stepsSettings(false));
    ASSERT_EQ(*h.view->current(), state::SetupStep::Rules);
    EXPECT_EQ(h.text(QStringLiteral("setup-rules-status")),
              QStringLiteral("These are the suggested rules. Save them as they are, or adjust "
                             "them first."));
    auto *open = h.find<kit::DashButton>(QStringLiteral("setup-open-rules"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->variant(), kit::DashButtonVariant::Outline);
    const auto amounts = h.window.findChildren<QLabel *>(QStringLiteral("setup-tier-amount"));
    // The amounts fit one another: 400.00 for a whole day of 8 hours is 50.00 an hour, and 15
    // minutes of that are 12.50.
    ASSERT_EQ(amounts.size(), 2);
    EXPECT_EQ(amounts[0]->text(), QStringLiteral("EGP 12.50"));
    EXPECT_EQ(amounts[1]->text(), QStringLiteral("EGP 400.00"));
    const auto ranges = h.window.findChildren<QLabel *>(QStringLiteral("setup-tier-range"));
    // The tier from 31 minutes has no upper end, so its range is written with a plus instead of a
    // second number.
    EXPECT_TRUE(ranges[1]->text().contains(QStringLiteral("31+ min")));

    auto *save = h.find<kit::DashButton>(QStringLiteral("setup-save-rules"));
    ASSERT_NE(save, nullptr);
    // The two presses come with no settle between them, so the second meets a save that is still
    // running. Settling in between would let the first one finish and test something else.
    save->activate();
    save->activate(); // a second press while the first runs sends nothing more
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/attendance/settings"));
    ASSERT_EQ(puts.size(), 1u);
    const std::string body = bodyOf(puts[0]);
    // The open-ended tier must carry its null in the text that goes over the wire, so the raw body
    // is searched and not a parsed one.
    EXPECT_NE(body.find(R"("to_minutes":null)"), std::string::npos) << body;
    // The reloaded settings carry the stamp: the step draws as saved and the wizard is complete.
    EXPECT_FALSE(h.shown(QStringLiteral("setup-save-rules")));
    // Looked up anew, not through `open`, so the check holds whether the step restyles its button
    // or replaces it. With nothing left to save, opening the rules becomes the main action.
    EXPECT_EQ(h.find<kit::DashButton>(QStringLiteral("setup-open-rules"))->variant(),
              kit::DashButtonVariant::Primary);
    EXPECT_TRUE(h.shown(QStringLiteral("setup-complete")));
    EXPECT_EQ(h.text(QStringLiteral("setup-subtitle")), QStringLiteral("4 of 4 steps done"));
}

TEST(SetupRulesStep, AFailedSaveKeepsTheButtonForAnotherTry)
{
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1)}),
                   stepsList({stepsShift("s1", "09:00:00", "17:00:00")}), stepsSettings(false));
    // The first press gets a 500. The step has to drop both its busy state and the button's
    // spinner, otherwise the second press would be swallowed like a double press.
    h.failPut = true;
    h.press(QStringLiteral("setup-save-rules"));
    auto *save = h.find<kit::DashButton>(QStringLiteral("setup-save-rules"));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->loading());
    EXPECT_FALSE(h.view->rulesStep()->busy());
    h.failPut = false;
    save->activate();
    settle();
    // Two requests prove that the retry was really sent; a button that only looked ready would
    // leave the count at 1.
    EXPECT_EQ(h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/attendance/settings")).size(),
              2u);
}

TEST(SetupRulesStep, ShowsNoTiersAndTheFactsOfSavedSettings)
{
    // Saved with an empty ladder, so the suggestions in the record must not be shown. The odd
    // overtime mode reads as overtime not being paid, in line with the fallback to "off" in the
    // body that is sent.
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1)}),
                   stepsList({stepsShift("s1", "09:00:00", "17:00:00")}),
                   stepsSettings(true, "[]",
                                 R"({"absence_deduction_days":1.5,"overtime_mode":"weird",
                                  "period_start_day":26})"));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-no-tiers")));
    EXPECT_EQ(h.text(QStringLiteral("setup-fact-0")),
              QStringLiteral("An absence docks 1.5 day's pay"));
    EXPECT_EQ(h.text(QStringLiteral("setup-fact-1")), QStringLiteral("Overtime is not paid"));
    EXPECT_EQ(h.text(QStringLiteral("setup-fact-2")),
              QStringLiteral("The pay period starts on day 26"));
}

// The facts stand in two rows of two, and one under another on a phone: a window resized past
// the breakpoint lays them out again, where they kept the layout the step was opened with.
TEST(SetupRulesStep, TheFactsFollowTheWindowPastThePhoneBreakpoint)
{
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1)}),
                   stepsList({stepsShift("s1", "09:00:00", "17:00:00")}), stepsSettings(true));
    // Both labels are mapped to the window, because they may sit in different parents and their
    // own y values could not be compared. EXPECT is used since ASSERT cannot stand in a function
    // that returns a value.
    const auto besideEachOther = [&] {
        const QLabel *absence = h.find<QLabel>(QStringLiteral("setup-fact-0"));
        const QLabel *overtime = h.find<QLabel>(QStringLiteral("setup-fact-1"));
        EXPECT_TRUE(absence && overtime);
        return absence && overtime
               && absence->mapTo(&h.window, QPoint()).y()
                      == overtime->mapTo(&h.window, QPoint()).y();
    };
    // Goes down past the breakpoint and back up in one harness, so both directions are laid out
    // again. At 700 the facts stand under one another, at 1280 side by side, the limit being 760.
    for (const int width : {1280, 700, 1280}) {
        SCOPED_TRACE(width);
        h.window.resize(width, 900);
        settle();
        EXPECT_EQ(besideEachOther(), width >= 760);
    }
}

TEST(SetupBranchPinStep, AStoredPointWithoutRadiusOpensFirstAndSavesWithTwoHundred)
{
    // The first branch is complete, the second lacks its radius and the third has no point. The
    // step opens the first incomplete one, so b2 and not b1.
    StepsHarness h(
        stepsList({stepsBranch("b1", "Heliopolis", kStPinned),
                   stepsBranch("b2", "Maadi", kStNoRadius), stepsBranch("b3", "Zamalek")}),
        "[]", "[]", stepsSettings(true));
    ASSERT_EQ(*h.view->current(), state::SetupStep::Branches);
    ASSERT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b2"));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-save-pin-b2")));
    EXPECT_FALSE(h.shown(QStringLiteral("setup-save-pin-b1")));
    // The 200 is filled in by the editor, for the record has no radius. That alone makes the row
    // worth saving, so the button is active before anything is typed.
    EXPECT_EQ(h.pin(QStringLiteral("b2"))->radius(), 200.0);
    ASSERT_TRUE(h.saveEnabled(QStringLiteral("b2")));
    h.press(QStringLiteral("setup-save-pin-b2"));
    const auto sent = h.patches("b2");
    ASSERT_EQ(sent.size(), 1u);
    // Exactly three members: the patch carries the pin and does not send the rest of the branch
    // back.
    EXPECT_EQ(sent[0].size(), 3u);
    EXPECT_EQ(sent[0].at("geo_radius_meters").as_int64(), 200);
    EXPECT_DOUBLE_EQ(sent[0].at("latitude").to_number<double>(), 30.1);
    EXPECT_DOUBLE_EQ(sent[0].at("longitude").to_number<double>(), 31.2);
    // The next branch not pinned opens; saving it too leaves every editor closed.
    EXPECT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b3"));
    h.pin(QStringLiteral("b3"))->paste(QStringLiteral("30.0444, 31.2357"));
    settle();
    // b3 had neither point nor radius, and the pasted point is enough to save, so the default
    // radius applies here as well.
    h.press(QStringLiteral("setup-save-pin-b3"));
    ASSERT_EQ(h.patches("b3").size(), 1u);
    // With no incomplete branch left there is nothing to move on to, and the optional is empty.
    EXPECT_FALSE(h.view->branchesStep()->openId());
    // Every branch pinned, the rules saved: two of four.
    EXPECT_EQ(h.text(QStringLiteral("setup-subtitle")), QStringLiteral("2 of 4 steps done"));
}

TEST(SetupBranchPinStep, SaveIsEnabledOnlyForAChangedPointAndARadiusInRange)
{
    StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis", kStPinned)}), "[]", "[]",
                   stepsSettings(true));
    // The only branch is pinned, so no row opens by itself and the test has to open it.
    EXPECT_FALSE(h.view->branchesStep()->openId());
    h.press(QStringLiteral("setup-pin-toggle-b1"));
    ASSERT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b1"));
    SetupBranchPin *pin = h.pin(QStringLiteral("b1"));
    // A freshly opened editor equals what is stored, so there is nothing to save.
    EXPECT_FALSE(h.saveEnabled(QStringLiteral("b1")));
    struct Case
    {
        std::optional<double> radius;
        bool enabled;
    };
    // Both ends of the range are allowed: 10 and 5000 pass, 9 and 5001 do not, and neither do an
    // empty field or a number that is not one. The final 150 is in range but equals the stored
    // radius, so the button goes off again: the comparison is with the record, not with whether
    // the field was touched.
    const Case cases[] = {{9, false},
                          {10, true},
                          {5000, true},
                          {5001, false},
                          {std::nullopt, false},
                          {std::nan(""), false},
                          {150, false}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.radius ? std::to_string(*row.radius) : std::string("empty"));
        // All rows run on the same editor, so each value replaces the one before it.
        pin->setRadius(row.radius);
        settle();
        EXPECT_EQ(h.saveEnabled(QStringLiteral("b1")), row.enabled);
    }
}

TEST(SetupBranchPinStep, AClosedRowMakesItsEditorOnOpeningWithTheStoredPoint)
{
    // Two pinned branches stay closed and the third, without a point, opens, which gives the test
    // rows whose editors have not been made.
    StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis", kStPinned),
                              stepsBranch("b2", "Maadi", kStPinned), stepsBranch("b3", "Zamalek")}),
                   "[]", "[]", stepsSettings(true));
    ASSERT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b3"));
    // Rows left closed make no editor.
    EXPECT_EQ(h.find(QStringLiteral("setup-save-pin-b1")), nullptr);
    // A null from find() shows the widgets do not exist at all; shown() could not tell that from a
    // hidden editor.
    EXPECT_EQ(h.find(QStringLiteral("setup-radius-b2")), nullptr);
    h.press(QStringLiteral("setup-pin-toggle-b1"));
    // Opening b1 takes the place of b3: the step holds one open id at a time.
    ASSERT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b1"));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-save-pin-b1")));
    const auto *radius = h.find<kit::DashNumberInput>(QStringLiteral("setup-radius-b1"));
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->shownText(), QStringLiteral("150"));
    // The late-made editor starts from the stored radius, not from the default of 200, and so has
    // nothing to save.
    EXPECT_EQ(h.pin(QStringLiteral("b1"))->radius(), 150.0);
    EXPECT_FALSE(h.saveEnabled(QStringLiteral("b1")));
    // Closing and opening again keeps what was typed.
    h.pin(QStringLiteral("b1"))->setRadius(400);
    // The first press closes the row and the second opens it again. The 400 has to survive both,
    // so the editor is not rebuilt from the record on reopening.
    h.press(QStringLiteral("setup-pin-toggle-b1"));
    h.press(QStringLiteral("setup-pin-toggle-b1"));
    EXPECT_EQ(h.pin(QStringLiteral("b1"))->radius(), 400.0);
    EXPECT_TRUE(h.saveEnabled(QStringLiteral("b1")));
    h.press(QStringLiteral("setup-save-pin-b1"));
    const auto sent = h.patches("b1");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("geo_radius_meters").as_int64(), 400);
}

TEST(SetupBranchPinStep, PastesMoveThePointOrSayWhyNot)
{
    // A branch with no point is open from the start, so its editor exists without pressing the
    // toggle.
    StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis")}), "[]", "[]", stepsSettings(true));
    SetupBranchPin *pin = h.pin(QStringLiteral("b1"));
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(h.shown(QStringLiteral("setup-pin-none")));
    pin->paste(QStringLiteral("30.0444, 31.2357"));
    settle();
    // The label pads to five decimals, while the link opened below carries the shorter
    // 30.0444,31.2357.
    EXPECT_EQ(h.text(QStringLiteral("setup-pin-at")), QStringLiteral("30.04440, 31.23570"));
    EXPECT_FALSE(h.shown(QStringLiteral("setup-pin-not-egypt")));
    h.press(QStringLiteral("setup-check-maps"));
    ASSERT_EQ(h.opened.size(), 1u);
    EXPECT_EQ(QUrlQuery(h.opened[0]).queryItemValue(QStringLiteral("q")),
              QStringLiteral("30.0444,31.2357"));

    // A short link holds no coordinates to read, so the paste is refused with a reason. It must
    // not disturb the point already set, which is checked right after the text.
    pin->paste(QStringLiteral("https://maps.app.goo.gl/xyz"));
    settle();
    EXPECT_TRUE(h.shown(QStringLiteral("setup-paste-error-b1")));
    EXPECT_EQ(h.text(QStringLiteral("setup-paste-error-b1")),
              QStringLiteral("Short map links cannot be read. Open the link and copy the full "
                             "address or the coordinates."));
    EXPECT_EQ(pin->pin(), (LatLng{30.0444, 31.2357}));

    // A readable point outside Egypt. It clears the earlier error and draws a warning, but a
    // warning does not block: Save stays active.
    pin->paste(QStringLiteral("24.7136, 46.6753"));
    settle();
    EXPECT_FALSE(h.shown(QStringLiteral("setup-paste-error-b1")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-pin-not-egypt")));
    EXPECT_TRUE(h.saveEnabled(QStringLiteral("b1")));
}

TEST(SetupBranchPinStep, AnEditOfThePasteFieldReadsThePoint)
{
    // Here the point comes in through the draft's "paste" field and not through paste(), so the
    // path from typing to the pin is covered as well.
    StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis")}), "[]", "[]", stepsSettings(true));
    SetupBranchPin *pin = h.pin(QStringLiteral("b1"));
    ASSERT_NE(pin, nullptr);
    // The field's edit reaches the draft, as the form view passes it on.
    pin->draft().setValue(QStringLiteral("paste"), QStringLiteral("geo:30.1,31.2"));
    settle();
    // The geo: form is understood beside plain coordinates, and the part after the colon is
    // latitude, then longitude.
    EXPECT_EQ(pin->pin(), (LatLng{30.1, 31.2}));
    // The edit also marks the row as touched, as a change made by the user.
    EXPECT_TRUE(pin->touched());
    EXPECT_TRUE(h.saveEnabled(QStringLiteral("b1")));
}

TEST(SetupBranchPinStep, TheLocatorsAnswerShowsAndThePointStays)
{
    // The local port stands in for the device and cannot give a position, so pressing Locate ends
    // in the error text.
    StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis", kStNoRadius)}), "[]", "[]",
                   stepsSettings(true));
    h.press(QStringLiteral("setup-locate-b1"));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-locate-error-b1")));
    EXPECT_EQ(h.text(QStringLiteral("setup-locate-error-b1")),
              QStringLiteral("This device cannot tell its position. Paste the branch's "
                             "coordinates instead."));
    // A failed locate leaves the stored point as it was; the error is shown beside it.
    EXPECT_EQ(h.pin(QStringLiteral("b1"))->pin(), (LatLng{30.1, 31.2}));
}

TEST(SetupBranchPinStep, AFailedSaveKeepsTheInputsAndWithoutTheRightNothingEdits)
{
    {
        // Each part has a scope of its own, so the first harness with its window is gone before
        // the second is built.
        StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis", kStNoRadius)}), "[]", "[]",
                       stepsSettings(true));
        h.failPatch = true;
        // Neither the default of 200 nor anything stored, so finding 350 after the failure shows
        // that the input was kept and not filled in again.
        h.pin(QStringLiteral("b1"))->setRadius(350);
        h.press(QStringLiteral("setup-save-pin-b1"));
        EXPECT_EQ(h.patches("b1").size(), 1u);
        EXPECT_EQ(h.pin(QStringLiteral("b1"))->radius(), 350.0);
        EXPECT_TRUE(h.saveEnabled(QStringLiteral("b1")));
        // The row stays open: moving on to another branch depends on the save having worked.
        EXPECT_EQ(h.view->branchesStep()->openId(), QStringLiteral("b1"));
    }
    {
        // Copied first, because the shared list is const and serves the other tests.
        QList<QString> caps = kStepsOwner;
        caps.removeAll(QStringLiteral("branches.edit"));
        StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis", kStNoRadius)}), "[]", "[]",
                       stepsSettings(true), caps);
        // The row still explains itself: a note says that the right is missing, and Save is not on
        // offer.
        EXPECT_TRUE(h.shown(QStringLiteral("setup-pin-no-access")));
        EXPECT_FALSE(h.saveEnabled(QStringLiteral("b1")));
        h.press(QStringLiteral("setup-pin-toggle-b1"));
        EXPECT_FALSE(h.view->branchesStep()->openId());
    }
}

TEST(SetupPeopleStep, CountsChipsAndSalariesOfActivePeopleOnly)
{
    struct Case
    {
        int active;
        int withoutSalary;
        const char *more; // empty: no "+n"
    };
    // The chips stop at 24, so 24 people give no remainder, 25 give "+1" and 30 give "+6".
    const Case cases[] = {{24, 0, ""}, {25, 2, "+1"}, {30, 1, "+6"}};
    for (const Case &row : cases) {
        SCOPED_TRACE(row.active);
        std::vector<std::string> people;
        // The first `withoutSalary` people lack a salary: with 2 these are e0 and e1, while e2
        // onwards have one.
        for (int i = 0; i < row.active; ++i)
            people.push_back(stepsEmployee(i, "active", i >= row.withoutSalary));
        // Inactive and without a salary, so this person would raise the people count, the
        // remainder and the salary warning by one if inactive people were let in.
        people.push_back(stepsEmployee(99, "terminated", false));
        StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}), stepsList(people), "[]",
                       stepsSettings(true));
        h.press(QStringLiteral("setup-step-employees"));
        EXPECT_EQ(h.text(QStringLiteral("setup-people-count")),
                  QString::number(row.active) + QStringLiteral(" active people"));
        const auto *chips = h.find(QStringLiteral("setup-people-chips"));
        ASSERT_NE(chips, nullptr);
        QString more = h.text(QStringLiteral("setup-people-more"));
        // Removes the invisible Unicode marks that isolate the direction of a run of text, so the
        // comparison is with the plain "+1".
        more.remove(QChar(0x2068)).remove(QChar(0x2069)).remove(QChar(0x2066));
        EXPECT_EQ(more, QString::fromLatin1(row.more));
        // The warning depends on the number alone and is hidden at zero, not shown with a 0.
        EXPECT_EQ(h.shown(QStringLiteral("setup-no-salary")), row.withoutSalary > 0);
        if (row.withoutSalary > 0) {
            EXPECT_TRUE(h.text(QStringLiteral("setup-no-salary-text"))
                            .startsWith(QString::number(row.withoutSalary)));
        }
    }
}

TEST(SetupPeopleStep, WithoutTheRightANoteStandsInForTheButtons)
{
    QList<QString> caps = kStepsOwner;
    caps.removeAll(QStringLiteral("hr.staff.create"));
    // The one person is suspended, which is not active, so the step counts as undone, the wizard
    // opens on it and its list is empty.
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1, "suspended", false)}), "[]", stepsSettings(true),
                   caps);
    EXPECT_EQ(*h.view->current(), state::SetupStep::Employees);
    EXPECT_TRUE(h.shown(QStringLiteral("setup-no-people")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-no-create")));
    // Checked with find(), so the button must not exist rather than just be hidden; the note takes
    // its place.
    EXPECT_FALSE(h.find(QStringLiteral("setup-add-employee")));
}

TEST(SetupShiftsStep, RowTextsGiveLengthOvernightAndBranch)
{
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}), "[]", "[]",
                   stepsSettings(true));
    // Mirrors the three cases of a branch lookup: no id means the whole business, a known id gives
    // its name, and an unknown one an empty text.
    const auto branchName = [](const std::optional<QString> &id) {
        return !id            ? QStringLiteral("Whole business")
               : *id == u"b1" ? QStringLiteral("Maadi")
                              : QString();
    };
    struct Case
    {
        const char *name;
        std::string shift;
        const char *length;
        bool overnight;
        const char *subtitleEnd;
    };
    // From 22:00 to 06:00 wraps round midnight and makes 8 hours, though the record's own flag
    // says it does not cross. Equal times give no length at all rather than 24 hours. From 09:00
    // to 17:30 is 8 h 30 min, and a branch that is not found leaves the separator with nothing
    // after it.
    const Case cases[] = {
        {"overnight", stepsShift("s1", "22:00:00", "06:00:00", true, "b1"), "8 h", true,
         " · Maadi"},
        {"no length", stepsShift("s2", "09:00:00", "09:00:00"), "", false, " · Whole business"},
        {"unknown branch", stepsShift("s3", "09:00:00", "17:30:00", true, "gone"), "8 h 30 min",
         false, " · "},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The shift is decoded on its own and is not in the harness's list; the harness provides
        // the container that setupShiftTexts takes.
        const auto shift = api::WorkShift::fromJson(json::parse(row.shift).as_object());
        const SetupShiftTexts texts = setupShiftTexts(*h.container, shift, branchName);
        EXPECT_EQ(texts.length.contains(QString::fromUtf8(row.length)), true)
            << texts.length.toStdString();
        // Needed beside the check above, since every text contains the empty one and the row
        // without a length would pass whatever it said.
        EXPECT_EQ(texts.length.isEmpty(), std::string(row.length).empty());
        EXPECT_EQ(texts.overnight.isEmpty(), !row.overnight);
        EXPECT_TRUE(texts.subtitle.endsWith(QString::fromUtf8(row.subtitleEnd)))
            << texts.subtitle.toStdString();
    }
}

TEST(SetupShiftsStep, ListsOnlyActiveShifts)
{
    // An inactive and an active shift together: the first must have no row at all, while the
    // second shows that the list is drawn.
    StepsHarness h(stepsList({stepsBranch("b1", "Maadi", kStPinned)}),
                   stepsList({stepsEmployee(1)}),
                   stepsList({stepsShift("s1", "09:00:00", "17:00:00", false),
                              stepsShift("s2", "10:00:00", "18:00:00")}),
                   stepsSettings(true));
    h.press(QStringLiteral("setup-step-shifts"));
    EXPECT_FALSE(h.find(QStringLiteral("setup-shift-s1")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-shift-s2")));
    EXPECT_TRUE(h.shown(QStringLiteral("setup-open-shifts")));
}

} // namespace
} // namespace velto::team

namespace velto::team {
namespace {

TEST(SetupBranchPinStep, PhoneWidthsStackTheLocateGroupAboveThePasteField)
{
    for (const int width : {700, 1280}) {
        SCOPED_TRACE(width);
        // A branch without a point has its editor open at once, so both groups can be measured
        // without a press.
        StepsHarness h(stepsList({stepsBranch("b1", "Heliopolis")}), "[]", "[]",
                       stepsSettings(true));
        // Resized after the harness has built the page at 1280, so the narrow case tests a change
        // of layout and not a first layout.
        h.window.resize(width, 900);
        settle();
        const QWidget *locate = h.find(QStringLiteral("setup-locate-group"));
        const QWidget *paste = h.find(QStringLiteral("setup-paste-group"));
        ASSERT_TRUE(locate && paste);
        // Counts as stacked when the paste group starts lower than the middle of the locate group.
        // Half the height leaves room for side-by-side groups whose tops differ a little: with a
        // height of 40, an offset of 8 is still one row.
        const bool stacked = paste->mapTo(&h.window, QPoint()).y()
                             > locate->mapTo(&h.window, QPoint()).y() + locate->height() / 2;
        EXPECT_EQ(stacked, width < 760);
    }
}

} // namespace
} // namespace velto::team
