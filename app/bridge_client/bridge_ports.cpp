/*
 * Answers the state layer's time, till, catalog and Sulvane ports by calling the synchronous
 * functions in rules over one DashboardBridge. A port call turns its arguments into the wire's
 * types, gets the bridge from RuleBridge, which may first have to bring it in, and reshapes the
 * answer into the port's own struct. An answer of none passes on as an empty optional, while some
 * rules report an error as a field of the result instead. The ports hold no answers between calls;
 * what they share is the bridge and its initialized state. The concrete classes are local to the
 * file, so the four factory functions at the end are the way to get one.
 */
#include "bridge_client/bridge_ports.h"

#include "bridge_client/bridge_api.h"

#include "state/ports/catalog.h"
#include "state/ports/sulvane.h"
#include "state/ports/till.h"
#include "state/ports/time.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace velto::bridge_client {

namespace {

// The bridge a rule call goes through, taken in first when it is not yet.
class RuleBridge
{
public:
    // The bridge must not be null, since bridge() dereferences it without a check. The arrival may
    // be empty, which means the caller vouches for a bridge that is already usable.
    RuleBridge(std::shared_ptr<DashboardBridge> bridge, BridgeArrival arrive)
        : m_bridge(std::move(bridge))
        , m_arrive(std::move(arrive))
    {}
    // Port methods fetch the bridge here for each rule call rather than keeping a reference, so
    // the check below comes before the native call. It is const yet hands out a mutable bridge,
    // because constness of the shared_ptr does not reach the object it points to.
    [[nodiscard]] DashboardBridge &bridge() const
    {
        // The test is repeated on each call: once the bridge reports itself initialized the
        // arrival is skipped, and if an arrival left it uninitialized the next call tries again.
        // With no arrival set, the state is not looked at. An exception thrown by the arrival
        // leaves through the port method before the rule is called.
        if (m_arrive && !m_bridge->isInitialized())
            m_arrive();
        return *m_bridge;
    }

private:
    // Shared ownership keeps the bridge alive for as long as a port made with it exists.
    std::shared_ptr<DashboardBridge> m_bridge;
    BridgeArrival m_arrive;
};

// The wire's 32-bit unsigned amounts are read as signed by the native rules: anything above
// 2^31 − 1 would come back negative.
std::uint32_t wireCount(qint64 value)
{
    // Clamping comes before the cast, so out-of-range values stick to the nearest end instead of
    // wrapping: -5 becomes 0, and 3,000,000,000 becomes 2,147,483,647. Casting first would turn -5
    // into 4,294,967,291.
    return static_cast<std::uint32_t>(
        std::clamp<qint64>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// Inherits RuleBridge privately, so holders of a TimePort cannot reach the bridge through it, and
// takes over its constructor. This port speaks std::string while the rules speak QString; the
// conversions both ways are UTF-8.
class BridgeTimePort final : public state::TimePort, RuleBridge
{
public:
    using RuleBridge::RuleBridge;
    // The port takes the instant first and the rule takes the zone first. Hour and minute come
    // back unsigned and are cast to the port's int.
    std::optional<state::LocalParts> localParts(std::int64_t epochMs,
                                                const std::string &zone) override
    {
        auto parts = rules::localParts(bridge(), QString::fromStdString(zone), epochMs);
        if (!parts)
            return std::nullopt;
        return state::LocalParts{parts->date.toStdString(), static_cast<int>(parts->hour),
                                 static_cast<int>(parts->minute)};
    }
    // Date and zone change places between the port and the rule. Both are strings, so passing them
    // in the wrong order would still compile.
    std::optional<state::DayBounds> dayBounds(const std::string &date,
                                              const std::string &zone) override
    {
        auto bounds = rules::dayBounds(bridge(), QString::fromStdString(zone),
                                       QString::fromStdString(date));
        if (!bounds)
            return std::nullopt;
        return state::DayBounds{bounds->startMs, bounds->endMs};
    }
    std::optional<std::string> businessDate(std::int64_t epochMs, const std::string &zone) override
    {
        auto date = rules::businessDate(bridge(), QString::fromStdString(zone), epochMs);
        if (!date)
            return std::nullopt;
        return date->toStdString();
    }
    // Guards only the low end: an hour of -1 cast to unsigned would reach the rule as
    // 4,294,967,295. Values that are too high, such as hour 25, are passed on for the rule to
    // judge. The zone moves from last argument to first.
    std::optional<std::int64_t> localInstant(const std::string &date, int hour, int minute,
                                             const std::string &zone) override
    {
        // Negative hours or minutes are no wall-clock time.
        if (hour < 0 || minute < 0)
            return std::nullopt;
        return rules::localInstant(bridge(), QString::fromStdString(zone),
                                   QString::fromStdString(date), static_cast<std::uint32_t>(hour),
                                   static_cast<std::uint32_t>(minute));
    }
    std::optional<std::string> weekStart(const std::string &date) override
    {
        auto start = rules::weekStart(bridge(), QString::fromStdString(date));
        if (!start)
            return std::nullopt;
        return start->toStdString();
    }
};

// Amounts cross this port in two ways: loyalty counts are clamped by wireCount, while declared and
// expected cash keep their sign through a plain cast.
class BridgeTillPort final : public state::TillPort, RuleBridge
{
public:
    using RuleBridge::RuleBridge;
    std::optional<QString> phoneCanonical(const QString &raw) override
    {
        return rules::phoneCanonical(bridge(), raw);
    }
    // Both counts are clamped rather than refused, so a negative balance is judged as 0 and a
    // reward cost of 0 or less reaches the rule as 0.
    state::LoyaltyCard loyaltyCard(qint64 balance, qint64 rewardCost) override
    {
        const rules::LoyaltyCard card
            = rules::loyaltyCard(bridge(), wireCount(balance), wireCount(rewardCost));
        return state::LoyaltyCard{card.fullCards, card.onCard, card.toNext, card.canRedeem};
    }
    // The order count is passed as it is, zero included; the rule decides what the average of no
    // orders is.
    qint64 averageTicket(qint64 total, qint64 orders) override
    {
        return rules::averageTicket(bridge(), total, orders);
    }
    // Cash must not go through wireCount, which would flatten a negative amount to 0. The cast
    // keeps it: -500 travels as 4,294,966,796, which reads as -500 again when taken as signed
    // 32-bit.
    std::optional<state::ReconcileRefusal>
    reconcileRefusal(const std::vector<state::ReconcileTotal> &totals, std::int32_t declaredCash,
                     std::int32_t expectedCash, const std::optional<QString> &cashNote,
                     const std::vector<state::ReconcileInput> &inputs) override
    {
        std::vector<rules::ReconcileTotal> wireTotals;
        wireTotals.reserve(totals.size());
        // The braces fill the wire struct by position. systemTotal and orderCount are both 64-bit
        // integers there, so reordering the fields on one side would swap them without a compile
        // error.
        for (const auto &total : totals)
            wireTotals.push_back({total.method, total.paymentMethodId, total.isCash,
                                  total.systemTotal, total.orderCount});
        std::vector<rules::ReconcileInput> wireInputs;
        wireInputs.reserve(inputs.size());
        // An input without a declared amount is still sent, with the optional left empty, so the
        // rule can tell "not declared" from a declared 0.
        for (const auto &input : inputs)
            wireInputs.push_back({input.method, input.status, input.declaredAmount, input.note});
        // The wire carries the cash amounts as their 32-bit patterns.
        const auto refusal = rules::reconcileRefusal(
            bridge(), wireTotals, static_cast<std::uint32_t>(declaredCash),
            static_cast<std::uint32_t>(expectedCash), cashNote, wireInputs);
        if (!refusal)
            return std::nullopt;
        return state::ReconcileRefusal{refusal->code, refusal->method};
    }
};

// Mostly passes values straight through. Where lists or structs are rebuilt, fields are matched by
// position, so a change of field order in either the rules or the state struct has to be followed
// here.
class BridgeCatalogPort final : public state::CatalogPort, RuleBridge
{
public:
    using RuleBridge::RuleBridge;
    std::int64_t chargedSubtotal(std::int64_t unitPrice, std::int64_t quantity) override
    {
        return rules::chargedSubtotal(bridge(), unitPrice, quantity);
    }
    // Add-ons and option prices go to the rule as two separate lists, and either may be empty.
    std::int64_t extrasPerUnit(const QList<state::LineAddon> &addons,
                               const QList<std::int64_t> &optionPrices) override
    {
        std::vector<rules::LineAddon> wire;
        wire.reserve(std::size_t(addons.size()));
        for (const state::LineAddon &addon : addons)
            wire.push_back({addon.unitPrice, addon.quantity});
        // The inner braces build a std::vector from the iterator pair, copying the prices. That
        // temporary lives until the call returns, which is long enough because the rule call is
        // synchronous.
        return rules::extrasPerUnit(bridge(), wire, {optionPrices.begin(), optionPrices.end()});
    }
    std::int64_t lineCost(double quantity, double costPerUnit) override
    {
        return rules::lineCost(bridge(), quantity, costPerUnit);
    }
    // Lines are sent in their given order with none filtered out, and a line's unit cost lands in
    // an optional field. The complete flag returns beside the sum, so the two should be read
    // together.
    state::RecipeCost recipeCost(const QList<state::CostLine> &lines) override
    {
        std::vector<rules::CostLine> wire;
        wire.reserve(std::size_t(lines.size()));
        for (const state::CostLine &line : lines)
            wire.push_back({line.baseQuantity, line.costPerUnit});
        const rules::RecipeCost cost = rules::recipeCost(bridge(), wire);
        return {cost.costPiastres, cost.complete};
    }
    // Price comes first here, but cost comes first in foodCostBand below. Both are 64-bit
    // integers, so the compiler will not notice a mix-up.
    std::optional<double> margin(std::int64_t price, std::int64_t cost) override
    {
        return rules::margin(bridge(), price, cost);
    }
    std::optional<QString> foodCostBand(std::int64_t cost, std::int64_t price) override
    {
        return rules::foodCostBand(bridge(), cost, price);
    }
    double scaleQty(double quantity, double factor) override
    {
        return rules::scaleQty(bridge(), quantity, factor);
    }
    double usableQty(double quantity, std::optional<double> yieldPct) override
    {
        return rules::usableQty(bridge(), quantity, yieldPct);
    }
    std::optional<double> recipeBaseQty(double quantity, const QString &unit,
                                        const QString &baseUnit,
                                        std::optional<double> densityGPerMl,
                                        std::optional<double> yieldPct) override
    {
        return rules::recipeBaseQty(bridge(), quantity, unit, baseUnit, densityGPerMl, yieldPct);
    }
    std::int64_t milli(double value) override { return rules::milli(bridge(), value); }
    QStringList unitsOf(const QString &unit) override { return rules::unitsOf(bridge(), unit); }
    // An error comes back as a field beside the figures, not as an empty result, so a caller has
    // to look at it before using the costs.
    state::PurchaseLineCosts lineCosts(double quantity, std::optional<std::int64_t> lineCost,
                                       std::optional<std::int64_t> unitCost) override
    {
        const rules::LineCosts costs = rules::lineCosts(bridge(), quantity, lineCost, unitCost);
        return {costs.lineCost, costs.unitCost, costs.unitCostExact, costs.error};
    }
    std::optional<state::TransferStepRule> transferStep(const QString &status,
                                                        const QString &action) override
    {
        const std::optional<rules::TransferStep> step
            = rules::transferStep(bridge(), status, action);
        if (!step)
            return std::nullopt;
        return state::TransferStepRule{step->side, step->capability, step->nextStatus};
    }
    // Like lineCosts, this always returns a struct: status and error are optional fields in it,
    // and delta is filled whatever they hold.
    state::ReceiveLineCheck checkReceiveLine(double expectedQty, double receivedQty,
                                             const std::optional<QString> &note) override
    {
        const rules::ReceiveCheck check
            = rules::checkReceiveLine(bridge(), expectedQty, receivedQty, note);
        return {check.status, check.delta, check.error};
    }
    // Six of the seven quantities are plain doubles in a row, so only their order tells them
    // apart. An absent parMax stays absent rather than becoming 0.
    state::ReplenishAdvice replenishSuggest(double onHand, double parMin,
                                            std::optional<double> parMax, double inTransit,
                                            double openInbound, double sourceOnHand,
                                            double sourceDrafted) override
    {
        const rules::Replenish advice = rules::replenishSuggest(
            bridge(), onHand, parMin, parMax, inTransit, openInbound, sourceOnHand, sourceDrafted);
        return {advice.need, advice.available, advice.suggested};
    }
    // Takes two quantities of the same type at opposite ends of the list: received first, ordered
    // last. Delivered total and unit cost may each be missing, and the rule sees which.
    std::optional<std::int64_t> deliveryCost(double receivedQty,
                                             std::optional<std::int64_t> deliveredTotal,
                                             std::optional<std::int64_t> unitCost,
                                             std::int64_t lineCost, double orderedQty) override
    {
        return rules::deliveryCost(bridge(), receivedQty, deliveredTotal, unitCost, lineCost,
                                   orderedQty);
    }
    std::optional<double> unitCostFromTotal(std::int64_t totalPiastres, double quantity) override
    {
        return rules::unitCostFromTotal(bridge(), totalPiastres, quantity);
    }
    std::optional<std::int64_t> estimateLineTotal(std::optional<double> costPerUnit,
                                                  double quantity, const QString &quantityUnit,
                                                  const QString &costUnit) override
    {
        return rules::estimateLineTotal(bridge(), costPerUnit, quantity, quantityUnit, costUnit);
    }
    bool isVarianceFlagged(double expectedQty, double countedQty, double thresholdPct) override
    {
        return rules::isVarianceFlagged(bridge(), expectedQty, countedQty, thresholdPct);
    }
    // The rule takes an optional label, but the port's plain string converts to one that holds a
    // value. An empty label therefore arrives as an empty string, not as none.
    std::optional<std::int64_t> unitPrice(const QString &itemJson,
                                          const QString &sizeLabel) override
    {
        return rules::unitPrice(bridge(), itemJson, sizeLabel);
    }
    QStringList comboSlotsFor(const QString &comboJson, const QString &menuItemId,
                              const std::optional<QString> &categoryId) override
    {
        return rules::comboSlotsFor(bridge(), comboJson, menuItemId, categoryId);
    }
    // Offer and picks are handed over as JSON text and the quote comes back as text; nothing is
    // parsed or checked on this side.
    QString comboQuote(const QString &comboJson, const QString &picksJson,
                       std::int64_t count) override
    {
        return rules::comboQuote(bridge(), comboJson, picksJson, count);
    }
};

// Some arguments go by other names in the rules: anchorDay is periodStartDay, minutesPerDay is
// shiftMinutes, and activeFrom and activeTo are employedFrom and employedTo. Matching is by
// position.
class BridgeSulvanePort final : public state::SulvanePort, RuleBridge
{
public:
    using RuleBridge::RuleBridge;
    std::optional<state::PayPeriod> payPeriod(const QString &date, std::int64_t anchorDay) override
    {
        const auto period = rules::payPeriod(bridge(), date, anchorDay);
        if (!period)
            return std::nullopt;
        return state::PayPeriod{period->start, period->end};
    }
    std::optional<state::SalaryRates> salaryRates(const QString &kind, std::int64_t amountPiastres,
                                                  double workingDaysPerMonth,
                                                  std::int64_t minutesPerDay) override
    {
        const auto rates = rules::salaryRates(bridge(), kind, amountPiastres, workingDaysPerMonth,
                                              minutesPerDay);
        if (!rates)
            return std::nullopt;
        return state::SalaryRates{rates->monthly, rates->daily, rates->hourly};
    }
    std::optional<state::FirstPay> firstPay(std::int64_t monthlyPiastres, const QString &hireDate,
                                            std::int64_t periodStartDay) override
    {
        const auto pay = rules::firstPay(bridge(), monthlyPiastres, hireDate, periodStartDay);
        if (!pay)
            return std::nullopt;
        // Only the dates and the amount are kept; the rule's daysWorked and daysInPeriod are
        // dropped here. The amount is wrapped in the api's Piastres type, unlike the bare integers
        // the other methods return.
        return state::FirstPay{pay->from, pay->to, api::Piastres(pay->amountPiastres)};
    }
    // The salary changes are copied in the order given, without sorting or removing duplicates.
    // The fallback becomes the rule's base salary argument.
    std::optional<std::int64_t> proratedBase(const std::vector<state::SalaryChange> &changes,
                                             std::int64_t fallback, const QString &periodStart,
                                             const QString &periodEnd, const QString &activeFrom,
                                             const QString &activeTo) override
    {
        std::vector<rules::SalaryEntry> history;
        history.reserve(changes.size());
        for (const state::SalaryChange &change : changes)
            history.push_back(rules::SalaryEntry{change.from, change.monthlyPiastres});
        return rules::proratedBase(bridge(), history, fallback, periodStart, periodEnd, activeFrom,
                                   activeTo);
    }
    std::optional<std::int64_t> percentOfSalary(std::int64_t salaryPiastres,
                                                double percent) override
    {
        return rules::percentOfSalary(bridge(), salaryPiastres, percent);
    }
    std::optional<std::int64_t> lateDeductionPiastres(const QString &kind, double value,
                                                      std::int64_t salaryPiastres,
                                                      double workingDaysPerMonth,
                                                      std::int64_t shiftMinutes) override
    {
        return rules::lateDeductionPiastres(bridge(), kind, value, salaryPiastres,
                                            workingDaysPerMonth, shiftMinutes);
    }
    // The ladder gets one entry per rung in the same order, so a position in it is the same
    // position in the caller's list. Dropping or sorting rungs here would break that match. A
    // lower bound of -5 is sent as 0 instead of wrapping to 4,294,967,291, while the optional
    // upper bound stays signed and is sent unchanged.
    std::optional<std::size_t> selectLateTier(const std::vector<state::LateRung> &rungs,
                                              std::int64_t minutesLate) override
    {
        std::vector<rules::LadderRung> ladder;
        ladder.reserve(rungs.size());
        // The rule counts a lower bound below 0 as 0; the wire carries it unsigned.
        for (const state::LateRung &rung : rungs)
            ladder.push_back(rules::LadderRung{
                static_cast<std::uint32_t>(std::max<std::int32_t>(rung.fromMinutes, 0)),
                rung.toMinutes});
        const auto chosen = rules::selectLateTier(bridge(), ladder, minutesLate);
        if (!chosen)
            return std::nullopt;
        return static_cast<std::size_t>(*chosen);
    }
    // The last two arguments, absences and daysPerAbsence, fill the rule's days and multiplier.
    // Together with workingDaysPerMonth they make three doubles in a row, so a wrong order would
    // compile.
    std::optional<std::int64_t> absenceDeductionPiastres(std::int64_t salaryPiastres,
                                                         double workingDaysPerMonth,
                                                         double absences,
                                                         double daysPerAbsence) override
    {
        return rules::absenceDeductionPiastres(bridge(), salaryPiastres, workingDaysPerMonth,
                                               absences, daysPerAbsence);
    }
};

} // namespace

// Like the three factories below, takes both arguments by value and moves them into the port, so
// each port has its own copy of the arrival. Ports built on the same bridge share its state: once
// one of them has brought it in, the others find it initialized and skip their arrival. No arrival
// runs while a port is being built, only on a later rule call.
std::shared_ptr<state::TimePort> bridgeTimePort(std::shared_ptr<DashboardBridge> bridge,
                                                BridgeArrival arrive)
{
    return std::make_shared<BridgeTimePort>(std::move(bridge), std::move(arrive));
}

std::shared_ptr<state::TillPort> bridgeTillPort(std::shared_ptr<DashboardBridge> bridge,
                                                BridgeArrival arrive)
{
    return std::make_shared<BridgeTillPort>(std::move(bridge), std::move(arrive));
}

std::shared_ptr<state::CatalogPort> bridgeCatalogPort(std::shared_ptr<DashboardBridge> bridge,
                                                      BridgeArrival arrive)
{
    return std::make_shared<BridgeCatalogPort>(std::move(bridge), std::move(arrive));
}

std::shared_ptr<state::SulvanePort> bridgeSulvanePort(std::shared_ptr<DashboardBridge> bridge,
                                                      BridgeArrival arrive)
{
    return std::make_shared<BridgeSulvanePort>(std::move(bridge), std::move(arrive));
}

} // namespace velto::bridge_client
