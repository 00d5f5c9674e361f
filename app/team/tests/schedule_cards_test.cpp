/*
 * Drives the schedule cards, panels, week grid and preferences dialog as real widgets in a shown
 * window, with staff requests answered by canned JSON. A harness registers the routes, starts the
 * fixture and hands out a container; tests place a widget, let pending work settle, then read its
 * labels, buttons and sent request bodies. The harness routes read their strings when a request
 * arrives, so a test can change a string, invalidate a provider and watch the widget take the
 * newer answer. The panels and the grid are built from a filled spec instead of a request. Any
 * step that starts a request needs a settle before its result is checked.
 */
#include "team/schedule_coverage_card.h"
#include "team/schedule_fairness_card.h"
#include "team/schedule_grid.h"
#include "team/schedule_panels.h"
#include "team/schedule_preferences_dialog.h"

#include "team/data/week.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/many_rows.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/overlays.h"
#include "kit/pinned_scroller.h"
#include "kit/select.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"

#include "api/client/model_io.h"
#include "api/client/staff_people.h"
#include "api/exception.h"
#include "design/theme.h"

#include <boost/json/serialize.hpp>

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velto::team {
namespace {

using pages::testing::bodyOf;
using pages::testing::settle;

// Base of every test here: the fixture's container and routes plus one window to hold the widgets.
// The default capabilities allow editing both the schedule and staff; a test passes its own list
// to narrow them.
struct CardHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Body of the coverage answer. The route reads it per request, so it must be set before the
    // card is placed and can be replaced before an invalidate.
    std::string coverage;
    // While true, coverage saves are answered with a 409; reads still succeed.
    bool refuse = false;

    explicit CardHarness(QList<QString> caps
                         = {QStringLiteral("hr.schedule.edit"), QStringLiteral("hr.staff.edit")})
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
    {
        // The capabilities and the routes are set before start(), and the container is attached to
        // the window before any widget is placed in it.
        capabilities = std::move(caps);
        routes[QStringLiteral("GET /staff/roster/coverage")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(coverage); };
        routes[QStringLiteral("PUT /staff/roster/coverage")] = [this](const api::ApiRequest &) {
            if (refuse)
                throw api::ApiException(409, QStringLiteral("CONFLICT"), QStringLiteral("no"));
            return state::testing::jsonAnswer("", 204);
        };
        start();
        platform::widgets::setProviderContainer(&window, container.get());
        window.setCentralWidget(new QWidget);
        new QVBoxLayout(window.centralWidget());
        window.resize(1280, 800);
        window.show();
    }
    template<typename W> W *place(W *widget)
    {
        // Adding to the layout makes the central widget the parent, so the window owns what a test
        // creates with new. The settle lets the first answers arrive, so the returned widget is
        // already filled.
        window.centralWidget()->layout()->addWidget(widget);
        settle();
        return widget;
    }
    [[nodiscard]] QStringList labels(const QWidget *within) const
    {
        QStringList texts;
        for (const QLabel *label : within->findChildren<QLabel *>())
            texts.append(label->text());
        return texts;
    }
};

// The kit's pills have no meta-object of their own, so findChildren cannot pick them out.
std::vector<kit::DashStatusPill *> pillsIn(const QWidget *within)
{
    // The pills come back in findChildren order, which is not a promise about where they are
    // drawn; a test that cares about position has to compare coordinates.
    std::vector<kit::DashStatusPill *> pills;
    for (QWidget *child : within->findChildren<QWidget *>()) {
        // The cast relies on C++ type information, not Qt's, so it also matches subclasses of the
        // pill.
        if (auto *pill = dynamic_cast<kit::DashStatusPill *>(child))
            pills.push_back(pill);
    }
    return pills;
}

// Two kinds of need in one answer: a derived count for day 6 from 05:00 to 07:00, and a stored
// need for day 2 that belongs to the kitchen department. Neither is a typed branch count, so the
// grid has to start out empty.
const char *kCoveragePos
    = R"({"source":"pos","orders_per_staff":12,"derived":[{"day_of_week":6,"band_start":"05:00:00",)"
      R"("band_end":"07:00:00","staff":3}],"needs":[{"day_of_week":2,"band_start":"10:00:00",)"
      R"("band_end":"12:00:00","staff":2,"department_id":"kitchen"}]})";

TEST(ScheduleCoverageCard, DerivedCountsOnlyHintAndASaveSendsTheDepartmentsAndTheTypedBands)
{
    CardHarness h;
    h.coverage = kCoveragePos;
    auto *card = h.place(new ScheduleCoverageCard(*h.container, QStringLiteral("b1")));
    // The derived 05:00 need moves the first row up; its count is only a placeholder.
    ASSERT_NE(card->cell(6, 5), nullptr);
    // The rows begin at the earliest need and no sooner: 05:00 has a cell, 04:00 has none.
    EXPECT_EQ(card->cell(6, 4), nullptr);
    EXPECT_TRUE(card->cell(6, 5)->text().isEmpty());
    EXPECT_TRUE(card->grid().isEmpty()) << "the department's need is not the branch's";

    // Equal counts in adjoining hours are joined on save: 8, 9 and 10 with 4 staff become one band
    // from 08:00 to 11:00, the end being the hour after the last cell.
    for (const int hour : {8, 9, 10})
        card->set(6, hour, QStringLiteral("4"));
    // Covers two edges at once. A typed 2.7 is sent as 2, and the last hour of the day ends at
    // 23:59:59, since 24:00:00 would fall outside the day.
    card->set(6, 23, QStringLiteral("2.7"));
    card->saveButton()->activate();
    settle();
    const auto puts = h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/roster/coverage"));
    ASSERT_EQ(puts.size(), 1u);
    // The kitchen need never appears in the grid, yet it must go back unchanged, because a save
    // that sent only the typed bands would leave it out. The derived 05:00 need must not be sent.
    // The comparison is on text, so key order and band order count too.
    EXPECT_EQ(bodyOf(puts[0]),
              R"({"branch_id":"b1","needs":[{"band_end":"12:00:00","band_start":"10:00:00",)"
              R"("day_of_week":2,"department_id":"kitchen","staff":2},)"
              R"({"band_end":"11:00:00","band_start":"08:00:00","day_of_week":6,)"
              R"("department_id":null,"staff":4},{"band_end":"23:59:59","band_start":"23:00:00",)"
              R"("day_of_week":6,"department_id":null,"staff":2}]})");
    EXPECT_FALSE(card->dirty());
}

TEST(ScheduleCoverageCard, EditsSurviveARefetchAndARefusedSaveAndGoWithTheBranch)
{
    CardHarness h;
    // A band that starts and ends on the half hour fills each hour it touches: 09:30 to 17:30
    // covers cells 9 to 17, nine in all, and leaves 18 empty.
    h.coverage = R"({"source":"grid","orders_per_staff":0,"derived":[],"needs":[)"
                 R"({"day_of_week":1,"band_start":"09:30:00","band_end":"17:30:00","staff":3}]})";
    auto *card = h.place(new ScheduleCoverageCard(*h.container, QStringLiteral("b1")));
    EXPECT_EQ(card->cell(1, 9)->text(), QStringLiteral("3"));
    EXPECT_EQ(card->cell(1, 17)->text(), QStringLiteral("3"));
    EXPECT_TRUE(card->cell(1, 18)->text().isEmpty());

    // Clearing one of the nine cells leaves eight, the size expected below. The newer answer has
    // no needs, so a card that reseeded itself would show zero instead.
    card->set(1, 12, QString());
    h.coverage = R"({"source":"grid","orders_per_staff":0,"derived":[],"needs":[]})";
    h.container->invalidate(scheduleCoverageProvider(QStringLiteral("b1")));
    settle();
    EXPECT_TRUE(card->dirty());
    EXPECT_EQ(card->grid().size(), 8) << "the typed grid stays over a newer answer";

    // The refused save must keep the edits and end the saving state, otherwise the user could not
    // try again. The eight cells and the active button show both.
    h.refuse = true;
    card->save();
    settle();
    EXPECT_TRUE(card->dirty());
    EXPECT_FALSE(card->saving());
    EXPECT_TRUE(card->saveButton()->isActive());
    EXPECT_EQ(card->grid().size(), 8);

    // The route gives the same empty answer for any branch, so an empty grid here means the eight
    // typed cells were dropped and the new branch's answer was used. The refusal still in force
    // touches only the PUT.
    card->setBranch(QStringLiteral("b2"));
    settle();
    EXPECT_FALSE(card->dirty());
    EXPECT_TRUE(card->grid().isEmpty()) << "the other branch's answer seeds the grid";
}

TEST(ScheduleFairnessCard, ShowsGendersBranchPillsAndAuditsAsTheServiceSays)
{
    CardHarness h;
    // The null gender must still get a row with a readable name, and the branch is both flagged
    // and frozen so that both pills appear together.
    h.answer(QStringLiteral("GET /staff/roster/fairness"),
             R"({"month":"2026-05-01","accepted_4w":3,"decided_4w":10,"learning_frozen":true,)"
             R"("rows":[{"gender":null,"people":2,"willing":1,"shifts":9,"night_shifts":4}],)"
             R"("branches":[{"branch_id":"b1","branch_name":"Zamalek","gap_points":31,)"
             R"("accepted":3,"decided":10,"by_default_decided":5,"flagged":true,)"
             R"("learning_frozen":true,"rows":[]}]})");
    // The audit and the report inside it disagree on purpose: the audit says not flagged, while
    // its report says flagged with a gap of 44.
    h.answer(QStringLiteral("GET /staff/roster/fairness/audits"),
             R"([{"branch_id":"b1","month":"2026-04-01","flagged":false,)"
             R"("computed_at":"2026-05-01T00:00:00Z","report":{"branch_id":"b1",)"
             R"("branch_name":"Zamalek","gap_points":44,"accepted":0,"decided":0,)"
             R"("by_default_decided":0,"flagged":true,"learning_frozen":false,"rows":[]}}])");
    auto *card = h.place(new ScheduleFairnessCard(*h.container, QStringLiteral("2026-05-01")));
    const QStringList genders
        = h.labels(card->findChild<QWidget *>(QStringLiteral("fairness-genders")));
    EXPECT_TRUE(genders.contains(QStringLiteral("Not set")));
    // The numbers are wrapped in Unicode directional isolates, U+2066 and U+2069, which keep
    // digits in place inside right-to-left text. The match is on the whole label, so these
    // invisible characters must be in the expected string.
    EXPECT_TRUE(h.labels(card).contains(
        QStringLiteral("\u20663\u2069 of \u206610\u2069 suggestions accepted in the last four "
                       "weeks. Learning is paused until more are accepted.")));
    // Both pills, danger first.
    auto *branches = card->findChild<QWidget *>(QStringLiteral("fairness-branches"));
    ASSERT_NE(branches, nullptr);
    const auto pills = pillsIn(branches);
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_EQ(pills[0]->objectName(), QStringLiteral("fairness-flagged"));
    EXPECT_EQ(pills[1]->objectName(), QStringLiteral("fairness-frozen"));
    // Both positions are mapped to the same ancestor, because x() alone is relative to each pill's
    // own parent. The check holds for a left-to-right layout.
    EXPECT_LT(pills[0]->mapTo(branches, QPoint()).x(), pills[1]->mapTo(branches, QPoint()).x());
    // The audit's own flag decides, not its report's gap.
    auto *audits = card->findChild<QWidget *>(QStringLiteral("fairness-audits"));
    ASSERT_NE(audits, nullptr);
    const auto auditPills = pillsIn(audits);
    ASSERT_EQ(auditPills.size(), 1u);
    EXPECT_EQ(auditPills[0]->objectName(), QStringLiteral("audit-fair"));
}

// Each answer fails on its own: its block says why in the error colour and the other stays.
TEST(ScheduleFairnessCard, AFailedAnswerReplacesOnlyItsOwnBlock)
{
    const std::string fairness
        = R"({"month":"2026-05-01","accepted_4w":3,"decided_4w":10,"learning_frozen":false,)"
          R"("rows":[],"branches":[]})";
    const std::string audits
        = R"([{"branch_id":"b1","month":"2026-04-01","flagged":true,)"
          R"("computed_at":"2026-05-01T00:00:00Z","report":{"branch_id":"b1",)"
          R"("branch_name":"Zamalek","gap_points":44,"accepted":0,"decided":0,)"
          R"("by_default_decided":0,"flagged":true,"learning_frozen":false,"rows":[]}}])";
    // Each pass builds a new harness, so no answer or widget from the first case reaches the
    // second.
    for (const bool fairnessFails : {true, false}) {
        SCOPED_TRACE(fairnessFails ? "fairness fails" : "audits fail");
        CardHarness h;
        // The return type is spelled out because a lambda that only throws would be deduced to
        // return void and would not fit a route.
        const auto fail = [](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(500, QStringLiteral("INTERNAL"), QStringLiteral("down"));
        };
        if (fairnessFails) {
            h.routes[QStringLiteral("GET /staff/roster/fairness")] = fail;
            h.answer(QStringLiteral("GET /staff/roster/fairness/audits"), audits);
        } else {
            h.answer(QStringLiteral("GET /staff/roster/fairness"), fairness);
            h.routes[QStringLiteral("GET /staff/roster/fairness/audits")] = fail;
        }
        auto *card = h.place(new ScheduleFairnessCard(*h.container, QStringLiteral("2026-05-01")));
        // The genders block is expected even though the good answer has no rows: it depends on the
        // answer having arrived, not on it having content.
        EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("fairness-genders")) != nullptr,
                  !fairnessFails);
        EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("fairness-audits")) != nullptr,
                  fairnessFails);
        // The colour is taken from the card's own theme, not written out here, so a palette change
        // does not break the test. Exactly one match means the failed block reports once and the
        // good block has no error text.
        const QColor error = design::VeltoTheme::of(card).colors().errorText();
        int inErrorColour = 0;
        for (const QLabel *label : card->findChildren<QLabel *>())
            inErrorColour += label->palette().color(QPalette::WindowText) == error ? 1 : 0;
        EXPECT_EQ(inErrorColour, 1);
    }
}

