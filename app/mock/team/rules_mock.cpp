/*
 * Answers the demo server's calls for attendance rules: read the rules in force, list what each
 * branch overrides, save, and drop a branch's overrides. One field table, ruleFields(), drives it:
 * seeding, saving and reading loop over it, so a field missing there is neither stored nor shown.
 * Rules live in two tables, one row per organisation in "attendance_settings" and one per branch
 * in "attendance_branch_rules", where null means the branch follows the business. effectiveRules()
 * merges branch row, business row and built-in fallback in that order, and both reads and saves
 * answer with its result. saveRules() makes its checks before its first write, so a refused save
 * changes nothing.
 */
#include "mock/team/rules_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/team/reads.h"

#include "api/client/staff_rules.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <limits>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// One rule and how it may be set. The same name is the key in the request body, in both tables and
// in the view sent back.
struct RuleField
{
    const char *name;
    // True when a branch may override the rule. When false, the field is left out of new branch
    // rows, refused in a branch save, and read from the business row even for a branch.
    bool branch;
    // The value in force when neither row has one; also what a new business row is filled with.
    json::value fallback;
};

// Built once on first use and then shared, so callers may keep references to its entries. Its
// order is also the order in which the view and the "overridden" list name the fields.
const std::vector<RuleField> &ruleFields()
{
    static const std::vector<RuleField> fields{
        {"late_deduction_tiers", true, json::array()},
        {"absence_deduction_days", true, 1.0},
        {"default_overtime_multiplier", true, 1.5},
        {"auto_checkout_buffer_minutes", true, 120},
        {"working_days_per_month", true, 30.0},
        {"require_geofence", true, true},
        {"excused_time_paid_default", true, true},
        // The 1st, not the 26th: payroll without a rules row starts its periods on the 1st, and
        // unsaved rules saved unchanged must not make a period overlapping a seeded one.
        {"period_start_day", false, 1},
        {"overtime_mode", true, "off"},
        {"overtime_day_multiplier", true, 1.35},
        {"overtime_night_multiplier", true, 1.7},
        {"holiday_multiplier", true, 2.0},
        {"advance_cap_percent", false, 50.0},
        {"half_day_leave_counts", true, "half_shift"},
        {"night_start", true, "22:00:00"},
        {"night_end", true, "06:00:00"},
        {"gender_mode", false, "soft"},
        {"limit_day_hours", true, 8.0},
        {"limit_week_hours", true, 48.0},
        {"limit_presence_hours", true, 10.0},
        {"limit_rest_hours", true, 12.0},
        {"limit_overtime_day_hours", true, 2.0},
        {"orders_per_staff", true, 12},
        {"cover_pay_mode", true, "minute_rate"},
    };
    return fields;
}

// Offered next to the real tiers under "suggested_tiers" and never applied by itself: an
// organisation without saved tiers still has an empty late_deduction_tiers. Each tier starts one
// minute after the previous one ends (15 then 16, 30 then 31, 60 then 61), so the list passes
// tierRefusal() when sent back as it is. The null end leaves the last tier open.
json::array suggestedTiers()
{
    const auto tier = [](int from, json::value to, const char *kind, json::value value) {
        return json::object{
            {"from_minutes", from}, {"to_minutes", to}, {"kind", kind}, {"value", value}};
    };
    return json::array{tier(1, 15, "minutes", 15), tier(16, 30, "day_fraction", 0.25),
                       tier(31, 60, "day_fraction", 0.5), tier(61, nullptr, "day_fraction", 1)};
}

// nullptr when the organisation has no rules row yet; saveRules() then creates one, and
// effectiveRules() uses the fallbacks.
json::object *businessRulesRow(MockDb &db, const QString &orgId)
{
    return teamBusinessRules(db, orgId);
}

// The pointer does not own the row: it points at the stored one, so writing through it changes the
// table, and it must not be kept past a delete of the branch's rules. nullptr means the branch has
// no row, which reads the same as a row full of nulls.
json::object *branchRulesRow(MockDb &db, const QString &orgId, const QString &branchId)
{
    return db.table(QStringLiteral("attendance_branch_rules"))
        .firstWhere([&](const json::object &row) {
            return teamText(row, "org_id") == orgId && teamText(row, "branch_id") == branchId;
        })
        .get();
}

