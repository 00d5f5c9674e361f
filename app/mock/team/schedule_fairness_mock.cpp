// The schedule's night-work fairness of a month and its staffing suggestions for a week, with
// their decisions.
#include "mock/db.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "mock/team/reads.h"
#include "mock/team/roster.h"
#include "mock/team/schedule_requests.h"
#include "mock/team/seed.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// Night work: a shift ending after 22:00 of its start day, or starting before 06:00.
bool isNightShift(const json::object &shift)
{
    // Both times become minutes of the day, so 22:00 is 1320 and 06:00 is 360.
    const int start = rosterMin(teamText(shift, "start_time"));
    int end = rosterMin(teamText(shift, "end_time"));
    // The end of a shift that runs past midnight reads as an early minute, so a day is added to
    // put it after the start. From 18:00 to 02:00 the end goes from 120 to 1560 and the shift
    // counts as night work; without the added day it would pass as day work.
    if (const json::value *crosses = shift.if_contains("crosses_midnight");
        crosses && crosses->is_bool() && crosses->get_bool())
        end += 1440;
    // Both bounds are strict: a shift ending at exactly 22:00 or starting at exactly 06:00 is not
    // night work.
    return end > 1320 || start < 360;
}

// A person whose branch_ids is missing or not an array belongs to no branch. The fairness answer
// then counts them in the organisation's rows but under none of its branches.
bool holdsBranch(const json::object &employee, const QString &branchId)
{
    const json::value *ids = employee.if_contains("branch_ids");
    return ids && ids->is_array()
           && std::any_of(ids->get_array().begin(), ids->get_array().end(),
                          [&](const json::value &id) { return id == jsonString(branchId); });
}

// A missing key, a null or a value that is not a boolean reads as false, so callers need no check
// of their own.
bool flagSet(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_bool() && value->get_bool();
}

// The gender rows of the people over the dates (only shifts at the branch when one is given) and
// the gap between the men's and the women's night shares, in points.
std::pair<json::array, double> fairnessRows(const TeamRoster &roster,
                                            const std::vector<const json::object *> &people,
                                            const QStringList &dates,
                                            const std::optional<QString> &branchId)
{
    json::array rows;
    // Both shares start at zero, and a gender with no people or no shifts keeps it. The gap is
    // then the other gender's whole share: women at 0.30 with no men present gives 30 points.
    double female = 0;
    double male = 0;
    // The null entry is a third pass for people with no gender text. Its cast is needed because a
    // braced list must hold a single type. Someone whose gender is a text other than f or m falls
    // in no group, so the people of the rows can add up to fewer than were passed in.
    for (const char *gender : {"f", "m", static_cast<const char *>(nullptr)}) {
        std::vector<const json::object *> group;
        for (const json::object *person : people) {
            const json::value *own = person->if_contains("gender");
            const bool hasGender = own && own->is_string();
            if (gender ? (hasGender && own->get_string() == gender) : !hasGender)
                group.push_back(person);
        }
        if (group.empty())
            continue;
        qint64 willing = 0;
        qint64 shifts = 0;
        qint64 nights = 0;
        for (const json::object *person : group) {
            // Counted here, outside the date loop, so a person adds one to willing however many
            // dates are asked for.
            if (teamText(*person, "pref_time") == u"evening")
                ++willing;
            for (const QString &date : dates) {
                for (const json::value &value : roster.shiftsOn(*person, date)) {
                    const json::object &shift = value.as_object();
                    // With no branch given, shifts at every branch count, which is how the
                    // organisation's own rows are made.
                    if (branchId && teamText(shift, "branch_id") != *branchId)
                        continue;
                    ++shifts;
                    if (isNightShift(shift))
                        ++nights;
                }
            }
        }
        // A group without shifts gets a share of zero rather than a division by zero, whose result
        // could not be rounded to points later. Five nights in 20 shifts give 0.25.
        const double share = shifts > 0 ? double(nights) / double(shifts) : 0;
        // The group without a gender gets a row but feeds neither share, so it has no effect on
        // the gap.
        if (gender && gender[0] == 'f')
            female = share;
        else if (gender)
            male = share;
        rows.push_back(json::object{{"gender", gender ? json::value(gender) : json::value()},
                                    {"people", qint64(group.size())},
                                    {"willing", willing},
                                    {"shifts", shifts},
                                    {"night_shifts", nights}});
    }
    // The gap has no sign: men at 0.45 and women at 0.20 give 25 points, and so does the reverse.
    return {std::move(rows), std::abs(male - female) * 100};
}