// 100,000 audits made a row each: the card shows the first and tells the rest.
TEST(ScheduleFairnessCard, AHundredThousandAuditsShowTheFirstAndTellTheRest)
{
    CardHarness h;
    h.answer(QStringLiteral("GET /staff/roster/fairness"),
             R"({"month":"2026-05-01","accepted_4w":3,"decided_4w":10,"learning_frozen":false,)"
             R"("rows":[],"branches":[]})");
    h.answer(QStringLiteral("GET /staff/roster/fairness/audits"),
             pages::testing::manyRows(
                 R"({"branch_id":"b1","month":"2026-04-01","flagged":false,)"
                 R"("computed_at":"2026-05-01T00:00:00Z","report":{"branch_id":"b1",)"
                 R"("branch_name":"Zamalek","gap_points":44,"accepted":0,"decided":0,)"
                 R"("by_default_decided":0,"flagged":false,"learning_frozen":false,"rows":[]}})"));
    auto *card = h.place(new ScheduleFairnessCard(*h.container, QStringLiteral("2026-05-01")));
    auto *audits = card->findChild<QWidget *>(QStringLiteral("fairness-audits"));
    ASSERT_NE(audits, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*audits);
}

// 100,000 suggestions made a row each: the panel shows the first and tells the rest.
TEST(ScheduleSuggestionsPanel, AHundredThousandSuggestionsShowTheFirstAndTellTheRest)
{
    CardHarness h;
    QList<api::Suggestion> list;
    for (int i = 0; i < pages::testing::kManyRows; ++i) {
        api::Suggestion suggestion;
        // The ids run s0, s1, s2 and so on, which gives the rows distinct object names that share
        // the prefix "suggestion-s" used in the check at the end.
        suggestion.id = QStringLiteral("s") + QString::number(i);
        suggestion.employeeName = QStringLiteral("Mona Adel");
        suggestion.shiftName = QStringLiteral("Morning");
        suggestion.date = QStringLiteral("2026-05-14");
        suggestion.reasonKey = QStringLiteral("staff.sg_gap");
        list.append(suggestion);
    }
    ScheduleSuggestionsSpec spec(h.container->read(state::tProvider),
                                 h.container->read(state::formatProvider));
    // The list is handed over as finished data, so the panel is tested without any request. The
    // callbacks only need to be present, as nothing is pressed.
    spec.value = platform::AsyncValue<QList<api::Suggestion>>::data(list);
    spec.busy = [](const QString &) { return false; };
    spec.onDecide = [](const api::Suggestion &, bool) {};
    spec.errorText = [](const std::exception_ptr &) { return QStringLiteral("failed"); };
    auto *panel = h.place(buildScheduleSuggestions(spec, h.window.centralWidget()));
    pages::testing::expectFirstRowsAndTheRestTold(*panel, QStringLiteral("suggestion-s"));
}

