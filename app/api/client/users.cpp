/*
 * Turns each user and branch operation into one service call: path segments, query or JSON body go
 * to the shared call(), which yields the type named in its template argument. The field tables
 * pair struct members with JSON keys, and password and pin carry the kSecret mark wherever they
 * are listed. The methods are plain functions that return the task of call(), so a request is
 * turned into its body before they return.
 */
#include "api/client/users.h"

namespace velto::api {

VELTO_API_FIELDS(UserPublic, field<&M::branchId>("branch_id"), field<&M::email>("email"),
                 field<&M::id>("id"), field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::phone>("phone"), field<&M::role>("role"))

VELTO_API_FIELDS(CreateUserRequest, field<&M::branchIds>("branch_ids"), field<&M::email>("email"),
                 field<&M::name>("name"), field<&M::orgId>("org_id"),
                 field<&M::password>("password", kSecret), field<&M::phone>("phone"),
                 field<&M::pin>("pin", kSecret), field<&M::role>("role"))

VELTO_API_FIELDS(UpdateUserRequest, field<&M::email>("email"), field<&M::isActive>("is_active"),
                 field<&M::name>("name"), field<&M::password>("password", kSecret),
                 field<&M::phone>("phone"), field<&M::pin>("pin", kSecret), field<&M::role>("role"))

VELTO_API_FIELDS(CreateUserResponse, field<&M::user>("user"))
VELTO_API_FIELDS(UserBranch, field<&M::branchId>("branch_id"), field<&M::branchName>("branch_name"))
VELTO_API_FIELDS(AssignBranchRequest, field<&M::branchId>("branch_id"))
VELTO_API_FIELDS(PinSuggestion, field<&M::pin>("pin", kSecret))

QCoro::Task<QList<UserPublic>> UsersApi::listUsers(QString orgId) const
{
    return call<QList<UserPublic>>(operation("list_users"), {}, Query().add("org_id", orgId));
}

QCoro::Task<CreateUserResponse> UsersApi::createUser(CreateUserRequest request) const
{
    // The two empty braces fill the places of the path segments and the query, so that the body
    // lands in the fourth parameter.
    return call<CreateUserResponse>(operation("create_user"), {}, {}, jsonBody(request));
}

QCoro::Task<PinSuggestion> UsersApi::suggestPin() const
{
    return call<PinSuggestion>(operation("suggest_pin"));
}

QCoro::Task<void> UsersApi::deleteUser(QString id) const
{
    return call<void>(operation("delete_user"), {pathSegment(id)});
}

QCoro::Task<UserPublic> UsersApi::updateUser(QString id, UpdateUserRequest request) const
{
    return call<UserPublic>(operation("update_user"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<QList<UserBranch>> UsersApi::listUserBranches(QString id) const
{
    return call<QList<UserBranch>>(operation("list_user_branches"), {pathSegment(id)});
}

QCoro::Task<void> UsersApi::assignBranch(QString id, AssignBranchRequest request) const
{
    // The user goes in the path and the branch in the body, whereas unassignBranch puts both in
    // the path.
    return call<void>(operation("assign_branch"), {pathSegment(id)}, {}, jsonBody(request));
}

QCoro::Task<void> UsersApi::unassignBranch(QString id, QString branchId) const
{
    // Segments count by position: the user first, then the branch. Both are QString, so the
    // compiler would accept them swapped.
    return call<void>(operation("unassign_branch"), {pathSegment(id), pathSegment(branchId)});
}

} // namespace velto::api
