#include "mock/reports/report_stock.h"

#include "mock/clock.h"
#include "mock/random.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace velto::mock::reports {

namespace {

constexpr qint64 kEspresso[] = {128000, 132000, 138000, 144000};
constexpr qint64 kDecaf[] = {152000, 152000};
constexpr qint64 kWholeMilk[] = {3800, 3950, 4100, 4300};
constexpr qint64 kOatMilk[] = {11500, 11500, 11000};
constexpr qint64 kCream[] = {18500, 19000};
constexpr qint64 kHalloumi[] = {42000};
constexpr qint64 kVanilla[] = {42000, 42000};
constexpr qint64 kCaramel[] = {38000, 39500};
constexpr qint64 kChocolate[] = {41000};
constexpr qint64 kMatcha[] = {520000, 545000};
constexpr qint64 kOranges[] = {1800, 2000, 2300};
constexpr qint64 kStrawberries[] = {6000, 6500};
constexpr qint64 kAvocados[] = {3500, 3600, 3800, 4100};
constexpr qint64 kButter[] = {52000, 53500};
constexpr qint64 kDough[] = {900, 950};
constexpr qint64 kCups[] = {140, 150};
constexpr qint64 kLids[] = {60};

const ReportIngredient kIngredients[] = {
    {"espresso_beans", "Espresso beans (house blend)", "بن إسبريسو (خلطة البيت)", "coffee", "kg",
     "cedar_roastery", kEspresso, 6.0, 2.4, ReportOffer{"summit_coffee", 136000}},
    {"decaf_beans", "Decaf beans", "بن منزوع الكافيين", "coffee", "kg", "cedar_roastery", kDecaf,
     1.0, 0.2, std::nullopt},
    {"whole_milk", "Whole milk", "حليب كامل الدسم", "dairy", "L", "meadow_dairy", kWholeMilk, 40.0,
     22.0, ReportOffer{"willow_grove", 3900}},
    {"oat_milk", "Oat milk", "حليب الشوفان", "dairy", "L", "meadow_dairy", kOatMilk, 8.0, 3.0,
     std::nullopt},
    {"cream", "Whipping cream", "كريمة خفق", "dairy", "L", "meadow_dairy", kCream, 4.0, 1.2,
     std::nullopt},
    {"halloumi", "Halloumi", "جبنة حلومي", "dairy", "kg", "meadow_dairy", kHalloumi, 3.0, 0.8,
     std::nullopt},
    {"vanilla_syrup", "Vanilla syrup", "شراب الفانيليا", "syrups", "L", "amber_drop", kVanilla, 3.0,
     0.6, std::nullopt},
    {"caramel_sauce", "Caramel sauce", "صوص الكراميل", "syrups", "kg", "amber_drop", kCaramel, 3.0,
     0.5, std::nullopt},
    {"chocolate_sauce", "Chocolate sauce", "صوص الشوكولاتة", "syrups", "kg", "amber_drop",
     kChocolate, 3.0, 0.7, std::nullopt},
    {"matcha", "Matcha powder", "مسحوق الماتشا", "tea", "kg", "brookside_mill", kMatcha, 1.0, 0.15,
     std::nullopt},
    {"chai",
     "Chai concentrate",
     "مركز التشاي",
     "tea",
     "L",
     "amber_drop",
     {},
     3.0,
     0.5,
     std::nullopt},
    {"oranges", "Oranges", "برتقال", "produce", "kg", "harbor_produce", kOranges, 25.0, 9.0,
     std::nullopt},
    {"strawberries", "Strawberries", "فراولة", "produce", "kg", "harbor_produce", kStrawberries,
     6.0, 2.0, std::nullopt},
    {"avocados", "Avocados", "أفوكادو", "produce", "pcs", "harbor_produce", kAvocados, 20.0, 7.0,
     std::nullopt},
    {"butter", "Butter", "زبدة", "bakery", "kg", "brookside_mill", kButter, 4.0, 1.0, std::nullopt},
    {"croissant_dough", "Croissant dough", "عجينة كرواسون", "bakery", "pcs", "brookside_mill",
     kDough, 60.0, 30.0, std::nullopt},
    {"cups_12oz", "Cups 12 oz", "أكواب 12 أونصة", "packaging", "pcs", "metro_pack", kCups, 400.0,
     70.0, std::nullopt},
    {"lids", "Cup lids", "أغطية أكواب", "packaging", "pcs", "metro_pack", kLids, 400.0, 70.0,
     std::nullopt},
};

constexpr ReportSupplier kSuppliers[] = {
    {"cedar_roastery", "Cedar Roastery", 2.5},
    {"summit_coffee", "Summit Coffee Traders", 4.0},
    {"meadow_dairy", "Meadow Dairy Co.", 1.0},
    {"willow_grove", "Willow Grove Farms", 1.5},
    {"harbor_produce", "Harbor Fresh Produce", 1.0},
    {"amber_drop", "Amber Drop Syrups", 3.0},
    {"brookside_mill", "Brookside Mill Supplies", 2.0},
    {"metro_pack", "Metro Packaging Supply", 5.0},
};

std::vector<ReportDelivery> buildDeliveries()
{
    const qint64 base = MockClock::startOfCairoDayMs(MockSeed::nowMs());
    const std::vector<QString> &branches = SeedIds::oakrunBranches();
    std::vector<ReportDelivery> out;
    for (const ReportIngredient &ingredient : kIngredients) {
        const ReportSupplier &supplier = reportSupplier(ingredient.supplierKey);
        const auto n = qint64(ingredient.prices.size());
        for (qint64 j = 0; j < n; ++j) {
            // Older prices were paid further back, spread over the four weeks.
            const auto c = qint64(std::round(double(n - j - 1) * 28.0 / double(n)));
            const qint64 orderDay = base - (c + 2) * kStockDayMs;
            for (const QString &branch : branches) {
                MockRandom random(QStringLiteral("reports:po:") + seedText(ingredient.key) + u':'
                                  + branch + u':' + QString::number(j));
                ReportDelivery line;
                line.orderedAt = orderDay
                                 + qint64(std::floor(random.nextDouble() * 120.0)) * kStockMinuteMs
                                 + 9 * kStockHourMs;
                const double lead
                    = (random.nextDouble() * 0.4 + 0.8) * supplier.leadDays * 24.0 * 60.0;
                line.receivedAt = line.orderedAt + qint64(std::round(lead)) * kStockMinuteMs;
                line.quantity
                    = reportRound(ingredient.reorderLevel * 3.0 * reportBranchScale(branch));
                line.poId = mockUuid(QStringLiteral("reports:po:") + seedText(supplier.key) + u':'
                                     + branch + u':' + QString::number(c + 2));
                line.ingredientKey = ingredient.key;
                line.supplierKey = supplier.key;
                line.branchId = branch;
                line.unitCost = ingredient.prices[std::size_t(j)];
                out.push_back(std::move(line));
            }
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const ReportDelivery &a, const ReportDelivery &b) {
        return a.receivedAt < b.receivedAt;
    });
    return out;
}

} // namespace