// Names the fields the branch sets itself. A value equal to the business's still counts as an
// override, since only whether it is set is looked at, not whether it differs.
json::array overriddenFields(const json::object *override)
{
    json::array names;
    if (!override)
        return names;
    for (const RuleField &field : ruleFields()) {
        if (field.branch && !mockUnset(*override, field.name))
            names.push_back(field.name);
    }
    return names;
}

// Gives a time its seconds: "22:00" becomes "22:00:00", while "22:00:00" has eight characters and
// passes unchanged. Only the length is tested, and values that are not strings, null among them,
// come back as they are.
json::value wireTime(const json::value &value)
{
    if (value.is_string() && value.get_string().size() == 5)
        return json::string(std::string(value.get_string()) + ":00");
    return value;
}

// Tiers repaired so none starts inside the one before it.
json::array validLadder(const json::array &tiers)
{
    json::array out;
    // The end of the tier just handled; empty until the first one, which therefore keeps its
    // start. Tiers are taken in stored order, not sorted as in tierRefusal().
    std::optional<double> previousLimit;
    for (const json::value &value : tiers) {
        if (!value.is_object())
            continue;
        json::object tier = value.get_object();
        const json::value *from = tier.if_contains("from_minutes");
        // Ends are inclusive, so a start equal to the previous end already overlaps: after 1–15, a
        // tier 15–30 becomes 16–30. A tier without a numeric start is left as it is.
        if (previousLimit && from && from->is_number()
            && from->to_number<double>() <= *previousLimit)
            tier["from_minutes"] = static_cast<std::int64_t>(*previousLimit) + 1;
        const json::value *to = tier.if_contains("to_minutes");
        previousLimit = to && to->is_number() ? to->to_number<double>()
                                              : double(std::numeric_limits<std::int32_t>::max());
        out.push_back(std::move(tier));
    }
    return out;
}

// The callers use the result without testing it, so badRequest() has to end the request here
// rather than return.
QString rulesOrgOf(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.badRequest(QStringLiteral("Pick an organization first"));
    return org;
}