TEST(ScheduleSuggestionsPanel, OnlyTheBusyRowWaitsAndAFailedRefreshKeepsTheList)
{
    CardHarness h;
    QList<api::Suggestion> list;
    for (const char *id : {"a", "b"}) {
        api::Suggestion suggestion;
        suggestion.id = QString::fromLatin1(id);
        suggestion.employeeName = QStringLiteral("Mona Adel");
        suggestion.shiftName = QStringLiteral("Morning");
        suggestion.date = QStringLiteral("2026-05-14");
        suggestion.reasonKey = QStringLiteral("staff.sg_gap");
        list.append(suggestion);
    }
    ScheduleSuggestionsSpec spec(h.container->read(state::tProvider),
                                 h.container->read(state::formatProvider));
    // A refresh failed after a list had come: the list stays, no error state.
    spec.value = platform::AsyncValue<QList<api::Suggestion>>::error(
                     std::make_exception_ptr(std::runtime_error("down")))
                     .withPrevious(platform::AsyncValue<QList<api::Suggestion>>::data(list));
    // The busy key is "g|" followed by the suggestion's id, so only row a matches. Changing how
    // the panel builds its keys would leave row a active and fail the test.
    spec.busy = [](const QString &key) { return key == QStringLiteral("g|a"); };
    spec.onDecide = [](const api::Suggestion &, bool) {};
    spec.errorText = [](const std::exception_ptr &) { return QStringLiteral("failed"); };
    auto *panel = h.place(buildScheduleSuggestions(spec, h.window.centralWidget()));
    EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("suggestions-error")), nullptr);
    // Finds the row first and then the button inside it, because both rows use the same names for
    // their accept and reject buttons.
    const auto button = [&](const char *row, const char *name) {
        return dynamic_cast<kit::DashButton *>(
            panel->findChild<QWidget *>(QStringLiteral("suggestion-") + QString::fromLatin1(row))
                ->findChild<QWidget *>(QString::fromLatin1(name)));
    };
    EXPECT_FALSE(button("a", "suggestion-accept")->isActive());
    EXPECT_FALSE(button("a", "suggestion-reject")->isActive());
    EXPECT_TRUE(button("b", "suggestion-accept")->isActive());
    EXPECT_TRUE(button("b", "suggestion-reject")->isActive());

    // The same error without a previous list. With nothing to fall back on, the panel must now
    // show its error state, which proves that the earlier result came from the kept list.
    spec.value = platform::AsyncValue<QList<api::Suggestion>>::error(
        std::make_exception_ptr(std::runtime_error("down")));
    auto *failed = h.place(buildScheduleSuggestions(spec, h.window.centralWidget()));
    EXPECT_NE(failed->findChild<QWidget *>(QStringLiteral("suggestions-error")), nullptr);
}

