// Authorisation: the caller's own access, roles and their grants, the ask-a-manager policy, one
// user's access with its explanation, and the review of flagged replayed actions.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// Limits of a grant or override; values in minor units, percentages in basis points.
struct LimitsView
{
    // An empty limit and a limit of 0 are different values, so test for presence before reading
    // the number.
    std::optional<qint64> maxAgeMinutes;
    std::optional<Piastres> maxAmount;
    // In basis points: 1250 means 12.5 percent.
    std::optional<qint64> maxPercent;
    std::optional<qint64> maxValue;
    // Three states: unset, false and true. A bare condition on the optional tests only whether it
    // is set.
    std::optional<bool> own;
    VELTO_API_MODEL(LimitsView)
};

struct MyAuthz
{
    QList<QString> askManager;
    std::optional<QString> branchId;
    QList<QString> capabilities;
    qint64 epoch = 0;
    // May be unset as well as empty, unlike the plain lists beside it, so check it before reading.
    std::optional<QList<QString>> everywhere;
    ApiMap<LimitsView> limits;
    bool owner = false;
    bool platform = false;
    QList<QString> roleKinds;
    qint64 specVersion = 0;
    QString userId;
    VELTO_API_MODEL(MyAuthz)
};

// The limits are always present as an object here, though each of its members may be empty; in
// SetGrantRequest the whole object is optional.
struct GrantView
{
    QString capability;
    LimitsView limits;
    QString source;
    VELTO_API_MODEL(GrantView)
};

// Returned by listing, creating, renaming and granting alike, so a caller can replace its stored
// role by id after each of them.
struct RoleView
{
    bool editable = false;
    QList<GrantView> grants;
    QString id;
    bool isSystem = false;
    QString key;
    QString kind;
    // A number, not a list: the role does not say who its members are.
    qint64 members = 0;
    QString nameAr;
    QString nameEn;
    VELTO_API_MODEL(RoleView)
};

struct CreateRoleRequest
{
    std::optional<QString> copyFrom;
    QString kind;
    QString nameAr;
    QString nameEn;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateRoleRequest)
};

// Both names are optional, so one language can be sent without the other.
struct RenameRoleRequest
{
    std::optional<QString> nameAr;
    std::optional<QString> nameEn;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RenameRoleRequest)
};

struct SetGrantRequest
{
    QString capability;
    // Starts as false, so a request that fills in only the capability asks for the grant to be
    // off; set it to true to give the grant.
    bool granted = false;
    std::optional<LimitsView> limits;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SetGrantRequest)
};

struct PolicyEntry
{
    bool askManager = false;
    QString capability;
    VELTO_API_MODEL(PolicyEntry)
};

struct OverrideView
{
    std::optional<QString> branchId;
    // Plain text and not an enum type, so comparing code needs a branch for values it does not
    // know.
    QString effect;
    std::optional<LimitsView> limits;
    std::optional<QString> reason;
    std::optional<ApiDateTime> validTo;
    VELTO_API_MODEL(OverrideView)
};

// The outcome in effective is received, not worked out here from fromRoles and overrides; those
// lists show where it comes from.
struct CapabilityAccess
{
    QString capability;
    bool editable = false;
    bool effective = false;
    QList<QString> fromRoles;
    std::optional<LimitsView> limits;
    QList<OverrideView> overrides;
    QString source;
    VELTO_API_MODEL(CapabilityAccess)
};

struct AssignmentView
{
    bool allBranches = false;
    QList<QString> branchIds;
    QString id;
    QString kind;
    QString roleId;
    QString roleNameAr;
    QString roleNameEn;
    VELTO_API_MODEL(AssignmentView)
};

struct UserAccess
{
    QList<AssignmentView> assignments;
    std::optional<QString> branchId;
    // Applies to the user as a whole, while each entry in capabilities has an editable flag of its
    // own; a form has to respect both.
    bool canEdit = false;
    QList<CapabilityAccess> capabilities;
    bool isOwner = false;
    std::optional<QString> lockedReason;
    QString name;
    QString userId;
    VELTO_API_MODEL(UserAccess)
};

struct AssignmentInput
{
    bool allBranches = false;
    // Unset and an empty list are different values. The struct does not tie this list to
    // allBranches, so whoever fills it in must keep the two consistent.
    std::optional<QList<QString>> branchIds;
    QString roleId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(AssignmentInput)
};

// Replaces all of the user's assignments.
struct SetAssignmentsRequest
{
    // Send the complete list: to add one assignment to two existing ones, send three. An empty
    // list leaves the user with none.
    QList<AssignmentInput> assignments;
    VELTO_API_MODEL(SetAssignmentsRequest)
};

