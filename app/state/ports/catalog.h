// The native catalogue rules (line prices and costs, margins, recipe quantities and units, stock
// quantities, purchase costs and count variances),
// asked synchronously. Start-up puts the bridge's implementation behind catalogPortProvider;
// tests put a fake there.
#pragma once

#include "platform/provider.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace velto::state {

struct LineAddon
{
    std::int64_t unitPrice = 0;
    std::int64_t quantity = 0;
};

// One line of a recipe's cost: its quantity in the ingredient's base unit and the cost of one
// base unit, none when the ingredient has no cost.
struct CostLine
{
    double baseQuantity = 0;
    std::optional<double> costPerUnit;
};

// A purchase line's costs from its invoice total or its unit cost: the refusal's text when the
// line cannot be costed.
struct PurchaseLineCosts
{
    std::int64_t lineCost = 0;
    std::int64_t unitCost = 0;
    double unitCostExact = 0;
    std::optional<QString> error;
    friend bool operator==(const PurchaseLineCosts &, const PurchaseLineCosts &) = default;
};

// An action open on a transfer in its status: the side that acts, the capability it needs there
// and the status that follows.
struct TransferStepRule
{
    QString side; // "source" or "destination"
    QString capability;
    QString nextStatus;
    friend bool operator==(const TransferStepRule &, const TransferStepRule &) = default;
};

// A received line against what was sent: "exact", "short" or "over" with the difference, or the
// refusal ("negative", "over_needs_note").
struct ReceiveLineCheck
{
    std::optional<QString> status;
    double delta = 0;
    std::optional<QString> error;
    friend bool operator==(const ReceiveLineCheck &, const ReceiveLineCheck &) = default;
};

// What a branch needs from a source, what the source can spare and the smaller of the two.
struct ReplenishAdvice
{
    double need = 0;
    double available = 0;
    double suggested = 0;
    friend bool operator==(const ReplenishAdvice &, const ReplenishAdvice &) = default;
};

struct RecipeCost
{
    std::int64_t piastres = 0;
    bool complete = true; // every line had a cost
    friend bool operator==(const RecipeCost &, const RecipeCost &) = default;
};

