// The work shift form: what a new shift starts with and a record reads as, one problem per field,
// the body a save sends and the service's refusals placed under their fields.
#include "team/data/shift_form.h"

#include "api/client/staff_shifts.h"
#include "api/exception.h"
#include "state/forms/form_body.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::team;

namespace {

// A message reads as its key, the refusals' words aside.
state::FormDraft shiftDraft(const state::StringTable &table = {})
{
    // The words are stored under the same "en" the translator is set to, so a test that passes a
    // table gets its own words back. shiftForm() is called without a branch here, which gives the
    // whole-business default that the first test checks.
    return state::FormDraft(
        shiftForm(), state::Translator(std::make_shared<const state::Strings>(
                                           state::StringTables{{QStringLiteral("en"), table}}),
                                       QStringLiteral("en")));
}

// Every field's problem as "key=message", in the form's order.
QStringList problemsOf(const state::FormDraft &draft)
{
    // Walking the spec's fields rather than the draft's values gives the list a fixed order. A
    // field without a problem adds nothing, so a valid draft gives an empty list.
    QStringList out;
    for (const state::FormField &field : draft.spec().fields)
        if (const auto message = draft.checkMessage(field.key))
            out.append(field.key + QLatin1Char('=') + *message);
    return out;
}

} // namespace

TEST(ShiftForm, ANewShiftStartsFromTheDefaultsAndARecordWithoutDaysRunsEveryDay)
{
    state::FormDraft fresh = shiftDraft();
    EXPECT_EQ(fresh.text(QStringLiteral("branch")), kWholeBusiness);
    EXPECT_EQ(fresh.value(QStringLiteral("hours")).toStringList(),
              (QStringList{QStringLiteral("09:00"), QStringLiteral("17:00")}));
    // Nothing has picked a day yet, and a new shift still reads as running on all seven.
    EXPECT_EQ(shiftDays(fresh).size(), 7);
    EXPECT_FALSE(hasDayTimes(fresh));
    EXPECT_TRUE(fresh.flag(QStringLiteral("paid-break")));
    // One who may not use the whole business starts at a branch, with nothing unsaved yet.
    const state::FormDraft atBranch(
        shiftForm(QStringLiteral("b1")),
        state::Translator(std::make_shared<const state::Strings>(state::StringTables{}),
                          QStringLiteral("en")));
    EXPECT_EQ(atBranch.text(QStringLiteral("branch")), QStringLiteral("b1"));
    EXPECT_FALSE(atBranch.dirty());

    // validDays stays unset in this record, which is what the seven days checked further down come
    // from.
    api::WorkShift shift;
    shift.name = QStringLiteral("Late");
    shift.branchId = QStringLiteral("b1");
    // The service's seconds are cut on load, so "22:00:00" shows as "22:00". "8:00" lacks its
    // leading zero, so it isn't read as a time and passes through unchanged.
    shift.startTime = QStringLiteral("22:00:00");
    shift.endTime = QStringLiteral("8:00");
    shift.overtimeMultiplier = 1.5;
    shift.checkinWindowMinutes = 60;
    api::DayTime friday;
    friday.dayOfWeek = 5;
    friday.startTime = QStringLiteral("10:00:00");
    friday.endTime = QStringLiteral("18:00:00");
    shift.dayTimes = QList<api::DayTime>{friday};
    state::FormDraft existing = shiftDraft();
    // load() takes the record as JSON, so the member names written by toJson() have to match the
    // ones the form reads.
    existing.load(shift.toJson());
    EXPECT_EQ(existing.text(QStringLiteral("branch")), QStringLiteral("b1"));
    EXPECT_EQ(existing.value(QStringLiteral("hours")).toStringList(),
              (QStringList{QStringLiteral("22:00"), QStringLiteral("8:00")}));
    EXPECT_EQ(shiftDays(existing).size(), 7);
    // Hours kept for a single day lose their seconds in the same way as the standard hours.
    EXPECT_EQ(shiftDayTime(existing, 5),
              std::make_pair(QStringLiteral("10:00"), QStringLiteral("18:00")));
    // An unreadable end is kept as the service holds it, and refused.
    EXPECT_EQ(problemsOf(existing), QStringList{QStringLiteral("hours=staff.errTime")});
}