QString ReportIngredient::id() const
{
    return mockUuid(QStringLiteral("reports:ingredient:") + seedText(key));
}

std::optional<qint64> ReportIngredient::unitCost() const
{
    return prices.empty() ? std::nullopt : std::optional<qint64>(prices.back());
}

double ReportIngredient::streakPct() const
{
    std::size_t rises = 0;
    for (std::size_t i = prices.size(); i >= 2 && prices[i - 1] > prices[i - 2]; --i)
        ++rises;
    if (rises == 0)
        return 0.0;
    const double before = double(prices[prices.size() - 1 - rises]);
    return (double(prices.back()) - before) / before * 100.0;
}

QString ReportSupplier::id() const
{
    return mockUuid(QStringLiteral("reports:supplier:") + seedText(key));
}

std::span<const ReportIngredient> reportIngredients()
{
    return kIngredients;
}

std::span<const ReportSupplier> reportSuppliers()
{
    return kSuppliers;
}

const ReportIngredient &reportIngredient(std::string_view key)
{
    for (const ReportIngredient &ingredient : kIngredients) {
        if (ingredient.key == key)
            return ingredient;
    }
    throw std::invalid_argument("Unknown report ingredient: " + std::string(key));
}

const ReportSupplier &reportSupplier(std::string_view key)
{
    for (const ReportSupplier &supplier : kSuppliers) {
        if (supplier.key == key)
            return supplier;
    }
    throw std::invalid_argument("Unknown report supplier: " + std::string(key));
}

double reportBranchScale(const QString &branchId)
{
    // Read for every branch of every stock report: the ids and weights are worked out once.
    static const std::vector<std::pair<QString, double>> scales = [] {
        double total = 0;
        for (const seed::SeedBranch &branch : seed::branches())
            total += branch.ordersPerDay;
        const double mean = total / double(seed::branches().size());
        std::vector<std::pair<QString, double>> out;
        for (const seed::SeedBranch &branch : seed::branches())
            out.emplace_back(MockSeed::branchIdOf(seedText(branch.key)),
                             double(branch.ordersPerDay) / mean);
        return out;
    }();
    for (const auto &[id, scale] : scales) {
        if (id == branchId)
            return scale;
    }
    return 1.0;
}

const std::vector<ReportDelivery> &reportDeliveries()
{
    static const std::vector<ReportDelivery> deliveries = buildDeliveries();
    return deliveries;
}

double reportOnHand(const QString &branchId, std::string_view ingredientKey)
{
    struct Fixed
    {
        const QString &branch;
        std::string_view ingredient;
        double quantity;
    };
    static const Fixed fixed[] = {
        {SeedIds::maadi(), "oat_milk", -2.0},
        {SeedIds::zamalek(), "strawberries", 0.0},
        {SeedIds::newCairo(), "whole_milk", 31.0},
    };
    for (const Fixed &entry : fixed) {
        if (entry.branch == branchId && entry.ingredient == ingredientKey)
            return entry.quantity;
    }
    const ReportIngredient &ingredient = reportIngredient(ingredientKey);
    MockRandom random(QStringLiteral("reports:stock:") + branchId + u':' + seedText(ingredientKey));
    return reportRound(ingredient.reorderLevel * reportBranchScale(branchId)
                       * (random.nextDouble() * 1.5 + 1.1));
}

bool reportListed(const std::vector<QString> &branches, const QString &branchId)
{
    return std::find(branches.begin(), branches.end(), branchId) != branches.end();
}

bool reportWithin(qint64 at, std::optional<qint64> from, std::optional<qint64> to)
{
    return (!from || at >= *from) && (!to || at <= *to);
}

double reportRound(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

} // namespace velto::mock::reports