// A branch that does not exist, one of another organisation and a deleted one all get the same
// answer, so the reply does not tell which it was. The null test comes first because the other two
// read the row.
void requireBranchOfOrg(const MockRequest &request, const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || teamText(*branch, "org_id") != request.orgId()
        || !mockUnset(*branch, "deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
}

void seedRules(MockDb &db)
{
    // The overrides table doubles as the "already seeded" mark. The test must come before the
    // table() call below, and seeding before any handler looks up a branch row, or the demo
    // override would be skipped.
    if (db.hasTable(QStringLiteral("attendance_branch_rules")))
        return;
    MockTable &overrides = db.table(QStringLiteral("attendance_branch_rules"));
    // Saving refuses overlapping tiers, so a seeded ladder such as 1–15, 15–30 could be read but
    // not saved back unchanged. Repairing it here keeps read and save in agreement.
    for (const MockRow &row : db.table(QStringLiteral("attendance_settings")).rows()) {
        const json::value *tiers = row->if_contains("late_deduction_tiers");
        if (tiers && tiers->is_array())
            (*row)["late_deduction_tiers"] = validLadder(tiers->get_array());
    }
    const MockRow zamalek = db.table(QStringLiteral("branches")).find(SeedIds::zamalek());
    if (!zamalek)
        return;
    json::object row{{"org_id", zamalek->at("org_id")},
                     {"branch_id", jsonString(SeedIds::zamalek())}};
    // Null in every field a branch may set makes the row start as "follows the business"; the two
    // values set after the loop are then its only overrides. Set before the loop, they would be
    // wiped.
    for (const RuleField &field : ruleFields()) {
        if (field.branch)
            row[field.name] = nullptr;
    }
    row["limit_day_hours"] = 10.0;
    row["auto_checkout_buffer_minutes"] = 90;
    row["created_at"] = "2026-09-15T08:00:00.000Z";
    row["updated_at"] = "2026-09-15T08:00:00.000Z";
    overrides.insert(row, false);
}

// Returns the message for the first broken rule, or nothing when the ladder holds. Entries that
// are not objects are passed over.
std::optional<QString> tierRefusal(const json::array &list)
{
    std::vector<const json::object *> tiers;
    for (const json::value &value : list) {
        if (value.is_object())
            tiers.push_back(&value.get_object());
    }
    const auto number = [](const json::object &tier, const char *key) -> std::optional<double> {
        const json::value *value = tier.if_contains(key);
        return value && value->is_number() ? std::optional(value->to_number<double>())
                                           : std::nullopt;
    };
    // The check sorts pointers, not the list itself, so tiers may be sent in any order and are
    // stored as sent: 16–30 followed by 1–15 passes. A missing start counts as 0.
    std::stable_sort(tiers.begin(), tiers.end(), [&](const json::object *a, const json::object *b) {
        return number(*a, "from_minutes").value_or(0) < number(*b, "from_minutes").value_or(0);
    });
    std::optional<double> previousLimit;
    for (const json::object *tier : tiers) {
        const double from = number(*tier, "from_minutes").value_or(0);
        const auto to = number(*tier, "to_minutes");
        const QString fromText = mockValueText(json::value(from));
        if (from < 0)
            return QStringLiteral("Late tier from_minutes cannot be negative");
        // Equal ends are allowed: 5 to 5 is a tier of a single minute.
        if (to && *to < from)
            return QStringLiteral("Late tier ") + mockValueText(tier->at("from_minutes"))
                   + QStringLiteral(u"–") + mockValueText(tier->at("to_minutes"))
                   + QStringLiteral(" ends before it starts");
        if (number(*tier, "value").value_or(0) < 0)
            return QStringLiteral("Late tier value cannot be negative");
        // Touching tiers overlap because both ends are inclusive: 1–15 then 15–30 is refused, 1–15
        // then 16–30 passes. Gaps are allowed, so 1–15 then 20–30 passes too.
        if (previousLimit && from <= *previousLimit)
            return QStringLiteral("Late tiers overlap at ")
                   + mockValueText(tier->at("from_minutes")) + QStringLiteral(" minutes");
        // A tier without an end runs to the largest 32-bit number, so a tier starting after an
        // open one is refused as overlapping. An open tier has to be the last.
        previousLimit = to.value_or(double(std::numeric_limits<std::int32_t>::max()));
    }
    return std::nullopt;
}

// Checks only what the body holds: a field that is absent or null is passed over, since saving
// leaves such a field alone. The first value out of range ends the request, with the limits in the
// error's vars as well as in its text.
void refuseSettings(const MockRequest &request, const json::object &body)
{
    // Limits with each end open or closed on its own. An overtime multiplier of 1 passes and 100
    // does not; working_days_per_month refuses 0 and takes 31.
    struct Range
    {
        const char *field;
        double min;
        bool minInclusive;
        double max;
        bool maxInclusive;
    };
    static constexpr Range kRanges[] = {
        {"overtime_day_multiplier", 1, true, 100, false},
        {"overtime_night_multiplier", 1, true, 100, false},
        {"holiday_multiplier", 1, true, 100, false},
        {"default_overtime_multiplier", 1, true, 100, false},
        {"advance_cap_percent", 0, true, 100, true},
        {"absence_deduction_days", 0, true, 31, true},
        {"working_days_per_month", 0, false, 31, true},
        {"limit_day_hours", 0, false, 168, true},
        {"limit_week_hours", 0, false, 168, true},
        {"limit_presence_hours", 0, false, 168, true},
        {"limit_rest_hours", 0, true, 168, true},
        {"limit_overtime_day_hours", 0, true, 168, true},
        {"auto_checkout_buffer_minutes", 0, true, 1440, true},
    };
    const auto refuse = [&](const QString &message, json::object vars) {
        request.fail(MockResponse::error(400, message, QStringLiteral("SETTING_OUT_OF_RANGE"),
                                         std::nullopt, std::nullopt, std::move(vars)));
    };
    // Cuts the limit to a whole number for the message, as the vars do too. That is exact for the
    // limits listed here; a limit of 0.5 would be shown as 0.
    const auto whole = [](double value) { return mockValueText(json::value(std::int64_t(value))); };
    for (const Range &range : kRanges) {
        const json::value *value = body.if_contains(range.field);
        if (!value || !value->is_number())
            continue;
        const double v = value->to_number<double>();
        const bool low = range.minInclusive ? v < range.min : v <= range.min;
        const bool high = range.maxInclusive ? v > range.max : v >= range.max;
        if (low || high)
            refuse(QString::fromLatin1(range.field) + QStringLiteral(" must be ")
                       + (range.minInclusive ? QStringLiteral("from ") : QStringLiteral("above "))
                       + whole(range.min) + QStringLiteral(" and ")
                       + (range.maxInclusive ? QStringLiteral("up to ") : QStringLiteral("below "))
                       + whole(range.max),
                   json::object{{"min", std::int64_t(range.min)},
                                {"max", std::int64_t(range.max)},
                                {"min_inclusive", range.minInclusive},
                                {"max_inclusive", range.maxInclusive},
                                {"field", range.field}});
    }
    // Both ends are included here, so the vars carry no inclusive flags. The start day stops at
    // 28, the last day number that every month has.
    const std::tuple<const char *, int, int> bounded[]
        = {{"orders_per_staff", 1, 1000}, {"period_start_day", 1, 28}};
    for (const auto &[field, min, max] : bounded) {
        const json::value *value = body.if_contains(field);
        if (value && value->is_number()
            && (value->to_number<double>() < min || value->to_number<double>() > max))
            refuse(QString::fromLatin1(field) + QStringLiteral(" must be from ")
                       + QString::number(min) + QStringLiteral(" and up to ")
                       + QString::number(max),
                   json::object{{"min", min}, {"max", max}, {"field", field}});
    }
    const std::pair<const char *, QStringList> choices[] = {
        {"cover_pay_mode", {QStringLiteral("minute_rate"), QStringLiteral("full_block")}},
        {"overtime_mode",
         {QStringLiteral("off"), QStringLiteral("automatic"), QStringLiteral("approval")}},
        {"half_day_leave_counts", {QStringLiteral("half_shift"), QStringLiteral("whole_day")}},
        {"gender_mode", {QStringLiteral("off"), QStringLiteral("soft"), QStringLiteral("hard")}},
    };
    // The match is exact, case included: "Off" is refused where "off" passes. A value that is not
    // a string is not judged here.
    for (const auto &[field, allowed] : choices) {
        const json::value *value = body.if_contains(field);
        if (!value || !value->is_string() || allowed.contains(teamText(body, field)))
            continue;
        json::array list;
        for (const QString &choice : allowed)
            list.push_back(jsonString(choice));
        refuse(QString::fromLatin1(field) + QStringLiteral(" is one of ")
                   + allowed.join(QStringLiteral(", ")),
               json::object{{"allowed", std::move(list)}, {"field", field}});
    }
}

// For rights that act on the whole business: holding the capability is not enough when
// personaBranchIds() ties the persona to certain branches. The refusal names the capability in
// both cases.
void requireRulesEverywhere(const MockRequest &request, std::string_view capability)
{
    if (!personaCan(request.persona(), capability) || personaBranchIds(request.persona()))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
}

// Saves the business's rules or, with a branch_id, one branch's overrides. Both need the
// business-wide edit right, so a persona tied to a branch cannot change even that branch's rules
// here.
MockResponse saveRules(const MockRequest &request)
{
    const QString org = rulesOrgOf(request);
    requireRulesEverywhere(request, "hr.rules.edit");
    (void)request.bodyAs([](const json::object &object) {
        return api::PutAttendanceSettingsRequest::fromJson(object);
    });
    // The typed request above is not kept. The code below reads the plain JSON, where a field that
    // was not sent can be told from one that was.
    const json::object body = request.json();
    std::optional<QString> branchId;
    // A null or missing branch_id means the business's own rules.
    if (const json::value *branch = body.if_contains("branch_id"); branch && branch->is_string())
        branchId = teamText(body, "branch_id");
    if (branchId) {
        request.requireBranch(*branchId);
        requireBranchOfOrg(request, *branchId);
    }
    if (const json::value *tiers = body.if_contains("late_deduction_tiers");
        tiers && tiers->is_array()) {
        if (const auto message = tierRefusal(tiers->get_array()))
            request.badRequest(*message);
    }
    refuseSettings(request, body);
    // gender_mode needs a second right on top of the edit right, asked for only when the body sets
    // it.
    if (!mockUnset(body, "gender_mode"))
        requireRulesEverywhere(request, "hr.roster.settings");
    // Names of the fields a branch gives back to the business. A list is needed because null in
    // the body means "leave as it is" and so cannot clear an override.
    QStringList inherit;
    if (const json::value *list = body.if_contains("inherit"); list && list->is_array()) {
        for (const json::value &entry : list->get_array())
            inherit.append(mockValueText(entry));
    }
    if (branchId) {
        // Fields with branch set to false have no place in a branch row. They are refused rather
        // than dropped, so the sender learns that nothing was saved.
        for (const RuleField &field : ruleFields()) {
            if (!field.branch && !mockUnset(body, field.name))
                request.badRequest(QString::fromLatin1(field.name)
                                   + QStringLiteral(" is the business's setting, not a branch's"));
        }
        // A name must be in the field table and open to branches: "period_start_day" is refused
        // like a misspelt name.
        for (const QString &entry : inherit) {
            const bool known
                = std::any_of(ruleFields().begin(), ruleFields().end(), [&](const RuleField &f) {
                      return f.branch && entry == QLatin1String(f.name);
                  });
            if (!known)
                request.badRequest(QLatin1Char('\'') + entry
                                   + QStringLiteral("' is not a rule a branch can override"));
        }
    } else if (!inherit.isEmpty()) {
        request.badRequest(QStringLiteral("Only a branch can go back to the business's rules"));
    }
    MockDb &db = request.db();
    const QString now = db.nowIso();
    if (!branchId) {
        // Only a save that sends both the tiers and the absence deduction counts as saving the
        // rules; one that sends just night_start leaves rules_saved_at null.
        const bool stamps = !mockUnset(body, "late_deduction_tiers")
                            && !mockUnset(body, "absence_deduction_days");
        json::object *row = businessRulesRow(db, org);
        // The first save stores a fallback in each field, so the fields that were not sent keep
        // the values the view showed before. row has to point at the inserted row, not at fresh,
        // for the writes below to reach the table.
        if (!row) {
            json::object fresh{{"org_id", jsonString(org)}};
            for (const RuleField &field : ruleFields())
                fresh[field.name] = field.fallback;
            fresh["rules_saved_at"] = nullptr;
            row = &db.table(QStringLiteral("attendance_settings")).insert(fresh);
        }
        for (const RuleField &field : ruleFields()) {
            if (!mockUnset(body, field.name))
                (*row)[field.name] = body.at(field.name);
        }
        // Set once: later saves move updated_at but keep the time of the first full save.
        if (stamps && mockUnset(*row, "rules_saved_at"))
            (*row)["rules_saved_at"] = jsonString(now);
        (*row)["updated_at"] = jsonString(now);
    } else {
        json::object *row = branchRulesRow(db, org, *branchId);
        // Unlike a new business row, this one starts with nulls. Copying the fallbacks in would
        // turn every field into an override and cut the branch off from later changes to the
        // business's rules.
        if (!row) {
            json::object fresh{{"org_id", jsonString(org)}, {"branch_id", jsonString(*branchId)}};
            for (const RuleField &field : ruleFields()) {
                if (field.branch)
                    fresh[field.name] = nullptr;
            }
            row = &db.table(QStringLiteral("attendance_branch_rules")).insert(fresh);
        }
        for (const RuleField &field : ruleFields()) {
            if (!field.branch)
                continue;
            // Giving back wins over setting: with limit_day_hours 9 in the body and the same name
            // in inherit, the field becomes null and the branch reads the business's value again.
            if (inherit.contains(QLatin1String(field.name)))
                (*row)[field.name] = nullptr;
            else if (!mockUnset(body, field.name))
                (*row)[field.name] = body.at(field.name);
        }
        (*row)["updated_at"] = jsonString(now);
    }
    return MockResponse::ok(effectiveRules(db, org, branchId, now));
}

} // namespace

