/*
 * Turns access data into words and request bodies, keeping nothing between calls. The assignments
 * make a round trip: workingCopyOf turns the service's answer into a list the editor can change,
 * and assignmentsRequest turns that list back into a body. An override is a single write with its
 * own builder. The texts come from the translator passed in, so they follow its language.
 */
#include "admin/data/person_access.h"

#include "admin/data/capability_groups.h"

namespace velto::admin {

QString whyStepText(const api::ExplainStep &step, const state::Translator &t)
{
    QString role;
    // In Arabic the role's Arabic name is used, with the other name as the fallback. A step
    // without a role name leaves the argument an empty string, and every sentence below gets that
    // same argument whether or not its kind concerns a role.
    if (step.roleName)
        role = isArabic(t.language()) ? step.roleNameAr.value_or(*step.roleName) : *step.roleName;
    state::TranslateOptions options;
    options.args["role"] = role.toStdString();
    const QString &kind = step.kind;
    const auto said = [&](const char *key) { return t(QString::fromLatin1(key), options); };
    if (kind == QLatin1String("owner"))
        return said("access.whyOwner");
    if (kind == QLatin1String("inactive"))
        return said("access.whyInactive");
    if (kind == QLatin1String("core"))
        return said("access.whyCore");
    if (kind == QLatin1String("assignment")) {
        // Tested before the grant, so that a role which holds the capability but doesn't apply at
        // this place reads as "not here" rather than as granting.
        if (step.appliesHere == false)
            return said("access.whyNotHere");
        // A step that leaves the grant unset reads as not granting.
        return said(step.grants.value_or(false) ? "access.whyRoleGrants" : "access.whyRoleNot");
    }
    if (kind == QLatin1String("override_allow"))
        return said("access.whyAllow");
    if (kind == QLatin1String("override_deny"))
        return said("access.whyDeny");
    if (kind == QLatin1String("protected"))
        return said("access.whyProtected");
    if (kind == QLatin1String("limit"))
        return said("access.whyLimit");
    if (kind == QLatin1String("ask_manager"))
        return said("access.whyAsk");
    if (kind == QLatin1String("not_held"))
        return said("access.whyNotHeld");
    // A kind without a sentence shows as its raw word, so the step doesn't vanish from the
    // explanation.
    return kind;
}

QString assignmentPlaces(const api::AssignmentView &assignment, const QList<api::Branch> &branches,
                         const state::Translator &t)
{
    if (assignment.allBranches)
        return t(QStringLiteral("access.allBranches"));
    QStringList names;
    for (const QString &id : assignment.branchIds) {
        // The dash stays when no branch has the id, so each id keeps its place in the text: b1
        // named "Centre" and an unlisted b9 give "Centre، —". An assignment with no ids gives an
        // empty text.
        QString name = QStringLiteral("—");
        for (const api::Branch &branch : branches) {
            if (branch.id == id)
                name = branch.name;
        }
        names << name;
    }
    return names.join(QStringLiteral("، "));
}

api::SetOverrideRequest overrideRequest(const std::optional<QString> &place,
                                        const QString &capability, const QString &effect,
                                        const std::optional<api::LimitsView> &limits,
                                        const QString &reason)
{
    api::SetOverrideRequest request;
    request.branchId = place;
    request.capability = capability;
    request.effect = effect;
    request.limits = limits;
    // A reason of nothing but spaces trims to empty and stays unset, which then counts as no
    // reason in the explicit nulls below.
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty())
        request.reason = trimmed;
    // The organisation, no limits and no reason go as explicit nulls.
    request.explicitNulls
        = {QStringLiteral("branch_id"), QStringLiteral("limits"), QStringLiteral("reason")};
    return request;
}

api::SetAssignmentsRequest assignmentsRequest(const std::vector<RoleChoice> &roles)
{
    api::SetAssignmentsRequest request;
    for (const RoleChoice &role : roles) {
        api::AssignmentInput input;
        input.roleId = role.roleId;
        input.allBranches = role.all;
        // The working copy can still hold branches for a role that is set to all. They are dropped
        // here, so that the body never names both "all" and a list.
        input.branchIds = role.all ? QList<QString>() : QList<QString>(role.branches);
        request.assignments.append(input);
    }
    return request;
}

std::vector<RoleChoice> workingCopyOf(const api::UserAccess &access)
{
    std::vector<RoleChoice> roles;
    // The values are given by position, in the order of RoleChoice's fields. The branch ids are
    // copied as they came, even for a role in all branches.
    for (const api::AssignmentView &assignment : access.assignments)
        roles.push_back({assignment.roleId, assignment.allBranches, assignment.branchIds});
    return roles;
}

} // namespace velto::admin
