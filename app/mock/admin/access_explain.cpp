/*
 * Builds the verdict on one capability for one person together with the facts behind it.
 * explainAccess settles effective first, using the same ResolvedAccess lookups as the access
 * answer, and then appends steps in a fixed order that the answer keeps. Assignments and overrides
 * are listed even when they did not decide, so a reader also sees the facts that lost.
 * answerExplain validates the query, the caller, the person and the capability before any of this
 * runs.
 */
#include "mock/admin/access_explain.h"

#include "api/client/authz.h"
#include "mock/admin/access.h"
#include "mock/admin/users.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "state/authz/capability_catalogue.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// A row without an organisation belongs to the first demo tenant.
QString explainedOrgOf(const json::object &row)
{
    const json::value *org = row.if_contains("org_id");
    return org && org->is_string() ? mockTextOf(org) : SeedIds::oakrunOrg();
}

// Whether the organisation's policy lets a manager approve the capability.
bool policyAsks(MockDb &db, const QString &orgId, const QString &capability)
{
    // The policy table is optional; without it no capability can be approved by a manager.
    if (!db.hasTable(QStringLiteral("authz_policy")))
        return false;
    // Only the first row for the organisation and capability is read, and having no row means no
    // approval.
    const MockRow policy
        = db.table(QStringLiteral("authz_policy")).firstWhere([&](const json::object &row) {
              return explainedOrgOf(row) == orgId && mockField(row, "capability") == capability;
          });
    return policy && mockTrue(*policy, "ask_manager");
}

api::ExplainStep explainStep(const char *kind)
{
    api::ExplainStep step;
    step.kind = QString::fromLatin1(kind);
    return step;
}

} // namespace

json::object explainAccess(MockDb &db, const json::object &row, const state::CapabilityMeta &entry,
                           const std::optional<QString> &branch)
{
    const QString id = mockField(row, "id");
    const QString kind = mockField(row, "role");
    const bool owner = kind == QLatin1String("org_admin") || kind == QLatin1String("super_admin");
    const bool active = mockTrue(row, "is_active");
    const ResolvedAccess resolved = resolveAccess(db, id);
    const MockRow ov = resolved.overrideAt(entry.key, branch);
    const MockRows covering = resolved.covering(branch);
    const auto grantsHere
        = [&](const MockRow &assignment) { return resolved.roleGrants(*assignment, entry.key); };

    // The same precedence as the access answer: inactive, owner, always on, override, roles.
    bool effective = false;
    // One covering role that grants the capability is enough, but only when no override applies;
    // an override settles it without consulting the roles.
    if (active)
        effective = owner || isCoreForKind(entry, kind)
                    || (ov ? mockField(*ov, "effect") == QLatin1String("allow")
                           : std::any_of(covering.begin(), covering.end(), grantsHere));
    const QString key = QString::fromStdString(entry.key);
    // The policy is looked up only for a capability the person lacks, so askManager and effective
    // are never both true.
    const bool askManager = !effective && policyAsks(db, explainedOrgOf(row), key);

    api::Explanation answer;
    answer.askManager = askManager;
    answer.capability = key;
    answer.effective = effective;
    answer.labelAr = QString::fromStdString(entry.labelAr);
    answer.labelEn = QString::fromStdString(entry.labelEn);
    if (!active)
        answer.steps << explainStep("inactive");
    if (owner)
        answer.steps << explainStep("owner");
    // Includes assignments that do not cover the branch. A teller role held at branch A and
    // explained at branch B can show grants true with appliesHere false, which is why it does not
    // help there.
    for (const MockRow &assignment : resolved.assignments) {
        const bool core = isCoreForKind(entry, mockField(*assignment, "kind"));
        const MockRow role = resolved.roleOf(*assignment);
        api::ExplainStep step = explainStep(core ? "core" : "assignment");
        step.roleName = role ? mockField(*role, "name_en") : QString();
        step.roleNameAr = role ? mockField(*role, "name_ar") : QString();
        // The rows are compared as pointers, not by content. That works because covering hands
        // back the same row handles that assignments holds.
        step.appliesHere
            = std::find(covering.begin(), covering.end(), assignment) != covering.end();
        step.grants = core || grantsHere(assignment);
        answer.steps << step;
    }
    // Overrides at every branch are listed, each with its branchId, so a step here need not be the
    // one that decided. Any effect other than "allow" is shown as a deny.
    for (const MockRow &stored : resolved.overrides) {
        if (mockField(*stored, "capability") != key)
            continue;
        api::ExplainStep step
            = explainStep(mockField(*stored, "effect") == QLatin1String("allow") ? "override_allow"
                                                                                 : "override_deny");
        if (const json::value *at = stored->if_contains("branch_id"); at && at->is_string())
            step.branchId = mockTextOf(at);
        answer.steps << step;
    }
    if (owner && entry.ownerFixed)
        answer.steps << explainStep("protected");
    // Limits stored as an empty map still count as limits.
    if (const json::value *limits = ov ? ov->if_contains("limits") : nullptr;
        effective && limits && !limits->is_null())
        answer.steps << explainStep("limit");
    if (askManager)
        answer.steps << explainStep("ask_manager");
    // A deny that decides is the reason already: "no role or override gives it" beside a
    // granting role and that deny would contradict both.
    const bool deniedHere = active && ov && mockField(*ov, "effect") != QLatin1String("allow");
    if (!effective && !deniedHere)
        answer.steps << explainStep("not_held");
    return answer.toJson();
}

MockResponse answerExplain(const MockRequest &request)
{
    const std::optional<QString> userId = request.q(QStringLiteral("user_id"));
    const std::optional<QString> capability = request.q(QStringLiteral("capability"));
    if (!userId || userId->isEmpty() || !capability || capability->isEmpty())
        request.badRequest(QStringLiteral("Query deserialize error: missing field `user_id`"));
    // Asking about oneself needs no capability.
    if (*userId != personaUserId(request.persona()))
        request.requireCap("staff.permissions.read");
    const json::object &row = targetIn(request, *userId);
    const state::CapabilityMeta *entry = state::capabilityByKey(capability->toStdString());
    if (!entry)
        request.badRequest(QStringLiteral("Unknown capability"));
    std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    // An empty branch_id is treated as no branch, which brings every assignment into the verdict.
    if (branch && branch->isEmpty())
        branch.reset();
    return MockResponse::ok(explainAccess(request.db(), row, *entry, branch));
}

} // namespace velto::mock::admin
