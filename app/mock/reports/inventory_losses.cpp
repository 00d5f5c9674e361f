#include "mock/reports/inventory.h"

#include "mock/reports/report_stock.h"

#include "mock/clock.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

struct LossTemplate
{
    std::string_view ingredient;
    std::optional<std::string_view> reason;
    double base;
};

constexpr LossTemplate kWasteTemplates[] = {
    {"whole_milk", "expired", 1.5},
    {"strawberries", "spoiled", 0.8},
    {"croissant_dough", "overproduction", 6.0},
    {"cups_12oz", "damaged", 12.0},
    {"espresso_beans", "order_cancelled", 0.12},
    {"oat_milk", "refund", 0.6},
    {"avocados", "spoiled", 3.0},
    {"chai", "expired", 0.5},
    {"cream", "other", 0.4},
    {"butter", "theft", 0.25},
};

constexpr LossTemplate kShrinkageTemplates[] = {
    {"espresso_beans", "miscount", 0.3}, {"whole_milk", "spoilage", 2.0},
    {"cups_12oz", "breakage", 15.0},     {"vanilla_syrup", std::nullopt, 0.2},
    {"chocolate_sauce", "theft", 0.15},  {"oranges", "supplier_short", 1.5},
    {"lids", "transfer_error", 20.0},    {"chai", std::nullopt, 0.3},
};

// Days before the seed day on which the branches counted their stock.
constexpr qint64 kCountOffsets[] = {3, 10, 17, 24};

qint64 dayZero()
{
    return MockClock::startOfCairoDayMs(MockSeed::nowMs());
}

std::vector<StockLoss> buildWaste()
{
    std::vector<StockLoss> out;
    const qint64 zero = dayZero();
    for (const QString &branch : SeedIds::oakrunBranches()) {
        const double scale = reportBranchScale(branch);
        for (const LossTemplate &waste : kWasteTemplates) {
            const QString reason = seedText(*waste.reason);
            MockRandom random(QStringLiteral("reports:waste:") + branch + u':'
                              + seedText(waste.ingredient) + u':' + reason);
            const int events = int(std::floor(random.nextDouble() * 3.0)) + 1;
            for (int e = 0; e < events; ++e) {
                const auto daysBack = qint64(std::floor(random.nextDouble() * 27.0)) + 1;
                const auto hour = qint64(std::floor(random.nextDouble() * 12.0)) + 8;
                const auto minute = qint64(std::floor(random.nextDouble() * 60.0));
                const double factor = 0.6 + 0.8 * random.nextDouble();
                out.push_back(
                    {branch, waste.ingredient, reason,
                     zero - daysBack * kStockDayMs + hour * kStockHourMs + minute * kStockMinuteMs,
                     reportRound(waste.base * scale * factor, 2)});
            }
        }
    }
    return out;
}

std::vector<StockLoss> buildShrinkage()
{
    std::vector<StockLoss> out;
    const qint64 zero = dayZero();
    for (const QString &branch : SeedIds::oakrunBranches()) {
        const double scale = reportBranchScale(branch);
        for (const qint64 offset : kCountOffsets) {
            const qint64 countAt = zero - offset * kStockDayMs + 22 * kStockHourMs;
            for (const LossTemplate &loss : kShrinkageTemplates) {
                MockRandom random(QStringLiteral("reports:count:") + branch + u':'
                                  + QString::number(offset) + u':' + seedText(loss.ingredient));
                if (random.nextDouble() >= 0.5)
                    continue;
                std::optional<QString> reason;
                if (loss.reason)
                    reason = seedText(*loss.reason);
                out.push_back({branch, loss.ingredient, std::move(reason), countAt,
                               reportRound(loss.base * scale * (0.5 + random.nextDouble()), 2)});
            }
        }
    }
    return out;
}

struct LossGroup
{
    QString reason;
    const ReportIngredient *ingredient = nullptr;
    double quantity = 0;
    std::optional<qint64> value;
};

