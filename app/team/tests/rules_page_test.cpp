/*
 * Drives the attendance rules page, from its first frame to the body it saves, against answers
 * held in two strings, one for the business and one for a branch. Typing changes the form's draft,
 * and a save asks for confirmation where there are changes to confirm, then sends a PUT that the
 * tests parse. The fake service does not apply what it receives, so a test that wants a reload to
 * show something new first replaces the answer and then invalidates the settings provider. Cards
 * are built over several turns, so most steps settle until no rules view is still building.
 */
#include "team/data/rules_form.h"
#include "team/page_gate.h"
#include "team/rules_cards.h"
#include "team/rules_page.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/testing/area_fixture.h"
#include "pages/testing/held.h"
#include "pages/testing/ink.h"
#include "pages/testing/save_bar_end.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/icon.h"
#include "kit/number_input.h"
#include "kit/override_chip.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/data/header_transport.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/testing/fake_transport.h"
#include "state/testing/sulvane_port.h"
#include "team/data/team_format.h"

#include "api/exception.h"
#include "platform/testing/run_task.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <QKeyEvent>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace velto::team {
namespace {

using pages::testing::bodyOf;

// Settles, the cards the form builds over later turns included.
void settleRules()
{
    pages::testing::settle();
    // Goes through the top-level windows and waits while a rules view in one of them is still
    // building. It covers a second window that a test opens beside the harness's, and is satisfied
    // at once when there is no view.
    platform::testing::settleUntil([] {
        for (QWidget *window : QApplication::topLevelWidgets())
            for (QWidget *widget : window->findChildren<QWidget *>(QStringLiteral("rules-view")))
                if (const auto *view = dynamic_cast<AttendanceRulesView *>(widget);
                    view && view->building())
                    return false;
        return true;
    });
}
namespace json = boost::json;

// The owner may see and change the rules. The viewer's list below lacks the edit capability, which
// is what turns the form read-only.
const QList<QString> kRulesOwner{QStringLiteral("hr.rules.view"), QStringLiteral("hr.rules.edit"),
                                 QStringLiteral("hr.roster.settings")};
const QList<QString> kViewer{QStringLiteral("hr.rules.view")};

// The settings as the service answers them; `saved` stamps them, `extra` replaces members.
std::string settingsJson(bool saved, const std::string &extra = {}, const char *tiers = R"([])")
{
    // A complete set of rules that the tests alter by name. Several expectations rest on these
    // figures: the day limit of 8, the week limit of 48, 30 working days, the night from 22:00 to
    // 06:00 and the four suggested rungs.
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
            {"from_minutes":16,"to_minutes":30,"kind":"day_fraction","value":0.25},
            {"from_minutes":31,"to_minutes":60,"kind":"day_fraction","value":0.5},
            {"from_minutes":61,"kind":"day_fraction","value":1}]})")
                         .as_object();
    // The saved ladder is apart from the suggested one. It is empty by default, and the page then
    // has the suggestions to show if the rules were not saved before.
    s["late_deduction_tiers"] = json::parse(tiers);
    // The stamp is what tells saved rules from rules that were never saved, so it is left out
    // altogether in the second case.
    if (saved)
        s["rules_saved_at"] = "2026-02-01T10:00:00Z";
    if (!extra.empty()) {
        // Applied last, so these members win over everything above: {"limit_week_hours":40.0}
        // turns the 48 into 40. The parsed value has a name so that it outlives the loop that
        // refers into it.
        const json::value parsed = json::parse(extra);
        for (const auto &member : parsed.as_object())
            s[member.key()] = member.value();
    }
    return json::serialize(s);
}

// Two rungs: minutes 1 to 15 are deducted as 15 minutes, and from 16 on it is a quarter of a day.
// The last has no to_minutes, which leaves it open at the end.
const char *const kLadder = R"([{"from_minutes":1,"to_minutes":15,"kind":"minutes","value":15},
    {"from_minutes":16,"kind":"day_fraction","value":0.25}])";

// Opens the page as part of its construction, so the settings and the language have to be passed
// in. Later answers are changed through its members and take effect with the next read.
struct RulesHarness : pages::testing::AreaFixture
{
    QMainWindow window;
    // Owned by the widget tree under `window`, and null if the page came up without its view.
    AttendanceRulesView *view = nullptr;
    // The answer for the whole business, also returned to each PUT. Since a save does not alter
    // it, a test sets it to the new rules before a reload.
    std::string business;
    // The answer for a read that names a branch. At first it keeps two rules of its own, a day
    // limit of 10 and 0 working days; the form refuses that 0, which several branch tests have to
    // get past.
    std::string branch;

    explicit RulesHarness(QList<QString> caps, std::string settings,
                          const QString &language = QStringLiteral("en"))
        : AreaFixture(pages::testing::areaStrings(QStringLiteral("team")))
        , business(std::move(settings))
        , branch(settingsJson(true,
                              R"({"branch_id":"b1","limit_day_hours":10.0,
                                  "working_days_per_month":0,
                                  "overridden":["limit_day_hours","working_days_per_month"]})",
                              kLadder))
    {
        capabilities = std::move(caps);
        // One route serves both scopes, and an empty branch_id means the business. The strings are
        // looked at when the request comes, not when the route is set.
        routes[QStringLiteral("GET /staff/attendance/settings")] =
            [this](const api::ApiRequest &r) {
                return state::testing::jsonAnswer(
                    pages::testing::queryValue(r, QStringLiteral("branch_id")).isEmpty() ? business
                                                                                         : branch);
            };
        answer(QStringLiteral("GET /staff/attendance/settings/branches"),
               R"([{"branch_id":"b1","branch_name":"Zamalek",
                    "overridden":["limit_day_hours","working_days_per_month"]},
                   {"branch_id":"b2","branch_name":"Dokki","overridden":[]}])");
        routes[QStringLiteral("PUT /staff/attendance/settings")]
            = [this](const api::ApiRequest &) { return state::testing::jsonAnswer(business); };
        start(language);
        // The direction is set by hand to go with the language, before the page is built.
        window.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1280, 900);
        QWidget *page = attendanceRulesPage(
            *container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/rules")),
            &window);
        view = dynamic_cast<AttendanceRulesView *>(
            page->findChild<QWidget *>(QStringLiteral("rules-view")));
        window.setCentralWidget(page);
        window.show();
        // Returns only when the cards have been built, so a test can use the form and the ladder
        // right away.
        settleRules();
    }
    // start() is called from this struct's own constructor body, so a virtual call made from it
    // already reaches this override.
    [[nodiscard]] std::vector<platform::Override> areaOverrides() const override
    {
        return {state::sulvanePortProvider.overrideWithValue(std::shared_ptr<state::SulvanePort>(
            std::make_shared<state::testing::LocalSulvanePort>()))};
    }
    template<typename W> W *find(const QString &name) const { return window.findChild<W *>(name); }
    // The bodies of the settings saves so far, parsed. An empty result is the proof, used
    // throughout, that the page held a save back.
    [[nodiscard]] std::vector<json::object> puts() const
    {
        std::vector<json::object> bodies;
        for (const api::ApiRequest &request :
             sent(QStringLiteral("PUT"), QStringLiteral("/staff/attendance/settings")))
            bodies.push_back(json::parse(bodyOf(request)).as_object());
        return bodies;
    }
    // Puts the text both in the visible field and in the draft, since the tests read both, and
    // then lets the page react.
    void type(const QString &key, const QString &text)
    {
        view->rulesForm()->form()->textField(key)->setValue(text);
        view->rulesForm()->draft().setValue(key, text);
        settleRules();
    }
    // Null when no confirmation stands, which the tests take to mean that nothing was asked.
    [[nodiscard]] QWidget *confirm() const
    {
        return find<QWidget>(QStringLiteral("rules-confirm"));
    }
};

} // namespace

