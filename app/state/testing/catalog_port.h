// The catalogue rules for tests, computed here as the native rules compute them.
#pragma once

#include "state/ports/catalog.h"

namespace velto::state::testing {

// Implements CatalogPort for tests. Its only state is the public calls counter, a plain int
// without locking, so one object should not be used from several threads at once.
class LocalCatalogPort : public CatalogPort
{
public:
    // Throws std::overflow_error when the product does not fit, whereas lineCost returns 0. The
    // call is counted before the throw.
    [[nodiscard]] std::int64_t chargedSubtotal(std::int64_t unitPrice,
                                               std::int64_t quantity) override;
    [[nodiscard]] std::int64_t extrasPerUnit(const QList<LineAddon> &addons,
                                             const QList<std::int64_t> &optionPrices) override;
    // A 0 may be a real zero or an amount that could not be computed; the caller cannot tell the
    // two apart.
    [[nodiscard]] std::int64_t lineCost(double quantity, double costPerUnit) override;
    [[nodiscard]] RecipeCost recipeCost(const QList<CostLine> &lines) override;
    [[nodiscard]] std::optional<double> margin(std::int64_t price, std::int64_t cost) override;
    // Takes cost first and price second, the reverse of margin. Both are the same integer type, so
    // swapped arguments compile without complaint.
    [[nodiscard]] std::optional<QString> foodCostBand(std::int64_t cost,
                                                      std::int64_t price) override;
    [[nodiscard]] double scaleQty(double quantity, double factor) override;
    // Multiplies by the yield to find what is left of a quantity, while recipeBaseQty divides by
    // it to find how much must be taken.
    [[nodiscard]] double usableQty(double quantity, std::optional<double> yieldPct) override;
    [[nodiscard]] std::optional<double> recipeBaseQty(double quantity, const QString &unit,
                                                      const QString &baseUnit,
                                                      std::optional<double> densityGPerMl,
                                                      std::optional<double> yieldPct) override;
    [[nodiscard]] std::int64_t milli(double value) override;
    [[nodiscard]] QStringList unitsOf(const QString &unit) override;
    [[nodiscard]] std::optional<double> unitCostFromTotal(std::int64_t totalPiastres,
                                                          double quantity) override;
    // None means that the action is not allowed in that status.
    [[nodiscard]] std::optional<TransferStepRule> transferStep(const QString &status,
                                                               const QString &action) override;
    // Sets either status or error, never both. delta is received minus expected, so short lines
    // carry a negative one; a surplus is accepted only with a note that is not blank.
    [[nodiscard]] ReceiveLineCheck checkReceiveLine(double expectedQty, double receivedQty,
                                                    const std::optional<QString> &note) override;
    [[nodiscard]] ReplenishAdvice replenishSuggest(double onHand, double parMin,
                                                   std::optional<double> parMax, double inTransit,
                                                   double openInbound, double sourceOnHand,
                                                   double sourceDrafted) override;
    // lineCost is the cost of the whole ordered line and is used only when neither optional cost
    // is given.
    [[nodiscard]] std::optional<std::int64_t>
    deliveryCost(double receivedQty, std::optional<std::int64_t> deliveredTotal,
                 std::optional<std::int64_t> unitCost, std::int64_t lineCost,
                 double orderedQty) override;
    // When both costs are given, lineCost wins and unitCost is not looked at. A refusal is
    // reported as text in error and not thrown.
    [[nodiscard]] PurchaseLineCosts lineCosts(double quantity, std::optional<std::int64_t> lineCost,
                                              std::optional<std::int64_t> unitCost) override;
    // Needs both units in the same family; no density is applied here, unlike in recipeBaseQty.
    [[nodiscard]] std::optional<std::int64_t> estimateLineTotal(std::optional<double> costPerUnit,
                                                                double quantity,
                                                                const QString &quantityUnit,
                                                                const QString &costUnit) override;
    [[nodiscard]] bool isVarianceFlagged(double expectedQty, double countedQty,
                                         double thresholdPct) override;
    // The size label must match exactly, including case. An unknown label falls back to the item's
    // base price instead of failing.
    [[nodiscard]] std::optional<std::int64_t> unitPrice(const QString &itemJson,
                                                        const QString &sizeLabel) override;
    [[nodiscard]] QStringList comboSlotsFor(const QString &comboJson, const QString &menuItemId,
                                            const std::optional<QString> &categoryId) override;
    // Checks, sizes, surcharges, shares and optional extras as the native rules; a pick whose
    // selection names options (priced by the line rule, swaps and all) throws std::logic_error.
    [[nodiscard]] QString comboQuote(const QString &comboJson, const QString &picksJson,
                                     std::int64_t count) override;

    // Every rule asked.
    int calls = 0;
};

} // namespace velto::state::testing