TEST(ScheduleGrid, WhileOneOpenShiftIsCancelledOnlyItsButtonWaits)
{
    CardHarness h;
    api::RosterView roster;
    api::RosterPerson person;
    person.employeeId = QStringLiteral("e1");
    person.name = QStringLiteral("Mona Adel");
    roster.staff = {person};
    for (const char *id : {"x", "y"}) {
        api::OpenShift open;
        open.id = QString::fromLatin1(id);
        open.onDate = QStringLiteral("2026-05-12");
        open.shiftName = QStringLiteral("Morning");
        roster.openShifts.append(open);
    }
    // The spec holds pointers to the roster and the index, so both are named locals that exist
    // while the grid is built. The roster is filled before the index is made from it.
    const RosterIndex index(&roster, QStringLiteral("b1"));
    ScheduleGridSpec spec(h.container->read(state::tProvider));
    spec.roster = &roster;
    spec.index = &index;
    // The week given by 2026-05-09 runs to 2026-05-15, so both open shifts, dated 2026-05-12, fall
    // inside it and get a cancel button.
    spec.days = weekDays(QStringLiteral("2026-05-09"));
    spec.today = QStringLiteral("2026-05-12");
    spec.branchId = QStringLiteral("b1");
    spec.canEdit = true;
    // Open shifts use their own key form, "open|" and the id. Only x matches, so y must stay
    // active while x waits.
    spec.busy = [](const QString &key) { return key == QStringLiteral("open|x"); };
    spec.dateLabel = [](const QString &date) { return date; };
    spec.onCancelOpen = [](const api::OpenShift &) {};
    spec.onPostOpen = [](const QString &, const api::WorkShiftBrief &) {};
    auto *grid = h.place(buildScheduleWeekGrid(spec, h.window.centralWidget()));
    const auto cancel = [&](const char *id) {
        return dynamic_cast<kit::DashButton *>(grid->findChild<QWidget *>(
            QStringLiteral("schedule-cancel-open-") + QString::fromLatin1(id)));
    };
    ASSERT_NE(cancel("x"), nullptr);
    EXPECT_FALSE(cancel("x")->isActive());
    EXPECT_TRUE(cancel("y")->isActive());
}

