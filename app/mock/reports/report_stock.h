// The reports' own stock seed: the ingredients with their purchase price histories, the suppliers
// with their lead times, the deliveries of the last four weeks made from them to the demo
// tenant's branches, and what each branch has on hand. Every figure is fixed or drawn from text
// keys, so every stock report sees the same numbers; the deliveries are built once and shared.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velto::mock::reports {

inline constexpr qint64 kStockMinuteMs = 60'000;
inline constexpr qint64 kStockHourMs = 60 * kStockMinuteMs;
inline constexpr qint64 kStockDayMs = 24 * kStockHourMs;

// A cheaper offer of another supplier, piastres per unit.
struct ReportOffer
{
    std::string_view supplierKey;
    qint64 unitCost = 0;
};

struct ReportIngredient
{
    std::string_view key, name, nameAr, category, unit, supplierKey;
    // Piastres per unit, oldest first; may be empty.
    std::span<const qint64> prices;
    // Quantities in the unit at a branch scale of 1.
    double reorderLevel = 0, dailyUse = 0;
    std::optional<ReportOffer> alternative;

    [[nodiscard]] QString id() const;
    // The last price; none without prices.
    [[nodiscard]] std::optional<qint64> unitCost() const;
    // How much the last unbroken run of rises put on the price, a percent; 0 without a rise at
    // the end.
    [[nodiscard]] double streakPct() const;
};

struct ReportSupplier
{
    std::string_view key, name;
    double leadDays = 0;

    [[nodiscard]] QString id() const;
};

// One purchase order line; lines of one supplier, branch and order day share the order id.
struct ReportDelivery
{
    QString poId;
    std::string_view ingredientKey, supplierKey;
    QString branchId;
    qint64 orderedAt = 0, receivedAt = 0; // epoch milliseconds
    double quantity = 0;                  // one decimal, in the ingredient's unit
    qint64 unitCost = 0;
};

// In their fixed order, which the deliveries follow.
[[nodiscard]] std::span<const ReportIngredient> reportIngredients();
[[nodiscard]] std::span<const ReportSupplier> reportSuppliers();
// An unknown key is a programming error: std::invalid_argument.
[[nodiscard]] const ReportIngredient &reportIngredient(std::string_view key);
[[nodiscard]] const ReportSupplier &reportSupplier(std::string_view key);

// A demo branch's size against the mean of the four (1.0 for any other branch).
[[nodiscard]] double reportBranchScale(const QString &branchId);

// Every seeded delivery, earliest received first; built on first use, never changed.
[[nodiscard]] const std::vector<ReportDelivery> &reportDeliveries();

// The quantity on hand; a few pairs are fixed (one below zero).
[[nodiscard]] double reportOnHand(const QString &branchId, std::string_view ingredientKey);

// Whether the branch is one of the listed.
[[nodiscard]] bool reportListed(const std::vector<QString> &branches, const QString &branchId);
// Whether the instant (epoch milliseconds) is in the period; an absent end leaves it open, and
// both ends count.
[[nodiscard]] bool reportWithin(qint64 at, std::optional<qint64> from, std::optional<qint64> to);

// Half away from zero, to that many decimals.
[[nodiscard]] double reportRound(double value, int digits = 1);

} // namespace velto::mock::reports
