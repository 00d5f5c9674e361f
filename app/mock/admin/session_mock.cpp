/*
 * Answers what a client asks about its own session: profile, capabilities, legacy permissions,
 * org, modules, branches and onboarding. registerSessionMocks binds one handler to each operation,
 * and a handler works only from the MockRequest it is given. The persona decides identity and
 * capabilities, while names, settings, policy and overrides come from the request's database
 * tables. The org and branch handlers run their access checks before they build an answer. No
 * handler writes a row or keeps state between calls.
 */
#include "mock/admin/session_mock.h"

#include "mock/admin/branches_mock.h"
#include "mock/admin/orgs_mock.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <set>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// A null pointer, a JSON null and a non-string value all give an empty string, so callers can pass
// if_contains results straight in. A missing field therefore compares equal to an empty one.
QString sessText(const json::value *value)
{
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// The user row of the acting persona; the profile answer needs it.
json::object &sessUserRow(const MockRequest &request)
{
    const MockRow row
        = request.db().table(QStringLiteral("users")).find(personaUserId(request.persona()));
    // The mere presence of deleted_at marks the row as deleted, even if its value is null. The
    // dereference below relies on fail not returning.
    if (!row || row->contains("deleted_at"))
        request.fail(MockResponse::error(401, QStringLiteral("Unauthorized: user not found")));
    return *row;
}

// Works as an allow-list: a new column in the users table stays out of the profile until its key
// is added here. Null fields are left out, not sent as null.
json::object sessUserPublic(const json::object &row)
{
    json::object user;
    for (const char *key :
         {"branch_id", "email", "id", "is_active", "name", "org_id", "phone", "role"}) {
        const json::value *value = row.if_contains(key);
        if (value && !value->is_null())
            user[key] = *value;
    }
    return user;
}

MockResponse sessMe(const MockRequest &request)
{
    const json::object &user = sessUserRow(request);
    const MockRow org = request.db().table(QStringLiteral("orgs")).find(request.orgId());
    // Named so that settings can refer to it for the whole function. Without an org row every
    // lookup below misses and the defaults apply: EGP, zero rates, taxable service charge, prices
    // without tax.
    const json::object empty;
    const json::object &settings = org ? *org : empty;
    // The default covers only an absent key; a stored null is passed on as null. The one value
    // feeds both tax_rate fields, so they can't differ.
    const json::value taxRate
        = settings.contains("tax_rate") ? settings.at("tax_rate") : json::value(0.0);
    json::object answer;
    answer["currency_code"]
        = settings.contains("currency_code") ? settings.at("currency_code") : json::value("EGP");
    // Has no default: the key is absent from the answer when the org never set it.
    if (settings.contains("require_table_for_orders"))
        answer["require_table_for_orders"] = settings.at("require_table_for_orders");
    answer["tax_policy"] = json::object{
        {"service_charge_rate", settings.contains("service_charge_rate")
                                    ? settings.at("service_charge_rate")
                                    : json::value(0.0)},
        {"service_charge_taxable", settings.contains("service_charge_taxable")
                                       ? settings.at("service_charge_taxable")
                                       : json::value(true)},
        {"tax_inclusive",
         settings.contains("tax_inclusive") ? settings.at("tax_inclusive") : json::value(false)},
        {"tax_rate", taxRate}};
    answer["tax_rate"] = taxRate;
    answer["user"] = sessUserPublic(user);
    return MockResponse::ok(answer);
}

// The allow override of a capability at the branch, else the one without a branch.
const json::object *sessOverrideAt(const MockRows &overrides, const std::string &capability,
                                   const std::optional<QString> &branch)
{
    // Row order doesn't matter between the two kinds: with a general row first and a row for the
    // asked branch second, the branch row is returned. Among general rows the first wins. The
    // effect isn't tested here, so a branch row that isn't an allow still hides a general allow.
    // The pointer is valid only while the row is held.
    const json::object *general = nullptr;
    for (const MockRow &row : overrides) {
        if (sessText(row->if_contains("capability")).toStdString() != capability)
            continue;
        const json::value *at = row->if_contains("branch_id");
        const bool noBranch = !at || at->is_null();
        if (branch && !noBranch && sessText(at) == *branch)
            return row.get();
        if (noBranch && !general)
            general = row.get();
    }
    return general;
}

MockResponse sessAuthz(const MockRequest &request)
{
    const Persona persona = request.persona();
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    const bool platform = persona == Persona::Platform;
    // No branch list means the persona isn't bound to particular branches.
    const bool everyBranch = !personaBranchIds(persona).has_value();
    // A branch the persona is not assigned to grants nothing there.
    const bool seesBranch = !branch || personaSeesBranch(persona, *branch);

    // The set serves the lookups below, and the array keeps the order of keys(). Both stay empty
    // for a branch the persona can't see, which also leaves limits empty.
    std::set<std::string> held;
    json::array capabilities;
    if (seesBranch) {
        for (const std::string &key : personaCapabilities(persona).keys()) {
            held.insert(key);
            capabilities.push_back(json::string(key));
        }
    }

    const QString orgId = request.orgId();
    json::array askManager;
    for (const MockRow &row : request.db().table(QStringLiteral("authz_policy")).rows()) {
        const json::value *ask = row->if_contains("ask_manager");
        if (sessText(row->if_contains("org_id")) != orgId || !ask || !ask->is_bool()
            || !ask->get_bool())
            continue;
        const std::string key = sessText(row->if_contains("capability")).toStdString();
        // Only capabilities the persona lacks are worth asking a manager for. If policy marks A
        // and B and the persona holds A, the list is just B; for the platform persona it is empty.
        if (!platform && held.count(key) == 0)
            askManager.push_back(json::string(key));
    }

    const QString userId = personaUserId(persona);
    const MockRows overrides
        = request.db().table(QStringLiteral("user_overrides")).where([&](const json::object &row) {
              return sessText(row.if_contains("user_id")) == userId;
          });
    json::object limits;
    for (const std::string &key : held) {
        const json::object *override = sessOverrideAt(overrides, key, branch);
        // The effect is checked here, after the branch row has taken precedence, so limits come
        // only from an allow.
        if (!override || sessText(override->if_contains("effect")) != QLatin1String("allow"))
            continue;
        const json::value *stored = override->if_contains("limits");
        if (stored && stored->is_object())
            limits[key] = *stored;
    }

    json::object answer;
    answer["ask_manager"] = std::move(askManager);
    if (branch)
        answer["branch_id"] = jsonString(*branch);
    // Copied, not moved, because the everywhere field reads the same array next.
    answer["capabilities"] = capabilities;
    answer["epoch"] = 0;
    answer["everywhere"] = everyBranch ? capabilities : json::array();
    answer["limits"] = std::move(limits);
    const QString role = personaRole(persona);
    answer["owner"] = platform || role == QLatin1String("org_admin");
    answer["platform"] = platform;
    json::array kinds;
    for (const QString &kind : personaRoleKinds(persona))
        kinds.push_back(jsonString(kind));
    answer["role_kinds"] = std::move(kinds);
    answer["spec_version"] = 1;
    answer["user_id"] = jsonString(userId);
    return MockResponse::ok(answer);
}

// Turns the capability catalogue into resource and action pairs: "orders:read" would become
// "orders" and "read", split at the first colon. Entries without a colon are skipped. When several
// capabilities share a legacy permission, the first in catalogue order decides granted. Refused
// permissions are listed too, with granted false.
MockResponse sessPermissions(const MockRequest &request)
{
    json::array permissions;
    std::set<std::string> seen;
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        const std::size_t colon = entry.legacyPermission.find(':');
        if (colon == std::string::npos || !seen.insert(entry.legacyPermission).second)
            continue;
        permissions.push_back(
            json::object{{"resource", json::string(entry.legacyPermission.substr(0, colon))},
                         {"action", json::string(entry.legacyPermission.substr(colon + 1))},
                         {"granted", personaCan(request.persona(), entry.key)}});
    }
    return MockResponse::ok(json::object{{"permissions", std::move(permissions)}});
}

