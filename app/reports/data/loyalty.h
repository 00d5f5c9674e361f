// What the loyalty report reads and how it draws it: the key of its three reads (the branch or
// none for the organisation, the period's ends as the scope holds them), the reads, the value
// axis and label spacing of the weekly balance chart, and a campaign's name and return rate.
#pragma once

#include "reports/data/financial.h"

#include "api/client/loyalty.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::reports {

struct LoyaltyKey
{
    std::optional<QString> branchId;
    QString from;
    QString to;
    bool operator==(const LoyaltyKey &) const = default;
};

[[nodiscard]] LoyaltyKey loyaltyKeyOf(const state::Scope &scope);

// A period end that does not read as an instant fails the read, never the page.
extern const platform::Family<FinFuture<api::LoyaltyBehavior>, LoyaltyKey> loyaltyBehaviorProvider;
extern const platform::Family<FinFuture<api::CampaignEffectiveness>, LoyaltyKey>
    loyaltyCampaignsProvider;
extern const platform::Family<FinFuture<api::LiabilityTrend>, LoyaltyKey> loyaltyLiabilityProvider;

// The value axis of the balance chart: from bottom to top in steps, taking in 0 and every value.
struct LiabilityAxis
{
    double bottom = 0;
    double top = 1;
    double step = 1;
    bool operator==(const LiabilityAxis &) const = default;
};
[[nodiscard]] LiabilityAxis liabilityAxis(const QList<double> &values);
// Every how many bars a label shows, counted back from the last, so labels widest wide never meet.
[[nodiscard]] int liabilityLabelEvery(double slot, double widest);
[[nodiscard]] bool liabilityLabelShown(int count, int index, int every);

// The campaign's translated name, its code when the texts have none.
[[nodiscard]] QString loyaltyCampaignName(const state::Translator &t, const QString &code);
// A return rate as a percentage of one decimal at most, in Latin digits in both languages as every
// figure of the app, held left to right, a loss with a true minus sign.
[[nodiscard]] QString loyaltyRateText(const QString &language, double fraction);
// A count written the same way.
[[nodiscard]] QString loyaltyCountText(const QString &language, qint64 count);
// No campaign sent anything: the campaigns tab says so rather than list rates of nothing.
[[nodiscard]] bool loyaltyCampaignsEmpty(const QList<api::CampaignEffectivenessRow> &rows);

} // namespace velto::reports

template<> struct std::hash<velto::reports::LoyaltyKey>
{
    std::size_t operator()(const velto::reports::LoyaltyKey &key) const noexcept;
};