// Learning freezes once at least ten suggestions are decided and under 40% of them accepted.
// Multiplying both sides keeps the test in whole numbers and needs no division when nothing is
// decided. With 12 decided, 4 accepted freezes (400 < 480) and 5 does not (500); exactly 40%, such
// as 4 of 10, does not freeze either.
bool isFrozen(qint64 decided, qint64 accepted)
{
    return decided >= 10 && accepted * 100 < decided * 40;
}

MockResponse fairnessAnswer(const MockRequest &request, const TeamRoster &roster)
{
    request.requireCap("hr.roster.settings");
    // The answer spans the whole organisation, so a persona with a branch list is refused even
    // when it holds the capability, and the refusal names that same capability.
    if (personaBranchIds(request.persona()))
        request.fail(MockResponse::denied(QStringLiteral("hr.roster.settings")));
    static const QRegularExpression firstOfMonth(QStringLiteral("^\\d{4}-\\d{2}-01$"));
    const std::optional<QString> month = request.q(QStringLiteral("month"));
    // The month is dereferenced further down without another check, so this relies on badRequest
    // not returning.
    if (!month || !firstOfMonth.match(*month).hasMatch())
        request.badRequest(
            QStringLiteral("Query deserialize error: month is the first of a month"));
    // A month of the right form but no calendar's (2026-13-01) has no last day to count to: it
    // is refused in the same words rather than answered over no dates.
    const QDate first = QDate::fromString(*month, Qt::ISODate);
    if (!first.isValid())
        request.badRequest(
            QStringLiteral("Query deserialize error: month is the first of a month"));
    MockDb &db = request.db();
    const QString orgId = request.orgId();
    // Stepping to the next month and back one day finds the last day whatever the month's length:
    // 2024-02-01 goes to 2024-03-01, then to 2024-02-29.
    const QStringList dates
        = TeamRoster::dates(*month, first.addMonths(1).addDays(-1).toString(Qt::ISODate));
    // These pointers are borrowed from the employee rows and own nothing, so they must not outlive
    // those rows.
    std::vector<const json::object *> people;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        // Only an explicit false takes a person off the payroll; a missing or null on_payroll
        // still counts them.
        const json::value *payroll = row->if_contains("on_payroll");
        if (teamText(*row, "org_id") == orgId && teamText(*row, "employment_status") == u"active"
            && !(payroll && payroll->is_bool() && !payroll->get_bool()))
            people.push_back(row.get());
    }
    // Decisions are counted over the 28 days before now, whichever month was asked for. The
    // product is 2,419,200,000 milliseconds, more than a 32-bit integer holds, hence the qint64
    // factor.
    const qint64 windowStart = request.nowMs() - 28 * qint64(86'400'000);
    MockRowQuery query;
    query.filters = json::object{{"org_id", jsonString(orgId)}};
    query.sort = QStringLiteral("name");
    json::array branches;
    qint64 decided4w = 0;
    qint64 accepted4w = 0;
    for (const MockRow &branch : db.table(QStringLiteral("branches")).query(query)) {
        const QString branchId = teamText(*branch, "id");
        std::vector<const json::object *> here;
        for (const json::object *person : people) {
            // A person holding two branches is counted in both. The organisation's rows are
            // therefore worked out from the people again at the end, not summed from the branches.
            if (holdsBranch(*person, branchId))
                here.push_back(person);
        }
        // A branch without people is left out before its decisions are read, so those decisions
        // are missing from the four-week totals too.
        if (here.empty())
            continue;
        const auto [rows, gap] = fairnessRows(roster, here, dates, branchId);
        qint64 byDefault = 0;
        qint64 decided = 0;
        qint64 accepted = 0;
        for (const MockRow &decision : db.table(QStringLiteral("suggestion_decisions")).rows()) {
            if (teamText(*decision, "branch_id") != branchId)
                continue;
            const auto at = parseIsoMillis(teamText(*decision, "decided_at"));
            // A decision with an unreadable time is skipped, as is one made at exactly the start
            // of the window.
            if (!at || *at <= windowStart)
                continue;
            ++decided;
            if (flagSet(*decision, "accept"))
                ++accepted;
            if (flagSet(*decision, "by_default"))
                ++byDefault;
        }
        // The gap is rounded before it is compared, so the flag agrees with the number shown: 20.4
        // becomes 20 and is not flagged, 20.5 becomes 21 and is.
        const qint64 gapPoints = std::lround(gap);
        decided4w += decided;
        accepted4w += accepted;
        branches.push_back(json::object{{"branch_id", jsonString(branchId)},
                                        {"branch_name", jsonString(teamText(*branch, "name"))},
                                        {"rows", rows},
                                        {"gap_points", gapPoints},
                                        {"flagged", gapPoints > 20},
                                        {"by_default_decided", byDefault},
                                        {"decided", decided},
                                        {"accepted", accepted},
                                        {"learning_frozen", isFrozen(decided, accepted)}});
    }
    // The organisation's freeze is judged on the totals and can differ from its branches'. Two
    // branches with 1 accepted of 6 decided each are both below ten decisions, yet together they
    // make 2 of 12 and freeze.
    return MockResponse::ok(
        json::object{{"month", jsonString(*month)},
                     {"rows", fairnessRows(roster, people, dates, std::nullopt).first},
                     {"branches", std::move(branches)},
                     {"decided_4w", decided4w},
                     {"accepted_4w", accepted4w},
                     {"learning_frozen", isFrozen(decided4w, accepted4w)}});
}