// The listed branches' losses in the period, summed per reason and ingredient, largest first; the
// value is of the unrounded sum.
std::vector<LossGroup> groupLosses(const std::vector<StockLoss> &losses,
                                   const std::vector<QString> &branches, InvBound from, InvBound to,
                                   const QString &noReason)
{
    std::vector<LossGroup> groups;
    std::map<std::pair<QString, std::string_view>, std::size_t> byKey;
    for (const StockLoss &loss : losses) {
        if (!reportListed(branches, loss.branchId) || !reportWithin(loss.at, from, to))
            continue;
        const QString reason = loss.reason.value_or(noReason);
        auto [found, added] = byKey.try_emplace({reason, loss.ingredientKey}, groups.size());
        if (added)
            groups.push_back({reason, &reportIngredient(loss.ingredientKey), 0, std::nullopt});
        groups[found->second].quantity += loss.quantity;
    }
    for (LossGroup &group : groups) {
        if (const std::optional<qint64> cost = group.ingredient->unitCost())
            group.value = qint64(std::llround(group.quantity * double(*cost)));
        group.quantity = reportRound(group.quantity, 2);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const LossGroup &a, const LossGroup &b) {
        return a.quantity > b.quantity;
    });
    return groups;
}

json::array lossRows(const std::vector<LossGroup> &groups, const char *quantityKey,
                     const char *valueKey)
{
    json::array rows;
    for (const LossGroup &group : groups) {
        json::object row;
        row["ingredient_name"] = jsonString(seedText(group.ingredient->name));
        row["org_ingredient_id"] = jsonString(group.ingredient->id());
        row["reason"] = jsonString(group.reason);
        row["unit"] = jsonString(seedText(group.ingredient->unit));
        row[quantityKey] = group.quantity;
        if (group.value)
            row[valueKey] = *group.value;
        rows.push_back(std::move(row));
    }
    return rows;
}

// The selling days of the last 30 before the seed's now that the period keeps.
double sellingDays(InvBound from, InvBound to)
{
    qint64 start = MockSeed::nowMs() - 30 * kStockDayMs;
    qint64 end = MockSeed::nowMs();
    if (from && *from >= start)
        start = *from;
    if (to && *to <= end)
        end = *to;
    const qint64 minutes = (end - start) / kStockMinuteMs;
    return minutes > 0 ? double(minutes) / 1440.0 : 0.0;
}

} // namespace

const std::vector<StockLoss> &inventoryWaste()
{
    static const std::vector<StockLoss> losses = buildWaste();
    return losses;
}

const std::vector<StockLoss> &inventoryShrinkage()
{
    static const std::vector<StockLoss> losses = buildShrinkage();
    return losses;
}

json::array inventoryWasteReport(const std::vector<QString> &branches, InvBound from, InvBound to)
{
    return lossRows(groupLosses(inventoryWaste(), branches, from, to, QStringLiteral("other")),
                    "waste_qty", "waste_value");
}

json::array inventoryShrinkageReport(const std::vector<QString> &branches, InvBound from,
                                     InvBound to)
{
    return lossRows(
        groupLosses(inventoryShrinkage(), branches, from, to, QStringLiteral("unexplained")),
        "shrinkage_qty", "shrinkage_value");
}

json::array inventoryConsumption(const std::vector<QString> &branches, InvBound from, InvBound to)
{
    const double days = sellingDays(from, to);
    std::vector<std::pair<double, json::object>> kept;
    for (const ReportIngredient &ingredient : reportIngredients()) {
        double quantity = 0;
        for (const QString &branch : branches)
            quantity += reportBranchScale(branch) * ingredient.dailyUse * days;
        for (const StockLoss &loss : inventoryWaste()) {
            if (loss.ingredientKey == ingredient.key && reportListed(branches, loss.branchId)
                && reportWithin(loss.at, from, to))
                quantity += loss.quantity;
        }
        const double consumed = reportRound(quantity, 2);
        if (consumed <= 0)
            continue;
        json::object row;
        row["consumed_qty"] = consumed;
        if (const std::optional<qint64> cost = ingredient.unitCost())
            row["consumed_value"] = qint64(std::llround(double(*cost) * consumed));
        row["ingredient_name"] = jsonString(seedText(ingredient.name));
        row["org_ingredient_id"] = jsonString(ingredient.id());
        row["unit"] = jsonString(seedText(ingredient.unit));
        kept.emplace_back(consumed, std::move(row));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    json::array rows;
    for (auto &[quantity, row] : kept)
        rows.push_back(std::move(row));
    return rows;
}

} // namespace velto::mock::reports
