// The inventory seed: the organisation's suppliers and settings, the stock of the three stocked
// branches (Zamalek, Maadi, New Cairo) over the menu's ingredient catalogue, and the seven stock
// counts. Deterministic: ids are mockUuid of readable texts, figures come from MockRandom of
// fixed texts.
// The catalogue (its categories, keys, names, costs and stamps) is the menu's one list rather
// than a second inventory list of its own, so a recipe and a stock row name one ingredient; the
// stock side adds its suppliers, packs, pars and the late joiners' creation day to those rows.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::inventory {

namespace InvIds {
[[nodiscard]] QString supplier(QStringView key);
[[nodiscard]] QString branchStock(QStringView branchKey, QStringView ingredientKey);
[[nodiscard]] QString stocktake(QStringView key);
} // namespace InvIds

// Grams and millilitres round to a step of 10, pieces to 1, halves away from zero.
[[nodiscard]] double roundToUnit(const QString &unit, double value);

// A branch's present quantity of an ingredient: the seed's set figure for the pair, else a draw
// between (par minimum, or 1.2 days of use) × scale × 1.3 and (par maximum, or 4 days of use)
// × scale × 0.9, rounded to the unit. The pair's movements are walked back from it.
[[nodiscard]] double presentQuantity(QStringView branchKey, double scale,
                                     const QString &ingredientKey, const QString &unit,
                                     std::optional<double> parMin, std::optional<double> parMax,
                                     double dailyUse);

class InventorySeed
{
public:
    // Fills the inventory tables from the catalogue the database holds, unless the stock is
    // there already (the stock, not the catalogue: the menu's seed loads the catalogue first).
    static void loadInto(MockDb &db);
    // loadInto in two: the catalogue's stock facts, here, then the work that makes the stock, its
    // history and its counts from it (none when the stock is there already), which reads the
    // catalogue's rows and uses no table but stockTables().
    [[nodiscard]] static std::function<void()> addStockFactsTo(MockDb &db);
    [[nodiscard]] static const std::vector<QString> &stockTables();
};

} // namespace velto::mock::inventory
