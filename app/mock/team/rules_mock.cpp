#include "mock/team/rules_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/team/reads.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <limits>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

struct RuField
{
    const char *name;
    bool branch;
    json::value fallback;
};

const std::vector<RuField> &ruFields()
{
    static const std::vector<RuField> fields{
        {"late_deduction_tiers", true, json::array()},
        {"absence_deduction_days", true, 1.0},
        {"default_overtime_multiplier", true, 1.5},
        {"auto_checkout_buffer_minutes", true, 120},
        {"working_days_per_month", true, 30.0},
        {"require_geofence", true, true},
        {"excused_time_paid_default", true, true},
        {"period_start_day", false, 26},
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

json::array ruSuggestedTiers()
{
    const auto tier = [](int from, json::value to, const char *kind, json::value value) {
        return json::object{
            {"from_minutes", from}, {"to_minutes", to}, {"kind", kind}, {"value", value}};
    };
    return json::array{tier(1, 15, "minutes", 15), tier(16, 30, "day_fraction", 0.25),
                       tier(31, 60, "day_fraction", 0.5), tier(61, nullptr, "day_fraction", 1)};
}

json::object *ruBusinessRow(MockDb &db, const QString &orgId)
{
    return db.table(QStringLiteral("attendance_settings"))
        .firstWhere([&](const json::object &row) {
            return teamText(row, "org_id") == orgId && mockUnset(row, "branch_id");
        })
        .get();
}

json::object *ruBranchRow(MockDb &db, const QString &orgId, const QString &branchId)
{
    return db.table(QStringLiteral("attendance_branch_rules"))
        .firstWhere([&](const json::object &row) {
            return teamText(row, "org_id") == orgId && teamText(row, "branch_id") == branchId;
        })
        .get();
}

json::array ruOverridden(const json::object *override)
{
    json::array names;
    if (!override)
        return names;
    for (const RuField &field : ruFields()) {
        if (field.branch && !mockUnset(*override, field.name))
            names.push_back(field.name);
    }
    return names;
}

json::value ruWireTime(const json::value &value)
{
    if (value.is_string() && value.get_string().size() == 5)
        return json::string(std::string(value.get_string()) + ":00");
    return value;
}

// Tiers repaired so none starts inside the one before it.
json::array ruValidLadder(const json::array &tiers)
{
    json::array out;
    std::optional<double> previousLimit;
    for (const json::value &value : tiers) {
        if (!value.is_object())
            continue;
        json::object tier = value.get_object();
        const json::value *from = tier.if_contains("from_minutes");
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

QString ruOrgOf(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.badRequest(QStringLiteral("Pick an organization first"));
    return org;
}

void ruBranchOf(const MockRequest &request, const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || teamText(*branch, "org_id") != request.orgId()
        || !mockUnset(*branch, "deleted_at"))
        request.notFound(QStringLiteral("Branch not found"));
}

void ruSeed(MockDb &db)
{
    if (db.hasTable(QStringLiteral("attendance_branch_rules")))
        return;
    MockTable &overrides = db.table(QStringLiteral("attendance_branch_rules"));
    for (const MockRow &row : db.table(QStringLiteral("attendance_settings")).rows()) {
        const json::value *tiers = row->if_contains("late_deduction_tiers");
        if (tiers && tiers->is_array())
            (*row)["late_deduction_tiers"] = ruValidLadder(tiers->get_array());
    }
    const MockRow zamalek = db.table(QStringLiteral("branches")).find(SeedIds::zamalek());
    if (!zamalek)
        return;
    json::object row{{"org_id", zamalek->at("org_id")},
                     {"branch_id", jsonString(SeedIds::zamalek())}};
    for (const RuField &field : ruFields()) {
        if (field.branch)
            row[field.name] = nullptr;
    }
    row["limit_day_hours"] = 10.0;
    row["auto_checkout_buffer_minutes"] = 90;
    row["created_at"] = "2026-09-15T08:00:00.000Z";
    row["updated_at"] = "2026-09-15T08:00:00.000Z";
    overrides.insert(row, false);
}

} // namespace

json::object effectiveRules(MockDb &db, const QString &orgId,
                            const std::optional<QString> &branchId, const QString &now)
{
    const json::object *business = ruBusinessRow(db, orgId);
    const json::object *override = branchId ? ruBranchRow(db, orgId, *branchId) : nullptr;
    const auto pick = [](const json::object *row, const char *key) -> const json::value * {
        const json::value *value = row ? row->if_contains(key) : nullptr;
        return value && !value->is_null() ? value : nullptr;
    };
    json::object view;
    if (const json::value *id = pick(override, "id"))
        view["id"] = *id;
    else if (const json::value *businessId = pick(business, "id"))
        view["id"] = *businessId;
    else
        view["id"] = "00000000-0000-0000-0000-000000000000";
    view["org_id"] = jsonString(orgId);
    view["branch_id"] = branchId ? json::value(jsonString(*branchId)) : json::value(nullptr);
    for (const RuField &field : ruFields()) {
        const json::value *own = field.branch ? pick(override, field.name) : nullptr;
        const json::value *value = own ? own : pick(business, field.name);
        view[field.name] = value ? *value : field.fallback;
    }
    view["night_start"] = ruWireTime(view["night_start"]);
    view["night_end"] = ruWireTime(view["night_end"]);
    const json::value *saved = pick(business, "rules_saved_at");
    view["rules_saved_at"] = saved ? *saved : json::value(nullptr);
    for (const char *key : {"created_at", "updated_at"}) {
        const json::value *own = pick(override, key);
        const json::value *value = own ? own : pick(business, key);
        view[key] = value ? *value : json::value(jsonString(now));
    }
    view["overridden"] = ruOverridden(override);
    view["suggested_tiers"] = ruSuggestedTiers();
    return view;
}

void registerRulesMocks(MockServer &server, MockDb &db)
{
    ruSeed(db);
    server.onOperation("get_attendance_settings", [](const MockRequest &request) {
        const QString org = ruOrgOf(request);
        const auto branchId = request.q(QStringLiteral("branch_id"));
        request.requireCap("hr.rules.view", branchId);
        if (branchId)
            ruBranchOf(request, *branchId);
        return MockResponse::ok(effectiveRules(request.db(), org, branchId, request.db().nowIso()));
    });
    server.onOperation("list_branch_rules", [](const MockRequest &request) {
        const QString org = ruOrgOf(request);
        request.requireCap("hr.rules.view");
        MockRows branches
            = request.db().table(QStringLiteral("branches")).where([&](const json::object &row) {
                  return teamText(row, "org_id") == org && mockUnset(row, "deleted_at")
                         && personaSeesBranch(request.persona(), teamText(row, "id"));
              });
        const auto byName = [](const MockRow &a, const MockRow &b) {
            const QString nameA = teamText(*a, "name").toLower();
            const QString nameB = teamText(*b, "name").toLower();
            return nameA != nameB ? nameA < nameB : teamText(*a, "id") < teamText(*b, "id");
        };
        sortRowsStably(branches, byName);
        json::array out;
        for (const MockRow &branch : branches) {
            const QString id = teamText(*branch, "id");
            const json::object *override = ruBranchRow(request.db(), org, id);
            json::object entry{{"branch_id", jsonString(id)},
                               {"branch_name", jsonString(teamText(*branch, "name"))},
                               {"overridden", ruOverridden(override)}};
            if (override && override->contains("updated_at"))
                entry["updated_at"] = override->at("updated_at");
            out.push_back(std::move(entry));
        }
        return MockResponse::ok(out);
    });
    server.onOperation("delete_branch_rules", [](const MockRequest &request) {
        const QString org = ruOrgOf(request);
        if (!personaCan(request.persona(), "hr.rules.edit") || personaBranchIds(request.persona()))
            request.fail(MockResponse::denied(QStringLiteral("hr.rules.edit")));
        const QString branchId = request.param(QStringLiteral("branch_id"));
        ruBranchOf(request, branchId);
        request.db()
            .table(QStringLiteral("attendance_branch_rules"))
            .removeWhere([&](const json::object &row) {
                return teamText(row, "org_id") == org && teamText(row, "branch_id") == branchId;
            });
        return MockResponse::empty();
    });
}

} // namespace velto::mock::team
