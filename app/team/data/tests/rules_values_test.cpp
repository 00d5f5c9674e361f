/*
 * Checks the attendance and pay rules on their way from the service's JSON into values, through
 * the form and back into a request body. Around that path it tests the ladder of lateness rungs,
 * the range checks, the smaller body sent for one branch, the prices worked out through the pay
 * port and the wording of changes. Most tests start from the same saved settings and alter one
 * part. An absent upper bound means a rung without end, while NaN marks input that is not a
 * number, so neither can pass for 0.
 */
#include "team/data/rules_changes.h"
#include "team/data/rules_form.h"
#include "team/data/rules_values.h"

#include "state/format/dash_format.h"
#include "state/forms/form_body.h"
#include "state/i18n/strings.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/time_port.h"

#include "api/client/staff_rules.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace velto;
using namespace velto::team;
namespace json = boost::json;

namespace {

// The settings as the service answers them: saved, a two-rung ladder.
json::object savedSettings()
{
    // Parsed anew on each call, so a test may change its copy freely. The saved ladder has two
    // rungs and the suggested one has one, which lets a test tell by the count which of them was
    // read.
    return json::parse(R"({
        "late_deduction_tiers": [
            {"from_minutes": 1, "to_minutes": 15, "kind": "minutes", "value": 15},
            {"from_minutes": 16, "to_minutes": null, "kind": "day_fraction", "value": 0.25}],
        "absence_deduction_days": 1.0, "working_days_per_month": 30.0,
        "auto_checkout_buffer_minutes": 120, "excused_time_paid_default": true,
        "overtime_mode": "off", "overtime_day_multiplier": 1.35,
        "overtime_night_multiplier": 1.7, "holiday_multiplier": 2.0,
        "advance_cap_percent": 50.0, "period_start_day": 1,
        "half_day_leave_counts": "half_shift", "night_start": "22:00:00", "night_end": "06:00:00",
        "gender_mode": "soft", "limit_day_hours": 8.0, "limit_week_hours": 48.0,
        "limit_presence_hours": 10.0, "limit_rest_hours": 12.0,
        "limit_overtime_day_hours": 2.0, "orders_per_staff": 12,
        "cover_pay_mode": "minute_rate", "rules_saved_at": "2026-09-01T08:00:00Z",
        "suggested_tiers": [{"from_minutes": 1, "to_minutes": 5, "kind": "minutes", "value": 5}]
    })")
        .as_object();
}

// An empty upper bound makes the rung open-ended. The default of 15 minutes matches the rung that
// nextTier proposes, so tests can compare with it directly.
RuleTier tier(double from, std::optional<double> to, double value = 15,
              TierKind kind = TierKind::Minutes)
{
    RuleTier t;
    t.from = from;
    t.to = to;
    t.kind = kind;
    t.value = value;
    return t;
}

// Both languages share the same English words, so a difference between them comes from the layout
// and not from the translation. The _one and _other keys are the plural forms picked by count.
state::Translator texts(const QString &language)
{
    state::StringTable table{
        {"staff.changeNone", "none"},
        {"common.yes", "yes"},
        {"common.no", "no"},
        {"staff.changeRungs_one", "{{count}} rung"},
        {"staff.changeRungs_other", "{{count}} rungs"},
        {"staff.changeEdited", "edited"},
        {"staff.lateLadder", "Late ladder"},
        {"sulvane.limitDay", "Day limit"},
        {"staff.workingDays", "Working days"},
        {"sulvane.coverPay", "Cover pay"},
        {"sulvane.periodStartDay", "Start day"},
        {"staff.rulesConfirmInherit", "{{rule}} follows the business"},
    };
    return state::Translator(
        std::make_shared<state::Strings>(state::StringTables{{"en", table}, {"ar", table}}),
        language);
}

// The error is dereferenced just when the expectation fails, because the streamed part of a
// GoogleTest macro is not evaluated on success. On success the optional is empty and must not be
// read.
json::object bodyOf(const RulesValues &values, bool withGender = false)
{
    const RulesBody body = fullBody(values, BodyOptions{withGender, true, false});
    EXPECT_FALSE(body.error) << body.error->toStdString();
    return body.body;
}

} // namespace

