/*
 * Computes what a person may do from the mock tables and reports how each capability was reached.
 * resolveAccess gathers the assignments, roles and overrides once, and covering, roleGrants and
 * overrideAt then answer from that snapshot without going back to the tables. userAccess combines
 * the snapshot with the person's own row: an inactive person has nothing, and otherwise owner,
 * core, override and role grants decide in that order. lockedReason weighs the caller against the
 * person, and both the access answer and requireMayTouch build on its result.
 */
#include "mock/admin/access.h"

#include "api/client/authz.h"
#include "mock/admin/users.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "state/authz/capability_catalogue.h"

#include <boost/json/array.hpp>

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

bool isOwnerPersona(const MockRequest &request)
{
    return request.persona() == Persona::Owner || request.persona() == Persona::SulvaneOnly;
}

// A missing role, or grants that are not an array, grants nothing, and entries that are not
// objects are passed over.
bool ResolvedAccess::roleGrants(const json::object &assignment, std::string_view key) const
{
    const MockRow role = roleOf(assignment);
    const json::value *grants = role ? role->if_contains("grants") : nullptr;
    if (!grants || !grants->is_array())
        return false;
    // The size is passed along because a string_view need not end in a null character.
    const QString wanted = QString::fromUtf8(key.data(), qsizetype(key.size()));
    return std::any_of(
        grants->get_array().begin(), grants->get_array().end(), [&](const json::value &grant) {
            return grant.is_object()
                   && mockTextOf(grant.get_object().if_contains("capability")) == wanted;
        });
}

MockRows ResolvedAccess::covering(const std::optional<QString> &branch) const
{
    // Without a branch even an assignment limited to one branch counts, so the result is
    // everything the person holds anywhere.
    if (!branch)
        return assignments;
    MockRows out;
    for (const MockRow &row : assignments) {
        // An assignment for all branches covers any branch whatever its branch_ids hold; otherwise
        // the id must be listed. With branch_ids of A and B, a question about A keeps the row and
        // one about C drops it.
        bool covers = mockTrue(*row, "all_branches");
        if (const json::value *ids = row->if_contains("branch_ids");
            !covers && ids && ids->is_array()) {
            for (const json::value &id : ids->get_array())
                covers = covers || mockTextOf(&id) == *branch;
        }
        if (covers)
            out.push_back(row);
    }
    return out;
}

MockRow ResolvedAccess::overrideAt(std::string_view key, const std::optional<QString> &branch) const
{
    const QString wanted = QString::fromUtf8(key.data(), qsizetype(key.size()));
    // Each lookup is exact: with a branch it matches only rows bound to that branch, without one
    // only rows whose branch_id is absent or null. The first match in table order wins.
    const auto find = [&](const std::optional<QString> &at) -> MockRow {
        for (const MockRow &row : overrides) {
            if (mockField(*row, "capability") != wanted)
                continue;
            const json::value *rowBranch = row->if_contains("branch_id");
            const bool unbound = !rowBranch || rowBranch->is_null();
            if (at ? (!unbound && mockTextOf(rowBranch) == *at) : unbound)
                return row;
        }
        return nullptr;
    };
    // The narrower override wins. With a deny at branch A and an allow without a branch, A gives
    // the deny, while B and a question without a branch give the allow. An override stored only at
    // A is not found when no branch is asked about.
    if (MockRow found = find(branch))
        return found;
    return branch ? find(std::nullopt) : nullptr;
}

MockRow ResolvedAccess::roleOf(const json::object &assignment) const
{
    const auto role = roles.find(mockField(assignment, "role_id"));
    return role == roles.end() ? nullptr : role->second;
}

ResolvedAccess resolveAccess(MockDb &db, const QString &userId)
{
    ResolvedAccess resolved;
    resolved.assignments
        = db.table(QStringLiteral("role_assignments")).where([&](const json::object &row) {
              return mockField(row, "user_id") == userId;
          });
    // emplace keeps the first row if two roles share an id.
    for (const MockRow &row : db.table(QStringLiteral("roles")).rows())
        resolved.roles.emplace(mockField(*row, "id"), row);
    resolved.overrides
        = db.table(QStringLiteral("user_overrides")).where([&](const json::object &row) {
              return mockField(row, "user_id") == userId;
          });
    return resolved;
}

