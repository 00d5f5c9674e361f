// The native till rules (customers' phones and loyalty cards, the average ticket, the close-time
// reconciliation), asked synchronously. Start-up puts the bridge's implementation behind
// tillPortProvider; tests put a fake there.
#pragma once

#include "platform/provider.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {

// A member's card: whole rewards ready, stamps or points on the current card, what the next reward
// still needs, and whether a reward can be taken now.
struct LoyaltyCard
{
    qint64 rewardsReady = 0;
    qint64 progressToNext = 0;
    qint64 toNextReward = 0;
    bool canRedeem = false;
    bool operator==(const LoyaltyCard &) const = default;
};

// The system's figures for one payment method.
struct ReconcileTotal
{
    QString method; // compared untrimmed
    std::optional<QString> paymentMethodId;
    bool isCash = false;
    std::int64_t systemTotal = 0;
    std::int64_t orderCount = 0;
};

// The staff's review of one payment method.
struct ReconcileInput
{
    QString method; // compared after trimming
    QString status; // "checked" or "disagreed" after trimming
    std::optional<std::int32_t> declaredAmount;
    std::optional<QString> note;
};

struct ReconcileRefusal
{
    std::optional<QString> code; // none for a status that is neither "checked" nor "disagreed"
    QString method;
    bool operator==(const ReconcileRefusal &) const = default;
};

class TillPort
{
public:
    virtual ~TillPort() = default;
    // The canonical digits of a phone number ("20" and the national number for an Egyptian
    // one), or none when the text is not one.
    [[nodiscard]] virtual std::optional<QString> phoneCanonical(const QString &raw) = 0;
    // Balance and cost count from 0 up to 2^31 − 1.
    [[nodiscard]] virtual LoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) = 0;
    // 0 below one order, else total ÷ orders rounded half up.
    [[nodiscard]] virtual qint64 averageTicket(qint64 total, qint64 orders) = 0;
    // None when the cash line and every reviewed method are acceptable, else the first refusal.
    [[nodiscard]] virtual std::optional<ReconcileRefusal>
    reconcileRefusal(const std::vector<ReconcileTotal> &totals, std::int32_t declaredCash,
                     std::int32_t expectedCash, const std::optional<QString> &cashNote,
                     const std::vector<ReconcileInput> &inputs)
        = 0;
};

// Overridden at start-up with the bridge's rules.
extern const platform::Provider<std::shared_ptr<TillPort>> tillPortProvider;

// The one phone rule every phone field checks with: the till rules' canonical digits of a typed
// number, or none when it is not one. Without till rules in the container (one made without
// start-up) there is no rule, and numbers stay as typed.
[[nodiscard]] std::function<std::optional<QString>(const QString &raw)>
tillPhoneRule(platform::ProviderContainer &container);

} // namespace velto::state