TEST(TeamRulesValues, ReadingKeepsWhatTheFormDoesNotKnow)
{
    json::object settings = savedSettings();
    // One rung of a kind the form does not know, followed by two elements that are no rungs at
    // all.
    settings["late_deduction_tiers"] = json::parse(
        R"([{"from_minutes": 1, "to_minutes": 9, "kind": "percent", "value": 3}, 7, "x"])");
    settings["overtime_mode"] = "weekly";
    settings["cover_pay_mode"] = "per_hour";
    const RulesValues values = RulesValues::from(settings);
    ASSERT_EQ(values.tiers.size(), 1u); // elements that are not objects are skipped
    // The kind is Unknown in the enum, but the original word is kept beside it, so the rung can be
    // sent back as it came.
    EXPECT_EQ(values.tiers[0].kind, TierKind::Unknown);
    EXPECT_EQ(values.tiers[0].kindWire(), QStringLiteral("percent"));
    // Seconds are cut for the form, "22:00:00" to "22:00", and the body further down must put them
    // back.
    EXPECT_EQ(values.sulvane.nightStart, QStringLiteral("22:00"));
    EXPECT_FALSE(tierProblem(values.tiers)); // a rung the service keeps is valid

    // A save of another field through the form sends them back unchanged.
    state::FormDraft draft(rulesForm(), texts(QStringLiteral("en")));
    // The whole round trip: settings to record, record to draft, draft to values, values to body.
    draft.load(rulesRecord(settings, true));
    draft.setValue(QStringLiteral("absence_deduction_days"), QStringLiteral("2"));
    const json::object body = bodyOf(rulesValuesOf(draft));
    EXPECT_EQ(body.at("late_deduction_tiers").at(0).at("kind"), "percent");
    EXPECT_EQ(body.at("overtime_mode"), "weekly");
    EXPECT_EQ(body.at("cover_pay_mode"), "per_hour");
    // Typed as the text "2", sent as a number.
    EXPECT_EQ(body.at("absence_deduction_days"), 2);
    EXPECT_EQ(body.at("night_start"), "22:00:00");

    // A value of the wrong type gives an empty ladder instead of an exception.
    settings["late_deduction_tiers"] = "not a list";
    EXPECT_TRUE(RulesValues::from(settings).tiers.empty());
}

// The suggestion needs three things at once: the flag, no rules_saved_at and an empty ladder. Each
// call below but the first lacks at least one of them.
TEST(TeamRulesValues, TheSuggestedLadderOnlyForNeverSavedRulesWithoutTiers)
{
    json::object never = savedSettings();
    never.erase("rules_saved_at");
    never["late_deduction_tiers"] = json::array();
    EXPECT_EQ(RulesValues::from(never, true).tiers.size(), 1u);
    EXPECT_TRUE(RulesValues::from(never, false).tiers.empty());
    EXPECT_EQ(RulesValues::from(savedSettings(), true).tiers.size(), 2u);
    // Saved rules with no rungs stay empty: the business chose to have none, and a suggestion
    // would look like a rule in force.
    json::object saved = savedSettings();
    saved["late_deduction_tiers"] = json::array();
    EXPECT_TRUE(RulesValues::from(saved, true).tiers.empty());
}

