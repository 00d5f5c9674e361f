/*
 * Reads a branch's three loyalty reports for a period and prepares their numbers for display. A
 * scope becomes a LoyaltyKey, and each provider family passes that key to its loader, which parses
 * the two period ends and awaits the service. The rest is stateless: the liability chart's axis
 * and the thinning of its labels, rates and counts in the language's number format, and the test
 * for campaigns that sent nothing.
 */
#include "reports/data/loyalty.h"

#include "state/format/number_text.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/exception.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velto::reports {

namespace {

// Throws instead of falling back to some default date. The loaders are coroutines, so the
// exception reaches whoever awaits their task, as a failed request's would.
api::ApiDateTime loyaltyInstant(const QString &text)
{
    const std::optional<api::ApiDateTime> at = api::parseApiDateTime(text.toStdString());
    if (!at)
        throw api::ApiException(0, QStringLiteral("decode"),
                                QStringLiteral("The period does not read as a date: ") + text);
    return *at;
}

// The key is taken by value so that it lives in the coroutine's frame until the answer is back; a
// reference could outlast its caller's key.
QCoro::Task<api::LoyaltyBehavior> loadLoyaltyBehavior(platform::Ref ref, LoyaltyKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/behavior"));
    // Both ends are parsed before the request, so an unreadable period never reaches the service.
    const api::ApiDateTime from = loyaltyInstant(key.from);
    const api::ApiDateTime to = loyaltyInstant(key.to);
    api::LoyaltyBehavior answer
        = co_await api->loyalty().getLoyaltyBehavior(key.branchId, from, to);
    co_return answer;
}

QCoro::Task<api::CampaignEffectiveness> loadLoyaltyCampaigns(platform::Ref ref, LoyaltyKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/campaign-effectiveness"));
    const api::ApiDateTime from = loyaltyInstant(key.from);
    const api::ApiDateTime to = loyaltyInstant(key.to);
    api::CampaignEffectiveness answer
        = co_await api->loyalty().getLoyaltyCampaignEffectiveness(key.branchId, from, to);
    co_return answer;
}

QCoro::Task<api::LiabilityTrend> loadLoyaltyLiability(platform::Ref ref, LoyaltyKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/loyalty/liability-trend"));
    const api::ApiDateTime from = loyaltyInstant(key.from);
    const api::ApiDateTime to = loyaltyInstant(key.to);
    api::LiabilityTrend answer
        = co_await api->loyalty().getLoyaltyLiabilityTrend(key.branchId, from, to);
    co_return answer;
}

// The number locale of the language; its digits are Latin in both, as every figure of the app.
QString loyaltyLocale(const QString &language)
{
    return language.startsWith(QLatin1String("ar")) ? QStringLiteral("ar-EG")
                                                    : QStringLiteral("en-GB");
}

// The figure held left to right unless it already carries its direction or Arabic letters.
QString loyaltyFigure(QString text)
{
    // Done before the early return below, so Arabic text gets the true minus sign as well.
    text.replace(u'-', QChar(0x2212));
    for (const QChar c : std::as_const(text))
        if ((c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
            || (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF))
            return text;
    // Wraps the figure in a left-to-right isolate and its closing mark, which keeps a sign or
    // percent mark on its side within Arabic text.
    return QChar(0x2066) + text + QChar(0x2069);
}

// The first of 1, 2, 2.5, 5 and 10 times a power of ten not below x, as the kit's charts round.
double loyaltyNiceCeil(double x)
{
    // Written as a negation so that NaN is caught along with zero and negatives, for which the
    // logarithm has no usable value.
    if (!(x > 0) || !std::isfinite(x))
        return 0;
    const double power = std::pow(10.0, std::floor(std::log10(x)));
    // For 42.5 the power is 10 and the first grain that reaches it is 5, giving 50. The tiny
    // tolerance keeps rounding noise from pushing an exact 50 up to 100.
    for (const double grain : std::array{1.0, 2.0, 2.5, 5.0, 10.0})
        if (grain * power >= x * (1 - 1e-12))
            return grain * power;
    return 10 * power;
}

} // namespace

// Only the branch and the period ends are taken, so a change elsewhere in the scope gives the same
// key values.
LoyaltyKey loyaltyKeyOf(const state::Scope &scope)
{
    return {scope.branchId, scope.range.from(), scope.range.to()};
}

const platform::Family<FinFuture<api::LoyaltyBehavior>, LoyaltyKey> loyaltyBehaviorProvider{
    "loyaltyBehaviorProvider", loadLoyaltyBehavior, platform::kAutoDispose};
const platform::Family<FinFuture<api::CampaignEffectiveness>, LoyaltyKey> loyaltyCampaignsProvider{
    "loyaltyCampaignsProvider", loadLoyaltyCampaigns, platform::kAutoDispose};
const platform::Family<FinFuture<api::LiabilityTrend>, LoyaltyKey> loyaltyLiabilityProvider{
    "loyaltyLiabilityProvider", loadLoyaltyLiability, platform::kAutoDispose};

// Values -30 and 170 give an extent of 170, a quarter of it is 42.5, and the step becomes 50; the
// axis then runs from -50 to 200. Both ends are multiples of the step, so zero falls on a grid
// line.
LiabilityAxis liabilityAxis(const QList<double> &values)
{
    // Starting both at 0 keeps zero on the axis even when the values all lie on one side of it.
    double top0 = 0, bottom0 = 0;
    for (const double v : values) {
        if (!std::isfinite(v))
            continue;
        top0 = std::max(top0, v);
        bottom0 = std::min(bottom0, v);
    }
    const double extent = std::max(top0, -bottom0);
    // The larger side sets the step, so neither side needs more than about four. The minimum of 1
    // avoids fractional steps for tiny values and a division by zero when there are none.
    const double step = std::max(loyaltyNiceCeil(extent / 4), 1.0);
    LiabilityAxis axis;
    axis.step = step;
    axis.top = top0 > 0 ? step * std::ceil(top0 / step) : 0;
    axis.bottom = bottom0 < 0 ? step * std::floor(bottom0 / step) : 0;
    // Both ends are 0 when there is no finite value other than zero; one step of height keeps the
    // axis from collapsing.
    if (axis.top == axis.bottom)
        axis.top = step;
    return axis;
}

int liabilityLabelEvery(double slot, double widest)
{
    if (slot <= 0)
        return 1;
    // A label needs its width plus 8 of clearance: with slots of 30 and a widest label of 60, 68 /
    // 30 rounds up to every third.
    return std::max(1, int(std::ceil((widest + 8) / slot)));
}

bool liabilityLabelShown(int count, int index, int every)
{
    // Counts back from the end so that the last point keeps its label: 8 points at every third
    // show 7, 4 and 1. An interval below 1 is raised to 1, which avoids a remainder by zero.
    return index >= 0 && index < count && (count - 1 - index) % std::max(every, 1) == 0;
}

QString loyaltyCampaignName(const state::Translator &t, const QString &code)
{
    const QString key = QStringLiteral("reports.loyalty.campaign.") + code;
    return state::textOr(t, key, code);
}

// Takes a fraction, not a percentage: 0.25 stands for 25%.
QString loyaltyRateText(const QString &language, double fraction)
{
    return loyaltyFigure(state::icuPercent(loyaltyLocale(language), fraction));
}

QString loyaltyCountText(const QString &language, qint64 count)
{
    return loyaltyFigure(state::icuDecimal(loyaltyLocale(language), double(count)));
}

bool loyaltyCampaignsEmpty(const QList<api::CampaignEffectivenessRow> &rows)
{
    // True for an empty list too, so no rows and rows that sent nothing look the same to the
    // caller.
    return std::all_of(rows.begin(), rows.end(),
                       [](const api::CampaignEffectivenessRow &row) { return row.sent == 0; });
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::LoyaltyKey>::operator()(
    const velto::reports::LoyaltyKey &key) const noexcept
{
    // Equal keys must give equal hashes, so anything added here must also count in the key's
    // equality.
    return velto::state::hashKey(key.branchId, key.from, key.to);
}