class CatalogPort
{
public:
    virtual ~CatalogPort() = default;
    // unitPrice × quantity; a product beyond 64 bits fails the call (throws).
    [[nodiscard]] virtual std::int64_t chargedSubtotal(std::int64_t unitPrice,
                                                       std::int64_t quantity)
        = 0;
    // The add-ons' price × quantity plus the chosen options' prices; a sum beyond 64 bits fails
    // the call (throws).
    [[nodiscard]] virtual std::int64_t extrasPerUnit(const QList<LineAddon> &addons,
                                                     const QList<std::int64_t> &optionPrices)
        = 0;
    // quantity × cost per unit in whole minor units, halves away from zero; 0 when not finite or
    // out of range.
    [[nodiscard]] virtual std::int64_t lineCost(double quantity, double costPerUnit) = 0;
    // The lines' quantity × cost summed exactly, then rounded to whole minor units (halves away
    // from zero); lines without a cost are left out and make the cost incomplete. A sum beyond
    // 64 bits gives 0.
    [[nodiscard]] virtual RecipeCost recipeCost(const QList<CostLine> &lines) = 0;
    // (price − cost) ÷ price when the price is at least 1.
    [[nodiscard]] virtual std::optional<double> margin(std::int64_t price, std::int64_t cost) = 0;
    // "good" below 30 % of the price, "poor" above 40 %, else "fair"; none without a price.
    [[nodiscard]] virtual std::optional<QString> foodCostBand(std::int64_t cost, std::int64_t price)
        = 0;
    // quantity × factor rounded to three decimals, halves away from zero.
    [[nodiscard]] virtual double scaleQty(double quantity, double factor) = 0;
    // quantity × yield ÷ 100 rounded to three decimals; a missing yield or one not above 0
    // counts 100.
    [[nodiscard]] virtual double usableQty(double quantity, std::optional<double> yieldPct) = 0;
    // quantity converted from unit to the base unit (g, kg, ml, l, pcs; volume and mass through
    // the density), then divided by the yield, each step rounded to three decimals; none when
    // the units do not convert.
    [[nodiscard]] virtual std::optional<double>
    recipeBaseQty(double quantity, const QString &unit, const QString &baseUnit,
                  std::optional<double> densityGPerMl, std::optional<double> yieldPct)
        = 0;
    // value × 1000 rounded half away from zero, saturating at the 64-bit ends; 0 for a NaN.
    // Stock quantities are compared through it.
    [[nodiscard]] virtual std::int64_t milli(double value) = 0;
    // The units a quantity of this unit may be typed in (its family: g and kg, ml and l, pcs); the
    // text itself when it is no known unit.
    [[nodiscard]] virtual QStringList unitsOf(const QString &unit) = 0;
    // total ÷ quantity (rounded to thousandths), to eight decimals with halves to even; none when
    // the total is below zero or the rounded quantity is not above zero.
    [[nodiscard]] virtual std::optional<double> unitCostFromTotal(std::int64_t totalPiastres,
                                                                  double quantity)
        = 0;
    // With a line cost: it stands, the exact unit cost is it ÷ the quantity (to thousandths) to
    // eight decimals, halves to even, and the unit cost that rounded half away from zero. Else
    // with a unit cost: it stands, and the line cost is it × the quantity, halves away from zero.
    // Refused for a negative cost, a line cost over a quantity that rounds to nothing, or no cost.
    [[nodiscard]] virtual PurchaseLineCosts lineCosts(double quantity,
                                                      std::optional<std::int64_t> lineCost,
                                                      std::optional<std::int64_t> unitCost)
        = 0;
    // The step an action takes from a transfer's status; none when the action is not open there.
    [[nodiscard]] virtual std::optional<TransferStepRule> transferStep(const QString &status,
                                                                       const QString &action)
        = 0;
    // Compared in thousandths: what was sent or less passes; more needs a note that is not blank.
    [[nodiscard]] virtual ReceiveLineCheck checkReceiveLine(double expectedQty, double receivedQty,
                                                            const std::optional<QString> &note)
        = 0;
    // In thousandths: at or below its minimum the branch needs up to the greater par, less what is
    // on its way and what is asked for; the source spares its stock less what its drafts hold.
    [[nodiscard]] virtual ReplenishAdvice
    replenishSuggest(double onHand, double parMin, std::optional<double> parMax, double inTransit,
                     double openInbound, double sourceOnHand, double sourceDrafted)
        = 0;
    // What a delivery costs, in whole minor units (halves away from zero), each quantity to
    // thousandths: the delivered total as typed, else the unit cost × the quantity received, else
    // the order line's share for what arrived; none for a negative total or unit cost.
    [[nodiscard]] virtual std::optional<std::int64_t>
    deliveryCost(double receivedQty, std::optional<std::int64_t> deliveredTotal,
                 std::optional<std::int64_t> unitCost, std::int64_t lineCost, double orderedQty)
        = 0;
    // cost × quantity in the cost's unit, in whole minor units (halves away from zero); none
    // without a cost, for a quantity not above zero, for units of different families or unknown
    // ones, and on overflow.
    [[nodiscard]] virtual std::optional<std::int64_t>
    estimateLineTotal(std::optional<double> costPerUnit, double quantity,
                      const QString &quantityUnit, const QString &costUnit)
        = 0;
    // Counted differs from expected by at least the threshold percent of expected (all three in
    // thousandths); with nothing expected, when anything was counted.
    [[nodiscard]] virtual bool isVarianceFlagged(double expectedQty, double countedQty,
                                                 double thresholdPct)
        = 0;
    // The price of the size of that label in the item's JSON ({"branch_price", "sizes": [{"label",
    // "price", "is_active", "branch_price"}]}): its branch price, else its own price when active,
    // else the item's lowest active price (the item's branch price when set); none when no size
    // is priced or the text is not an item.
    [[nodiscard]] virtual std::optional<std::int64_t> unitPrice(const QString &itemJson,
                                                                const QString &sizeLabel)
        = 0;
    // The ids of the combo's slots that admit the item, in slot order: a choice naming the item,
    // else (with a category) a choice of no item naming its category; empty when the combo JSON
    // does not read.
    [[nodiscard]] virtual QStringList comboSlotsFor(const QString &comboJson,
                                                    const QString &menuItemId,
                                                    const std::optional<QString> &categoryId)
        = 0;
    // The combo priced for the picks (JSON array of {"slot_id", "view", "category_id",
    // "selection", "quantity"}) `count` times: {"Ok": quote} with "unit_total" and "parts" (each
    // with "pick_index" and "unit_price"), or {"Err": refusal}.
    [[nodiscard]] virtual QString comboQuote(const QString &comboJson, const QString &picksJson,
                                             std::int64_t count)
        = 0;
};

// Overridden at start-up with the bridge's rules.
extern const platform::Provider<std::shared_ptr<CatalogPort>> catalogPortProvider;

} // namespace velto::state
