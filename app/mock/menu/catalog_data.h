// The menu catalogue's view of the demo service's tables: ingredients, sizes and recipe lines,
// the cost of a size or an add-on and whether it is complete, margins, usable and stored
// quantities, the packaging rule that applies to a size, and the one write that follows from
// other rows: the lines a size takes from its recipe base and best packaging rule (or, for a
// linked copy, from its source item). Stateless: every call reads the tables afresh.
#pragma once

#include "mock/db.h"
#include "state/ports/catalog.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <vector>

namespace velto::mock::menu {

using state::CatalogPort;

// A cost in piastres (none when no line had one) and whether some line lacked a cost or a
// readable quantity.
struct CatalogCost
{
    std::optional<qint64> cost;
    bool missing = false;
    friend bool operator==(const CatalogCost &, const CatalogCost &) = default;
};

// A quantity as lines hold it: a text read as the editors read it (state::jsNumber: empty
// counting 0, not a number when it does not read); a number as it is; anything else not a number.
[[nodiscard]] double catalogQuantity(const boost::json::value *value);

// A size's recipe lines as linesOf gives them, and what lines cost: reads of the tables alone,
// which the offers answers share with the menu's so that one item and size has one cost.
[[nodiscard]] MockRows sizeLinesIn(MockDb &db, const QString &sizeId);
[[nodiscard]] CatalogCost linesCostIn(MockDb &db,
                                      const std::vector<const boost::json::object *> &lines);
// The cost of a size's recipe as its card shows it.
[[nodiscard]] CatalogCost sizeRecipeCost(MockDb &db, const QString &sizeId);

class CatalogMenuData
{
public:
    CatalogMenuData(MockDb &db, CatalogPort &rules)
        : m_db(&db)
        , m_rules(&rules)
    {}

    [[nodiscard]] CatalogPort &rules() const { return *m_rules; }
    // The stored text of a quantity: rounded to three decimals, whole numbers without a fraction.
    [[nodiscard]] QString fmtQty(double quantity) const;

    [[nodiscard]] MockRow ingredient(const QString &id) const;
    [[nodiscard]] QString ingredientName(const QString &id) const;
    [[nodiscard]] std::optional<double> ingredientNum(const QString &id,
                                                      std::string_view key) const;
    [[nodiscard]] double usableOf(const QString &ingredientId,
                                  const boost::json::value *quantity) const;
    [[nodiscard]] std::optional<double> storedOf(const QString &ingredientId, double quantity,
                                                 const QString &unit, const QString &baseUnit,
                                                 std::optional<double> previous) const;

    // Sorted by "sort", a missing sort last, ties in table order.
    [[nodiscard]] MockRows sizesOf(const QString &itemId) const;
    // Own and linked lines, then base lines, then rule lines, each by "sort".
    [[nodiscard]] MockRows linesOf(const QString &sizeId) const;
    [[nodiscard]] bool hasRecipe(const QString &itemId) const;
    [[nodiscard]] static qint64 priceOf(const boost::json::object &size,
                                        const boost::json::object &item);
    [[nodiscard]] CatalogCost costOf(const MockRows &lines) const;
    [[nodiscard]] CatalogCost costOf(const boost::json::array &lines) const;
    [[nodiscard]] std::optional<qint64> lineCost(const boost::json::object &line) const;
    [[nodiscard]] CatalogCost optionCost(const boost::json::object &option) const;
    [[nodiscard]] boost::json::array skuCosts(const boost::json::object &item) const;
    [[nodiscard]] boost::json::object skuCost(const boost::json::object &item,
                                              const boost::json::object &size) const;
    [[nodiscard]] std::vector<boost::json::object> addonItems() const;
    // The option of that id in any modifier group; nullptr when none.
    [[nodiscard]] const boost::json::object *option(const QString &id) const;
    [[nodiscard]] boost::json::array addonCosts() const;
    [[nodiscard]] boost::json::object addonCost(const boost::json::object &addon) const;
    // The active rule matching the item and label with the most specific match (item 4,
    // category 2, label 1), then the lowest "sort"; nullptr when none.
    [[nodiscard]] MockRow bestRuleFor(const boost::json::object &item, const QString &label) const;
    // Rewrites the derived lines of the item's sizes that changed; how many sizes were rewritten.
    int rebuildItem(const QString &itemId) const;
    // Rebuilds every item not deleted and counts sizes, sizes with a rule, sizes rewritten and
    // sizes whose own lines hold a packaging ingredient.
    boost::json::object applyRules() const;

private:
    [[nodiscard]] CatalogCost
    costOfLines(const std::vector<const boost::json::object *> &lines) const;

    MockDb *m_db;
    CatalogPort *m_rules;
};

} // namespace velto::mock::menu