// Adds one employee, e1, whose roster record, change log and save route are enough to open the
// dialog. The three strings are read per request, so a test can change them between refreshes.
struct PrefsHarness : CardHarness
{
    std::string log = "[]";
    // A piece of JSON, not a whole object: it is pasted in as the last keys of the employee's
    // record, so it must have no outer braces and no trailing comma.
    std::string person = R"("pref_time":"night","cant_work_days":[1])";
    std::string setBy = "self";
    // Set by open() and left null if no dialog appeared. Nothing resets it when the dialog closes,
    // so a test that expects a close looks the dialog up by name again.
    SchedulePreferencesDialog *dialog = nullptr;

    explicit PrefsHarness(QList<QString> caps = {QStringLiteral("hr.staff.edit")})
        : CardHarness(std::move(caps))
    {
        routes[QStringLiteral("GET /staff/roster")] = [this](const api::ApiRequest &) {
            return state::testing::jsonAnswer(
                R"({"branch_id":"b1","from":"2026-05-09","to":"2026-05-15","holidays":[],)"
                R"("limits_unconfirmed":false,"open_shifts":[],"warnings":[],)"
                R"("published_weeks":[],"shifts":[],"work_shifts":[],"staff":[)"
                R"({"employee_id":"e1","name":"Mona Adel","prefs_set_by":")"
                + setBy + R"(",)" + person + "}]}");
        };
        routes[QStringLiteral("GET /staff/employees/e1/preferences/log")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(log); };
        answer(QStringLiteral("PUT /staff/employees/e1/preferences"), "{}");
    }
    void open()
    {
        // Only the id and the name are passed in. The preferred time and the days must therefore
        // come from the roster record for the same branch and week.
        api::RosterPerson p;
        p.employeeId = QStringLiteral("e1");
        p.name = QStringLiteral("Mona Adel");
        (void)showPreferencesDialog(window.centralWidget(), *container,
                                    capabilities->contains(QStringLiteral("hr.staff.edit")),
                                    weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09")), p);
        settle();
        dialog = dynamic_cast<SchedulePreferencesDialog *>(
            window.findChild<QWidget *>(QStringLiteral("prefs-dialog")));
    }
    [[nodiscard]] std::vector<std::string> saves() const
    {
        // Bodies in the order they were sent; an empty result means no save left the dialog.
        std::vector<std::string> out;
        for (const auto &request :
             sent(QStringLiteral("PUT"), QStringLiteral("/staff/employees/e1/preferences")))
            out.push_back(bodyOf(request));
        return out;
    }
};