bool isCoreForKind(const state::CapabilityMeta &entry, QStringView kind)
{
    const std::string text = kind.toString().toStdString();
    return std::find(entry.coreRoles.begin(), entry.coreRoles.end(), text) != entry.coreRoles.end();
}

std::optional<QString> lockedReason(const MockRequest &request, const QString &id,
                                    const json::object &row)
{
    // Tested before the platform and owner exemptions, so no persona can change its own access.
    if (id == personaUserId(request.persona()))
        return QStringLiteral("self");
    if (request.persona() == Persona::Platform)
        return std::nullopt;
    const QString kind = mockField(row, "role");
    if (kind == QLatin1String("org_admin") && !isOwnerPersona(request))
        return QStringLiteral("owner");
    // Equal seniority locks as well, so two people of the same rank cannot change each other.
    // Owner personas skip the comparison and may change another owner.
    if (!isOwnerPersona(request)
        && roleSeniority(kind) >= roleSeniority(personaRole(request.persona())))
        return QStringLiteral("not_above");
    // Tested last, so this reason also tells requireMayTouch that none of the stricter ones
    // applies.
    if (!personaCan(request.persona(), "staff.permissions.edit"))
        return QStringLiteral("missing_authority");
    return std::nullopt;
}

// The branches have no return of their own and count on fail to leave the function; the last
// refusal is the one for "not_above".
void requireMayTouch(const MockRequest &request, const QString &id, const json::object &row)
{
    const std::optional<QString> locked = lockedReason(request, id, row);
    if (!locked || *locked == QLatin1String("missing_authority"))
        return;
    if (*locked == QLatin1String("self"))
        request.fail(MockResponse::forbidden(QStringLiteral("You cannot change your own access")));
    if (*locked == QLatin1String("owner"))
        request.fail(
            MockResponse::forbidden(QStringLiteral("Only an owner can change an owner's access")));
    request.fail(MockResponse::forbidden(
        QStringLiteral("You can only change people whose role is below yours")));
}

