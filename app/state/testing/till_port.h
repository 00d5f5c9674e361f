// The till rules for tests, computed here as the native rules compute them.
#pragma once

#include "state/ports/till.h"

namespace velto::state::testing {

class LocalTillPort : public TillPort
{
public:
    [[nodiscard]] std::optional<QString> phoneCanonical(const QString &raw) override;
    [[nodiscard]] LoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) override;
    [[nodiscard]] qint64 averageTicket(qint64 total, qint64 orders) override;
    [[nodiscard]] std::optional<ReconcileRefusal>
    reconcileRefusal(const std::vector<ReconcileTotal> &totals, std::int32_t declaredCash,
                     std::int32_t expectedCash, const std::optional<QString> &cashNote,
                     const std::vector<ReconcileInput> &inputs) override;

    // Every rule asked.
    int calls = 0;
};

} // namespace velto::state::testing