TEST(ShiftForm, ProblemsOnePerFieldInOrder)
{
    struct Row
    {
        const char *name;
        // Edits are applied in order on top of a fresh, named draft.
        std::vector<std::pair<const char *, QVariant>> edits;
        // This is the full list of expected problems, so an empty one also states that no other
        // field complains.
        QStringList problems;
    };
    // Day 3 gets a start and no end. A fresh draft runs every day, so the pair is refused there;
    // the last row narrows the days to day 1 and the same value passes.
    const QVariant halfPair = withDayTime(shiftDraft().value(QStringLiteral("day-times")), 3,
                                          QStringLiteral("10:00"), QString());
    // Some figures traced: grace accepts 0 but not -1, while a multiplier refuses both, with a
    // different message for each. "1,440" has three figures after the comma and reads as 1440
    // minutes, one day; "12,50" has two, so its comma can't be grouping thousands. 600000 minutes
    // is more than the 525600 of a 365-day year. An emptied grace is a missing required field, but
    // an emptied day rate is fine, as that field is optional.
    const std::vector<Row> rows = {
        {"valid", {}, {}},
        {"overnight is fine", {{"hours", QStringList{"16:00", "00:00"}}}, {}},
        {"same time", {{"hours", QStringList{"09:00", "09:00"}}}, {"hours=staff.errSameTime"}},
        {"blank name", {{"name", QStringLiteral("  ")}}, {"name=staff.errShiftName"}},
        {"grace zero", {{"grace", QStringLiteral("0")}}, {}},
        {"grace negative", {{"grace", QStringLiteral("-1")}}, {"grace=common.forms.notNegative"}},
        {"grace emptied", {{"grace", QString()}}, {"grace=common.requiredField"}},
        // The number grammar reads every figure: an exponent is no number (never 1000), a comma
        // not grouping thousands is a decimal comma, Arabic-Indic digits and grouping read.
        {"grace with an exponent",
         {{"grace", QStringLiteral("1e3")}},
         {"grace=common.forms.notANumber"}},
        {"break with a decimal comma",
         {{"break", QStringLiteral("12,50")}},
         {"break=common.forms.commaDecimal"}},
        {"check-in in Arabic-Indic digits", {{"checkin", QStringLiteral("١٢٠")}}, {}},
        {"check-in grouped", {{"checkin", QStringLiteral("1,440")}}, {}},
        {"check-in past a year",
         {{"checkin", QStringLiteral("600000")}},
         {"checkin=common.forms.numberTooLarge"}},
        {"multiplier zero",
         {{"otMultiplier", QStringLiteral("0")}},
         {"otMultiplier=common.forms.moreThanZero"}},
        {"multiplier below zero",
         {{"otMultiplier", QStringLiteral("-1.5")}},
         {"otMultiplier=common.forms.notNegative"}},
        {"day rate left empty", {{"otDay", QString()}}, {}},
        {"day rate zero", {{"otDay", QStringLiteral("0")}}, {"otDay=common.forms.moreThanZero"}},
        {"no days", {{"days", daysValue({})}}, {"days=staff.errNoDays"}},
        {"half a day pair", {{"day-times", halfPair}}, {"day-times=staff.errBothTimes"}},
        // The same half-filled pair on a day the shift does not run is not looked at.
        {"unselected day", {{"days", daysValue({1})}, {"day-times", halfPair}}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        state::FormDraft draft = shiftDraft();
        // The name goes in before the row's edits, so the blank name row can still overwrite it.
        draft.setValue(QStringLiteral("name"), QStringLiteral("Morning"));
        for (const auto &[key, value] : row.edits)
            draft.setValue(QString::fromLatin1(key), value);
        // Comparing whole lists catches a second, unexpected problem as well as a missing one.
        EXPECT_EQ(problemsOf(draft), row.problems);
    }
}

TEST(ShiftForm, TheBodySortsDaysRoundsMinutesAndDropsUnselectedDayHours)
{
    state::FormDraft draft = shiftDraft();
    // The spaces around the name are trimmed on the way into the body.
    draft.setValue(QStringLiteral("name"), QStringLiteral(" Morning "));
    // The days are given out of order, and the body must list them as 1, 3.
    draft.setValue(QStringLiteral("days"), daysValue({3, 1}));
    // The request holds whole minutes, so 7.5 goes out as 8.
    draft.setValue(QStringLiteral("break"), QStringLiteral("7.5"));
    // withDayTime() hands back a new value. The edits build up in this local variable and reach
    // the draft only through the setValue() below.
    QVariant times = withDayTime(draft.value(QStringLiteral("day-times")), 1,
                                 QStringLiteral("10:00"), QStringLiteral("18:00"));
    // Day 4 isn't among the selected days 1 and 3, so its hours must be missing from the body even
    // though the draft holds them.
    times = withDayTime(times, 4, QStringLiteral("11:00"), QStringLiteral("19:00"));
    draft.setValue(QStringLiteral("day-times"), times);
    // The body is read back as the typed request, so the checks below are on what the request type
    // makes of it and not on raw JSON.
    const auto body = state::requestOf<api::UpsertWorkShiftRequest>(shiftBody(draft));
    EXPECT_EQ(body.name, QStringLiteral("Morning"));
    EXPECT_EQ(body.validDays, (QList<qint64>{1, 3}));
    EXPECT_EQ(body.breakMinutes, 8);
    // Grace, multiplier and start time were never set in this test: they are the form's defaults,
    // and the start gains the seconds the form doesn't show.
    EXPECT_EQ(body.graceMinutes, 15);
    EXPECT_EQ(body.overtimeMultiplier, std::optional(1.5));
    EXPECT_EQ(body.startTime, QStringLiteral("09:00:00"));
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(body.dayTimes.size(), 1);
    EXPECT_EQ(body.dayTimes.front().dayOfWeek, 1);
    EXPECT_EQ(body.dayTimes.front().endTime, QStringLiteral("18:00:00"));
    // The whole business and the settings the dialog does not show go as null.
    EXPECT_FALSE(body.branchId.has_value());
    EXPECT_FALSE(body.otDayMultiplier.has_value());
    // An empty optional alone can't tell a member left out from one sent as null. explicitNulls
    // names the members that were really sent as null.
    for (const char *member : {"branch_id", "half_day_threshold_minutes", "ot_day_multiplier"})
        EXPECT_TRUE(body.explicitNulls.contains(QString::fromLatin1(member))) << member;

    // Picking a branch on the same draft replaces the null with that branch's id.
    draft.setValue(QStringLiteral("branch"), QStringLiteral("b2"));
    EXPECT_EQ(state::requestOf<api::UpsertWorkShiftRequest>(shiftBody(draft)).branchId,
              std::optional(QStringLiteral("b2")));
}

TEST(ShiftForm, TheServicesRefusalsLandUnderTheirFields)
{
    // Each case gives the service's code, the key of the field it belongs to and the words
    // expected there.
    const struct
    {
        const char *code;
        const char *field;
        const char *message;
    } cases[] = {{"SHIFT_NAME_REQUIRED", "name", "Give the shift a name."},
                 {"SHIFT_EMPTY", "hours", "Start and end differ."},
                 {"SHIFT_TIME_INVALID", "hours", "Use HH:MM."}};
    // The table links the two ends of a case: SHIFT_EMPTY, for example, leads to
    // staff.errSameTime, which reads "Start and end differ." under the hours.
    const state::StringTable words{
        {QStringLiteral("staff.errShiftName"), QStringLiteral("Give the shift a name.")},
        {QStringLiteral("staff.errSameTime"), QStringLiteral("Start and end differ.")},
        {QStringLiteral("staff.errTime"), QStringLiteral("Use HH:MM.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // A new draft for each case keeps one refusal's error from showing up in the next.
        state::FormDraft draft = shiftDraft(words);
        draft.setValue(QStringLiteral("name"), QStringLiteral("Morning"));
        // The draft must accept the submit before a failure is handed to it. The name set above
        // matters here, since a blank one is a problem of its own.
        ASSERT_TRUE(draft.beginSubmit());
        // submitFailed() returns the key of the field that took the error. The exception's own
        // text, "no", must not appear: the words come from the table.
        const auto placed = draft.submitFailed(std::make_exception_ptr(
            api::ApiException(422, QString::fromLatin1(c.code), QStringLiteral("no"))));
        EXPECT_EQ(placed, std::optional(QString::fromLatin1(c.field)));
        EXPECT_EQ(draft.error(QString::fromLatin1(c.field)), QString::fromLatin1(c.message));
    }
}

TEST(ShiftForm, APresetRenamesOnlyABlankOrPresetName)
{
    const QStringList labels{QStringLiteral("Morning"), QStringLiteral("Night")};
    // A name of spaces alone counts as blank.
    EXPECT_TRUE(presetMayRename(QStringLiteral("  "), labels));
    EXPECT_TRUE(presetMayRename(QStringLiteral("Night"), labels));
    // The match with a preset is exact. The trailing space makes "Night " a name of the user's
    // own, which a preset must not replace.
    EXPECT_FALSE(presetMayRename(QStringLiteral("Night "), labels));
    EXPECT_FALSE(presetMayRename(QStringLiteral("Bar crew"), labels));
}