json::object userAccess(MockDb &db, const MockRequest &request, const QString &id,
                        const std::optional<QString> &branch)
{
    const json::object &row
        = db.table(QStringLiteral("users")).get(id, QStringLiteral("User not found"));
    const QString kind = mockField(row, "role");
    const bool owner = kind == QLatin1String("org_admin") || kind == QLatin1String("super_admin");
    const bool active = mockTrue(row, "is_active");
    const ResolvedAccess resolved = resolveAccess(db, id);
    const MockRows covering = resolved.covering(branch);
    const std::optional<QString> locked = lockedReason(request, id, row);
    const CapabilitySet &held = personaCapabilities(request.persona());

    json::array capabilities;
    for (const state::CapabilityMeta &entry : state::capabilityCatalogue()) {
        if (entry.tier == "legacy")
            continue;
        json::array fromRoles;
        for (const MockRow &assignment : covering) {
            // roleGrants is true only when the role row exists, so roleOf cannot be null inside
            // this branch.
            if (resolved.roleGrants(*assignment, entry.key))
                fromRoles.push_back(
                    jsonString(mockField(*resolved.roleOf(*assignment), "name_en")));
        }
        json::array overrides;
        const QString key = QString::fromStdString(entry.key);
        // Lists every override of the capability, those at other branches included. The one that
        // decides is picked separately by overrideAt.
        for (const MockRow &ov : resolved.overrides) {
            if (mockField(*ov, "capability") != key)
                continue;
            api::OverrideView view;
            const json::value *ovBranch = ov->if_contains("branch_id");
            if (ovBranch && ovBranch->is_string())
                view.branchId = mockTextOf(ovBranch);
            view.effect = mockField(*ov, "effect");
            if (const json::value *limits = ov->if_contains("limits");
                limits && limits->is_object())
                view.limits = api::LimitsView::fromJson(limits->get_object());
            overrides.push_back(view.toJson());
        }
        const bool core = isCoreForKind(entry, kind);
        const MockRow ov = resolved.overrideAt(entry.key, branch);
        // The source follows the precedence without looking at is_active, so an inactive person
        // with a granting role shows "role" beside an effective of false.
        QString source;
        if (owner)
            source = QStringLiteral("owner");
        else if (core)
            source = QStringLiteral("core");
        else if (ov)
            source = mockField(*ov, "effect");
        else
            source = fromRoles.empty() ? QStringLiteral("none") : QStringLiteral("role");
        // Any covering grant counts, so from_roles being non-empty is the role test.
        bool effective = false;
        // An override replaces the role result instead of adding to it. A person whose role grants
        // the capability but who has a deny gets effective false and source "deny", with the role
        // still listed in from_roles.
        if (active)
            effective
                = owner || core
                  || (ov ? mockField(*ov, "effect") == QLatin1String("allow") : !fromRoles.empty());
        bool editable = false;
        // Any locked reason, "missing_authority" included, makes the whole list read-only. A core
        // capability is never editable, and an owner's is not when the catalogue marks it
        // ownerFixed. A capability the caller lacks stays editable if the person has it.
        if (!locked && !core && !(owner && entry.ownerFixed))
            editable
                = request.persona() == Persona::Platform || held.contains(entry.key) || effective;
        json::object access;
        access["capability"] = json::string(entry.key);
        access["editable"] = editable;
        access["effective"] = effective;
        // The array is moved out here, so source and effective, which test whether it is empty,
        // must be settled first.
        access["from_roles"] = std::move(fromRoles);
        // Limits come only from the deciding override and only while the capability is effective;
        // those stored on role grants are not reported here.
        if (const json::value *limits = ov ? ov->if_contains("limits") : nullptr;
            effective && limits && limits->is_object())
            access["limits"] = api::LimitsView::fromJson(limits->get_object()).toJson();
        access["overrides"] = std::move(overrides);
        access["source"] = jsonString(source);
        capabilities.push_back(std::move(access));
    }
    json::array assignments;
    // All assignments are listed, even those that do not cover the requested branch; only the
    // capabilities are narrowed to it.
    for (const MockRow &assignment : resolved.assignments) {
        const MockRow role = resolved.roleOf(*assignment);
        const json::value *ids = assignment->if_contains("branch_ids");
        assignments.push_back(json::object{
            {"all_branches", mockTrue(*assignment, "all_branches")},
            {"branch_ids", ids && ids->is_array() ? *ids : json::value(json::array())},
            {"id", mockValueOrNull(*assignment, "id")},
            {"kind", mockValueOrNull(*assignment, "kind")},
            {"role_id", mockValueOrNull(*assignment, "role_id")},
            {"role_name_ar", jsonString(role ? mockField(*role, "name_ar") : QString())},
            {"role_name_en", jsonString(role ? mockField(*role, "name_en") : QString())}});
    }
    json::object answer;
    answer["assignments"] = std::move(assignments);
    if (branch)
        answer["branch_id"] = jsonString(*branch);
    answer["can_edit"] = !locked.has_value();
    answer["capabilities"] = std::move(capabilities);
    answer["is_owner"] = owner;
    if (locked)
        answer["locked_reason"] = jsonString(*locked);
    answer["name"] = row.contains("name") ? row.at("name") : json::value(json::string());
    answer["user_id"] = jsonString(id);
    return answer;
}

MockResponse answerUserAccess(const MockRequest &request)
{
    const QString id = request.param(QStringLiteral("id"));
    // People may read their own access without holding either capability.
    if (id != personaUserId(request.persona()))
        request.requireAnyCap({"staff.permissions.read", "staff.permissions.edit"});
    (void)targetIn(request, id);
    // An empty branch_id means no branch. Kept as an empty string it would be looked up as a
    // branch id and narrow the answer.
    std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch && branch->isEmpty())
        branch.reset();
    return MockResponse::ok(userAccess(request.db(), request, id, branch));
}

} // namespace velto::mock::admin