// The numbers whose figures need a word say what they are under them, and the night's rate says
// which hours are the night's.
TEST(RulesPage, TheModuleNumbersSayWhatTheyAreAndTheNightRateItsHours)
{
    // Night hours come from the settings, 22:00:00 to 06:00:00, so the text under the night rate
    // is checked against those two times.
    RulesHarness h(kRulesOwner, settingsJson(true));
    ASSERT_NE(h.view->rulesForm(), nullptr);
    const state::Translator t = h.container->read(state::tProvider);
    // Searches the labels inside one field for the text, wherever in the field it stands. A field
    // that is not there fails the test and returns before it is used.
    const auto says = [&](const char *key, const QString &text) {
        QWidget *field = h.view->rulesForm()->form()->fieldWidget(QString::fromLatin1(key));
        EXPECT_NE(field, nullptr) << key;
        if (!field)
            return false;
        for (const QLabel *label : field->findChildren<QLabel *>())
            if (label->text().contains(text))
                return true;
        return false;
    };
    for (const auto &[key, hint] : {std::pair{"advance_cap_percent", "sulvane.advanceCapHint"},
                                    std::pair{"period_start_day", "sulvane.periodStartDayHint"},
                                    std::pair{"orders_per_staff", "sulvane.ordersPerStaffHint"}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(says(key, t(QString::fromLatin1(hint))));
    }
    // The times are formatted by the same provider the page uses, so the check follows the
    // language and its clock.
    const state::DashFormat format = h.container->read(state::formatProvider);
    EXPECT_TRUE(says("overtime_night_multiplier",
                     QStringLiteral(" · ") + format.fmtWireTime(QStringLiteral("22:00"))
                         + QStringLiteral(" – ") + format.fmtWireTime(QStringLiteral("06:00"))));
    // The separator before the hours is enough to look for: under the day rate no hours should
    // stand at all.
    EXPECT_FALSE(says("overtime_day_multiplier", QStringLiteral(" · ")));
    // The pay basis figures say their units.
    for (const auto &[key, unit] : {std::pair{"working_days_per_month", "staff.daysUnit"},
                                    std::pair{"absence_deduction_days", "staff.daysUnit"},
                                    std::pair{"auto_checkout_buffer_minutes", "inputs.unitMin"}}) {
        SCOPED_TRACE(key);
        kit::DashTextField *text = h.view->rulesForm()->form()->textField(QString::fromLatin1(key));
        ASSERT_NE(text, nullptr);
        // The unit hangs beside the number as a suffix label, which is asserted before its text is
        // read.
        ASSERT_NE(text->input()->suffixLabel(), nullptr);
        EXPECT_EQ(text->input()->suffixLabel()->text(), t(QString::fromLatin1(unit)));
    }
}

// Rules without a saved stamp start from the suggested ladder, priced by example, and their first
// save goes straight out. Once they read back as saved, the first-use note must go.
TEST(RulesPage, NeverSavedRulesShowTheSuggestedLadderPricedAndSaveWithoutAsking)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        RulesHarness h(kRulesOwner, settingsJson(false), language);
        ASSERT_NE(h.view->rulesForm(), nullptr);
        // A warning note, its warning icon beside the words.
        QWidget *first = h.find<QWidget>(QStringLiteral("rules-first-use"));
        ASSERT_NE(first, nullptr);
        auto *glyph = first->findChild<kit::DashIcon *>();
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->name(), QStringLiteral("alert-triangle"));
        auto *words = h.find<QLabel>(QStringLiteral("rules-first-use-text"));
        ASSERT_NE(words, nullptr);
        EXPECT_TRUE(first->isAncestorOf(words));
        EXPECT_TRUE(words->text().startsWith(
            h.container->read(state::tProvider)(QStringLiteral("sulvane.rulesFirstTitle"))));
        // The saved ladder is empty here, so these four rows are the suggested rungs.
        ASSERT_EQ(h.view->ladder()->rowCount(), 4);
        // 15 minutes of 12,000 pounds over 30 days of 480 minutes; a quarter, half and whole day.
        const char *examples[] = {"12.50", "100.00", "200.00", "400.00"};
        for (int i = 0; i < 4; ++i) {
            auto *description = h.view->ladder()->markLabel(i);
            ASSERT_NE(description, nullptr);
            EXPECT_TRUE(description->text().contains(QString::fromLatin1(examples[i])))
                << description->text().toStdString();
        }
        // The preview starts at 20 minutes, caught by the second rung.
        EXPECT_EQ(h.view->preview()->selectedSample(), 1);
        EXPECT_TRUE(h.view->preview()->resultText().contains(QStringLiteral("100.00")));
        EXPECT_EQ(h.view->rulesForm()->saveBar()->message(),
                  h.container->read(state::tProvider)(QStringLiteral("staff.rulesNotSavedYet")));
        // Showing suggestions is no edit. The bar says the rules are not saved yet, and save()
        // still sends them.
        EXPECT_FALSE(h.view->rulesForm()->edited());

        h.view->rulesForm()->save();
        settleRules();
        EXPECT_EQ(h.confirm(), nullptr);
        const auto bodies = h.puts();
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].at("late_deduction_tiers").as_array().size(), 4u);
        // The open end of the last rung is sent by leaving to_minutes out, not as null.
        EXPECT_FALSE(bodies[0].at("late_deduction_tiers").at(3).as_object().contains("to_minutes"));
        EXPECT_EQ(bodies[0].at("gender_mode"), "soft");
        EXPECT_EQ(bodies[0].at("night_start"), "22:00:00");

        // The rules read back saved: the note that they never were goes.
        h.business = settingsJson(true, {}, kLadder);
        h.container->invalidate(staffAttendanceSettingsProvider);
        settleRules();
        QWidget *after = h.find<QWidget>(QStringLiteral("rules-first-use"));
        // The note may be removed or just hidden; either counts as gone.
        EXPECT_TRUE(after == nullptr || after->isHidden());
    }
}

// The Arabic ladder read its rungs backwards: "1–15" stood as "15–1", the dash between two
// numbers being no part of either in a right-to-left line.
TEST(RulesPage, ARungsRangeReadsFromItsStartInArabic)
{
    // Never-saved rules give the suggested ladder, whose second rung, 16 to 30, has two different
    // two-digit bounds to find in the text.
    RulesHarness h(kRulesOwner, settingsJson(false), QStringLiteral("ar"));
    ASSERT_EQ(h.view->ladder()->rowCount(), 4);
    auto *description = h.view->ladder()->markLabel(1);
    ASSERT_NE(description, nullptr);
    const QString text = description->text();
    // Positions in the text as stored, where the start precedes the end in either language. How it
    // is drawn is measured apart from this, below.
    const qsizetype from = text.indexOf(QStringLiteral("16"));
    const qsizetype to = text.indexOf(QStringLiteral("30"));
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from) << text.toStdString();
    // Inside each number: a cursor at a run's edge may stand at either end of it.
    const auto x = [&](qsizetype index) {
        return pages::testing::cursorX(text, description->font(), index, Qt::RightToLeft);
    };
    // The middle of "16" must be drawn to the left of the middle of "30", so the range reads 16 to
    // 30 even in a right-to-left line.
    EXPECT_LT(x(from + 1), x(to + 1)) << text.toStdString();
}