MockResponse sessOrg(const MockRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    request.requireSameOrg(id);
    return MockResponse::ok(publicOrg(liveOrg(request, id)));
}

MockResponse sessModules(const MockRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    request.requireSameOrg(id);
    const json::object &org = liveOrg(request, id);
    // An org without the key answers with an empty array, so the field is always present.
    const json::value modules
        = org.contains("modules") ? org.at("modules") : json::value(json::array());
    return MockResponse::ok(json::object{{"modules", modules}, {"org_id", jsonString(id)}});
}

MockResponse sessBranches(const MockRequest &request)
{
    request.requireCap("branches.read");
    const QString orgId = request.q(QStringLiteral("org_id")).value_or(request.orgId());
    request.requireSameOrg(orgId);
    const std::optional<QString> kind = request.q(QStringLiteral("kind"));
    const bool warehouses = request.qBool(QStringLiteral("include_warehouses")).value_or(false);
    const Persona persona = request.persona();
    json::array answer;
    for (const MockRow &row : request.db().table(QStringLiteral("branches")).rows()) {
        const QString rowOrg = sessText(row->if_contains("org_id"));
        const QString rowKind = sessText(row->if_contains("kind"));
        const QString id = sessText(row->if_contains("id"));
        if (rowOrg != orgId || row->contains("deleted_at") || !personaSeesBranch(persona, id))
            continue;
        // An explicit kind overrides include_warehouses: kind=warehouse lists warehouses even when
        // the flag is false. With neither given, warehouses are left out and every other kind
        // stays.
        if (kind ? rowKind != *kind : (!warehouses && rowKind == QLatin1String("warehouse")))
            continue;
        answer.push_back(branchAnswer(request.db(), *row));
    }
    return MockResponse::ok(answer);
}

MockResponse sessBranch(const MockRequest &request)
{
    request.requireCap("branches.read");
    const QString id = request.param(QStringLiteral("id"));
    // The row has to be fetched first, since the org to check is stored in it.
    const json::object &row = request.db()
                                  .table(QStringLiteral("branches"))
                                  .get(id, QStringLiteral("Branch not found"));
    request.requireSameOrg(sessText(row.if_contains("org_id")));
    request.requireBranch(id);
    return MockResponse::ok(branchAnswer(request.db(), row));
}

MockResponse sessOnboarding(const MockRequest &request)
{
    request.requireCap("org.settings.read");
    const QString id = request.param(QStringLiteral("id"));
    request.requireSameOrg(id);
    (void)liveOrg(request, id);
    // The org row served only as a check; the answer is built from the id alone.
    return MockResponse::ok(MockSeed::onboarding(id));
}

} // namespace

void registerSessionMocks(MockServer &server, MockDb &db)
{
    (void)db;
    // Handlers reach the database through request.db(), so nothing here captures db.
    server.onOperation("me", sessMe);
    server.onOperation("get_my_authz", sessAuthz);
    server.onOperation("get_my_permissions", sessPermissions);
    server.onOperation("get_org", sessOrg);
    server.onOperation("get_org_modules", sessModules);
    server.onOperation("list_branches", sessBranches);
    server.onOperation("get_branch", sessBranch);
    // The overview area answers it from the live tables when it is registered.
    server.onOperation("get_onboarding", sessOnboarding, MockRole::Fallback);
}

} // namespace velto::mock::admin