TEST(SchedulePreferencesDialog, OpensOnTheRosterRecordAndSavesTheShownValues)
{
    PrefsHarness h;
    h.open();
    ASSERT_NE(h.dialog, nullptr);
    // The record says "night", which is not among the known times. It is shown as none, and the
    // save below sends null for it: what is saved is what the dialog shows, not what was loaded.
    EXPECT_EQ(h.dialog->prefTime(), QStringLiteral("none")) << "an unknown time reads as none";
    EXPECT_EQ(h.dialog->days(), QSet<int>{1});
    h.dialog->save();
    settle();
    ASSERT_EQ(h.saves().size(), 1u);
    EXPECT_EQ(h.saves()[0], R"({"cant_work_days":[1],"note":null,"pref_time":null})");
    // A successful save closes the dialog, so the lookup by name finds nothing.
    EXPECT_EQ(h.window.findChild<QWidget *>(QStringLiteral("prefs-dialog")), nullptr);
}

TEST(SchedulePreferencesDialog, ANoteOfMoreThanThreeHundredUnitsIsRefusedBeforeSending)
{
    PrefsHarness h;
    h.open();
    h.dialog->toggleDay(5);
    h.dialog->toggleDay(6);
    h.dialog->setPrefTime(QStringLiteral("evening"));
    // One space and 300 letters make 301 units. The note is refused although trimming would bring
    // it to 300, so the limit applies to the text as typed.
    h.dialog->setNote(QStringLiteral(" ") + QString(300, QLatin1Char('a')));
    h.dialog->save();
    settle();
    EXPECT_TRUE(h.saves().empty());
    EXPECT_EQ(h.dialog->noteError(), QStringLiteral("Keep the note to 300 characters"));
    // Exactly 300 units is allowed, so the limit is inclusive. The error is read without a settle,
    // so it has to clear as soon as the note is set.
    h.dialog->setNote(QString(300, QLatin1Char('a')));
    EXPECT_TRUE(h.dialog->noteError().isEmpty()) << "the error follows the typing";
    h.dialog->save();
    settle();
    ASSERT_EQ(h.saves().size(), 1u);
    // Day 1 comes from the roster record and days 5 and 6 from the toggles: a toggle adds to the
    // loaded days and does not replace them.
    EXPECT_EQ(h.saves()[0], R"({"cant_work_days":[1,5,6],"note":")" + std::string(300, 'a')
                                + R"(","pref_time":"evening"})");
}