// The preview's fields show what a preset chip or a stepper picked, beside the result
// worked out from it.
TEST(RulesPage, ThePreviewsFieldsShowWhatWasPicked)
{
    RulesHarness h(kRulesOwner, settingsJson(false));
    auto *late = h.find<kit::DashNumberInput>(QStringLiteral("rules-preview-late"));
    ASSERT_NE(late, nullptr);
    kit::DashChoiceChip *fortyFive = nullptr;
    // Chips are told apart by their accessible name. If none is called "45 min" the pointer stays
    // null and the assertion after the loop stops the test.
    for (kit::DashChoiceChip *chip : late->findChildren<kit::DashChoiceChip *>())
        if (chip->accessibleName() == QStringLiteral("45 min"))
            fortyFive = chip;
    ASSERT_NE(fortyFive, nullptr);
    fortyFive->activate();
    settleRules();
    EXPECT_EQ(late->shownText(), QStringLiteral("45"));
    // 45 minutes fall in the third rung, 31 to 60, whose half day costs 200.00.
    EXPECT_EQ(h.view->preview()->selectedSample(), 2);
    EXPECT_TRUE(h.view->preview()->resultText().contains(QStringLiteral("200.00")));
    // The outcome stands in its tinted box; each rung's sample is a row of the bordered list, the
    // one that caught the minutes told as selected.
    auto *result = h.find<QLabel>(QStringLiteral("rules-preview-result"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(h.find<QWidget>(QStringLiteral("rules-preview-result-box"))->isAncestorOf(result));
    auto *samples = h.find<kit::DashListCard>(QStringLiteral("rules-preview-samples"));
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->rowCount(), int(h.view->preview()->sampleTexts().size()));
    // Exactly one row may be told as selected, the one at index 2. The state is read through the
    // accessibility interface, so it is what a screen reader is given.
    for (int i = 0; i < samples->rowCount(); ++i) {
        auto *row = h.find<QWidget>(QStringLiteral("rules-preview-sample-%1").arg(i));
        ASSERT_NE(row, nullptr);
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->state().selected, i == 2) << i;
    }
    EXPECT_EQ(h.view->preview()->salaryInput()->suffixLabel()->text(),
              h.container->read(state::formatProvider).currencyLabel());
    // One step up adds five minutes, from 45 to 50, which stays in the same rung.
    late->bump(1);
    settleRules();
    EXPECT_EQ(late->shownText(), QStringLiteral("50"));
    EXPECT_TRUE(h.view->preview()->resultText().startsWith(QStringLiteral("50 ")))
        << h.view->preview()->resultText().toStdString();
    // A longer sample shift shows in its field and makes each minute cheaper.
    auto *shift = h.find<kit::DashNumberInput>(QStringLiteral("rules-preview-shift"));
    ASSERT_NE(shift, nullptr);
    // Taken before the shift changes, so the comparison at the end shows that the samples were
    // priced again.
    const QStringList before = h.view->preview()->sampleTexts();
    // A step here is half an hour, from 8 to 8.5. A day's 400 is then spread over 510 minutes and
    // not 480, about 0.78 a minute in place of 0.83.
    shift->bump(1);
    settleRules();
    EXPECT_EQ(shift->shownText(), QStringLiteral("8.5"));
    EXPECT_NE(h.view->preview()->sampleTexts(), before);
}

// A sample salary the amount reader refuses says why under its field; the preview had gone on
// pricing the last salary it read beside 20 digits it never read.
TEST(RulesPage, ASampleSalaryPastTheLargestAmountIsToldUnderItsField)
{
    RulesHarness h(kRulesOwner, settingsJson(false));
    RulesPreviewCard *preview = h.view->preview();
    QLineEdit *salary = preview->salaryInput()->lineEdit();
    ASSERT_NE(salary, nullptr);
    // No message at first, so the one found later comes from what is typed.
    EXPECT_FALSE(preview->salaryField()->message());
    salary->selectAll();
    // Typed as key presses into the selected text, so the 20 digits replace the old salary and
    // pass through the field's own handling of input.
    QTest::keyClicks(salary, QStringLiteral("12345678901234567890"));
    settleRules();
    ASSERT_TRUE(preview->salaryField()->message());
    EXPECT_FALSE(preview->salaryField()->message()->isEmpty());
    // Kept to prove that the result changes once a readable salary is typed.
    const QString refused = preview->resultText();
    // A salary it reads clears the message and prices the example again.
    salary->selectAll();
    QTest::keyClicks(salary, QStringLiteral("3000"));
    settleRules();
    EXPECT_FALSE(preview->salaryField()->message());
    EXPECT_NE(preview->resultText(), refused);
}

// Opened again with the rules already read, the page's first frame holds its skeleton and the
// form follows it, every card in its order; its fields edit the draft.
TEST(RulesPage, ReopenedWithTheRulesReadTheFormFollowsTheFirstFrame)
{
    // The harness has the rules read already. A second page on the same container therefore has
    // its data from the start, and the only thing left to wait for is the building of the form.
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    QMainWindow again;
    platform::widgets::setProviderContainer(&again, h.container.get());
    again.resize(1280, 900);
    QWidget *page = attendanceRulesPage(
        *h.container,
        std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/rules")), &again);
    again.setCentralWidget(page);
    auto *view = dynamic_cast<AttendanceRulesView *>(
        page->findChild<QWidget *>(QStringLiteral("rules-view")));
    ASSERT_NE(view, nullptr);
    // Checked before the event loop turns again: the data is there, but the page has so far put up
    // only its skeleton.
    EXPECT_EQ(view->rulesForm(), nullptr);
    EXPECT_NE(again.findChild<QWidget *>(QStringLiteral("rules-skeleton")), nullptr);
    again.show();
    settleRules();
    ASSERT_NE(view->rulesForm(), nullptr);
    const QWidget *skeleton = again.findChild<QWidget *>(QStringLiteral("rules-skeleton"));
    // The skeleton may be deleted or hidden, so long as it does not show.
    EXPECT_TRUE(!skeleton || !skeleton->isVisibleTo(&again));
    const QStringList cards{QStringLiteral("rules-ladder"), QStringLiteral("rules-preview"),
                            QStringLiteral("rules-pay-basis"), QStringLiteral("rules-policies"),
                            QStringLiteral("rules-sulvane")};
    // Starts below zero so that a first card at 0 passes; each later card must then stand strictly
    // lower than the one before.
    int below = -1;
    for (const QString &name : cards) {
        SCOPED_TRACE(name.toStdString());
        const QWidget *card = again.findChild<QWidget *>(name);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->isVisibleTo(&again));
        EXPECT_GT(card->y(), below);
        below = card->y();
    }
    // The saved ladder's two rungs, not the four suggested ones.
    EXPECT_EQ(view->ladder()->rowCount(), 2);
    EXPECT_TRUE(view->rulesForm()->saveBar()->isVisibleTo(&again));
    auto *days = view->rulesForm()->form()->textField(QStringLiteral("working_days_per_month"));
    ASSERT_NE(days, nullptr);
    EXPECT_TRUE(days->isVisibleTo(&again));
    days->setValue(QStringLiteral("26"));
    view->rulesForm()->draft().setValue(QStringLiteral("working_days_per_month"),
                                        QStringLiteral("26"));
    settleRules();
    // An edit is recognised in the reopened form too, so its fields are joined to the loaded
    // values and not just drawn.
    EXPECT_TRUE(view->rulesForm()->edited());
}

