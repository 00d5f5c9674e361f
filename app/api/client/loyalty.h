// Loyalty: the programme of the organisation or a branch, the menu items that earn and the
// rewards, members with their ledgers, manual adjustments, wallet passes and the loyalty
// figures. A programme runs in "points" or "visits"; balances, costs and ledger amounts count in
// that unit, and keys ending "_minor" or holding "piastres" are money. Rates and shares are
// fractions from 0 to 1.
#pragma once

#include "api/client/call.h"

namespace velto::api {

// Read from the service and sent back whole. Settings saved from the programme pane list all
// their optional keys in the explicit nulls, so a cleared value goes as null.
struct LoyaltySettings
{
    std::optional<bool> allowNegativeBalance;
    std::optional<qint64> balanceCap;
    std::optional<bool> balanceCapEnabled;
    std::optional<bool> birthdayEnabled;
    std::optional<QString> birthdayMessage;
    std::optional<QString> birthdayMessageAr;
    std::optional<qint64> birthdayRewardAmount;
    std::optional<QString> branchId; // none: the organisation's settings
    qint64 defaultRewardCost = 0;
    bool earnIncludeTax = false;
    bool earnOnDiscounted = false;
    Piastres earnPiastresPerPoint;
    std::optional<qint64> effectiveBalanceCap; // the service's, sent back unchanged
    bool enabled = false;
    std::optional<qint64> geofencedBranches; // the service's, sent back unchanged
    std::optional<qint64> maxRewardsPerOrder;
    QString mode; // "points" or "visits"
    QString orgId;
    QString programName;
    std::optional<QString> programNameAr;
    bool requireOtp = false;
    std::optional<bool> rewardAnyItem;
    std::optional<bool> stampPerLineItem;
    std::optional<QString> terms;
    std::optional<QString> termsAr;
    std::optional<bool> winbackEnabled;
    std::optional<QString> winbackMessage;
    std::optional<qint64> winbackRewardAmount;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LoyaltySettings)
};

// The birthday message as members of each language receive it.
struct BirthdayPreview
{
    QString ar;
    QString en;
    VELTO_API_MODEL(BirthdayPreview)
};

struct EarningItem
{
    Piastres basePrice;
    std::optional<QString> imageUrl;
    QString menuItemId;
    QString name;
    qint64 sortOrder = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(EarningItem)
};

struct EarningItemList
{
    std::optional<QString> branchId; // none: the organisation's list
    bool inherited = false;          // the branch shows the organisation's list
    QList<EarningItem> items;
    QString orgId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(EarningItemList)
};

// Replaces the whole list; "branch_id" always goes, as null for the organisation.
struct PutEarningItems
{
    std::optional<QString> branchId;
    QList<QString> menuItemIds; // in order, without repeats
    ExplicitNulls explicitNulls = {QStringLiteral("branch_id")};
    VELTO_API_MODEL(PutEarningItems)
};

struct RewardItem
{
    Piastres basePrice;
    qint64 costAmount = 0; // in "cost_currency" units
    QString costCurrency;  // "points" or "visits"
    std::optional<QString> imageUrl;
    QString menuItemId;
    QString name;
    qint64 sortOrder = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RewardItem)
};

struct RewardCatalogue
{
    std::optional<QString> branchId;
    bool inherited = false;
    QList<RewardItem> items;
    QString orgId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RewardCatalogue)
};

struct RewardItemInput
{
    std::optional<qint64> costAmount; // none: the programme's default reward cost
    QString costCurrency;
    QString menuItemId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RewardItemInput)
};

// Replaces the whole catalogue; "branch_id" always goes, as null for the organisation.
struct PutRewardItems
{
    std::optional<QString> branchId;
    QList<RewardItemInput> items;
    ExplicitNulls explicitNulls = {QStringLiteral("branch_id")};
    VELTO_API_MODEL(PutRewardItems)
};

struct AdjustRequest
{
    QString branchId; // where the adjustment is booked
    QString customerId;
    QString note;
    qint64 points = 0; // signed, in programme units
    VELTO_API_MODEL(AdjustRequest)
};