TEST(SchedulePreferencesDialog, ANewerRosterRefillsTheFormOnlyUntilTheFirstChange)
{
    PrefsHarness h;
    h.open();
    // Nothing has been changed yet, so this record replaces the first one: the time becomes
    // morning and the days become 0 alone.
    h.person = R"("pref_time":"morning","cant_work_days":[0])";
    h.container->invalidate(
        scheduleRosterProvider(weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"))));
    settle();
    EXPECT_EQ(h.dialog->prefTime(), QStringLiteral("morning"));
    // The first change, which takes the days from 0 to 0 and 3. From here the form belongs to the
    // user, so the evening record with no days must not alter the time or the days.
    h.dialog->toggleDay(3);
    h.person = R"("pref_time":"evening","cant_work_days":[])";
    h.container->invalidate(
        scheduleRosterProvider(weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"))));
    settle();
    EXPECT_EQ(h.dialog->prefTime(), QStringLiteral("morning"));
    EXPECT_EQ(h.dialog->days(), (QSet<int>{0, 3}));
    // Whose preferences these are follows the newest copy even after a change; the button that
    // leaves is Close.
    auto *surface = h.window.findChild<kit::DashSurface *>();
    ASSERT_NE(surface, nullptr);
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(surface->subtitle(), t(QStringLiteral("sulvane.prefsByEmployee")));
    // Only the origin of the record changes here. The subtitle must follow it while the edited
    // fields stay put, so the two cannot share one rule for refreshing.
    h.setBy = "manager";
    h.container->invalidate(
        scheduleRosterProvider(weekKey(QStringLiteral("b1"), QStringLiteral("2026-05-09"))));
    settle();
    EXPECT_EQ(surface->subtitle(), t(QStringLiteral("sulvane.prefsByManager")));
    EXPECT_EQ(h.dialog->cancelButton()->label(), t(QStringLiteral("common.close")));
}

TEST(SchedulePreferencesDialog, ReadersSeeTheLogButNoNoteOrSave)
{
    // This capability list lacks hr.staff.edit, so open() asks for a dialog that cannot edit.
    PrefsHarness h({QStringLiteral("hr.schedule.read")});
    // An entry with three gaps: no name for who changed it, a day 9 that is no weekday, and an
    // empty note.
    h.log = R"([{"created_at":"2026-05-10T23:30:00Z","source":"manager","changed_by_name":null,)"
            R"("pref_time":"morning","cant_work_days":[9,1],"note":""}])";
    h.open();
    ASSERT_NE(h.dialog, nullptr);
    EXPECT_TRUE(h.dialog->saveButton()->isHidden());
    auto *note = h.window.findChild<QWidget *>(QStringLiteral("prefs-note"));
    ASSERT_NE(note, nullptr);
    // isHidden() tells that the field itself was hidden; the field still exists, so the lookup by
    // name succeeds.
    EXPECT_TRUE(note->isHidden());
    // The chips show the record but do not change it.
    auto *monday = h.window.findChild<kit::DashChoiceChip *>(QStringLiteral("prefs-day-1"));
    ASSERT_NE(monday, nullptr);
    // The checked state is optional, and an unset one counts as unchecked here.
    EXPECT_TRUE(monday->checked().value_or(false));
    EXPECT_FALSE(monday->isActive());
    // With a null name nothing follows the words, and the expected text keeps their trailing
    // space.
    EXPECT_EQ(h.window.findChild<QLabel *>(QStringLiteral("prefs-log-who"))->text(),
              QStringLiteral("Changed by "));
    // Of the days 9 and 1 only Monday is named; the 9 is skipped without leaving an empty place or
    // a separator.
    EXPECT_EQ(h.window.findChild<QLabel *>(QStringLiteral("prefs-log-what"))->text(),
              QStringLiteral("Prefers mornings · Mon"));
}

// A log of 100,000 changes made a card each: the dialog shows the first and tells the rest.
TEST(SchedulePreferencesDialog, ALogOfAHundredThousandShowsTheFirstAndTellsTheRest)
{
    PrefsHarness h({QStringLiteral("hr.schedule.read")});
    h.log = pages::testing::manyRows(
        R"({"created_at":"2026-05-10T23:30:00Z","source":"manager","changed_by_name":null,)"
        R"("pref_time":"morning","cant_work_days":[1],"note":""})");
    h.open();
    ASSERT_NE(h.dialog, nullptr);
    auto *log = h.window.findChild<QWidget *>(QStringLiteral("prefs-log"));
    ASSERT_NE(log, nullptr);
    pages::testing::expectFirstRowsAndTheRestTold(*log);
}

// The body always names the note and the time (null to clear them) and sends the days in order,
// whatever order they were chosen in.
TEST(SchedulePreferencesForm, TheBodyAlwaysNamesTheNoteAndTimeAndSortsTheDays)
{
    // Used only for its translator; the dialog is never opened, and the form is tested directly
    // through a draft.
    PrefsHarness h;
    const state::Translator t = h.container->read(state::tProvider);
    // One case: the chosen days as text in the order they were picked, the raw note and time, and
    // the exact body expected.
    struct Row
    {
        QStringList days;
        const char *note;
        const char *time;
        const char *body;
    };
    // The first case has a note of spaces only and the time "none", and both become null. The
    // second trims the note and sends an empty list for no days, not null.
    for (const Row &row : {
             Row{{"5", "0", "6"},
                 "   ",
                 "none",
                 R"({"cant_work_days":[0,5,6],"note":null,"pref_time":null})"},
             Row{{},
                 "  Mornings only ",
                 "morning",
                 R"({"cant_work_days":[],"note":"Mornings only","pref_time":"morning"})"},
         }) {
        SCOPED_TRACE(row.body);
        // Each draft starts from a record with day 1 and "evening", so the expected bodies also
        // prove that the new values replace the loaded ones. In the first case "evening" must turn
        // into null, not survive.
        state::FormDraft draft(preferencesForm(), t);
        (void)draft.load(boost::json::object{{"cant_work_days", boost::json::array{1}},
                                             {"pref_time", "evening"}});
        (void)draft.setValue(QStringLiteral("days"), state::textListValue(row.days));
        (void)draft.setValue(QStringLiteral("note"), QString::fromLatin1(row.note));
        (void)draft.setValue(QStringLiteral("time"), QString::fromLatin1(row.time));
        // The draft's body is read into the typed model and written out again, so the check covers
        // that conversion as well as the form's own rules.
        EXPECT_EQ(boost::json::serialize(
                      api::writeModel(state::requestOf<api::Preferences>(draft.body()))),
                  row.body);
    }
}

} // namespace
} // namespace velto::team