// The branch's generated suggestions for the week (the three earliest) then its seeded ones,
// without those already decided.
json::array suggestionsOf(const MockRequest &request, const TeamRoster &roster,
                          const QString &branchId, const QString &weekStart)
{
    // Nothing generated is stored here. Listing and deciding both run this function, and a
    // decision finds its suggestion by id, so the same data must give the same people and ids on
    // each run. That is why the shifts, candidates and results all have a fixed order.
    MockDb &db = request.db();
    const QString today = MockClock::cairoDate(request.nowMs());
    const auto staff = staffAt(db, branchId);
    MockRowQuery query;
    query.filters = json::object{{"org_id", jsonString(request.orgId())}};
    // The order of the shifts matters: an earlier shift picks its person first, and that person is
    // then unavailable to later shifts on the same date.
    query.sort = QStringLiteral("start_time");
    std::vector<MockRow> shifts;
    for (const MockRow &shift : db.table(QStringLiteral("work_shifts")).query(query)) {
        const json::value *active = shift->if_contains("is_active");
        const QString shiftBranch = teamText(*shift, "branch_id");
        // A shift without a branch serves every branch, and only an explicit false makes a shift
        // inactive.
        if ((active && active->is_bool() && !active->get_bool())
            || (!shiftBranch.isEmpty() && shiftBranch != branchId))
            continue;
        shifts.push_back(shift);
    }
    const QStringList week = TeamRoster::dates(weekStart, teamAddDays(weekStart, 6));
    // Decisions are matched with no time limit, unlike the 28-day window of the fairness answer,
    // so a decided suggestion stays out while its row exists.
    std::set<QString> decided;
    for (const MockRow &row : db.table(QStringLiteral("suggestion_decisions")).rows()) {
        if (teamText(*row, "branch_id") == branchId)
            decided.insert(teamText(*row, "suggestion_id"));
    }
    // Holds person and date pairs already suggested in this run, so nobody is offered for two
    // shifts on one day.
    std::set<QString> taken;
    std::vector<json::object> generated;
    for (const MockRow &shift : shifts) {
        const QString shiftId = teamText(*shift, "id");
        const json::value *valid = shift->if_contains("valid_days");
        std::vector<std::pair<QString, int>> counts;
        for (const QString &date : week) {
            // A date outside valid_days is left out rather than counted as zero, which would pull
            // the usual count down. Without a valid_days array the shift runs on all seven days.
            if (valid && valid->is_array()
                && std::none_of(valid->get_array().begin(), valid->get_array().end(),
                                [&](const json::value &day) {
                                    return day.is_int64() && day.get_int64() == teamDow(date);
                                }))
                continue;
            int count = 0;
            for (const json::object *person : staff) {
                for (const json::value &value : roster.shiftsOn(*person, date)) {
                    const json::object &row = value.as_object();
                    if (teamText(row, "branch_id") == branchId
                        && teamText(row, "work_shift_id") == shiftId)
                        ++count;
                }
            }
            counts.emplace_back(date, count);
        }
        if (counts.empty())
            continue;
        // The count most dates have; a tie goes to the larger count.
        std::map<int, int> seen;
        for (const auto &[date, count] : counts)
            ++seen[count];
        int usual = 0;
        int most = 0;
        // The map runs from the smallest count up, so accepting an equal number of times lets the
        // larger count win. Daily counts of 3, 3, 3, 2, 2, 2 and 1 move usual from 1 to 2 to 3.
        for (const auto &[count, times] : seen) {
            if (times >= most) {
                most = times;
                usual = count;
            }
        }
        // 720 is noon, and a shift starting at exactly noon is matched with evening people.
        // Someone with no preference matches neither kind.
        const bool morning = rosterMin(teamText(*shift, "start_time")) < 720;
        const auto matches = [&](const json::object &person) {
            const QString pref = teamText(person, "pref_time");
            return morning ? pref == u"morning" : pref == u"evening";
        };
        for (const auto &[date, count] : counts) {
            // Past days helped to set the usual count but get no suggestion, while today still
            // can. Each short date gets at most one suggestion per shift: with a usual 3 and a
            // count of 1, one person is offered and the reason reports 2 short.
            if (date < today || count >= usual)
                continue;
            std::vector<const json::object *> candidates;
            for (const json::object *person : staff) {
                const QString personId = teamText(*person, "id");
                const json::value *payroll = person->if_contains("on_payroll");
                const json::value *cant = person->if_contains("cant_work_days");
                const bool cannot
                    = cant && cant->is_array()
                      && std::any_of(cant->get_array().begin(), cant->get_array().end(),
                                     [&](const json::value &day) {
                                         return day.is_int64() && day.get_int64() == teamDow(date);
                                     });
                // A candidate must be on the payroll, able to work that weekday, without a shift
                // at any branch, not on leave and not already suggested for the date. A row in
                // roster_day_sets also rules the person out, even when their day holds no shifts.
                if ((payroll && payroll->is_bool() && !payroll->get_bool()) || cannot
                    || !roster.shiftsOn(*person, date).empty() || roster.onLeave(personId, date)
                    || db.table(QStringLiteral("roster_day_sets"))
                           .find(personId + QLatin1Char('|') + date)
                    || taken.count(personId + QLatin1Char('|') + date))
                    continue;
                candidates.push_back(person);
            }
            if (candidates.empty())
                continue;
            // People who prefer this time of day come first, then names in order. The stable sort
            // leaves people of the same name in staff order, which keeps the choice repeatable.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](const json::object *a, const json::object *b) {
                                 if (matches(*a) != matches(*b))
                                     return matches(*a);
                                 return teamText(*a, "name") < teamText(*b, "name");
                             });
            const json::object &chosen = *candidates.front();
            const QString chosenId = teamText(chosen, "id");
            taken.insert(chosenId + QLatin1Char('|') + date);
            const auto [start, end] = roster.blockTimes(json::object{}, *shift, date);
            // A person without a stated preference makes the suggestion by_default. The flag is
            // copied into the decision and counted per branch in the fairness answer.
            const json::value *pref = chosen.if_contains("pref_time");
            generated.push_back(json::object{
                {"id", jsonString(QStringLiteral("add|") + date + QLatin1Char('|') + shiftId
                                  + QLatin1Char('|') + chosenId)},
                {"date", jsonString(date)},
                {"employee_id", jsonString(chosenId)},
                {"employee_name", jsonString(teamText(chosen, "name"))},
                {"shift_name", jsonString(teamText(*shift, "name"))},
                {"work_shift_id", jsonString(shiftId)},
                {"start_time", jsonString(start)},
                {"end_time", jsonString(end)},
                {"reason_key", "staff.sg_gap"},
                {"reason_args", json::object{{"shift", jsonString(teamText(*shift, "name"))},
                                             {"short", usual - count}}},
                {"confidence", matches(chosen) ? 72 : 58},
                {"by_default", !pref || !pref->is_string()},
                {"from_employee_id", nullptr},
                {"from_employee_name", nullptr}});
        }
    }
    // The list was built shift by shift, so it is put in date order before the cut to three. Being
    // stable, the sort keeps the earlier-starting shift first within a date.
    std::stable_sort(generated.begin(), generated.end(),
                     [](const json::object &a, const json::object &b) {
                         return teamText(a, "date") < teamText(b, "date");
                     });
    json::array list;
    // The cut comes before the check for decisions, so a decided suggestion that is still
    // generated keeps its place among the three and no fourth one moves up.
    for (std::size_t i = 0; i < generated.size() && i < 3; ++i) {
        if (!decided.count(teamText(generated[i], "id")))
            list.push_back(generated[i]);
    }
    for (const MockRow &row : db.table(QStringLiteral("roster_suggestions")).rows()) {
        if (teamText(*row, "branch_id") != branchId || teamText(*row, "week_start") != weekStart
            || decided.count(teamText(*row, "id")))
            continue;
        // The two keys only serve to select the row, so they are dropped from a copy and the
        // stored row keeps them. Seeded suggestions are not limited in number.
        json::object copy = *row;
        copy.erase("branch_id");
        copy.erase("week_start");
        list.push_back(std::move(copy));
    }
    return list;
}