// One member's loyalty card.
struct MemberView
{
    qint64 balance = 0; // in the programme's unit
    bool canRedeem = false;
    ApiDateTime enrolledAt;
    QString id; // the member's customer id
    qint64 lifetimePoints = 0;
    qint64 lifetimeVisits = 0;
    QString locale;
    QString mode;
    QString name;
    qint64 nextRewardCost = 0;
    QString orgId;
    QString phone; // may be empty
    qint64 pointsBalance = 0;
    qint64 pointsToNextReward = 0;
    qint64 progressToNext = 0;
    qint64 rewardsReady = 0;
    qint64 visitsBalance = 0;
    VELTO_API_MODEL(MemberView)
};

struct MembersPage
{
    QList<MemberView> members;
    qint64 total = 0; // over all pages
    VELTO_API_MODEL(MembersPage)
};

// One movement on a member's balance; "kind" and "source" stay plain text.
struct LedgerEntry
{
    std::optional<Piastres> basisPiastres;
    QString branchId;
    std::optional<QString> branchName;
    ApiDateTime createdAt;
    std::optional<QString> createdBy; // none for entries the system made
    std::optional<QString> createdByName;
    QString currency; // "points" or "visits"
    QString id;
    QString kind;
    std::optional<QString> note;
    std::optional<QString> orderId;
    qint64 points = 0; // signed, in "currency" units
    std::optional<QString> reversesId;
    std::optional<QString> rewardName;
    QString source;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LedgerEntry)
};

struct MemberDetail
{
    QList<LedgerEntry> ledger;
    MemberView member;
    VELTO_API_MODEL(MemberDetail)
};

// The balance members hold and have not redeemed.
struct PointsLiability
{
    QString currency; // which outstanding count is the liability
    qint64 membersWithBalance = 0;
    qint64 outstandingPoints = 0;
    qint64 outstandingVisits = 0;
    std::optional<double> valuePerUnitMinor;
    std::optional<Piastres> valuedMinor; // none while there is no redemption to value it by
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PointsLiability)
};

struct TopReward
{
    QString menuItemId;
    QString name;
    qint64 points = 0;
    qint64 redemptions = 0;
    qint64 units = 0;
    Piastres valueMinor;
    VELTO_API_MODEL(TopReward)
};

// Over a period the service chooses and reports.
struct LoyaltyAnalytics
{
    qint64 earnedPoints = 0;
    ApiDateTime from;
    PointsLiability liability;
    qint64 redeemedPoints = 0;
    qint64 redeemedUnits = 0;
    Piastres redeemedValueMinor;
    qint64 redemptions = 0;
    qint64 refusedRedemptions = 0;
    ApiDateTime to;
    QList<TopReward> topRewards;
    VELTO_API_MODEL(LoyaltyAnalytics)
};

// Every rate is 0 when its denominator is.
struct LoyaltyBehavior
{
    double activeMemberRate = 0;
    qint64 activeMembers = 0;
    ApiDateTime from;
    qint64 membersEverRedeemed = 0;
    double newMemberShare = 0;
    qint64 newMembersActive = 0;
    qint64 oneTimeMembers = 0;
    double redemptionRate = 0;
    double redemptionRatio = 0;
    qint64 repeatMembers = 0;
    double repeatVisitRate = 0;
    qint64 returningMembersActive = 0;
    ApiDateTime to;
    qint64 totalMembers = 0;
    VELTO_API_MODEL(LoyaltyBehavior)
};

struct LiabilityTrendPoint
{
    qint64 outstanding = 0;
    ApiDateTime week;
    VELTO_API_MODEL(LiabilityTrendPoint)
};

struct LiabilityTrend
{
    QString currency;
    ApiDateTime from;
    QList<LiabilityTrendPoint> points; // one a week, in order
    ApiDateTime to;
    VELTO_API_MODEL(LiabilityTrend)
};

struct CampaignEffectivenessRow
{
    QString campaign; // "winback" or "birthday"
    double returnRate = 0;
    qint64 returnedWithin30d = 0;
    qint64 sent = 0;
    VELTO_API_MODEL(CampaignEffectivenessRow)
};

struct CampaignEffectiveness
{
    QList<CampaignEffectivenessRow> campaigns;
    ApiDateTime from;
    ApiDateTime to;
    VELTO_API_MODEL(CampaignEffectiveness)
};