TEST(TeamRulesValues, LadderProblemsByLowerBound)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Row
    {
        const char *name;
        std::vector<RuleTier> tiers;
        const char *key; // nullptr: valid
        // The minute at which two rungs clash, for the message; empty for the other problems.
        std::optional<double> n;
        std::size_t rung = 0; // the rung at fault, by its place as typed
    };
    // Both bounds belong to the rung, so 0-10 and 10-20 share minute 10, while 0-10 and 11-20 do
    // not touch. Rungs are judged by lower bound but reported by typed place: the open rung from 1
    // covers 31, so the fault lies with 31-40, typed first, as rung 0. Likewise 10-5 is judged
    // before 50-60, and its inverted bounds hide the negative value of the other.
    const Row rows[] = {
        {"touching rungs overlap", {tier(0, 10), tier(10, 20)}, "staff.tierOverlap", 10, 1},
        {"adjacent rungs", {tier(0, 10), tier(11, 20)}, nullptr, {}},
        {"equal bounds", {tier(5, 5)}, nullptr, {}},
        {"after an open end", {tier(31, 40), tier(1, std::nullopt)}, "staff.tierOverlap", 31, 0},
        {"the smaller lower bound first",
         {tier(50, 60, -1), tier(10, 5)},
         "staff.tierInverted",
         {},
         1},
        {"a negative bound", {tier(-5, 10)}, "staff.tierNegative", {}},
        {"a bound past 32 bits", {tier(1, 5e9)}, "staff.tierTooLarge", {}},
        {"a huge lower bound", {tier(1e300, std::nullopt)}, "staff.tierTooLarge", {}},
        {"not a number", {tier(kNaN, 5)}, "staff.tierNotANumber", {}},
        {"an endless upper bound", {tier(1, inf)}, "staff.tierNotANumber", {}},
        {"a negative value", {tier(1, 5, -1)}, "staff.tierNegativeValue", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto problem = tierProblem(row.tiers);
        // A valid ladder has no problem to look into, so the row ends here before the optional is
        // read.
        if (!row.key) {
            EXPECT_FALSE(problem);
            continue;
        }
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->key, QString::fromLatin1(row.key));
        EXPECT_EQ(problem->n, row.n);
        EXPECT_EQ(problem->rung, row.rung);
    }
}

