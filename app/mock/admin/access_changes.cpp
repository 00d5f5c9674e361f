/*
 * Applies one override or a full list of role assignments, then answers through userAccess, which
 * resolves the tables again and so shows the result of the write. Each handler runs all its checks
 * first and only then removes the old rows and inserts the new ones, so a refusal leaves the
 * tables untouched. The checks count on fail, badRequest and conflict not returning, since the
 * code after them uses the values they have just tested. requireMayTouch holds the rules about the
 * person that both handlers share.
 */
#include "mock/admin/access_changes.h"

#include "api/client/authz.h"
#include "mock/admin/access.h"
#include "mock/admin/roles_mock.h"
#include "mock/admin/users.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <vector>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// A row without an organisation belongs to the first demo tenant.
QString changedOrgOf(const json::object &row)
{
    const json::value *org = row.if_contains("org_id");
    return org && org->is_string() ? mockTextOf(org) : SeedIds::oakrunOrg();
}

// 400 "Unknown branch" unless the branch is one of the request's organisation.
void requireBranchInOrg(const MockRequest &request, const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch || changedOrgOf(*branch) != request.orgId())
        request.badRequest(QStringLiteral("Unknown branch"));
}

// Tells whether a stored override has exactly the requested scope. Absent and null branch_id both
// mean everywhere and match only a request without a branch. Unlike overrideAt there is no
// fallback: a request for branch A does not match the row without a branch, so that row survives
// the replacement.
bool sameBranch(const json::object &row, const std::optional<QString> &branch)
{
    const json::value *stored = row.if_contains("branch_id");
    if (!stored || stored->is_null())
        return !branch;
    return branch && stored->is_string() && mockTextOf(stored) == *branch;
}

} // namespace

MockResponse answerSetOverride(const MockRequest &request)
{
    request.requireCap("staff.permissions.edit");
    const api::SetOverrideRequest body = request.bodyAs(
        [](const json::object &object) { return api::SetOverrideRequest::fromJson(object); });
    const state::CapabilityMeta *entry = state::capabilityByKey(body.capability.toStdString());
    if (!entry)
        request.badRequest(QStringLiteral("Unknown capability ") + body.capability);
    if (entry->tier == "legacy")
        request.badRequest(body.capability
                           + QStringLiteral(" is kept for older tablets and cannot be changed"));
    const QString id = request.param(QStringLiteral("id"));
    const json::object &row = targetIn(request, id);
    if (body.branchId)
        requireBranchInOrg(request, *body.branchId);
    requireMayTouch(request, id, row);
    // inherit is an instruction to clear, not an effect that is stored: it removes the row at the
    // scope and adds none.
    const bool inherit = body.effect == QLatin1String("inherit");
    if (!inherit && body.effect != QLatin1String("allow") && body.effect != QLatin1String("deny"))
        request.badRequest(QStringLiteral("effect must be inherit, allow or deny"));
    // Both allow and deny need the caller to hold the capability. inherit is exempt, so a caller
    // can clear an override of something they do not hold.
    if (!inherit && !personaCan(request.persona(), entry->key))
        request.fail(
            MockResponse::forbidden(QStringLiteral("You can only grant what you hold yourself (")
                                    + body.capability + QLatin1Char(')')));
    // Judged by the role on the person's own row, as in userAccess. It refuses inherit too, not
    // just deny.
    if (isCoreForKind(*entry, mockField(row, "role")))
        request.fail(MockResponse::forbidden(
            body.capability + QStringLiteral(" is always on for this role and can't be removed")));

    // One override per user, capability and scope: a new one replaces the old at that scope only.
    MockTable &overrides = request.db().table(QStringLiteral("user_overrides"));
    const QString key = QString::fromStdString(entry->key);
    // With inherit the work ends after this removal and the next wider rule takes over. If a deny
    // exists without a branch and an allow at A, clearing A leaves the deny deciding there.
    overrides.removeWhere([&](const json::object &stored) {
        return mockField(stored, "user_id") == id && mockField(stored, "capability") == key
               && sameBranch(stored, body.branchId);
    });
    if (!inherit) {
        json::object stored;
        stored["user_id"] = jsonString(id);
        stored["capability"] = json::string(entry->key);
        stored["effect"] = jsonString(body.effect);
        stored["branch_id"]
            = body.branchId ? json::value(jsonString(*body.branchId)) : json::value(nullptr);
        // Missing limits are stored as null, not as an empty map, because explainAccess reports a
        // limit for any stored value that is not null.
        stored["limits"]
            = body.limits ? json::value(restrictLimits(body.limits, *entry)) : json::value(nullptr);
        stored["reason"]
            = body.reason ? json::value(jsonString(body.reason->trimmed())) : json::value(nullptr);
        overrides.insert(stored, false);
    }
    // Answered at the scope that was changed, so the new override is the one overrideAt finds.
    return MockResponse::ok(userAccess(request.db(), request, id, body.branchId));
}