// For one field, the branch's own value comes first, then the business's, then the fallback. With
// 10 in the branch row and 8 in the business row, limit_day_hours reads 10 for that branch and 8
// without a branch_id. It only reads, so asking for rules never creates a row.
json::object effectiveRules(MockDb &db, const QString &orgId,
                            const std::optional<QString> &branchId, const QString &now)
{
    const json::object *business = businessRulesRow(db, orgId);
    const json::object *override = branchId ? branchRulesRow(db, orgId, *branchId) : nullptr;
    // Treats a null like a missing key or a missing row, which is what lets a null in a branch row
    // fall through to the business.
    const auto pick = [](const json::object *row, const char *key) -> const json::value * {
        const json::value *value = row ? row->if_contains(key) : nullptr;
        return value && !value->is_null() ? value : nullptr;
    };
    json::object view;
    // A branch without its own row shows the business row's id, so the id does not tell whether
    // the branch has overrides; "overridden" does. The last case keeps the field filled when
    // neither row exists.
    if (const json::value *id = pick(override, "id"))
        view["id"] = *id;
    else if (const json::value *businessId = pick(business, "id"))
        view["id"] = *businessId;
    else
        view["id"] = "00000000-0000-0000-0000-000000000000";
    view["org_id"] = jsonString(orgId);
    view["branch_id"] = branchId ? json::value(jsonString(*branchId)) : json::value(nullptr);
    for (const RuleField &field : ruleFields()) {
        const json::value *own = field.branch ? pick(override, field.name) : nullptr;
        const json::value *value = own ? own : pick(business, field.name);
        view[field.name] = value ? *value : field.fallback;
    }
    // Done after the merge because saving stores times as they were sent, so a "22:00" in either
    // row gets its seconds only here.
    view["night_start"] = wireTime(view["night_start"]);
    view["night_end"] = wireTime(view["night_end"]);
    // Read from the business row even for a branch, as saving a branch does not stamp it.
    const json::value *saved = pick(business, "rules_saved_at");
    view["rules_saved_at"] = saved ? *saved : json::value(nullptr);
    // With neither row there, both times are the now passed in, so they change from one read to
    // the next.
    for (const char *key : {"created_at", "updated_at"}) {
        const json::value *own = pick(override, key);
        const json::value *value = own ? own : pick(business, key);
        view[key] = value ? *value : json::value(jsonString(now));
    }
    view["overridden"] = overriddenFields(override);
    view["suggested_tiers"] = suggestedTiers();
    return view;
}