// Follows one edit through a reload, the confirmation, the save and the reload after it. The
// reload is merged field by field: what the user changed stays, and the rest takes the service's
// values.
TEST(RulesPage, ASavedOrganisationConfirmsItsChangesAndKeepsEditsOverAReload)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    h.type(QStringLiteral("limit_day_hours"), QStringLiteral("9"));
    EXPECT_TRUE(h.view->rulesForm()->edited());

    // Someone else lowers the week's limit meanwhile. The reload keeps the typed day limit and
    // takes the week's from the service; keeping the whole form sent the old 48 back.
    h.business = settingsJson(true, R"({"limit_week_hours":40.0})", kLadder);
    h.container->invalidate(staffAttendanceSettingsProvider);
    settleRules();
    EXPECT_EQ(h.view->rulesForm()->draft().text(QStringLiteral("limit_day_hours")),
              QStringLiteral("9"));
    EXPECT_EQ(h.view->rulesForm()->draft().text(QStringLiteral("limit_week_hours")),
              QStringLiteral("40"));
    EXPECT_EQ(h.view->rulesForm()->form()->textField(QStringLiteral("limit_week_hours"))->value(),
              QStringLiteral("40"));
    EXPECT_TRUE(h.view->rulesForm()->edited());

    // save() only asks at this point; the PUT waits for the button in the confirmation.
    h.view->rulesForm()->save();
    settleRules();
    ASSERT_NE(h.confirm(), nullptr);
    auto *label = h.confirm()->findChild<QLabel *>(QStringLiteral("rules-confirm-label-0"));
    auto *change = h.confirm()->findChild<QLabel *>(QStringLiteral("rules-confirm-change-0"));
    ASSERT_TRUE(label && change);
    // The old value is the loaded 8. The week limit moved from 48 to 40 by the reload, not by the
    // user, so it earns no line.
    EXPECT_EQ(change->text(), QStringLiteral("8 → 9"));
    // Only the user's own change is listed.
    EXPECT_EQ(h.confirm()->findChild<QLabel *>(QStringLiteral("rules-confirm-change-1")), nullptr);
    EXPECT_TRUE(h.puts().empty());
    h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    settleRules();
    const auto bodies = h.puts();
    ASSERT_EQ(bodies.size(), 1u);
    // The body for the business carries rules the user did not touch as well, which is why the
    // week limit has to be the fresh 40.
    EXPECT_EQ(bodies[0].at("limit_day_hours").to_number<double>(), 9);
    EXPECT_EQ(bodies[0].at("limit_week_hours").to_number<double>(), 40);

    // Right after the save the reload reseeds the form.
    h.business = settingsJson(true, R"({"limit_day_hours":9.0,"limit_week_hours":40.0})", kLadder);
    h.container->invalidate(staffAttendanceSettingsProvider);
    settleRules();
    EXPECT_FALSE(h.view->rulesForm()->edited());
}

// Whether a field is an edit depends on its value against the loaded one, not on whether it was
// touched. The day limit goes 8, 9, 8 and is no edit; the rest limit goes from 12 to 11 and is
// one.
TEST(RulesPage, AnEditTypedBackToTheLoadedValueFollowsTheNextReload)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    h.type(QStringLiteral("limit_day_hours"), QStringLiteral("9"));
    h.type(QStringLiteral("limit_day_hours"), QStringLiteral("8"));
    h.type(QStringLiteral("limit_rest_hours"), QStringLiteral("11"));
    // Both rules change on the service, so the reload shows at once which field follows it and
    // which is kept.
    h.business = settingsJson(true, R"({"limit_day_hours":7.0,"limit_rest_hours":13.0})", kLadder);
    h.container->invalidate(staffAttendanceSettingsProvider);
    settleRules();
    // The day limit is no edit any more, so it takes the new 7; the rest limit stays as typed.
    EXPECT_EQ(h.view->rulesForm()->draft().text(QStringLiteral("limit_day_hours")),
              QStringLiteral("7"));
    EXPECT_EQ(h.view->rulesForm()->draft().text(QStringLiteral("limit_rest_hours")),
              QStringLiteral("11"));
    EXPECT_TRUE(h.view->rulesForm()->edited());
}

// Two kinds of problem are treated differently. A figure out of range leaves the button enabled
// and is shown when save is tried, while a broken ladder disables the button itself.
TEST(RulesPage, ALadderProblemHoldsSaveWhileOtherProblemsAreReportedOnSave)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    // Zero working days is a value the form refuses, as the checks after the save show.
    h.type(QStringLiteral("working_days_per_month"), QStringLiteral("0"));
    EXPECT_TRUE(h.view->rulesForm()->saveBar()->saveButton()->isEnabled());
    h.view->rulesForm()->save();
    settleRules();
    EXPECT_TRUE(h.puts().empty());
    EXPECT_TRUE(h.view->shownProblems().contains(RulesField::WorkingDays));
    EXPECT_EQ(h.view->rulesForm()->saveBar()->message(),
              h.container->read(state::tProvider)(QStringLiteral("staff.rulesFixFirst")));

    // value() returns a copy of the list, and each rung in it is another copy. The changed rung
    // has to go back into the list, and the list into the draft, before the form notices.
    QVariantList rungs
        = h.view->rulesForm()->draft().value(QStringLiteral("late_deduction_tiers")).toList();
    QVariantMap second = rungs[1].toMap();
    // The first rung covers 1 to 15, so a second one that starts at 10 overlaps it.
    second[QStringLiteral("from_minutes")] = QStringLiteral("10");
    rungs[1] = second;
    h.view->rulesForm()->draft().setValue(QStringLiteral("late_deduction_tiers"), rungs);
    settleRules();
    EXPECT_FALSE(h.view->rulesForm()->saveBar()->saveButton()->isEnabled());
    auto *problem = h.find<QLabel>(QStringLiteral("rules-tier-problem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->text().isEmpty());
}

// Without the edit capability the same page shows its figures, but offers nothing to add, remove
// or save, and the cells cannot be typed in.
TEST(RulesPage, AViewerSeesTheRulesReadOnly)
{
    RulesHarness h(kViewer, settingsJson(true, {}, kLadder));
    ASSERT_NE(h.view->rulesForm(), nullptr);
    EXPECT_FALSE(h.view->rulesForm()->saveBar()->isVisible());
    pages::FormLines *ladder = h.view->ladder();
    // The button is still there for a viewer and only hidden, so its visibility is what counts.
    // The remove button may be absent or hidden.
    ASSERT_NE(ladder->addButton(), nullptr);
    EXPECT_FALSE(ladder->addButton()->isVisible());
    ASSERT_GT(ladder->rowCount(), 0);
    const kit::DashButton *remove = ladder->removeButton(0);
    EXPECT_TRUE(remove == nullptr || !remove->isVisible());
    kit::DashFormField *field = ladder->field(0, state::FormKey<QString>("from_minutes"));
    ASSERT_NE(field, nullptr);
    auto *from = field->findChild<kit::DashTextInput *>();
    ASSERT_NE(from, nullptr);
    ASSERT_NE(from->editor(), nullptr);
    // The first cell of the first rung stands for the ladder: its editor is disabled, not just
    // without a save button.
    EXPECT_FALSE(from->editor()->isEnabled());

    // Rules never saved: the note asks the owner, it does not tell the viewer to save.
    RulesHarness never(kViewer, settingsJson(false));
    auto *words = never.find<QLabel>(QStringLiteral("rules-first-use-text"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(),
              never.container->read(state::tProvider)(QStringLiteral("staff.rulesNotSetAsk")));
}

// The ladder's From/To lost a typed minus ("-30" became 30, "-٥" 5) and Save stayed on; a rung
// ending before it starts was refused under the list with no rung marked while its preview went on
// pricing it: every key stays, the rung at fault is named under itself with no preview, and the
// save sends nothing.
TEST(RulesPage, ARungThatDoesNotReadIsNamedUnderItselfAndNotPriced)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    pages::FormLines *ladder = h.view->ladder();
    ASSERT_NE(ladder, nullptr);
    ASSERT_EQ(ladder->rowCount(), 2);
    // Sends the text key by key to the line, so that the input's own filter meets each character.
    // Setting the value directly would go round the very handling this test is about.
    const auto typeIn = [&](int rung, const char *key, const QString &text) {
        auto *input
            = ladder->field(rung, state::FormKey<QString>(key))->findChild<kit::DashTextInput *>();
        ASSERT_NE(input, nullptr);
        QLineEdit *line = input->lineEdit();
        line->setFocus();
        line->selectAll();
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(line, &key);
        }
        settleRules();
        // Every typed character has to survive. The Arabic five is shown as a Western 5, so the
        // expected text is folded the same way before the comparison.
        EXPECT_EQ(line->text(), QString(text).replace(QString::fromUtf8("٥"), QStringLiteral("5")));
    };
    const state::Translator t = h.container->read(state::tProvider);
    // Both give an end below the rung's start of 1, -30 in one case and -5 in the other, so the
    // reason named is the inverted range.
    for (const QString &typed : {QStringLiteral("-30"), QString::fromUtf8("-٥")}) {
        SCOPED_TRACE(typed.toStdString());
        typeIn(0, "to_minutes", typed);
        h.view->rulesForm()->save();
        settleRules();
        EXPECT_TRUE(h.puts().empty());
        // Rows are indexed from 0 but named from 1, so row 0 is rung 1 in the message.
        EXPECT_EQ(ladder->markLabel(0)->text(),
                  t(QStringLiteral("staff.tierAtFault"),
                    team::textArgs({{"n", QStringLiteral("1")},
                                    {"reason", t(QStringLiteral("staff.tierInverted"))}})));
    }
    // Rung 2 from 50 to 45: named under itself, and no "e.g." prices it.
    typeIn(0, "to_minutes", QStringLiteral("15"));
    // The first rung was mended just before, so only the second is at fault: it starts at 50 and
    // ends at 45.
    typeIn(1, "from_minutes", QStringLiteral("50"));
    typeIn(1, "to_minutes", QStringLiteral("45"));
    const QString named = t(QStringLiteral("staff.tierAtFault"),
                            team::textArgs({{"n", QStringLiteral("2")},
                                            {"reason", t(QStringLiteral("staff.tierInverted"))}}));
    EXPECT_EQ(ladder->markLabel(1)->text(), named);
    // The message belongs to the rung at fault alone; the one above keeps its own text.
    EXPECT_FALSE(ladder->markLabel(0)->text().contains(named));
    h.view->rulesForm()->save();
    settleRules();
    EXPECT_TRUE(h.puts().empty());
}