MockResponse answerSetAssignments(const MockRequest &request)
{
    request.requireCap("staff.users.edit");
    const QString id = request.param(QStringLiteral("id"));
    const json::object &row = targetIn(request, id);
    const api::SetAssignmentsRequest body = request.bodyAs(
        [](const json::object &object) { return api::SetAssignmentsRequest::fromJson(object); });
    if (body.assignments.isEmpty())
        request.badRequest(QStringLiteral("A person needs at least one role"));
    MockDb &db = request.db();
    const QString org = request.orgId();
    const Persona caller = request.persona();
    // Platform counts as an owner here, although isOwnerPersona leaves it out; these callers may
    // hand out a role of any seniority.
    const bool ownerCaller
        = caller == Persona::Owner || caller == Persona::SulvaneOnly || caller == Persona::Platform;
    MockTable &roles = db.table(QStringLiteral("roles"));
    // New rows are collected here and written only once the whole list has passed, so a bad third
    // entry cannot leave the first two stored.
    std::vector<json::object> rows;
    bool keepsOwner = false;
    for (const api::AssignmentInput &input : body.assignments) {
        // System roles serve every tenant; a custom role only its own organisation.
        const MockRow role = roles.find(input.roleId);
        if (!role || (!mockTrue(*role, "is_system") && changedOrgOf(*role) != org))
            request.badRequest(QStringLiteral("Unknown role"));
        const QString kind = mockField(*role, "kind");
        // This looks at the role being given, whereas requireMayTouch looks at the role the person
        // has now. Both are needed: otherwise a caller could raise a junior person to their own
        // rank or above.
        if (!ownerCaller && roleSeniority(kind) >= roleSeniority(personaRole(caller)))
            request.fail(MockResponse::forbidden(
                QStringLiteral("You can only change people whose role is below yours")));
        requireMayTouch(request, id, row);
        const QList<QString> branches = input.branchIds.value_or(QList<QString>());
        // An entry must name at least one branch or set allBranches. When it does both, the
        // branches are still checked against the organisation, but the row is stored with an empty
        // branch_ids.
        if (!input.allBranches && branches.isEmpty())
            request.badRequest(QStringLiteral("Choose the branches, or all branches"));
        json::array branchIds;
        for (const QString &branch : branches) {
            requireBranchInOrg(request, branch);
            branchIds.push_back(jsonString(branch));
        }
        // One org_admin role anywhere in the list is enough to keep the person an owner.
        keepsOwner = keepsOwner || kind == QLatin1String("org_admin");
        rows.push_back(
            json::object{{"user_id", jsonString(id)},
                         {"role_id", jsonString(input.roleId)},
                         {"kind", jsonString(kind)},
                         {"all_branches", input.allBranches},
                         {"branch_ids", input.allBranches ? json::array() : std::move(branchIds)}});
    }
    // Runs only when an owner would lose ownership. A sole owner given just a teller role is
    // refused with a conflict; the same request passes if another org_admin of the person's
    // organisation is active and has no deleted_at.
    if (mockField(row, "role") == QLatin1String("org_admin") && !keepsOwner) {
        const QString personOrg = changedOrgOf(row);
        const MockRow another
            = db.table(QStringLiteral("users")).firstWhere([&](const json::object &other) {
                  return mockField(other, "id") != id && !other.contains("deleted_at")
                         && changedOrgOf(other) == personOrg
                         && mockField(other, "role") == QLatin1String("org_admin")
                         && mockTrue(other, "is_active");
              });
        if (!another)
            request.conflict(QStringLiteral(
                "This is the organization's last active owner. Add another owner first."));
    }
    MockTable &assignments = db.table(QStringLiteral("role_assignments"));
    // The list replaces all earlier assignments, so a role left out of the request is taken away.
    assignments.removeWhere(
        [&](const json::object &stored) { return mockField(stored, "user_id") == id; });
    for (const json::object &assignment : rows)
        assignments.insert(assignment, false);
    return MockResponse::ok(userAccess(db, request, id, std::nullopt));
}

} // namespace velto::mock::admin