void registerRulesMocks(MockServer &server, MockDb &db)
{
    (void)db.table(QStringLiteral("attendance_settings"));
    // Runs before the handlers are registered, since a branch lookup touches the table whose
    // presence tells seedRules() to do nothing.
    seedRules(db);
    server.onOperation("get_attendance_settings", [](const MockRequest &request) {
        const QString org = rulesOrgOf(request);
        const auto branchId = request.q(QStringLiteral("branch_id"));
        request.requireCap("hr.rules.view", branchId);
        if (branchId)
            requireBranchOfOrg(request, *branchId);
        return MockResponse::ok(effectiveRules(request.db(), org, branchId, request.db().nowIso()));
    });
    // Branches without overrides are listed too, with an empty "overridden". Deleted branches and
    // those the persona may not see are left out.
    server.onOperation("list_branch_rules", [](const MockRequest &request) {
        const QString org = rulesOrgOf(request);
        request.requireCap("hr.rules.view");
        MockRows branches
            = request.db().table(QStringLiteral("branches")).where([&](const json::object &row) {
                  return teamText(row, "org_id") == org && mockUnset(row, "deleted_at")
                         && personaSeesBranch(request.persona(), teamText(row, "id"));
              });
        // Names are compared without regard to case, and equal names fall back to the id, so two
        // branches of the same name keep a fixed order.
        const auto byName = [](const MockRow &a, const MockRow &b) {
            const QString nameA = teamText(*a, "name").toLower();
            const QString nameB = teamText(*b, "name").toLower();
            return nameA != nameB ? nameA < nameB : teamText(*a, "id") < teamText(*b, "id");
        };
        sortRowsStably(branches, byName);
        json::array out;
        for (const MockRow &branch : branches) {
            const QString id = teamText(*branch, "id");
            const json::object *override = branchRulesRow(request.db(), org, id);
            json::object entry{{"branch_id", jsonString(id)},
                               {"branch_name", jsonString(teamText(*branch, "name"))},
                               {"overridden", overriddenFields(override)}};
            // Present only when the branch has a rules row of its own.
            if (override && override->contains("updated_at"))
                entry["updated_at"] = override->at("updated_at");
            out.push_back(std::move(entry));
        }
        return MockResponse::ok(out);
    });
    // Removes the whole row, where inherit in a save only clears single fields; the branch then
    // reads the business's rules throughout. A branch that has no row gets the same empty answer,
    // so repeating the call does no harm.
    server.onOperation("delete_branch_rules", [](const MockRequest &request) {
        const QString org = rulesOrgOf(request);
        if (!personaCan(request.persona(), "hr.rules.edit") || personaBranchIds(request.persona()))
            request.fail(MockResponse::denied(QStringLiteral("hr.rules.edit")));
        const QString branchId = request.param(QStringLiteral("branch_id"));
        requireBranchOfOrg(request, branchId);
        request.db()
            .table(QStringLiteral("attendance_branch_rules"))
            .removeWhere([&](const json::object &row) {
                return teamText(row, "org_id") == org && teamText(row, "branch_id") == branchId;
            });
        return MockResponse::empty();
    });
    server.onOperation("put_attendance_settings", saveRules);
}

} // namespace velto::mock::team
