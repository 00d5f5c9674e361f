/*
 * Reads the staff drinks pool for the reports and prepares its rows for display. Each provider
 * family pairs a key with a loader that names its service path through serviceRead() and then
 * makes the call; a view builds its range key with staffRangeKeyOf() first. The remaining
 * functions are pure helpers for order lines, item texts, money and layout.
 */
#include "reports/data/staff_pool.h"

#include "reports/data/foundations.h"

#include "state/data/stale_paths.h"
#include "state/format/size_names.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <stdexcept>

namespace velto::reports {

namespace {

// The one loader here that depends on a second path: its result follows from the pool's settings
// as well as from its own endpoint.
QCoro::Task<api::StaffPoolToday> loadStaffPoolToday(platform::Ref ref, StaffDayKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff-pool/today"));
    // The day's allowance, whether drinks are on and which items count are the settings'.
    state::readsPaths(ref, {QStringLiteral("/staff-pool/settings")});
    return api->staffPool().getStaffPoolToday(key.branchId, key.date);
}

QCoro::Task<QList<api::StaffDrink>> loadStaffDrinks(platform::Ref ref, StaffRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff-pool/drinks"));
    return api->staffPool().listStaffDrinks(key.branchId, key.from, key.to);
}

QCoro::Task<api::StaffDrinksSummary> loadStaffDrinksSummary(platform::Ref ref, StaffRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/staff-pool/drinks/summary"));
    return api->staffPool().summarizeStaffDrinks(key.branchId, key.from, key.to);
}

// The path includes the order id, so each order is tracked under its own path.
QCoro::Task<api::OrderFull> loadStaffDrinkOrder(platform::Ref ref, QString orderId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orders/") + orderId);
    return api->orders().getOrder(orderId);
}

} // namespace

// None means there is nothing to ask for: no single branch is chosen, or a date of the range was
// rejected as an invalid argument. Other exceptions pass through.
std::optional<StaffRangeKey> staffRangeKeyOf(const state::Scope &scope,
                                             const state::DashFormat &format)
{
    if (!scope.branchId)
        return std::nullopt;
    try {
        return StaffRangeKey{*scope.branchId, localDateParam(format, scope.range.from()),
                             localDateParam(format, scope.range.to())};
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

const platform::Family<FinFuture<api::StaffPoolToday>, StaffDayKey> staffPoolTodayProvider{
    "staffPoolTodayProvider", loadStaffPoolToday, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::StaffDrink>>, StaffRangeKey> staffDrinksProvider{
    "staffDrinksProvider", loadStaffDrinks, platform::kAutoDispose};
const platform::Family<FinFuture<api::StaffDrinksSummary>, StaffRangeKey>
    staffDrinksSummaryProvider{"staffDrinksSummaryProvider", loadStaffDrinksSummary,
                               platform::kAutoDispose};

const platform::Family<FinFuture<api::OrderFull>, QString> staffDrinkOrderProvider{
    "staffDrinkOrderProvider", loadStaffDrinkOrder, platform::kAutoDispose};

std::optional<state::StaffDrinkLine> staffDrinkLine(state::CatalogPort &rules,
                                                    const api::OrderItemFull &line)
{
    // A missing compensation counts as zero. A line with a drink id is still taken when its
    // compensation is zero; one with neither gives none.
    if (!line.staffCompMinor.value_or(api::Piastres()).isPositive() && !line.staffDrinkId)
        return std::nullopt;
    return state::staffLineMoney(rules, line);
}

// Two large lattes read like "Latte · Large × 2"; a single one has no count, and a missing or
// empty size leaves its part out.
QString staffDrinkItemText(const api::StaffDrink &drink, const state::Translator &t)
{
    QString text = drink.itemName;
    if (drink.sizeLabel && !drink.sizeLabel->isEmpty())
        text += QStringLiteral(" · ") + state::sizeName(t, *drink.sizeLabel);
    if (drink.quantity >= 2)
        text += QStringLiteral(" × ") + QString::number(drink.quantity);
    return text;
}

StaffDrinkMoney staffDrinkMoney(const api::StaffDrink &drink)
{
    StaffDrinkMoney money;
    // Without a compensation the drink is unpriced, and its extras are left out too.
    if (!drink.compMinor)
        return money;
    money.priced = true;
    money.compMinor = *drink.compMinor;
    money.extrasMinor = drink.extrasMinor;
    // The reported amount is kept just when it differs: 4500 against a reported 5000 keeps 5000,
    // while equal amounts leave it unset.
    if (drink.compMinorReported && *drink.compMinorReported != *drink.compMinor)
        money.reportedCompMinor = drink.compMinorReported;
    return money;
}

// The wider limit is tested first: 1280 gives four columns, 1279 and 640 give two, 639 gives one.
int staffStatColumns(int windowWidth)
{
    return windowWidth >= 1280 ? 4 : windowWidth >= 640 ? 2 : 1;
}

} // namespace velto::reports

// The hash takes in the branch and both ends of the range, so ranges that share a start still
// spread apart.
std::size_t std::hash<velto::reports::StaffRangeKey>::operator()(
    const velto::reports::StaffRangeKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.from, key.to);
}

std::size_t std::hash<velto::reports::StaffDayKey>::operator()(
    const velto::reports::StaffDayKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.date);
}
