/*
 * Maps the authorisation models to their JSON keys and turns each AuthzApi method into one
 * request. The methods only sort their arguments: ids mostly go into the path, filters into the
 * query and request structs into the JSON body. No result is kept here, so after a change the
 * caller has to replace its own older copy with the role, policy or access view that comes back.
 */
#include "api/client/authz.h"

namespace velto::api {

// Members and keys are paired by hand in these lists. Renaming a member breaks the build until its
// entry follows, while the key text must stay as it is, since the other side of the connection
// reads it.
VELTO_API_FIELDS(LimitsView, field<&M::maxAgeMinutes>("max_age_minutes"),
                 field<&M::maxAmount>("max_amount"), field<&M::maxPercent>("max_percent"),
                 field<&M::maxValue>("max_value"), field<&M::own>("own"))

VELTO_API_FIELDS(MyAuthz, field<&M::askManager>("ask_manager"), field<&M::branchId>("branch_id"),
                 field<&M::capabilities>("capabilities"), field<&M::epoch>("epoch"),
                 field<&M::everywhere>("everywhere"), field<&M::limits>("limits"),
                 field<&M::owner>("owner"), field<&M::platform>("platform"),
                 field<&M::roleKinds>("role_kinds"), field<&M::specVersion>("spec_version"),
                 field<&M::userId>("user_id"))

VELTO_API_FIELDS(GrantView, field<&M::capability>("capability"), field<&M::limits>("limits"),
                 field<&M::source>("source"))

VELTO_API_FIELDS(RoleView, field<&M::editable>("editable"), field<&M::grants>("grants"),
                 field<&M::id>("id"), field<&M::isSystem>("is_system"), field<&M::key>("key"),
                 field<&M::kind>("kind"), field<&M::members>("members"),
                 field<&M::nameAr>("name_ar"), field<&M::nameEn>("name_en"))

VELTO_API_FIELDS(CreateRoleRequest, field<&M::copyFrom>("copy_from"), field<&M::kind>("kind"),
                 field<&M::nameAr>("name_ar"), field<&M::nameEn>("name_en"))

VELTO_API_FIELDS(RenameRoleRequest, field<&M::nameAr>("name_ar"), field<&M::nameEn>("name_en"))

VELTO_API_FIELDS(SetGrantRequest, field<&M::capability>("capability"),
                 field<&M::granted>("granted"), field<&M::limits>("limits"))

VELTO_API_FIELDS(PolicyEntry, field<&M::askManager>("ask_manager"),
                 field<&M::capability>("capability"))

VELTO_API_FIELDS(OverrideView, field<&M::branchId>("branch_id"), field<&M::effect>("effect"),
                 field<&M::limits>("limits"), field<&M::reason>("reason"),
                 field<&M::validTo>("valid_to"))

VELTO_API_FIELDS(CapabilityAccess, field<&M::capability>("capability"),
                 field<&M::editable>("editable"), field<&M::effective>("effective"),
                 field<&M::fromRoles>("from_roles"), field<&M::limits>("limits"),
                 field<&M::overrides>("overrides"), field<&M::source>("source"))

VELTO_API_FIELDS(AssignmentView, field<&M::allBranches>("all_branches"),
                 field<&M::branchIds>("branch_ids"), field<&M::id>("id"), field<&M::kind>("kind"),
                 field<&M::roleId>("role_id"), field<&M::roleNameAr>("role_name_ar"),
                 field<&M::roleNameEn>("role_name_en"))

VELTO_API_FIELDS(UserAccess, field<&M::assignments>("assignments"),
                 field<&M::branchId>("branch_id"), field<&M::canEdit>("can_edit"),
                 field<&M::capabilities>("capabilities"), field<&M::isOwner>("is_owner"),
                 field<&M::lockedReason>("locked_reason"), field<&M::name>("name"),
                 field<&M::userId>("user_id"))

VELTO_API_FIELDS(AssignmentInput, field<&M::allBranches>("all_branches"),
                 field<&M::branchIds>("branch_ids"), field<&M::roleId>("role_id"))

VELTO_API_FIELDS(SetAssignmentsRequest, field<&M::assignments>("assignments"))

VELTO_API_FIELDS(SetOverrideRequest, field<&M::branchId>("branch_id"),
                 field<&M::capability>("capability"), field<&M::effect>("effect"),
                 field<&M::limits>("limits"), field<&M::reason>("reason"),
                 field<&M::validTo>("valid_to"))

VELTO_API_FIELDS(ExplainStep, field<&M::appliesHere>("applies_here"),
                 field<&M::branchId>("branch_id"), field<&M::detail>("detail"),
                 field<&M::grants>("grants"), field<&M::kind>("kind"),
                 field<&M::roleName>("role_name"), field<&M::roleNameAr>("role_name_ar"))

VELTO_API_FIELDS(Explanation, field<&M::askManager>("ask_manager"),
                 field<&M::capability>("capability"), field<&M::effective>("effective"),
                 field<&M::labelAr>("label_ar"), field<&M::labelEn>("label_en"),
                 field<&M::steps>("steps"))

VELTO_API_FIELDS(ReplayFlag, field<&M::authorId>("author_id"), field<&M::authorName>("author_name"),
                 field<&M::branchId>("branch_id"), field<&M::capability>("capability"),
                 field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::occurredAt>("occurred_at"), field<&M::op>("op"),
                 field<&M::reason>("reason"), field<&M::reviewedAt>("reviewed_at"),
                 field<&M::reviewedBy>("reviewed_by"))

VELTO_API_FIELDS(ReviewedOut, field<&M::reviewed>("reviewed"))

VELTO_API_FIELDS(ReplayApproval, field<&M::amountMinor>("amount_minor"),
                 field<&M::approverId>("approver_id"), field<&M::capability>("capability"),
                 field<&M::id>("id"), field<&M::percentBps>("percent_bps"),
                 field<&M::valueMinor>("value_minor"))

VELTO_API_FIELDS(BulkReviewRequest, field<&M::approval>("approval"), field<&M::flagIds>("flag_ids"),
                 field<&M::note>("note"))

VELTO_API_FIELDS(BulkReviewPending, field<&M::id>("id"), field<&M::reason>("reason"))

VELTO_API_FIELDS(BulkReviewResult, field<&M::pending>("pending"), field<&M::resolved>("resolved"))

QCoro::Task<MyAuthz> AuthzApi::getMyAuthz(std::optional<QString> branchId) const
{
    // The optional is handed to the query as it is, and the answer carries a branchId of its own
    // that tells which branch, if any, it speaks of.
    return call<MyAuthz>(operation("get_my_authz"), {}, Query().add("branch_id", branchId));
}

QCoro::Task<QList<RoleView>> AuthzApi::listRoles() const
{
    // Sends neither filter nor page, so the roles come as one list.
    return call<QList<RoleView>>(operation("list_roles"));
}

QCoro::Task<RoleView> AuthzApi::createRole(CreateRoleRequest request) const
{
    // The request has no id member; the new role's id is first known from the returned RoleView.
    return call<RoleView>(operation("create_role"), {}, {}, jsonBody(request));
}

QCoro::Task<RoleView> AuthzApi::renameRole(QString id, RenameRoleRequest request) const
{
    // The id selects the role through the path, and the body carries only names, so a rename
    // cannot touch kind or grants.
    return call<RoleView>(operation("rename_role"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> AuthzApi::deleteRole(QString id) const
{
    // Nothing is decoded from the answer, so a caller that keeps a role list has to drop the entry
    // itself once the task completes.
    return call<void>(operation("delete_role"), {pathSegment(id)});
}

QCoro::Task<RoleView> AuthzApi::setRoleGrant(QString id, SetGrantRequest request) const
{
    // One request carries one capability, so three changed grants take three calls. If they run at
    // the same time their answers may arrive in any order, and the last to arrive need not show
    // the newest state.
    return call<RoleView>(operation("set_role_grant"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<PolicyEntry>> AuthzApi::getPolicy() const
{
    return call<QList<PolicyEntry>>(operation("get_policy"));
}

QCoro::Task<QList<PolicyEntry>> AuthzApi::setPolicy(PolicyEntry entry) const
{
    // The body has the same type as one element of the result, so an entry read from getPolicy can
    // be changed and sent back directly.
    return call<QList<PolicyEntry>>(operation("set_policy"), {}, {}, jsonBody(entry));
}

QCoro::Task<UserAccess> AuthzApi::userAccess(QString id, std::optional<QString> branchId) const
{
    // Gives the same type as setAssignments and setOverride, so one piece of caller code can show
    // all three results.
    return call<UserAccess>(operation("user_access"), {pathSegment(id)},
                            Query().add("branch_id", branchId));
}

QCoro::Task<UserAccess> AuthzApi::setAssignments(QString id, SetAssignmentsRequest request) const
{
    // The request takes AssignmentInput while UserAccess holds AssignmentView. To keep existing
    // assignments, copy allBranches, branchIds and roleId of each into the new list; the view's
    // id, kind and role names have no place in it.
    return call<UserAccess>(operation("set_assignments"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<UserAccess> AuthzApi::setOverride(QString id, SetOverrideRequest request) const
{
    // The branch travels inside the body here, not in the query as in userAccess, and each call
    // sets the override of one capability.
    return call<UserAccess>(operation("set_override"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<Explanation> AuthzApi::explain(QString userId, QString capability,
                                           std::optional<QString> branchId) const
{
    // Unlike userAccess, the user goes into the query and not into the path, together with the
    // capability; only the branch may be left unset.
    return call<Explanation>(
        operation("explain"), {},
        Query().add("user_id", userId).add("capability", capability).add("branch_id", branchId));
}

QCoro::Task<QList<ReplayFlag>> AuthzApi::listFlags(std::optional<bool> includeReviewed) const
{
    // Three cases reach the query: unset, false and true. An explicit false is therefore not the
    // same argument as leaving it out.
    return call<QList<ReplayFlag>>(operation("list_flags"), {},
                                   Query().add("include_reviewed", includeReviewed));
}

QCoro::Task<ReviewedOut> AuthzApi::reviewFlag(qint64 id) const
{
    // The id is a number here, unlike the text ids of roles and users. No body is sent, so a note
    // or an approval can only go through bulkReviewFlags.
    return call<ReviewedOut>(operation("review_flag"), {pathSegment(id)});
}

QCoro::Task<BulkReviewResult> AuthzApi::bulkReviewFlags(BulkReviewRequest request) const
{
    // Completing without an exception does not mean that all flags are settled. For the ids 4, 5
    // and 6 the result may hold 4 and 6 in resolved and 5 in pending with its reason, so check
    // both lists.
    return call<BulkReviewResult>(operation("bulk_review_flags"), {}, {}, jsonBody(request));
}

} // namespace velto::api