// Set-up of one pass channel; ready when configured and not found unreachable.
struct WalletProvider
{
    bool configured = false;
    std::optional<QString> detail;
    QList<QString> missing;        // settings the channel still lacks
    std::optional<bool> reachable; // none: not checked
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(WalletProvider)

    [[nodiscard]] bool isReady() const { return configured && reachable != false; }
};

struct WalletStatus
{
    WalletProvider apns;
    WalletProvider apple;
    WalletProvider google;
    VELTO_API_MODEL(WalletStatus)
};

// The member's pass object as the Google Wallet service holds it.
struct GoogleObjectDump
{
    std::optional<QString> error;
    qint64 expectedLocations = 0;
    std::optional<JsonObject> object;
    qint64 storedLocations = 0;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(GoogleObjectDump)
};

struct WalletStep
{
    QString body;
    qint64 status = 0; // the call's HTTP status; 0 when there was none
    QString step;
    VELTO_API_MODEL(WalletStep)
};

struct GoogleRefreshReport
{
    std::optional<JsonObject> passClass; // "class"
    qint64 classLocations = 0;
    std::optional<QString> error;
    std::optional<JsonObject> object;
    qint64 objectLocations = 0;
    qint64 sentLocations = 0;
    QList<WalletStep> steps; // in order
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(GoogleRefreshReport)
};

class LoyaltyApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    // A branch id of none means the organisation as a whole.
    [[nodiscard]] QCoro::Task<LoyaltySettings> getLoyaltySettings(std::optional<QString> branchId
                                                                  = std::nullopt) const;
    [[nodiscard]] QCoro::Task<LoyaltySettings> putLoyaltySettings(LoyaltySettings settings) const;
    // Removes the branch's own settings; the answer is not read.
    [[nodiscard]] QCoro::Task<void> deleteLoyaltySettings(QString branchId) const;
    [[nodiscard]] QCoro::Task<BirthdayPreview>
    previewLoyaltyBirthdayMessage(LoyaltySettings settings) const;
    [[nodiscard]] QCoro::Task<EarningItemList>
    getLoyaltyEarningItems(std::optional<QString> branchId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<EarningItemList>
    putLoyaltyEarningItems(PutEarningItems request) const;
    [[nodiscard]] QCoro::Task<RewardCatalogue> getLoyaltyRewardItems(std::optional<QString> branchId
                                                                     = std::nullopt) const;
    [[nodiscard]] QCoro::Task<RewardCatalogue> putLoyaltyRewardItems(PutRewardItems request) const;
    [[nodiscard]] QCoro::Task<WalletStatus> getLoyaltyWalletStatus(std::optional<QString> branchId
                                                                   = std::nullopt) const;
    [[nodiscard]] QCoro::Task<MembersPage>
    listLoyaltyMembers(std::optional<QString> branchId, qint64 limit,
                       std::optional<QString> q = std::nullopt,
                       std::optional<qint64> offset = std::nullopt) const;
    [[nodiscard]] QCoro::Task<MemberDetail>
    getLoyaltyMember(QString id, std::optional<QString> branchId = std::nullopt) const;
    // The answer is not read.
    [[nodiscard]] QCoro::Task<void> deleteLoyaltyMember(QString id) const;
    [[nodiscard]] QCoro::Task<MemberView> loyaltyAdjust(AdjustRequest request) const;
    [[nodiscard]] QCoro::Task<GoogleObjectDump> getLoyaltyGoogleObject(QString id) const;
    // A POST without a body.
    [[nodiscard]] QCoro::Task<GoogleRefreshReport> refreshLoyaltyGooglePass(QString id) const;
    [[nodiscard]] QCoro::Task<LoyaltyAnalytics> getLoyaltyAnalytics(std::optional<QString> branchId
                                                                    = std::nullopt) const;
    [[nodiscard]] QCoro::Task<LoyaltyBehavior>
    getLoyaltyBehavior(std::optional<QString> branchId, ApiDateTime from, ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<LiabilityTrend>
    getLoyaltyLiabilityTrend(std::optional<QString> branchId, ApiDateTime from,
                             ApiDateTime to) const;
    [[nodiscard]] QCoro::Task<CampaignEffectiveness>
    getLoyaltyCampaignEffectiveness(std::optional<QString> branchId, ApiDateTime from,
                                    ApiDateTime to) const;
};

} // namespace velto::api
