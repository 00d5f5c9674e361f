/*
 * Answers the requests that create, rename, re-grant and delete an organisation's roles, and those
 * that read or set its ask-a-manager policy. A changing handler demands staff.roles.manage, checks
 * what the request names and then works directly on the stored rows. tidyPolicy recounts the
 * members and re-sorts the roles table, so a stored count is only as fresh as its last run; role
 * answers and deletion call it before they read a count. registerRolesMocks seeds one custom role
 * before it attaches the handlers.
 */
#include "mock/admin/roles_mock.h"

#include "api/client/authz.h"
#include "mock/admin/access.h"
#include "mock/admin/base_rows.h"
#include "mock/admin/seed.h"
#include "mock/request.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

// The limits go through their JSON form so that they can be matched by name against limitKinds. If
// the capability takes only max_amount, a written max_amount of 5000 stays, while other limits are
// dropped without an error. A null counts as not set.
json::object restrictLimits(const std::optional<api::LimitsView> &limits,
                            const state::CapabilityMeta &entry)
{
    json::object kept;
    if (!limits)
        return kept;
    const json::object written = limits->toJson();
    for (const auto &item : written) {
        const std::string key(item.key());
        if (!item.value().is_null()
            && std::find(entry.limitKinds.begin(), entry.limitKinds.end(), key)
                   != entry.limitKinds.end())
            kept[item.key()] = item.value();
    }
    return kept;
}

namespace {

json::object grantAnswer(const std::string &key, json::object limits = {})
{
    return json::object{
        {"capability", json::string(key)}, {"limits", std::move(limits)}, {"source", "custom"}};
}

QString roleOrg(const MockRequest &request)
{
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization selected")));
    return org;
}

QString roleOrgOfRow(const json::object &row)
{
    const json::value *org = row.if_contains("org_id");
    return org && org->is_string() ? mockTextOf(org) : SeedIds::oakrunOrg();
}

// Gives the stored object itself, so a write through the reference changes the table. A role of
// another organisation gets the same answer as an unknown id.
json::object &roleIn(const MockRequest &request, const QString &org, const QString &id)
{
    const MockRow row = request.db().table(QStringLiteral("roles")).find(id);
    if (!row || roleOrgOfRow(*row) != org)
        request.notFound(QStringLiteral("Role not found"));
    return *row;
}

const state::CapabilityMeta &capabilityOf(const MockRequest &request, const QString &key)
{
    const state::CapabilityMeta *entry = state::capabilityByKey(key.toStdString());
    if (!entry)
        request.badRequest(QStringLiteral("Unknown capability ") + key);
    if (entry->tier == "legacy")
        request.badRequest(key
                           + QStringLiteral(" is kept for older tablets and cannot be changed"));
    return *entry;
}

// Stops at the first key the caller lacks and names it in the refusal. The platform persona skips
// the check, and an empty list passes.
void requireHeld(const MockRequest &request, const std::vector<std::string> &keys)
{
    if (request.persona() == Persona::Platform)
        return;
    for (const std::string &key : keys) {
        if (!personaCapabilities(request.persona()).contains(key))
            request.fail(MockResponse::forbidden(
                QStringLiteral("You can only grant what you hold yourself (")
                + QString::fromStdString(key) + QStringLiteral(")")));
    }
}

// A kind outside the list gives -1 and so sorts ahead of org_admin.
int roleRank(const QString &kind)
{
    static const QStringList order
        = {QStringLiteral("org_admin"), QStringLiteral("branch_manager"), QStringLiteral("teller"),
           QStringLiteral("waiter"), QStringLiteral("kitchen")};
    return static_cast<int>(order.indexOf(kind));
}

// Rebuilds every member count from role_assignments rather than adjusting it, then sorts the table
// in place. The people are gathered in a set per role, so someone assigned the same role twice
// counts once, and a role without assignments goes back to 0.
void tidyPolicy(MockDb &db)
{
    MockTable &roles = db.table(QStringLiteral("roles"));
    std::map<QString, std::set<QString>> members;
    // Asking db.table for a table that is not there would create it, so its existence is tested
    // first. Without assignments every count becomes 0.
    if (db.hasTable(QStringLiteral("role_assignments"))) {
        MockTable &users = db.table(QStringLiteral("users"));
        for (const MockRow &row : db.table(QStringLiteral("role_assignments")).rows()) {
            const QString user = mockTextOf(row->if_contains("user_id"));
            const MockRow person = users.find(user);
            // An assignment whose user is unknown or carries a deleted_at key is not counted.
            if (person && !person->contains("deleted_at"))
                members[mockTextOf(row->if_contains("role_id"))].insert(user);
        }
    }
    for (const MockRow &row : roles.rows())
        (*row)["members"]
            = static_cast<std::int64_t>(members[mockTextOf(row->if_contains("id"))].size());
    // System roles come first, then the kinds by roleRank, then the English names. A custom teller
    // role therefore stands after every system role and before a custom waiter role, rank 2
    // against 3.
    std::stable_sort(
        roles.rows().begin(), roles.rows().end(), [](const MockRow &a, const MockRow &b) {
            const json::value *systemA = a->if_contains("is_system");
            const json::value *systemB = b->if_contains("is_system");
            const bool sa = systemA && systemA->is_bool() && systemA->get_bool();
            const bool sb = systemB && systemB->is_bool() && systemB->get_bool();
            if (sa != sb)
                return sa;
            const int ra = roleRank(mockTextOf(a->if_contains("kind")));
            const int rb = roleRank(mockTextOf(b->if_contains("kind")));
            if (ra != rb)
                return ra < rb;
            return mockTextOf(a->if_contains("name_en")) < mockTextOf(b->if_contains("name_en"));
        });
    // Reindexes for the new order.
    roles.removeWhere([](const json::object &) { return false; });
}

// The role as its view reads it, after members and order are brought up to date.
MockResponse roleAnswer(MockDb &db, const QString &id, int status = 200)
{
    // The role has to be in the table at this point, because the result of find is read without a
    // test; callers pass an id they have just inserted or found.
    tidyPolicy(db);
    return MockResponse::json(
        status, api::RoleView::fromJson(*db.table(QStringLiteral("roles")).find(id)).toJson());
}

// Walks the catalogue and not the stored rows, so every approvable capability is listed, in
// catalogue order, with false where the organisation has no row. Rows for other capabilities are
// passed over.
json::array policyOf(MockDb &db, const QString &org)
{
    json::array policy;
    const MockRows rows
        = db.table(QStringLiteral("authz_policy")).where([&](const json::object &row) {
              return mockTextOf(row.if_contains("org_id")) == org;
          });
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        if (!entry.approvable)
            continue;
        bool ask = false;
        for (const MockRow &row : rows) {
            const json::value *flag = row->if_contains("ask_manager");
            ask = ask
                  || (mockTextOf(row->if_contains("capability")).toStdString() == entry.key && flag
                      && flag->is_bool() && flag->get_bool());
        }
        policy.push_back(
            json::object{{"ask_manager", ask}, {"capability", json::string(entry.key)}});
    }
    return policy;
}