TEST(TeamRulesValues, ModuleRulesChecksAndTheirBody)
{
    struct Row
    {
        const char *name;
        std::function<void(SulvaneRules &)> edit;
        const char *key;
    };
    // The cases sit on both sides of a limit where there is one: 168 hours, the length of a week,
    // passes and 168.5 does not; day 28 passes and 29 does not. An empty cap is allowed, but an
    // empty limit is an error.
    const Row rows[] = {
        {"an empty cap passes", [](SulvaneRules &r) { r.advanceCap.reset(); }, nullptr},
        {"an empty limit", [](SulvaneRules &r) { r.limitWeek.reset(); }, "sulvane.rulesLimitRange"},
        {"168 hours", [](SulvaneRules &r) { r.limitWeek = 168; }, nullptr},
        {"168.5 hours", [](SulvaneRules &r) { r.limitWeek = 168.5; }, "sulvane.rulesLimitRange"},
        {"start day 28", [](SulvaneRules &r) { r.periodStartDay = 28; }, nullptr},
        {"start day 29", [](SulvaneRules &r) { r.periodStartDay = 29; }, "sulvane.rulesStartDay"},
        {"start day 1.5", [](SulvaneRules &r) { r.periodStartDay = 1.5; }, "sulvane.rulesStartDay"},
        {"a low rate", [](SulvaneRules &r) { r.otNight = 0.9; }, "sulvane.rulesRateLow"},
        {"a cap past 100", [](SulvaneRules &r) { r.advanceCap = 101; }, "sulvane.rulesCapRange"},
        {"orders 0", [](SulvaneRules &r) { r.ordersPerStaff = 0; }, "sulvane.rulesOrdersPerStaff"},
        {"a short time", [](SulvaneRules &r) { r.nightStart = QStringLiteral("7:30"); },
         "sulvane.rulesNight"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh, valid rules for every row, so the edit is the sole cause of an error.
        SulvaneRules rules = SulvaneRules::from(savedSettings());
        row.edit(rules);
        const RulesBody body = rulesRequest(rules, {});
        EXPECT_EQ(body.error, row.key ? std::optional(QString::fromLatin1(row.key)) : std::nullopt);
    }
    // An empty cap is sent as 0, not as null and not left out.
    SulvaneRules noCap = SulvaneRules::from(savedSettings());
    noCap.advanceCap.reset();
    const json::object body = rulesRequest(noCap, BodyOptions{true, true, false}).body;
    EXPECT_EQ(body.at("advance_cap_percent"), 0);
    EXPECT_EQ(body.at("gender_mode"), "soft");
    // The gender mode goes out just when the first option asks for it; the default options leave
    // it out.
    EXPECT_FALSE(rulesRequest(noCap, {}).body.contains("gender_mode"));
    // Whole numbers become JSON integers, so 3.0 is written as 3 and the bodies below can be
    // compared as text. A fraction stays a double, and so does 1e15, whole but too large for the
    // conversion.
    EXPECT_TRUE(wireNum(3.0).is_int64());
    EXPECT_EQ(wireNum(2.5), 2.5);
    EXPECT_TRUE(wireNum(1e15).is_double());
}

TEST(TeamRulesValues, BranchBodies)
{
    // The branch body is the difference between the edited values and these stored ones, so both
    // start equal.
    const RulesValues stored = RulesValues::from(savedSettings());
    RulesValues values = stored;
    // Organisation-only keys never go, even changed; nothing else changed: no body.
    values.sulvane.periodStartDay = 5;
    values.sulvane.advanceCap = 10;
    values.sulvane.genderMode = QStringLiteral("hard");
    EXPECT_FALSE(branchBody(QStringLiteral("b1"), values, stored, {}, {}));
    // A pinned cover mode goes though unchanged.
    const auto pinned
        = branchBody(QStringLiteral("b1"), values, stored, {}, {QStringLiteral("cover_pay_mode")});
    ASSERT_TRUE(pinned);
    // The three organisation-only edits are still in values, yet the pinned key is the one rule
    // sent.
    EXPECT_EQ(json::serialize(*pinned), R"({"cover_pay_mode":"minute_rate","branch_id":"b1"})");
    // Inheriting only.
    const auto inherit
        = branchBody(QStringLiteral("b1"), stored, stored, {QStringLiteral("limit_day_hours")}, {});
    ASSERT_TRUE(inherit);
    // An inherited rule goes by name in the inherit list, without a value of its own.
    EXPECT_EQ(json::serialize(*inherit), R"({"branch_id":"b1","inherit":["limit_day_hours"]})");

    // Stored rules the form refuses still compare key by key.
    json::object refused = savedSettings();
    // Zero is refused for both keys in a full save. A branch whose stored rules already hold such
    // a value must still be able to save its other keys.
    refused["working_days_per_month"] = 0;
    refused["limit_week_hours"] = 0;
    const RulesValues storedRefused = RulesValues::from(refused);
    RulesValues edited = storedRefused;
    // Equal to the stored 0, so it is neither sent nor allowed to block the body; the two limits
    // that changed go alone.
    edited.workingDays = 0; // left as stored
    edited.sulvane.limitWeek = 40;
    edited.sulvane.limitDay = 9;
    const auto sent = branchBody(QStringLiteral("b1"), edited, storedRefused, {}, {});
    ASSERT_TRUE(sent);
    EXPECT_EQ(json::serialize(*sent),
              R"({"limit_day_hours":9,"limit_week_hours":40,"branch_id":"b1"})");
    // The list of changes agrees with the body: the same two keys, with the day limit first.
    const auto changes = changedRules(edited, storedRefused, false);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, QStringLiteral("limit_day_hours"));
}

