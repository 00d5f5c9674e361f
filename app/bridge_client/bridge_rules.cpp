// The rule calls: synchronous and pure, through the given bridge.
#include "bridge_client/bridge_api.h"

#include "bridge/bridge_function_ids.h"

namespace velto::bridge_client {

namespace fn = bridge_table::fn;

namespace rules {

// Takes no arguments, hence the empty buffer. The lambda handed to decodeResult states how the
// result is laid out, and must match what the function behind the id returns.
QString coreVersion(DashboardBridge &bridge)
{
    return decodeResult(bridge.callSync(fn::core_version, {}), nullptr,
                        [](ResultReader &r) { return r.text(); });
}

// Read as a signed 32-bit integer, unlike coreVersion, which is text.
int32_t ffiSurfaceVersion(DashboardBridge &bridge)
{
    return decodeResult(bridge.callSync(fn::ffi_surface_version, {}), nullptr,
                        [](ResultReader &r) { return r.i32(); });
}

// The zone goes first, then the instant in milliseconds. An absent result comes back as nullopt,
// so callers must test it before using the date.
std::optional<QString> businessDate(DashboardBridge &bridge, const QString &zone, int64_t epochMs)
{
    ArgWriter w;
    w.text(zone);
    w.i64(epochMs);
    return decodeResult(bridge.callSync(fn::business_date, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.optionalText(); });
}

std::optional<DayBounds> dayBounds(DashboardBridge &bridge, const QString &zone,
                                   const QString &date)
{
    ArgWriter w;
    w.text(zone);
    w.text(date);
    // The lambda names its return type because its two returns, nullopt and DayBounds, have
    // different types and deduction would fail.
    return decodeResult(bridge.callSync(fn::day_bounds, w.buffer()), nullptr,
                        [](ResultReader &r) -> std::optional<DayBounds> {
                            // The mark covers both bounds together: either two integers follow or
                            // nothing does, so a caller gets a full pair or none.
                            if (!r.present())
                                return std::nullopt;
                            DayBounds b;
                            b.startMs = r.i64();
                            b.endMs = r.i64();
                            return b;
                        });
}

// Hour and minute are sent as given, with no range check on this side: an hour of 25 reaches the
// rule as 25. Whether the result is present is decided there.
std::optional<int64_t> localInstant(DashboardBridge &bridge, const QString &zone,
                                    const QString &date, uint32_t hour, uint32_t minute)
{
    ArgWriter w;
    w.text(zone);
    w.text(date);
    w.u32(hour);
    w.u32(minute);
    return decodeResult(bridge.callSync(fn::local_instant, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.optionalI64(); });
}

// Goes from an instant to a date, hour and minute, where localInstant goes from those to an
// instant. The hour and minute are unsigned 32-bit in both directions.
std::optional<LocalParts> localParts(DashboardBridge &bridge, const QString &zone, int64_t epochMs)
{
    ArgWriter w;
    w.text(zone);
    w.i64(epochMs);
    return decodeResult(bridge.callSync(fn::local_parts, w.buffer()), nullptr,
                        [](ResultReader &r) -> std::optional<LocalParts> {
                            if (!r.present())
                                return std::nullopt;
                            LocalParts p;
                            p.date = r.text();
                            p.hour = r.u32();
                            p.minute = r.u32();
                            return p;
                        });
}

// Works on a calendar date alone, so no zone is sent; a caller holding an instant needs
// businessDate or localParts first.
std::optional<QString> weekStart(DashboardBridge &bridge, const QString &date)
{
    ArgWriter w;
    w.text(date);
    return decodeResult(bridge.callSync(fn::week_start, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.optionalText(); });
}

// No division happens here, so an order count of 0 is passed on like any other and the answer for
// it is the rule's. The result is not optional.
int64_t averageTicket(DashboardBridge &bridge, int64_t totalPiastres, int64_t orders)
{
    ArgWriter w;
    w.i64(totalPiastres);
    w.i64(orders);
    return decodeResult(bridge.callSync(fn::average_ticket, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.i64(); });
}

// The inputs are unsigned but the three counts in the result are signed, so they are read with i32
// and not u32. The four reads must keep this order, as a swap among the counts would still decode.
LoyaltyCard loyaltyCard(DashboardBridge &bridge, uint32_t balance, uint32_t rewardCost)
{
    ArgWriter w;
    w.u32(balance);
    w.u32(rewardCost);
    return decodeResult(bridge.callSync(fn::loyalty_card, w.buffer()), nullptr,
                        [](ResultReader &r) {
                            LoyaltyCard c;
                            c.fullCards = r.i32();
                            c.onCard = r.i32();
                            c.toNext = r.i32();
                            c.canRedeem = r.boolean();
                            return c;
                        });
}

// Sends the raw text untouched, with no trimming here. A nullopt result means the rule gave no
// canonical form, which is different from an empty text.
std::optional<QString> phoneCanonical(DashboardBridge &bridge, const QString &raw)
{
    ArgWriter w;
    w.text(raw);
    return decodeResult(bridge.callSync(fn::phone_canonical, w.buffer()), nullptr,
                        [](ResultReader &r) { return r.optionalText(); });
}

namespace {
// Shared tail of the rules below: send the filled buffer under the id, then decode with the given
// reader. F is deduced, so a lambda and a plain function such as readOptionalF64 both fit. The id
// and the reader must belong to the same rule, since the compiler cannot check that pairing.
template<class F> auto ruleCall(DashboardBridge &bridge, int32_t id, const ArgWriter &w, F read)
{
    return decodeResult(bridge.callSync(id, w.buffer()), nullptr, read);
}
// Reads the presence mark, then the number only if there is one. A present 0.0 is thus kept apart
// from no value.
std::optional<double> readOptionalF64(ResultReader &r)
{
    if (!r.present())
        return std::nullopt;
    return r.f64();
}
} // namespace

// Takes a double and returns an integer; the conversion and its rounding belong to the rule, so
// callers should not round beforehand.
int64_t milli(DashboardBridge &bridge, double value)
{
    ArgWriter w;
    w.f64(value);
    return ruleCall(bridge, fn::milli, w, [](ResultReader &r) { return r.i64(); });
}

// Price first, then cost. foodCostBand takes the same two amounts the other way round, and as both
// are int64_t a swapped call compiles.
std::optional<double> margin(DashboardBridge &bridge, int64_t pricePiastres, int64_t costPiastres)
{
    ArgWriter w;
    w.i64(pricePiastres);
    w.i64(costPiastres);
    return ruleCall(bridge, fn::margin, w, readOptionalF64);
}

// Cost first, then price, the reverse of margin.
std::optional<QString> foodCostBand(DashboardBridge &bridge, int64_t costPiastres,
                                    int64_t pricePiastres)
{
    ArgWriter w;
    w.i64(costPiastres);
    w.i64(pricePiastres);
    return ruleCall(bridge, fn::food_cost_band, w,
                    [](ResultReader &r) { return r.optionalText(); });
}

double scaleQty(DashboardBridge &bridge, double qty, double factor)
{
    ArgWriter w;
    w.f64(qty);
    w.f64(factor);
    return ruleCall(bridge, fn::scale_qty, w, [](ResultReader &r) { return r.f64(); });
}

// The unit cost is a double while the result is a whole number of type int64_t, so fractions are
// settled by the rule and not in this wrapper.
int64_t lineCost(DashboardBridge &bridge, double qty, double costPerUnit)
{
    ArgWriter w;
    w.f64(qty);
    w.f64(costPerUnit);
    return ruleCall(bridge, fn::line_cost, w, [](ResultReader &r) { return r.i64(); });
}

// A line without a unit cost is still sent, with its quantity and an absent mark, so the count
// stays right and the rule sees the gap. The result then carries a total and a separate complete
// flag, which callers should read together.
RecipeCost recipeCost(DashboardBridge &bridge, const std::vector<CostLine> &lines)
{
    ArgWriter w;
    w.count(static_cast<qsizetype>(lines.size()));
    for (const auto &l : lines) {
        w.f64(l.qty);
        w.optionalF64(l.costPerUnit);
    }
    return ruleCall(bridge, fn::recipe_cost, w, [](ResultReader &r) {
        RecipeCost c;
        c.costPiastres = r.i64();
        c.complete = r.boolean();
        return c;
    });
}

// Two lists follow one another, each behind its own count. One addon of price 500 and quantity 2
// with amounts {100} is written as 1, 500, 2, 1, 100.
int64_t extrasPerUnit(DashboardBridge &bridge, const std::vector<LineAddon> &addons,
                      const std::vector<int64_t> &amounts)
{
    ArgWriter w;
    w.count(static_cast<qsizetype>(addons.size()));
    for (const auto &a : addons) {
        w.i64(a.pricePiastres);
        w.i64(a.qty);
    }
    // Written even for an empty list, as the count 0 is what marks its end.
    w.count(static_cast<qsizetype>(amounts.size()));
    for (int64_t a : amounts)
        w.i64(a);
    return ruleCall(bridge, fn::extras_per_unit, w, [](ResultReader &r) { return r.i64(); });
}

// Both costs are optional and each has its own mark, so either, both or neither may be given. The
// parameter lineCost hides the function of that name inside this body.
LineCosts lineCosts(DashboardBridge &bridge, double quantityOrdered,
                    std::optional<int64_t> lineCost, std::optional<int64_t> unitCost)
{
    ArgWriter w;
    w.f64(quantityOrdered);
    auto optionalI64 = [&w](const std::optional<int64_t> &v) {
        // An absent cost writes its mark and no number. Sending 0 in its place would claim a known
        // cost of zero.
        if (!v)
            return w.none();
        w.some();
        w.i64(*v);
    };
    optionalI64(lineCost);
    optionalI64(unitCost);
    return ruleCall(bridge, fn::line_costs, w, [](ResultReader &r) {
        LineCosts c;
        // The three costs are read whether or not an error follows, so a caller must look at error
        // before relying on them.
        c.lineCost = r.i64();
        c.unitCost = r.i64();
        c.unitCostExact = r.f64();
        c.error = r.optionalText();
        return c;
    });
}

// Density and yield are neighbouring optional doubles, and so are easily swapped in a call. Absent
// ones are passed on as absent; no default is filled in here.
std::optional<double> recipeBaseQty(DashboardBridge &bridge, double qty, const QString &unit,
                                    const QString &baseUnit, std::optional<double> densityGPerMl,
                                    std::optional<double> yieldPct)
{
    ArgWriter w;
    w.f64(qty);
    w.text(unit);
    w.text(baseUnit);
    w.optionalF64(densityGPerMl);
    w.optionalF64(yieldPct);
    return ruleCall(bridge, fn::recipe_base_qty, w, readOptionalF64);
}

QStringList unitsOf(DashboardBridge &bridge, const QString &unit)
{
    ArgWriter w;
    w.text(unit);
    return ruleCall(bridge, fn::units_of, w, [](ResultReader &r) {
        // Copies the decoded list into the QStringList in the order received. The inner lambda
        // decodes one element; an empty list gives an empty result.
        QStringList out;
        for (auto &u : r.list([](ResultReader &rr) { return rr.text(); }))
            out << u;
        return out;
    });
}

double usableQty(DashboardBridge &bridge, double qty, std::optional<double> yieldPct)
{
    ArgWriter w;
    w.f64(qty);
    w.optionalF64(yieldPct);
    return ruleCall(bridge, fn::usable_qty, w, [](ResultReader &r) { return r.f64(); });
}

// The total is an integer and the quantity a double, but C++ converts between them silently, so
// swapped arguments would compile and drop the fraction of the quantity.
std::optional<double> unitCostFromTotal(DashboardBridge &bridge, int64_t totalPiastres, double qty)
{
    ArgWriter w;
    w.i64(totalPiastres);
    w.f64(qty);
    return ruleCall(bridge, fn::unit_cost_from_total, w, readOptionalF64);
}

std::optional<int64_t> deliveryCost(DashboardBridge &bridge, double receivedQty,
                                    std::optional<int64_t> deliveredTotal,
                                    std::optional<int64_t> unitCost, int64_t lineCost,
                                    double orderedQty)
{
    ArgWriter w;
    w.f64(receivedQty);
    // Writes the two optional amounts in this fixed order, each behind its mark. With no delivered
    // total and a unit cost of 500 this gives none, some, 500.
    for (const auto &v : {deliveredTotal, unitCost}) {
        if (!v) {
            w.none();
        } else {
            w.some();
            w.i64(*v);
        }
    }
    // Required, unlike the two amounts before it, so it has no presence mark.
    w.i64(lineCost);
    w.f64(orderedQty);
    return ruleCall(bridge, fn::delivery_cost, w, [](ResultReader &r) { return r.optionalI64(); });
}

// The unit cost is optional, and without one the call is still made, leaving the answer to the
// rule. Quantity unit and cost unit are separate texts, with the quantity's unit first.
std::optional<int64_t> estimateLineTotal(DashboardBridge &bridge, std::optional<double> costPerUnit,
                                         double qty, const QString &qtyUnit,
                                         const QString &costUnit)
{
    ArgWriter w;
    w.optionalF64(costPerUnit);
    w.f64(qty);
    w.text(qtyUnit);
    w.text(costUnit);
    return ruleCall(bridge, fn::estimate_line_total, w,
                    [](ResultReader &r) { return r.optionalI64(); });
}

// Expected comes before counted, then the threshold. All three are doubles, so only the order
// tells them apart.
bool isVarianceFlagged(DashboardBridge &bridge, double expectedQty, double countedQty,
                       double thresholdPct)
{
    ArgWriter w;
    w.f64(expectedQty);
    w.f64(countedQty);
    w.f64(thresholdPct);
    return ruleCall(bridge, fn::is_variance_flagged, w,
                    [](ResultReader &r) { return r.boolean(); });
}

// The status and action are plain texts, not checked against a list here. No step for the pair
// comes back as nullopt, so callers need no special text for a refused move.
std::optional<TransferStep> transferStep(DashboardBridge &bridge, const QString &status,
                                         const QString &action)
{
    ArgWriter w;
    w.text(status);
    w.text(action);
    return ruleCall(bridge, fn::transfer_step, w,
                    [](ResultReader &r) -> std::optional<TransferStep> {
                        if (!r.present())
                            return std::nullopt;
                        TransferStep t;
                        t.side = r.text();
                        t.capability = r.text();
                        t.nextStatus = r.text();
                        return t;
                    });
}

// The three doubles stand side by side: working days per month, days, multiplier. A fraction such
// as half a day can be sent as 0.5.
std::optional<int64_t> absenceDeductionPiastres(DashboardBridge &bridge, int64_t salaryPiastres,
                                                double workingDaysPerMonth, double days,
                                                double multiplier)
{
    ArgWriter w;
    w.i64(salaryPiastres);
    w.f64(workingDaysPerMonth);
    w.f64(days);
    w.f64(multiplier);
    return ruleCall(bridge, fn::absence_deduction_piastres, w,
                    [](ResultReader &r) { return r.optionalI64(); });
}

std::optional<FirstPay> firstPay(DashboardBridge &bridge, int64_t salaryPiastres,
                                 const QString &hireDate, int64_t periodStartDay)
{
    ArgWriter w;
    w.i64(salaryPiastres);
    w.text(hireDate);
    w.i64(periodStartDay);
    // One mark covers the whole record. The dates come before the three integers, and days worked
    // before days in the period.
    return ruleCall(bridge, fn::first_pay, w, [](ResultReader &r) -> std::optional<FirstPay> {
        if (!r.present())
            return std::nullopt;
        FirstPay p;
        p.from = r.text();
        p.to = r.text();
        p.daysWorked = r.i64();
        p.daysInPeriod = r.i64();
        p.amountPiastres = r.i64();
        return p;
    });
}

// The text kind is sent first and value goes along as a bare number. Shift minutes are whole
// numbers, while working days per month may be fractional.
std::optional<int64_t> lateDeductionPiastres(DashboardBridge &bridge, const QString &kind,
                                             double value, int64_t salaryPiastres,
                                             double workingDaysPerMonth, int64_t shiftMinutes)
{
    ArgWriter w;
    w.text(kind);
    w.f64(value);
    w.i64(salaryPiastres);
    w.f64(workingDaysPerMonth);
    w.i64(shiftMinutes);
    return ruleCall(bridge, fn::late_deduction_piastres, w,
                    [](ResultReader &r) { return r.optionalI64(); });
}

// Returns both ends of the period or nothing. The start day is sent as given, with no range check
// here.
std::optional<PayPeriod> payPeriod(DashboardBridge &bridge, const QString &date,
                                   int64_t periodStartDay)
{
    ArgWriter w;
    w.text(date);
    w.i64(periodStartDay);
    return ruleCall(bridge, fn::pay_period, w, [](ResultReader &r) -> std::optional<PayPeriod> {
        if (!r.present())
            return std::nullopt;
        PayPeriod p;
        p.start = r.text();
        p.end = r.text();
        return p;
    });
}

std::optional<int64_t> percentOfSalary(DashboardBridge &bridge, int64_t salaryPiastres,
                                       double percent)
{
    ArgWriter w;
    w.i64(salaryPiastres);
    w.f64(percent);
    return ruleCall(bridge, fn::percent_of_salary, w,
                    [](ResultReader &r) { return r.optionalI64(); });
}

// The history keeps the caller's order, as nothing is sorted here. The four dates after the base
// salary are plain texts with no absent form, and only their order tells them apart.
std::optional<int64_t> proratedBase(DashboardBridge &bridge,
                                    const std::vector<SalaryEntry> &history,
                                    int64_t baseSalaryPiastres, const QString &periodStart,
                                    const QString &periodEnd, const QString &employedFrom,
                                    const QString &employedTo)
{
    ArgWriter w;
    w.count(static_cast<qsizetype>(history.size()));
    for (const auto &e : history) {
        w.text(e.fromDate);
        w.i64(e.salaryPiastres);
    }
    w.i64(baseSalaryPiastres);
    w.text(periodStart);
    w.text(periodEnd);
    w.text(employedFrom);
    w.text(employedTo);
    return ruleCall(bridge, fn::prorated_base, w, [](ResultReader &r) { return r.optionalI64(); });
}

// Returns the amount as monthly, daily and hourly figures together, or nothing. The three share a
// type, so the read order alone assigns them.
std::optional<SalaryRates> salaryRates(DashboardBridge &bridge, const QString &kind,
                                       int64_t amountPiastres, double workingDaysPerMonth,
                                       int64_t shiftMinutes)
{
    ArgWriter w;
    w.text(kind);
    w.i64(amountPiastres);
    w.f64(workingDaysPerMonth);
    w.i64(shiftMinutes);
    return ruleCall(bridge, fn::salary_rates, w, [](ResultReader &r) -> std::optional<SalaryRates> {
        if (!r.present())
            return std::nullopt;
        SalaryRates s;
        s.monthly = r.i64();
        s.daily = r.i64();
        s.hourly = r.i64();
        return s;
    });
}

// Rungs are sent in the caller's order. For {0, 10} and {11, no upper end} with 15 minutes late,
// the values are 2, 0, some, 10, 11, none, 15.
std::optional<uint32_t> selectLateTier(DashboardBridge &bridge,
                                       const std::vector<LadderRung> &rungs, int64_t minutesLate)
{
    ArgWriter w;
    w.count(static_cast<qsizetype>(rungs.size()));
    for (const auto &rung : rungs) {
        w.u32(rung.fromMinutes);
        if (rung.toMinutes) {
            w.some();
            // The upper end is signed 32-bit while the lower one is unsigned, so the two need
            // different write calls.
            w.i32(*rung.toMinutes);
        } else {
            w.none();
        }
    }
    w.i64(minutesLate);
    return ruleCall(bridge, fn::select_late_tier, w,
                    [](ResultReader &r) -> std::optional<uint32_t> {
                        if (!r.present())
                            return std::nullopt;
                        return r.u32();
                    });
}

// The item travels as JSON text and is not parsed here. An absent size label stays distinct from
// an empty one.
std::optional<int64_t> unitPrice(DashboardBridge &bridge, const QString &itemJson,
                                 const std::optional<QString> &sizeLabel)
{
    ArgWriter w;
    w.text(itemJson);
    w.optionalText(sizeLabel);
    return ruleCall(bridge, fn::unit_price, w, [](ResultReader &r) { return r.optionalI64(); });
}

// The category may be absent, the menu item id may not. An empty list is a normal result here, as
// there is no separate absent form.
QStringList comboSlotsFor(DashboardBridge &bridge, const QString &comboJson,
                          const QString &menuItemId, const std::optional<QString> &categoryId)
{
    ArgWriter w;
    w.text(comboJson);
    w.text(menuItemId);
    w.optionalText(categoryId);
    return ruleCall(bridge, fn::combo_slots_for, w, [](ResultReader &r) {
        QStringList out;
        for (auto &id : r.list([](ResultReader &rr) { return rr.text(); }))
            out << id;
        return out;
    });
}

// Both inputs are JSON texts and the result is returned as the text received, so parsing the quote
// is up to the caller.
QString comboQuote(DashboardBridge &bridge, const QString &comboJson, const QString &picksJson,
                   int64_t count)
{
    ArgWriter w;
    w.text(comboJson);
    w.text(picksJson);
    w.i64(count);
    return ruleCall(bridge, fn::combo_quote, w, [](ResultReader &r) { return r.text(); });
}

// Unit amount and quantity are both int64_t. The multiplication is not done here, so neither is
// any overflow handling.
int64_t chargedSubtotal(DashboardBridge &bridge, int64_t unitPiastres, int64_t quantity)
{
    ArgWriter w;
    w.i64(unitPiastres);
    w.i64(quantity);
    return ruleCall(bridge, fn::charged_subtotal, w, [](ResultReader &r) { return r.i64(); });
}

// Status and error are separate optionals with delta between them. Delta is read in either case,
// so callers should check error first.
ReceiveCheck checkReceiveLine(DashboardBridge &bridge, double expectedQty, double receivedQty,
                              const std::optional<QString> &note)
{
    ArgWriter w;
    w.f64(expectedQty);
    w.f64(receivedQty);
    w.optionalText(note);
    return ruleCall(bridge, fn::check_receive_line, w, [](ResultReader &r) {
        ReceiveCheck c;
        c.status = r.optionalText();
        c.delta = r.f64();
        c.error = r.optionalText();
        return c;
    });
}

// Of the seven quantities only parMax may be absent; the rest are doubles told apart by position
// alone. The result has no absent form, so nothing to suggest has to show in its numbers.
Replenish replenishSuggest(DashboardBridge &bridge, double onHand, double parMin,
                           std::optional<double> parMax, double inTransit, double openInbound,
                           double sourceOnHand, double sourceDrafted)
{
    ArgWriter w;
    w.f64(onHand);
    w.f64(parMin);
    w.optionalF64(parMax);
    w.f64(inTransit);
    w.f64(openInbound);
    w.f64(sourceOnHand);
    w.f64(sourceDrafted);
    return ruleCall(bridge, fn::replenish_suggest, w, [](ResultReader &r) {
        Replenish p;
        p.need = r.f64();
        p.available = r.f64();
        p.suggested = r.f64();
        return p;
    });
}

// Sends two lists with the cash figures between them, in exactly the order of the parameters. The
// totals and inputs are not matched up here; both go over whole, each row with its method text.
std::optional<ReconcileRefusal> reconcileRefusal(DashboardBridge &bridge,
                                                 const std::vector<ReconcileTotal> &totals,
                                                 uint32_t cashDeclared, uint32_t cashSystem,
                                                 const std::optional<QString> &cashNote,
                                                 const std::vector<ReconcileInput> &inputs)
{
    ArgWriter w;
    w.count(static_cast<qsizetype>(totals.size()));
    for (const auto &t : totals) {
        w.text(t.method);
        w.optionalText(t.paymentMethodId);
        w.boolean(t.isCash);
        w.i64(t.systemTotal);
        w.i64(t.orderCount);
    }
    // The cash amounts are unsigned 32-bit, while a total's system amount is 64-bit, so the write
    // calls must not be made alike.
    w.u32(cashDeclared);
    w.u32(cashSystem);
    w.optionalText(cashNote);
    w.count(static_cast<qsizetype>(inputs.size()));
    for (const auto &in : inputs) {
        w.text(in.method);
        w.text(in.status);
        // A row with no declared amount is kept and sent as absent, which the rule can tell from a
        // declared 0.
        if (in.declaredAmount) {
            w.some();
            w.i32(*in.declaredAmount);
        } else {
            w.none();
        }
        w.optionalText(in.note);
    }
    return ruleCall(bridge, fn::reconcile_refusal, w,
                    [](ResultReader &r) -> std::optional<ReconcileRefusal> {
                        // Nullopt means no refusal. A refusal may itself lack a code, so callers
                        // must test the outer value and not the code to know whether one was
                        // given.
                        if (!r.present())
                            return std::nullopt;
                        ReconcileRefusal refusal;
                        refusal.code = r.optionalText();
                        refusal.method = r.text();
                        return refusal;
                    });
}

} // namespace rules

} // namespace velto::bridge_client