// Only capability and effect are plain members and need filling in each time; branch, limits,
// reason and end time may stay unset.
struct SetOverrideRequest
{
    std::optional<QString> branchId;
    QString capability;
    QString effect; // "inherit", "allow" or "deny"
    std::optional<LimitsView> limits;
    std::optional<QString> reason;
    std::optional<ApiDateTime> validTo;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(SetOverrideRequest)
};

// Only kind is certain to be there. appliesHere and grants have three states, so a step that says
// nothing about granting must not be shown as a refusal.
struct ExplainStep
{
    std::optional<bool> appliesHere;
    std::optional<QString> branchId;
    std::optional<QString> detail;
    std::optional<bool> grants;
    QString kind;
    std::optional<QString> roleName;
    std::optional<QString> roleNameAr;
    VELTO_API_MODEL(ExplainStep)
};

// Pairs the outcome for one capability with the steps behind it; keep the steps in the order
// received, as they carry no position of their own.
struct Explanation
{
    bool askManager = false;
    QString capability;
    bool effective = false;
    QString labelAr;
    QString labelEn;
    QList<ExplainStep> steps;
    VELTO_API_MODEL(Explanation)
};

struct ReplayFlag
{
    QString authorId;
    std::optional<QString> authorName;
    std::optional<QString> branchId;
    QString capability;
    // Separate from occurredAt, so choose deliberately which of the two times to sort or show by.
    ApiDateTime createdAt;
    // The number that reviewFlag and the flagIds of a bulk review take.
    qint64 id = 0;
    ApiDateTime occurredAt;
    QString op;
    QString reason;
    std::optional<ApiDateTime> reviewedAt;
    std::optional<QString> reviewedBy;
    VELTO_API_MODEL(ReplayFlag)
};

struct ReviewedOut
{
    bool reviewed = false;
    VELTO_API_MODEL(ReviewedOut)
};

struct ReplayApproval
{
    std::optional<qint64> amountMinor;
    QString approverId;
    QString capability;
    QString id;
    // In basis points like the percentage limits: 1500 means 15 percent.
    std::optional<qint64> percentBps;
    std::optional<qint64> valueMinor;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ReplayApproval)
};

// One approval and one note cover the whole batch. Flags that need different notes have to go in
// separate requests.
struct BulkReviewRequest
{
    std::optional<ReplayApproval> approval;
    QList<qint64> flagIds;
    std::optional<QString> note;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(BulkReviewRequest)
};

struct BulkReviewPending
{
    qint64 id = 0;
    QString reason;
    VELTO_API_MODEL(BulkReviewPending)
};

// The two lists have different element types: resolved holds bare ids, while a pending entry adds
// the reason to its id.
struct BulkReviewResult
{
    QList<BulkReviewPending> pending;
    QList<qint64> resolved;
    VELTO_API_MODEL(BulkReviewResult)
};

// The methods are const and keep no result, so two calls in a row send two requests. Ignoring a
// returned task draws a compiler warning, because the result would be lost with it.
class AuthzApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<MyAuthz> getMyAuthz(std::optional<QString> branchId
                                                  = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<RoleView>> listRoles() const;
    [[nodiscard]] QCoro::Task<RoleView> createRole(CreateRoleRequest request) const;
    [[nodiscard]] QCoro::Task<RoleView> renameRole(QString id, RenameRoleRequest request) const;
    [[nodiscard]] QCoro::Task<void> deleteRole(QString id) const;
    // Changes one grant and answers the whole role.
    [[nodiscard]] QCoro::Task<RoleView> setRoleGrant(QString id, SetGrantRequest request) const;
    [[nodiscard]] QCoro::Task<QList<PolicyEntry>> getPolicy() const;
    // Sends one entry and answers the whole policy.
    [[nodiscard]] QCoro::Task<QList<PolicyEntry>> setPolicy(PolicyEntry entry) const;

    [[nodiscard]] QCoro::Task<UserAccess> userAccess(QString id, std::optional<QString> branchId
                                                                 = std::nullopt) const;
    [[nodiscard]] QCoro::Task<UserAccess> setAssignments(QString id,
                                                         SetAssignmentsRequest request) const;
    [[nodiscard]] QCoro::Task<UserAccess> setOverride(QString id, SetOverrideRequest request) const;
    // Takes one capability at a time; for a view of all of a user's capabilities use userAccess.
    [[nodiscard]] QCoro::Task<Explanation> explain(QString userId, QString capability,
                                                   std::optional<QString> branchId
                                                   = std::nullopt) const;

    [[nodiscard]] QCoro::Task<QList<ReplayFlag>> listFlags(std::optional<bool> includeReviewed
                                                           = std::nullopt) const;
    [[nodiscard]] QCoro::Task<ReviewedOut> reviewFlag(qint64 id) const;
    [[nodiscard]] QCoro::Task<BulkReviewResult> bulkReviewFlags(BulkReviewRequest request) const;
};

} // namespace velto::api