MockResponse listSuggestions(const MockRequest &request, const TeamRoster &roster)
{
    const QString branchId
        = scheduleBranch(request, "hr.schedule.edit", request.q(QStringLiteral("branch_id")));
    // Any day is moved to the start of its week, as decideSuggestion does with the suggestion's
    // own date, so both look at the same week.
    const QString week
        = rosterWeekStart(scheduleDate(request, request.q(QStringLiteral("week_start"))));
    return MockResponse::ok(suggestionsOf(request, roster, branchId, week));
}

// An accepted suggestion: a pattern one changes the person's weekday assignment at the branch,
// any other adds its shift to that one day.
void applySuggestion(const MockRequest &request, const TeamRoster &roster,
                     const json::object &suggestion, const QString &branchId)
{
    MockDb &db = request.db();
    const QString employeeId = teamText(suggestion, "employee_id");
    const QString date = teamText(suggestion, "date");
    const int weekday = teamDow(date);
    const json::object *person = teamEmployeeRow(db, employeeId);
    // The old assignment goes first, so the person ends up with one shift for that weekday at this
    // branch; their other weekdays and branches are untouched.
    if (teamText(suggestion, "id").startsWith(QLatin1String("pattern|"))) {
        db.table(QStringLiteral("schedule_assignments")).removeWhere([&](const json::object &row) {
            const json::value *day = row.if_contains("day_of_week");
            return teamText(row, "employee_id") == employeeId
                   && teamText(row, "branch_id") == branchId && day && day->is_int64()
                   && day->get_int64() == weekday;
        });
        // A pattern-off suggestion ends with the removal. Any other must carry work_shift_id and
        // shift_name, because at() throws on a missing key.
        if (teamText(suggestion, "reason_key") != u"staff.sg_pattern_off")
            db.table(QStringLiteral("schedule_assignments"))
                .insert(json::object{
                    {"org_id", person ? fieldOr(*person, "org_id", nullptr) : json::value()},
                    {"employee_id", jsonString(employeeId)},
                    {"branch_id", jsonString(branchId)},
                    {"work_shift_id", suggestion.at("work_shift_id")},
                    {"work_shift_name", suggestion.at("shift_name")},
                    {"day_of_week", weekday},
                    {"effective_from", jsonString(date)}});
        return;
    }
    // Only a one-day addition needs the employee's row; a pattern has already returned and gets by
    // with a null org_id.
    if (!person)
        request.notFound(QStringLiteral("Employee not found"));
    // Starts from the blocks the day already has, because the list handed to setDay is the full
    // day and must keep them next to the new one. The null times leave the hours to the shift
    // itself.
    json::array blocks = roster.dayOf(employeeId, date);
    blocks.push_back(json::object{{"work_shift_id", suggestion.at("work_shift_id")},
                                  {"start_time", nullptr},
                                  {"end_time", nullptr},
                                  {"branch_id", jsonString(branchId)}});
    // Through the roster, so a published week marks the day changed like any other edit.
    roster.setDay(request, *person, date, blocks);
}