// The rungs are edited on their lines: an added rung starts after the last, a new kind starts
// from its own amount, a removed rung goes, and the save sends the rungs as they show.
TEST(RulesPage, RungsAddedChangedAndRemovedSaveAsShown)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    pages::FormLines *ladder = h.view->ladder();
    ASSERT_NE(ladder, nullptr);
    ASSERT_EQ(ladder->rowCount(), 2);
    ladder->addButton()->activate();
    settleRules();
    ASSERT_EQ(ladder->rowCount(), 3);
    const state::FormKey<QString> kind("kind");
    // Reads a rung from the draft on each call, because rows are added, changed and removed
    // between the checks.
    const auto line = [&](int index) {
        return h.view->rulesForm()
            ->draft()
            .value(QStringLiteral("late_deduction_tiers"))
            .toList()
            .at(index)
            .toMap();
    };
    // The last rung has no end: the new one starts after what it covers now.
    EXPECT_FALSE(line(2).value(QStringLiteral("from_minutes")).toString().isEmpty());
    auto *kindSelect = ladder->field(2, kind)->findChild<kit::DashSelect *>();
    ASSERT_NE(kindSelect, nullptr);
    // A change of kind replaces the amount with the new kind's starting value, 50 here, instead of
    // carrying the old number into another unit.
    ASSERT_TRUE(pages::testing::choose(kindSelect, QStringLiteral("piastres")));
    settleRules();
    EXPECT_EQ(line(2).value(QStringLiteral("value")).toString(), QStringLiteral("50"));
    EXPECT_FALSE(ladder->markLabel(2)->text().isEmpty());
    // Each figure says its unit: the bounds minutes, the amount its kind's.
    const auto unit = [&](int index, const char *key) -> QString {
        auto *field = dynamic_cast<kit::DashTextField *>(
            ladder->field(index, state::FormKey<QString>(key)));
        const QLabel *label = field ? field->input()->suffixLabel() : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    };
    const state::Translator t = h.container->read(state::tProvider);
    EXPECT_EQ(unit(2, "from_minutes"), t(QStringLiteral("inputs.unitMin")));
    EXPECT_EQ(unit(2, "to_minutes"), t(QStringLiteral("inputs.unitMin")));
    EXPECT_EQ(unit(2, "value"), h.container->read(state::formatProvider).currencyLabel());
    // The amount's unit follows the rung's kind: money for piastres, part of a day for
    // day_fraction and minutes for minutes.
    EXPECT_EQ(unit(1, "value"), t(QStringLiteral("staff.ofADay")));
    EXPECT_EQ(unit(0, "value"), t(QStringLiteral("inputs.unitMin")));

    // Removing the first rung moves the others up, so the day_fraction rung is now at index 0 and
    // the piastres one at index 1.
    ladder->removeButton(0)->activate();
    settleRules();
    ASSERT_EQ(ladder->rowCount(), 2);
    EXPECT_EQ(line(0).value(QStringLiteral("kind")).toString(), QStringLiteral("day_fraction"));
    EXPECT_TRUE(h.view->rulesForm()->edited());
    h.view->rulesForm()->save();
    settleRules();
    // If no confirmation came, the save bar's message tells which rule held the save back.
    ASSERT_NE(h.confirm(), nullptr) << h.view->rulesForm()->saveBar()->message().toStdString();
    h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    settleRules();
    const auto bodies = h.puts();
    ASSERT_EQ(bodies.size(), 1u) << h.view->rulesForm()->saveBar()->message().toStdString();
    const json::array &sent = bodies[0].at("late_deduction_tiers").as_array();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.at(0).at("kind"), "day_fraction");
    EXPECT_EQ(sent.at(1).at("kind"), "piastres");
    // The field shows 50 in the currency's main unit, and the save sends piastres: 50 times 100 is
    // 5000.
    EXPECT_EQ(sent.at(1).at("value").to_number<double>(), 5000);
}

