// The users area of the service: the people of an organisation and the branches they work in.
#pragma once

#include "api/client/call.h"
#include "api/client/enum.h"

namespace velto::api {

// Passes itself to OpenEnum, so that the base can reach kValues, the list of role texts.
struct UserRole : OpenEnum<UserRole>
{
    using OpenEnum::OpenEnum;
    static constexpr std::string_view kValues[]
        = {"super_admin", "org_admin", "branch_manager", "teller", "waiter", "kitchen"};
};

// Only branchId, email, orgId and phone can be empty; the plain members have no state that means
// "missing".
struct UserPublic
{
    std::optional<QString> branchId;
    std::optional<QString> email;
    QString id;
    bool isActive = false;
    QString name;
    std::optional<QString> orgId;
    std::optional<QString> phone;
    UserRole role;
    VELTO_API_MODEL(UserPublic)
};

// name, orgId and role are plain members and so always have a value, while the other listed fields
// may stay unset.
struct CreateUserRequest
{
    std::optional<QList<QString>> branchIds;
    std::optional<QString> email;
    QString name;
    QString orgId;
    std::optional<QString> password;
    std::optional<QString> phone;
    std::optional<QString> pin;
    UserRole role;
    // Not a JSON field itself: the table in users.cpp has no entry for it.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateUserRequest)
};

// Each listed field is optional, isActive too, so that unset and false stay apart. Branches do not
// appear here, as they change through assignBranch and unassignBranch.
struct UpdateUserRequest
{
    std::optional<QString> email;
    std::optional<bool> isActive;
    std::optional<QString> name;
    std::optional<QString> password;
    std::optional<QString> phone;
    std::optional<QString> pin;
    std::optional<UserRole> role;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpdateUserRequest)
};

// Holds the user under a "user" key, whereas updateUser answers with a bare UserPublic.
struct CreateUserResponse
{
    UserPublic user;
    VELTO_API_MODEL(CreateUserResponse)
};

struct UserBranch
{
    QString branchId;
    QString branchName;
    VELTO_API_MODEL(UserBranch)
};

// Names only the branch; the user's id travels in the path.
struct AssignBranchRequest
{
    QString branchId;
    VELTO_API_MODEL(AssignBranchRequest)
};

struct PinSuggestion
{
    QString pin;
    VELTO_API_MODEL(PinSuggestion)
};

class UsersApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<UserPublic>> listUsers(QString orgId) const;
    [[nodiscard]] QCoro::Task<CreateUserResponse> createUser(CreateUserRequest request) const;
    [[nodiscard]] QCoro::Task<PinSuggestion> suggestPin() const;
    [[nodiscard]] QCoro::Task<void> deleteUser(QString id) const;
    [[nodiscard]] QCoro::Task<UserPublic> updateUser(QString id, UpdateUserRequest request) const;
    [[nodiscard]] QCoro::Task<QList<UserBranch>> listUserBranches(QString id) const;
    [[nodiscard]] QCoro::Task<void> assignBranch(QString id, AssignBranchRequest request) const;
    [[nodiscard]] QCoro::Task<void> unassignBranch(QString id, QString branchId) const;
};

} // namespace velto::api