MockResponse decideSuggestion(const MockRequest &request, const TeamRoster &roster)
{
    const json::object body = request.json();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.edit", scheduleBodyText(body, "branch_id"));
    const QString id = scheduleBodyText(body, "id").value_or(QString());
    // The date is the second part of the id: add|2025-03-04|s1|e1 gives 2025-03-04. Seeded ids
    // need a date in the same place to be decidable. A missing id or one without a bar leaves the
    // date empty, and the pattern below refuses it.
    const QString date
        = id.contains(QLatin1Char('|')) ? id.section(QLatin1Char('|'), 1, 1) : QString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!iso.match(date).hasMatch())
        request.badRequest(QStringLiteral("Unknown suggestion"));
    // The list is worked out afresh, so the id is checked against the schedule as it stands. If
    // the gap was filled, another person is now chosen or the suggestion was already decided, the
    // id is gone and the answer is a conflict.
    const json::array current = suggestionsOf(request, roster, branchId, rosterWeekStart(date));
    const auto found = std::find_if(current.begin(), current.end(), [&](const json::value &s) {
        return teamText(s.as_object(), "id") == id;
    });
    if (found == current.end())
        request.conflict(
            QStringLiteral("That suggestion no longer applies \u2014 refresh the suggestions."),
            QStringLiteral("SUGGESTION_STALE"));
    const json::object suggestion = found->as_object();
    const json::value *accept = body.if_contains("accept");
    // A missing or non-boolean accept is recorded as a refusal, not rejected as a bad request.
    const bool accepted = accept && accept->is_bool() && accept->get_bool();
    // Applied before the decision is stored, so a suggestion whose employee is not found leaves no
    // decision behind and remains open.
    if (accepted)
        applySuggestion(request, roster, suggestion, branchId);
    // The key joins branch and suggestion. The row keeps suggestion_id to hide the suggestion from
    // later lists and decided_at to place it in the fairness window.
    request.db()
        .table(QStringLiteral("suggestion_decisions"))
        .put(json::object{{"id", jsonString(branchId + QLatin1Char('|') + id)},
                          {"branch_id", jsonString(branchId)},
                          {"suggestion_id", jsonString(id)},
                          {"accept", accepted},
                          {"by_default", flagSet(suggestion, "by_default")},
                          {"decided_at", jsonString(isoMillis(request.nowMs()))}});
    return MockResponse::empty();
}

} // namespace

void registerScheduleFairnessMocks(MockServer &server, const std::shared_ptr<TeamRoster> &roster)
{
    // Each handler copies the shared pointer, which keeps the roster alive as long as the handler.
    // The handlers dereference it without a check, so it must not be null.
    server.onOperation("fairness", [roster](const MockRequest &request) {
        return fairnessAnswer(request, *roster);
    });
    server.onOperation("suggestions", [roster](const MockRequest &request) {
        return listSuggestions(request, *roster);
    });
    server.onOperation("decide_suggestion", [roster](const MockRequest &request) {
        return decideSuggestion(request, *roster);
    });
}

} // namespace velto::mock::team