// Scrolled to its end with an edit unsaved, the rules' last line, the mixed shifts' choice, shows
// above the save bar in both languages, wide, narrow and at the narrowest.
TEST(RulesPage, TheLastLineShowsAboveTheSaveBarAtTheEnd)
{
    for (const char *language : {"en", "ar"}) {
        // A harness for each of the six pairs of language and width, so no scroll position or edit
        // is carried over.
        for (const int width : {1280, 700, 452}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder),
                           QString::fromLatin1(language));
            // The height is cut to 600 as well, so that the page is longer than the window and
            // there is an end to scroll to.
            h.window.resize(width, 600);
            settleRules();
            // The edit comes before the scrolling, because the save bar has to be in its unsaved
            // state when the end is measured.
            h.type(QStringLiteral("limit_day_hours"), QStringLiteral("9"));
            ASSERT_TRUE(h.view->rulesForm()->edited());
            pages::testing::scrollToEnd(*h.view);
            settleRules();
            auto *scaffold = h.view->findChild<kit::DashPageScaffold *>();
            // The shared check measures the scrolled content, so both the scaffold and its inner
            // widget must exist.
            ASSERT_TRUE(scaffold && scaffold->scrollArea()->widget());
            auto *last = h.find<QWidget>(QStringLiteral("rules-gender_mode"));
            ASSERT_NE(last, nullptr);
            pages::testing::expectEndAboveSaveBar(*scaffold->scrollArea()->widget(), h.window,
                                                  *h.view->rulesForm()->saveBar(), *last);
        }
    }
}

// The mixed-shifts rule once stood under a title of the page's own over the field's label, both
// "Mixed shifts": it is named once, its hint under its segments.
TEST(RulesPage, TheMixedShiftsRuleIsNamedOnceWithItsHintUnderIt)
{
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder), QString::fromLatin1(language));
        const state::Translator t = h.container->read(state::tProvider);
        // Collects the labels that show exactly this text. Hidden ones are skipped, and so is a
        // text that merely contains it.
        const auto shown = [&](const QString &text) {
            std::vector<const QLabel *> labels;
            for (const QLabel *label : h.window.findChildren<QLabel *>())
                if (label->isVisibleTo(&h.window) && label->text() == text)
                    labels.push_back(label);
            return labels;
        };
        const auto titles = shown(t(QStringLiteral("sulvane.genderTitle")));
        const auto hints = shown(t(QStringLiteral("sulvane.genderHint")));
        ASSERT_EQ(titles.size(), 1U);
        ASSERT_EQ(hints.size(), 1U);
        auto *segments = h.view->rulesForm()->form()->segments(QStringLiteral("gender_mode"));
        ASSERT_NE(segments, nullptr);
        // Measured from the window's top, so widgets with different parents can be compared.
        const auto top
            = [&](const QWidget *widget) { return widget->mapTo(&h.window, QPoint()).y(); };
        EXPECT_LT(top(titles[0]), top(segments));
        EXPECT_GT(top(hints[0]), top(segments));
    }
}

// Rules read again in vain gave way to a loading skeleton that stayed: they stay in the form, under
// a line saying they are kept from an earlier answer with the time and Retry, in either language,
// after a 500 or a 403.
TEST(RulesPage, RulesKeptFromAnEarlierAnswerAfterAFailedReadAreMarked)
{
    for (const auto &[language, status] :
         {std::pair{"en", 500}, std::pair{"ar", 500}, std::pair{"en", 403}}) {
        SCOPED_TRACE(std::string(language) + " " + std::to_string(status));
        RulesHarness h(kRulesOwner, settingsJson(true), QString::fromLatin1(language));
        // Put in after the first read has succeeded, so there are rules to keep when a later read
        // fails.
        const auto failing
            = pages::testing::failable(h, QStringLiteral("GET /staff/attendance/settings"));
        ASSERT_NE(h.view->rulesForm(), nullptr);
        // The form's value before the failure, against which the kept form is compared.
        const QString shown = h.view->rulesForm()->draft().text(QStringLiteral("period_start_day"));
        // Hands the shared check its steps as functions: where to look, how to make the read fail,
        // how to read again, what must still show and how many reads went out.
        pages::testing::HeldRead read;
        read.root = [&h]() -> QWidget * { return h.view; };
        read.failWith = [failing](int status) { *failing = status; };
        read.readAgain = [&h] { h.container->invalidate(staffAttendanceSettingsProvider); };
        // An ASSERT in this lambda leaves only the lambda, but that is enough to keep the lines
        // after it from using an absent form.
        read.expectShown = [&h, shown] {
            ASSERT_NE(h.view->rulesForm(), nullptr);
            EXPECT_TRUE(h.view->rulesForm()->isVisibleTo(h.view));
            EXPECT_EQ(h.view->rulesForm()->draft().text(QStringLiteral("period_start_day")), shown);
            // The skeleton must be gone from the window, not merely hidden.
            EXPECT_EQ(h.find<QWidget>(QStringLiteral("rules-skeleton")), nullptr);
        };
        read.sent = [&h] {
            return h.sent(QStringLiteral("GET"), QStringLiteral("/staff/attendance/settings"))
                .size();
        };
        pages::testing::expectHeldAfterFailedRead(read, h.container->read(state::tProvider),
                                                  status);
    }
}

// The answer is no JSON, so the rules cannot be read even once and there is nothing older to keep.
// The page then shows an error panel in the form's place.
TEST(RulesPage, RulesThatFailToLoadNameTheFailureUnderTheirTitle)
{
    RulesHarness h(kRulesOwner, "{not json");
    auto *panel = h.find<QWidget>(QStringLiteral("rules-load-error"));
    ASSERT_NE(panel, nullptr);
    const QList<QLabel *> labels = panel->findChildren<QLabel *>();
    // Title and message at least, as the first and the last label are read below.
    ASSERT_GE(labels.size(), 2);
    // The title is the page's own words; the failure's text is the message under it.
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Couldn't load the rules"));
    EXPECT_NE(labels.back()->text(), QStringLiteral("Couldn't load the rules"));
    EXPECT_FALSE(labels.back()->text().isEmpty());
}

// In a branch's scope the form sends only what changed, with the branch's id and the list of rules
// that go back to the business. Nothing is sent when neither has changed.
TEST(RulesPage, ABranchSendsItsChangesAndTheRulesItHandsBack)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    // Choosing a branch reads its own settings, so the page has to settle before its chips and
    // fields are looked at.
    h.view->setScope(QStringLiteral("b1"));
    settleRules();
    ASSERT_EQ(h.view->branchId(), std::optional(QStringLiteral("b1")));
    EXPECT_NE(h.find<QWidget>(QStringLiteral("rules-chip-limit_day_hours")), nullptr);
    // The start day belongs to the business, so under a branch its field may be absent or hidden.
    auto *startDay = h.find<QWidget>(QStringLiteral("rules-period_start_day"));
    EXPECT_FALSE(startDay && startDay->isVisible());

    // Nothing changed: nothing sent.
    h.view->rulesForm()->save();
    settleRules();
    EXPECT_TRUE(h.puts().empty());

    // Stored working days the form refuses (0) still compare: a changed limit goes alone.
    h.type(QStringLiteral("working_days_per_month"), QStringLiteral("26"));
    h.type(QStringLiteral("limit_week_hours"), QStringLiteral("44"));
    // Pressing a kept rule's chip marks it to follow the business; the other stays kept.
    const auto chip = [&h](const char *key) {
        return h.find<kit::DashOverrideChip>(QStringLiteral("rules-chip-") + QLatin1String(key));
    };
    ASSERT_NE(chip("limit_day_hours"), nullptr);
    EXPECT_TRUE(chip("limit_day_hours")->kept());
    // The icon tells what a press would do: the cross lets a kept rule go, and the turning arrow
    // takes it back.
    EXPECT_EQ(chip("limit_day_hours")->endIcon(), QStringLiteral("x"));
    chip("limit_day_hours")->activate();
    settleRules();
    ASSERT_NE(chip("limit_day_hours"), nullptr);
    EXPECT_FALSE(chip("limit_day_hours")->kept());
    EXPECT_EQ(chip("limit_day_hours")->endIcon(), QStringLiteral("rotate-ccw"));
    EXPECT_TRUE(chip("working_days_per_month")->kept());
    h.view->rulesForm()->save();
    settleRules();
    ASSERT_NE(h.confirm(), nullptr);
    h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    settleRules();
    const auto bodies = h.puts();
    ASSERT_EQ(bodies.size(), 1u);
    // The day limit appears only under "inherit", without a value. The numbers are written 44.0
    // and 26.0 because Boost.JSON does not hold a double equal to an integer; the order of the
    // members does not matter.
    json::object expected
        = json::parse(
              R"({"limit_week_hours":44.0,"working_days_per_month":26.0,"branch_id":"b1","inherit":["limit_day_hours"]})")
              .as_object();
    EXPECT_EQ(bodies[0], expected);
}