TEST(TeamRulesValues, TiersAndPricesThroughThePayRules)
{
    state::testing::LocalSulvanePort pay;
    // Bounds are inclusive and the result is the index of the rung: minute 15 still falls in the
    // first, 16 in the second, and 0 lies below both.
    const std::vector<RuleTier> ladder{tier(1, 15), tier(16, 30)};
    EXPECT_EQ(selectTier(pay, ladder, 15), 0u);
    EXPECT_EQ(selectTier(pay, ladder, 16), 1u);
    EXPECT_EQ(selectTier(pay, ladder, 0), std::nullopt);
    // NaN matches no rung, so unreadable input costs nothing.
    EXPECT_EQ(selectTier(pay, ladder, kNaN), std::nullopt);
    const std::vector<RuleTier> open{tier(31, std::nullopt)};
    EXPECT_EQ(selectTier(pay, open, 31), 0u);
    EXPECT_EQ(selectTier(pay, open, 1000), 0u);
    EXPECT_EQ(selectTier(pay, open, 1e300), 0u); // minutes kept within 64 bits
    EXPECT_EQ(selectTier(pay, open, 30), std::nullopt);
    // Out-of-range bounds never convert: a negative lower bound counts 0, a huge one is skipped.
    const std::vector<RuleTier> wild{tier(5e9, std::nullopt), tier(1e300, 1e300), tier(-5, 10),
                                     tier(11, std::nullopt)};
    // The rung -5 to 10 counts from 0, so minute 3 finds it at index 2. At 6e9 minutes the rung
    // from 5e9 would match by plain comparison, but it is skipped as out of range, and the open
    // rung from 11 at index 3 is taken.
    EXPECT_EQ(selectTier(pay, wild, 3), 2u);
    EXPECT_EQ(selectTier(pay, wild, 6e9), 3u);
    // Two equal rungs: the first.
    EXPECT_EQ(selectTier(pay, {tier(1, 10), tier(1, 10)}, 5), 0u);

    // 1,200,000 piastres over 30 days is 40,000 a day. Fifteen minutes cost 40,000 × 15 / 480 =
    // 1250; rounding the minute price to 83 first would give 1245. A quarter of a day is 10,000.
    const PayExample sample; // 12,000 pounds, 30 days, 480 minutes
    EXPECT_EQ(tierPiastres(pay, tier(1, 15, 15), sample), 1250);
    EXPECT_EQ(tierPiastres(pay, tier(16, 30, 0.25, TierKind::DayFraction), sample), 10000);
    EXPECT_EQ(dayPiastres(pay, sample, 1), 40000);
    RuleTier unknown = tier(1, 5, 3, TierKind::Unknown);
    unknown.unknownKind = QStringLiteral("percent");
    // A kind that cannot be priced gives NaN and not 0, which would read as no deduction.
    EXPECT_TRUE(std::isnan(tierPiastres(pay, unknown, sample)));
    // Without working days there is no day price, so a rung in minutes costs 0 instead of dividing
    // by zero. A rung in piastres needs no day price and keeps its 5000.
    const PayExample noDays{1200000, 0, 480};
    EXPECT_EQ(tierPiastres(pay, tier(1, 15, 15), noDays), 0);
    EXPECT_EQ(tierPiastres(pay, tier(1, 15, 5000, TierKind::Piastres), noDays), 5000);

    // The next rung starts one minute after the last upper bound and spans 15 minutes: after 1-15
    // comes 16-30. An open rung has no end to continue from, so the proposal is 1-15 again.
    EXPECT_EQ(nextTier({}), tier(1, 15));
    EXPECT_EQ(nextTier({tier(1, 15)}), tier(16, 30));
    EXPECT_EQ(nextTier({tier(31, std::nullopt)}), tier(1, 15));
}