// Characters outside a to z and 0 to 9 become underscores after lowering the case, the text is cut
// to 40, and underscores are then stripped from both ends, including one left at the cut. "Senior
// Cashier (PM)!" becomes senior_cashier__pm, followed by an underscore and the first six
// characters of the id. A name with no usable character leaves just the underscore and the id
// part, which also tells roles of equal name apart unless their ids start alike.
QString roleKeyOf(const QString &nameEn, const QString &id)
{
    QString key;
    for (const QChar c : nameEn.toLower())
        key += (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                       || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   ? c
                   : QLatin1Char('_');
    key = key.left(40);
    while (key.startsWith(QLatin1Char('_')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return key + QLatin1Char('_') + id.left(6);
}

MockResponse createRole(const MockRequest &request)
{
    const QString org = roleOrg(request);
    request.requireCap("staff.roles.manage");
    const api::CreateRoleRequest body = request.bodyAs(
        [](const json::object &object) { return api::CreateRoleRequest::fromJson(object); });
    // org_admin is missing from the list, so this request cannot create a role of that kind.
    static const QStringList kinds = {QStringLiteral("branch_manager"), QStringLiteral("teller"),
                                      QStringLiteral("waiter"), QStringLiteral("kitchen")};
    if (!kinds.contains(body.kind))
        request.badRequest(
            QStringLiteral("kind must be branch_manager, teller, waiter or kitchen"));
    const QString nameEn = body.nameEn.trimmed();
    const QString nameAr = body.nameAr.trimmed();
    // The limit is on UTF-8 bytes after trimming, and 80 itself passes. Arabic letters take two
    // bytes each, so 40 of them fit where 80 plain Latin letters do.
    if (nameEn.isEmpty() || nameAr.isEmpty() || nameEn.toUtf8().size() > 80
        || nameAr.toUtf8().size() > 80)
        request.badRequest(QStringLiteral("A role needs an English and an Arabic name"));
    std::vector<std::string> start;
    if (body.copyFrom) {
        // Only the capability keys are copied: the new role's kind comes from the body, and the
        // source's limits are not carried over.
        const json::object &source = roleIn(request, org, *body.copyFrom);
        const json::value *grants = source.if_contains("grants");
        // The conditional yields a copy of the array, which the loop keeps alive; a role without a
        // grants array gives an empty loop.
        for (const json::value &grant :
             grants && grants->is_array() ? grants->get_array() : json::array()) {
            const std::string key
                = mockTextOf(grant.as_object().if_contains("capability")).toStdString();
            // Legacy keys are left out of the copy, while a key the catalogue does not know is
            // passed on to requireHeld.
            const state::CapabilityMeta *entry = state::capabilityByKey(key);
            if (!entry || entry->tier != "legacy")
                start.push_back(key);
        }
    } else {
        start = roleTemplate(body.kind.toStdString());
    }
    // Copied and template grants pass the same test, so a caller other than the platform cannot
    // make a role that holds more than the caller does.
    requireHeld(request, start);
    MockDb &db = request.db();
    const QString id = db.newId(QStringLiteral("roles"));
    json::array grants;
    for (const std::string &key : start)
        grants.push_back(grantAnswer(key));
    json::object row{{"id", jsonString(id)},
                     {"org_id", jsonString(org)},
                     {"key", jsonString(roleKeyOf(nameEn, id))},
                     {"kind", jsonString(body.kind)},
                     {"name_en", jsonString(nameEn)},
                     {"name_ar", jsonString(nameAr)},
                     {"is_system", false},
                     {"editable", true},
                     {"members", 0},
                     {"grants", std::move(grants)}};
    db.table(QStringLiteral("roles")).insert(row, false);
    return roleAnswer(db, id, 201);
}

MockResponse renameRole(const MockRequest &request)
{
    const QString org = roleOrg(request);
    request.requireCap("staff.roles.manage");
    json::object &row = roleIn(request, org, request.param(QStringLiteral("id")));
    const api::RenameRoleRequest body = request.bodyAs(
        [](const json::object &object) { return api::RenameRoleRequest::fromJson(object); });
    // A name the body leaves out keeps its stored text; one sent as blanks is refused. The key
    // made from the first English name stays as it is.
    const QString nameEn
        = body.nameEn ? body.nameEn->trimmed() : mockTextOf(row.if_contains("name_en"));
    const QString nameAr
        = body.nameAr ? body.nameAr->trimmed() : mockTextOf(row.if_contains("name_ar"));
    if (nameEn.isEmpty() || nameAr.isEmpty())
        request.badRequest(QStringLiteral("A role needs an English and an Arabic name"));
    row["name_en"] = jsonString(nameEn);
    row["name_ar"] = jsonString(nameAr);
    return roleAnswer(request.db(), mockTextOf(row.if_contains("id")));
}

// Replaces one grant in the role's list. The other grants are gathered in rest in their old order
// and the changed one goes to the end: with grants a, b, c, setting b gives a, c, b, and removing
// it gives a, c.
MockResponse setRoleGrant(const MockRequest &request)
{
    const QString org = roleOrg(request);
    request.requireCap("staff.roles.manage");
    const api::SetGrantRequest body = request.bodyAs(
        [](const json::object &object) { return api::SetGrantRequest::fromJson(object); });
    const state::CapabilityMeta &entry = capabilityOf(request, body.capability);
    json::object &row = roleIn(request, org, request.param(QStringLiteral("id")));
    const json::value *editable = row.if_contains("editable");
    if (!editable || !editable->is_bool() || !editable->get_bool())
        request.conflict(QStringLiteral("The owner role holds everything and cannot be edited"));
    const bool core = isCoreForKind(entry, mockTextOf(row.if_contains("kind")));
    json::array rest;
    // A core capability of the role's kind counts as held even when no grant is stored for it.
    bool holds = core;
    const json::value *grants = row.if_contains("grants");
    for (const json::value &grant :
         grants && grants->is_array() ? grants->get_array() : json::array()) {
        const bool same
            = mockTextOf(grant.as_object().if_contains("capability")).toStdString() == entry.key;
        holds = holds || same;
        if (!same)
            rest.push_back(grant);
    }
    if (!body.granted && core)
        request.fail(MockResponse::forbidden(
            QString::fromStdString(entry.key)
            + QStringLiteral(" is always on for this role and can't be removed")));
    // Tested only when the capability is new to the role; a repeated grant goes straight on to its
    // limits.
    if (body.granted && !holds)
        requireHeld(request, {entry.key});
    if (!body.granted) {
        row["grants"] = std::move(rest);
    } else {
        json::object kept = restrictLimits(body.limits, entry);
        // Being held without a stored grant, a core capability gets one only when it has limits to
        // keep.
        if (!core || !kept.empty()) {
            rest.push_back(grantAnswer(entry.key, std::move(kept)));
            row["grants"] = std::move(rest);
        }
    }
    return roleAnswer(request.db(), mockTextOf(row.if_contains("id")));
}

MockResponse deleteRole(const MockRequest &request)
{
    const QString org = roleOrg(request);
    request.requireCap("staff.roles.manage");
    MockDb &db = request.db();
    // The count has to be fresh here, because the assignments may have changed since the last
    // tidy; a stale 0 would let a role be deleted while people still hold it.
    tidyPolicy(db);
    const QString id = request.param(QStringLiteral("id"));
    const json::object &row = roleIn(request, org, id);
    const json::value *system = row.if_contains("is_system");
    if (system && system->is_bool() && system->get_bool())
        request.conflict(QStringLiteral("Built-in roles cannot be deleted"));
    const json::value *members = row.if_contains("members");
    if (members && members->is_number() && members->to_number<double>() > 0)
        request.conflict(
            QStringLiteral("People still hold this role. Move them to another role first."));
    db.table(QStringLiteral("roles")).remove(id);
    return MockResponse::empty();
}

MockResponse getPolicy(const MockRequest &request)
{
    return MockResponse::ok(policyOf(request.db(), roleOrg(request)));
}

MockResponse setPolicy(const MockRequest &request)
{
    const QString org = roleOrg(request);
    request.requireCap("staff.roles.manage");
    const api::PolicyEntry body = request.bodyAs(
        [](const json::object &object) { return api::PolicyEntry::fromJson(object); });
    const state::CapabilityMeta &entry = capabilityOf(request, body.capability);
    if (!entry.approvable)
        request.badRequest(QString::fromStdString(entry.key)
                           + QStringLiteral(" cannot be approved by a manager"));
    MockTable &policy = request.db().table(QStringLiteral("authz_policy"));
    const MockRow existing = policy.firstWhere([&](const json::object &row) {
        return mockTextOf(row.if_contains("org_id")) == org
               && mockTextOf(row.if_contains("capability")) == body.capability;
    });
    // Updating the row in place matters: policyOf joins the rows for one capability with or, so a
    // second row saying false could not switch off a first one saying true.
    if (existing)
        (*existing)["ask_manager"] = body.askManager;
    else
        policy.insert(json::object{{"org_id", jsonString(org)},
                                   {"capability", json::string(entry.key)},
                                   {"ask_manager", body.askManager}},
                      false);
    return MockResponse::ok(policyOf(request.db(), org));
}

} // namespace

void refreshRoleMembers(MockDb &db)
{
    tidyPolicy(db);
}

namespace RolesSeed {
const QString &seniorCashier()
{
    static const QString id = mockUuid(u"role:oakrun:senior-cashier");
    return id;
}
} // namespace RolesSeed

void registerRolesMocks(MockServer &server, MockDb &db)
{
    loadAdminSeed(db);
    MockTable &roles = db.table(QStringLiteral("roles"));
    if (!roles.find(RolesSeed::seniorCashier())) {
        json::array grants;
        // Remembers whether the teller template already holds orders.void, so that it is added
        // below only when missing and is not listed twice.
        bool voids = false;
        for (const std::string &key : roleTemplate("teller")) {
            voids = voids || key == "orders.void";
            grants.push_back(grantAnswer(key, key == "refunds.create"
                                                  ? json::object{{"max_amount", 100000}}
                                                  : json::object{}));
        }
        if (!voids)
            grants.push_back(grantAnswer("orders.void"));
        roles.insert(json::object{{"id", jsonString(RolesSeed::seniorCashier())},
                                  {"org_id", jsonString(SeedIds::oakrunOrg())},
                                  {"key", "senior_cashier_5c1e7a"},
                                  {"kind", "teller"},
                                  {"name_en", "Senior cashier"},
                                  {"name_ar", "كاشير أول"},
                                  {"is_system", false},
                                  {"editable", true},
                                  {"members", 0},
                                  {"grants", std::move(grants)}},
                     false);
    }
    tidyPolicy(db);
    server.onOperation("create_role", createRole);
    server.onOperation("rename_role", renameRole);
    server.onOperation("set_role_grant", setRoleGrant);
    server.onOperation("delete_role", deleteRole);
    server.onOperation("get_policy", getPolicy);
    server.onOperation("set_policy", setPolicy);
}

} // namespace velto::mock::admin