// Following the business and choosing the same mode outright are different things. The second has
// to be sent even though the value is the same, so that the branch keeps it if the business
// changes.
TEST(RulesPage, ABranchCoverChoiceFollowsOrPinsTheMode)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    // This branch overrides nothing, and the answer is set before the scope changes, since that is
    // when it is read.
    h.branch = settingsJson(true, R"({"branch_id":"b2"})", kLadder);
    h.view->setScope(QStringLiteral("b2"));
    settleRules();
    auto *business = h.find<kit::DashChoiceChip>(QStringLiteral("rules-cover-business"));
    ASSERT_NE(business, nullptr);
    // The chip for following the business starts selected, which makes the choice below a real
    // change.
    EXPECT_TRUE(business->selected().value_or(false));
    // The same mode as the business, chosen, is sent pinned.
    h.view->chooseCover(QStringLiteral("minute_rate"));
    settleRules();
    h.view->rulesForm()->save();
    settleRules();
    // Whether this change is confirmed is left open here; the test is about the body that goes
    // out.
    if (h.confirm())
        h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    settleRules();
    const auto bodies = h.puts();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].at("cover_pay_mode"), "minute_rate");
}

// A view left while its cards still come takes its form with it, shown or not yet: a body left
// behind would keep the widgets it made, and the rule ports they hold, for the whole process.
TEST(RulesPage, AViewLeftWhileItsCardsComeTakesItsFormWithIt)
{
    // Counts the form bodies in the whole process, those without a window included, so one that
    // was built but not yet placed on a page is seen as well.
    const auto formsAlive = [] {
        int alive = 0;
        for (const QWidget *widget : QApplication::allWidgets())
            alive += widget->objectName() == u"rules-editor";
        return alive;
    };
    // A moment in the build at which the window is closed, with the condition that tells it has
    // come.
    struct LeavePoint
    {
        const char *when;
        // Whether the view, with cards still to come, is where the leave is tried.
        std::function<bool(const AttendanceRulesView &, const QWidget &window)> reached;
    };
    const LeavePoint points[] = {
        {"before its first card stands",
         [](const AttendanceRulesView &view, const QWidget &) {
             // The form exists here although none of its cards may show yet, the case where its
             // body could be left without an owner.
             return view.rulesForm() != nullptr;
         }},
        {"with its first cards shown",
         [](const AttendanceRulesView &view, const QWidget &window) {
             const auto *body = window.findChild<QWidget *>(QStringLiteral("rules-editor"));
             // The body is on screen and more cards are still due, so the window is closed between
             // two steps of the build.
             return body && body->isVisibleTo(&window) && view.building();
         }},
    };
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    // The harness's own page has a form too, so the count is compared with this one and not with
    // zero.
    const int before = formsAlive();
    for (const LeavePoint &point : points) {
        SCOPED_TRACE(point.when);
        auto window = std::make_unique<QMainWindow>();
        platform::widgets::setProviderContainer(window.get(), h.container.get());
        window->resize(1280, 900);
        QWidget *page = attendanceRulesPage(
            *h.container,
            std::make_shared<pages::testing::FakeNavigator>(QStringLiteral("/staff/rules")),
            window.get());
        window->setCentralWidget(page);
        auto *view = dynamic_cast<AttendanceRulesView *>(
            page->findChild<QWidget *>(QStringLiteral("rules-view")));
        ASSERT_NE(view, nullptr);
        window->show();
        // Stops at the chosen moment. settleRules() would run on until the cards were done and
        // miss it.
        platform::testing::settleUntil([&] { return point.reached(*view, *window); });
        ASSERT_TRUE(view->building());
        // Destroys the window and the view while build steps are still due.
        window.reset();
        // The event loop turns again before the count, so that deferred deletions and steps left
        // over from the build get their chance to run.
        pages::testing::settle();
        EXPECT_EQ(formsAlive(), before);
    }
}

} // namespace velto::team