TEST(TeamRulesValues, ChangesAndTheirWords)
{
    state::testing::TzTime rules;
    const state::DashFormat format{"en", "Africa/Cairo", rules};
    const RulesValues before = RulesValues::from(savedSettings());
    RulesValues after = before;
    // Edited first but reported last: the order of changes is that of the rules, with the ladder
    // at the end.
    after.tiers[0].value = 20;
    after.sulvane.limitDay = 9;
    after.sulvane.periodStartDay = 5;
    const auto changes = changedRules(after, before, false);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].name, QStringLiteral("period_start_day"));
    EXPECT_EQ(changes[2].name, QStringLiteral("late_deduction_tiers"));
    const state::Translator en = texts(QStringLiteral("en"));
    EXPECT_EQ(describeChange(changes[1], en, format), QStringLiteral("8 → 9"));
    // The number of rungs is the same on both sides, so without "(edited)" the line would look
    // like no change.
    EXPECT_EQ(describeChange(changes[2], en, format), QStringLiteral("2 rungs → 2 rungs (edited)"));
    // In Arabic the arrow turns round, since the line is read from right to left.
    EXPECT_EQ(describeChange(changes[1], texts(QStringLiteral("ar")), format),
              QStringLiteral("8 ← 9"));
    RulesValues added = before;
    // Here the counts differ and tell the change by themselves, so "(edited)" is not added.
    added.tiers.push_back(tier(40, 50));
    EXPECT_EQ(describeChange(changedRules(added, before, false).at(0), en, format),
              QStringLiteral("2 rungs → 3 rungs"));

    // A branch drops the organisation-only change; an edited and inherited key gives two lines.
    const auto lines = confirmLines(changes, {QStringLiteral("limit_day_hours")}, true, en, format);
    // Three changes less the start day leave two, and the inherited day limit adds a third line,
    // after the changes.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].label, QStringLiteral("Day limit"));
    EXPECT_EQ(lines[2].label, QStringLiteral("Day limit follows the business"));
    // An inheriting line says everything in its label; the value to come belongs to the business.
    EXPECT_TRUE(lines[2].change.isEmpty());
    // A key without a label is shown as it is, so a rule that the service adds later still appears
    // in the list.
    EXPECT_EQ(ruleLabel(QStringLiteral("new_server_key"), en), QStringLiteral("new_server_key"));
}

TEST(TeamRulesValues, TheFormReadsTypedRungs)
{
    state::FormDraft draft(rulesForm(), texts(QStringLiteral("en")));
    draft.load(rulesRecord(savedSettings(), false));
    // The draft hands out a copy, so edits to the rungs count just after setValue puts the list
    // back.
    QVariantList rungs = draft.value(QStringLiteral("late_deduction_tiers")).toList();
    ASSERT_EQ(rungs.size(), 2);
    QVariantMap fixed = rungs[0].toMap();
    // An amount in piastres is typed in pounds: "12.5" becomes 1250, and tierEntry turns it back
    // into "12.5" for display.
    fixed[QStringLiteral("kind")] = QStringLiteral("piastres");
    fixed[QStringLiteral("value")] = QStringLiteral("12.5");
    rungs[0] = fixed;
    QVariantMap cleared = rungs[1].toMap();
    // A cleared lower bound must read as NaN. As 0 it would quietly make the rung start at minute
    // 0 instead of raising tierNotANumber.
    cleared[QStringLiteral("from_minutes")] = QString();
    rungs[1] = cleared;
    draft.setValue(QStringLiteral("late_deduction_tiers"), rungs);
    const RulesValues values = rulesValuesOf(draft);
    EXPECT_EQ(values.tiers[0].value, 1250);
    EXPECT_EQ(tierEntry(values.tiers[0]).value(QStringLiteral("value")), QStringLiteral("12.5"));
    EXPECT_TRUE(std::isnan(values.tiers[1].from));
    EXPECT_EQ(tierProblem(values.tiers)->key, QStringLiteral("staff.tierNotANumber"));
    EXPECT_TRUE(draft.dirty());
    // A fractional bound cannot be carried by the request.
    RulesValues fractional = values;
    // The body is built without an error, as bodyOf expects; the conversion to the typed request
    // is what throws on 1.5.
    fractional.tiers = {tier(1.5, 10)};
    EXPECT_ANY_THROW((void)state::requestOf<api::PutAttendanceSettingsRequest>(bodyOf(fractional)));
    // An empty field is no value, while text that is not a plain number is NaN, so a caller can
    // tell "left blank" from "mistyped". Exponents such as "1e3" count as mistyped.
    EXPECT_EQ(typedNumber(QString()), std::nullopt);
    EXPECT_TRUE(std::isnan(*typedNumber(QStringLiteral("1e3"))));
    // Arabic-Indic digits are read like Western ones.
    EXPECT_EQ(typedNumber(QStringLiteral("٣٠")), 30);
}