namespace velto::team {
namespace {

// Presses save in the confirmation. The ASSERT ends only this helper, not the test that called it,
// so the callers go on to count the saves.
void confirmRules(RulesHarness &h)
{
    ASSERT_NE(h.confirm(), nullptr);
    h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    settleRules();
}

// The idempotency key a request was sent with, or an empty text if it had none. Header names do
// not depend on case, so they are compared without it.
QString keyOf(const api::ApiRequest &request)
{
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        if (it.key().compare(state::kIdempotencyHeader, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace

// The service's refusal naming a rule stands under that rule's field, a pay-basis field too
// (whose own problems the cards write there), and the same press again sends nothing until the
// rule changes.
TEST(RulesPage, ARefusedRuleStandsUnderItsFieldAndThePressWaitsForAChange)
{
    for (const char *key : {"limit_day_hours", "working_days_per_month"}) {
        SCOPED_TRACE(key);
        RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
        // Replaced after the page has loaded, so only the save is refused. The error names the
        // rule in its "vars", which is how the page can tell which field it belongs to.
        h.routes[QStringLiteral("PUT /staff/attendance/settings")]
            = [key](const api::ApiRequest &) -> api::ApiResponse {
            throw api::ApiException(
                400, QStringLiteral("SETTING_OUT_OF_RANGE"), QStringLiteral("out of range"),
                json::object{{"vars", {{"field", key}, {"min", 0}, {"max", 28}}}});
        };
        const QString field = QString::fromLatin1(key);
        // One above the 28 that the refusal gives as the largest, and yet fine by the form's own
        // checks, so the value does reach the service.
        h.type(field, QStringLiteral("29"));
        AttendanceRulesForm *form = h.view->rulesForm();
        form->saveBar()->saveButton()->activate();
        settleRules();
        confirmRules(h);
        ASSERT_EQ(h.puts().size(), 1u);
        // The refusal lives in the draft and the field repeats it, so both are checked and have to
        // say the same.
        ASSERT_TRUE(form->draft().error(field));
        const std::optional<QString> shown = form->form()->textField(field)->message();
        ASSERT_TRUE(shown);
        EXPECT_EQ(*shown, *form->draft().error(field));
        // The refused value stays in the field as an unsaved edit, ready to be corrected.
        EXPECT_EQ(form->draft().text(field), QStringLiteral("29"));
        EXPECT_TRUE(form->edited());
        // Refused as it stands: pressed again, nothing is asked or sent.
        form->saveBar()->saveButton()->activate();
        settleRules();
        EXPECT_EQ(h.confirm(), nullptr);
        EXPECT_EQ(h.puts().size(), 1u);
        // Any other value lifts the block. The route still refuses, but a second PUT going out is
        // all that is asked here.
        h.type(field, QStringLiteral("20"));
        form->saveBar()->saveButton()->activate();
        settleRules();
        confirmRules(h);
        EXPECT_EQ(h.puts().size(), 2u);
    }
}

// A range the service refuses reads as a sentence naming the rule by its label and its bounds,
// whatever the service's own text says, in either language.
TEST(RulesPage, ARangeRefusalNamesTheRuleByItsLabel)
{
    // Each row holds the bounds as the service sends them and the sentence expected. Without the
    // inclusive marks the bounds read as "between 1 and 1000"; with the lower one excluded, 0 and
    // 31 read as "more than 0 and at most 31".
    const struct
    {
        const char *name;
        const char *language;
        const char *field;
        json::object vars;
        const char *typed;
        const char *text;
    } rows[] = {
        {"orders, en",
         "en",
         "orders_per_staff",
         {{"min", 1}, {"max", 1000}, {"field", "orders_per_staff"}},
         "1001",
         "Orders per staff member must be between 1 and 1000."},
        {"orders, ar",
         "ar",
         "orders_per_staff",
         {{"min", 1}, {"max", 1000}, {"field", "orders_per_staff"}},
         "1001",
         "يجب أن يكون الطلبات لكل موظف بين 1 و1000."},
        {"lower bound left out",
         "en",
         "working_days_per_month",
         {{"min", 0},
          {"max", 31},
          {"min_inclusive", false},
          {"max_inclusive", true},
          {"field", "working_days_per_month"}},
         "40",
         "Working days per month must be more than 0 and at most 31."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder),
                       QString::fromLatin1(row.language));
        h.routes[QStringLiteral("PUT /staff/attendance/settings")]
            = [&row](const api::ApiRequest &) -> api::ApiResponse {
            // The text and the "error" member are worded unlike the expected sentence, so showing
            // either of them would fail the test.
            throw api::ApiException(400, QStringLiteral("SETTING_OUT_OF_RANGE"),
                                    QString::fromLatin1(row.field)
                                        + QStringLiteral(" must be from 1 and up to 1000"),
                                    json::object{{"error", "out of range"}, {"vars", row.vars}});
        };
        const QString field = QString::fromLatin1(row.field);
        h.type(field, QString::fromLatin1(row.typed));
        AttendanceRulesForm *form = h.view->rulesForm();
        form->saveBar()->saveButton()->activate();
        settleRules();
        confirmRules(h);
        ASSERT_EQ(h.puts().size(), 1u);
        const std::optional<QString> shown = form->form()->textField(field)->message();
        ASSERT_TRUE(shown);
        // Compared as UTF-8 text, so the Arabic row is matched whole and a failure prints it
        // readably.
        EXPECT_EQ(shown->toStdString(), row.text);
    }
}

// A second press while the confirmation stands asks nothing more, and a confirmed save pressed
// twice sends once.
TEST(RulesPage, APressTwiceAsksOnceAndSendsOnce)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    h.type(QStringLiteral("limit_day_hours"), QStringLiteral("9"));
    AttendanceRulesForm *form = h.view->rulesForm();
    // Two presses with no turn of the event loop between them, so the second comes before the page
    // has had time to settle on its question.
    form->save();
    form->save();
    settleRules();
    ASSERT_NE(h.confirm(), nullptr);
    // Counted and not just found, since a lookup by name would be content with the first of two.
    EXPECT_EQ(h.window.findChildren<QWidget *>(QStringLiteral("rules-confirm")).size(), 1);
    h.confirm()->findChild<kit::DashButton *>(QStringLiteral("rules-confirm-save"))->activate();
    // Two more presses right after the confirmation, one by method and one by button, before the
    // page has settled. Neither may ask again or send again.
    form->save();
    form->saveBar()->saveButton()->activate();
    settleRules();
    EXPECT_EQ(h.confirm(), nullptr);
    const auto bodies = h.puts();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].at("limit_day_hours").to_number<double>(), 9);
}

// A branch's handed-back rules are an edit of their own: the bar offers their discard and
// leaving asks; discarding keeps the branch's rules.
TEST(RulesPage, RulesHandedBackAreAnEditLeavingAsksAboutAndDiscardDrops)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    h.view->setScope(QStringLiteral("b1"));
    settleRules();
    AttendanceRulesForm *form = h.view->rulesForm();
    ASSERT_NE(form, nullptr);
    // A branch just loaded has nothing to lose, so leaving it does not ask.
    EXPECT_FALSE(form->leaveGuard()->dirty());
    h.view->toggleInherit(QStringLiteral("limit_day_hours"));
    settleRules();
    // The handed-back rules are kept outside the draft, so the draft alone still looks unchanged.
    // edited() and the leave guard have to count both.
    EXPECT_FALSE(form->draft().dirty());
    EXPECT_TRUE(form->edited());
    EXPECT_TRUE(form->leaveGuard()->dirty());
    EXPECT_EQ(form->saveBar()->message(),
              h.container->read(state::tProvider)(QStringLiteral("staff.rulesUnsaved")));
    ASSERT_TRUE(form->saveBar()->discardButton()->isVisibleTo(&h.window));
    form->saveBar()->discardButton()->activate();
    settleRules();
    // Discarding empties the list of handed-back rules, and with it goes the only edit there was.
    EXPECT_TRUE(h.view->inherit().isEmpty());
    EXPECT_FALSE(form->edited());
    EXPECT_FALSE(form->leaveGuard()->dirty());
    // After the discard there is nothing to send, so the save neither asks nor goes out.
    form->save();
    settleRules();
    EXPECT_TRUE(h.puts().empty());
}

// A save that got no answer is tried again under its key; the branch handing back one more rule
// is another write, under a key of its own.
TEST(RulesPage, ARetryKeepsItsKeyAndAnotherBodyTakesANewOne)
{
    RulesHarness h(kRulesOwner, settingsJson(true, {}, kLadder));
    // Set after the first load. A 503 leaves it open whether the save took effect, which is why
    // the next try must be recognisable as the same write.
    h.routes[QStringLiteral("PUT /staff/attendance/settings")]
        = [](const api::ApiRequest &) -> api::ApiResponse {
        throw api::ApiException(503, std::nullopt, QStringLiteral("busy"));
    };
    h.view->setScope(QStringLiteral("b1"));
    settleRules();
    AttendanceRulesForm *form = h.view->rulesForm();
    // The branch's stored working days (0) would be refused before anything is sent.
    h.type(QStringLiteral("working_days_per_month"), QStringLiteral("26"));
    h.view->toggleInherit(QStringLiteral("limit_day_hours"));
    // One whole try: save, wait for the question, confirm.
    const auto press = [&] {
        form->save();
        settleRules();
        confirmRules(h);
    };
    press();
    press();
    // Hands back a second rule and so changes the body. The old key would pass this off as a
    // repeat of the earlier write.
    h.view->toggleInherit(QStringLiteral("working_days_per_month"));
    press();
    const auto sent = h.sent(QStringLiteral("PUT"), QStringLiteral("/staff/attendance/settings"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_FALSE(keyOf(sent[0]).isEmpty());
    // Same body, same key: the service can tell the second try from a new save.
    EXPECT_EQ(keyOf(sent[1]), keyOf(sent[0]));
    EXPECT_NE(keyOf(sent[2]), keyOf(sent[0]));
    EXPECT_EQ(bodyOf(sent[0]), bodyOf(sent[1]));
    // Both rules stand in the list, in the order they were handed back; comparing arrays minds
    // that order.
    EXPECT_EQ(json::parse(bodyOf(sent[2])).at("inherit"),
              json::parse(R"(["limit_day_hours","working_days_per_month"])"));
}

} // namespace velto::team
