/*
 * Answers the menu catalogue's questions from the mock tables and writes derived recipe lines
 * back. Costs follow one path: the lines of a size or an option are reduced to pointers to JSON
 * objects and summed by linesCostIn, which looks each ingredient up in org_ingredients. Size and
 * add-on records then set that cost against a price. The write path is rebuildItem, which merges
 * own lines, the recipe base and the rule picked by bestRuleFor, and touches a size only where the
 * result differs. Yield, unit and scaling arithmetic is left to the CatalogPort.
 */
#include "mock/menu/catalog_data.h"

#include "mock/response.h"
#include "mock/selling/support.h"
#include "state/format/menu_text.h"
#include "state/ports/catalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rounds to the nearest whole amount with halves going up: 12.5 becomes 13 and -12.5 becomes -12.
// The value must be finite and fit in qint64, since the cast is undefined otherwise.
qint64 roundHalfUp(double value)
{
    return static_cast<qint64>(std::floor(value + 0.5));
}

int lineRank(const json::object &line)
{
    const QString source = textAt(line, "source");
    if (source == QLatin1String("base"))
        return 1;
    if (source == QLatin1String("rule"))
        return 2;
    return 0;
}

// A line without a source counts as own, so rebuildItem treats it like one marked "own"; base,
// rule and linked lines do not pass.
bool ownLine(const json::object &line)
{
    const std::optional<QString> source = optTextAt(line, "source");
    return !source || *source == QLatin1String("own");
}

// A number's shortest text that reads back the same, as the signature of a line compares them.
QString doubleText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// Joins what makes two sets of lines equal, so rebuildItem can compare old and new as text.
// Quantities go through catalogQuantity first, so a stored text "18" and a number 18 give the same
// signature. Order counts, while ids and sort values are left out because they say nothing about
// the recipe itself.
QString signatureOf(const std::vector<json::object> &lines)
{
    QStringList parts;
    for (const json::object &line : lines) {
        parts << textAt(line, "source") + QLatin1Char('|') + textAt(line, "ingredient_id")
                     + QLatin1Char('|') + doubleText(catalogQuantity(line.if_contains("quantity")))
                     + QLatin1Char('|') + textAt(line, "unit");
    }
    return parts.join(QLatin1Char(','));
}

// Copies a field for an answer, giving null for a key the row lacks so that the record still
// carries the field.
json::value valueOr(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

// Accepts JSON numbers only: a number held as text gives none here, unlike catalogQuantity, which
// reads texts.
std::optional<double> numberAt(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->to_number<double>();
}

} // namespace

MockRows sizeLinesIn(MockDb &db, const QString &sizeId)
{
    MockRows lines
        = db.table(QStringLiteral("size_recipe_lines")).where([&](const json::object &line) {
              return textAt(line, "size_id") == sizeId;
          });
    // The sort is stable, so lines with equal rank and equal sort keep their table order.
    sortRowsStably(lines, [](const MockRow &a, const MockRow &b) {
        const int ra = lineRank(*a), rb = lineRank(*b);
        if (ra != rb)
            return ra < rb;
        return intAt(*a, "sort") < intAt(*b, "sort");
    });
    return lines;
}

// Adds cost per unit times quantity over the lines. A line whose ingredient is absent, has no
// numeric cost or has an unreadable quantity sets missing and adds nothing, so the total may be
// partial and callers must look at both fields. An empty list gives no cost and nothing missing.
CatalogCost linesCostIn(MockDb &db, const std::vector<const json::object *> &lines)
{
    std::optional<double> total;
    bool missing = false;
    for (const json::object *line : lines) {
        const MockRow found
            = db.table(QStringLiteral("org_ingredients")).find(textAt(*line, "ingredient_id"));
        const std::optional<double> cost = found ? numberAt(*found, "cost_per_unit") : std::nullopt;
        const double quantity = catalogQuantity(line->if_contains("quantity"));
        // The first priced line turns the total from none into a number, which keeps a recipe that
        // costs 0 apart from one with no known cost.
        if (cost && std::isfinite(quantity))
            total = total.value_or(0) + *cost * quantity;
        else
            missing = true;
    }
    // Rounding happens once, on the sum: two lines of 10.4 give 20.8 and so 21, where rounding
    // each line would give 20.
    return CatalogCost{total ? std::optional<qint64>(roundHalfUp(*total)) : std::nullopt, missing};
}

CatalogCost sizeRecipeCost(MockDb &db, const QString &sizeId)
{
    std::vector<const json::object *> plain;
    // The pointers in plain refer to rows that this list holds, so it has to stay alive until the
    // sum is done.
    const MockRows lines = sizeLinesIn(db, sizeId);
    for (const MockRow &line : lines)
        plain.push_back(line.get());
    return linesCostIn(db, plain);
}

// JSON null, booleans, arrays and objects come out as not a number, the same as an absent value,
// so callers test with std::isfinite before they multiply.
double catalogQuantity(const json::value *value)
{
    if (!value)
        return kNaN;
    if (value->is_number())
        return value->to_number<double>();
    if (!value->is_string())
        return kNaN;
    return state::jsNumber(QString::fromUtf8(value->get_string().data(),
                                             static_cast<qsizetype>(value->get_string().size())));
}

QString CatalogMenuData::fmtQty(double quantity) const
{
    // The port's scaleQty is handed to the formatter as a callback, so stored texts follow the
    // same scaling as the rest of the catalogue.
    return state::fmtQty(quantity, [rules = m_rules](double qty, double factor) {
        return rules->scaleQty(qty, factor);
    });
}

MockRow CatalogMenuData::ingredient(const QString &id) const
{
    return m_db->table(QStringLiteral("org_ingredients")).find(id);
}

QString CatalogMenuData::ingredientName(const QString &id) const
{
    const MockRow row = ingredient(id);
    return row ? textAt(*row, "name") : QString();
}

// None means either that the ingredient does not exist or that the field is not a number; a caller
// cannot tell the two apart.
std::optional<double> CatalogMenuData::ingredientNum(const QString &id, std::string_view key) const
{
    const MockRow row = ingredient(id);
    return row ? numberAt(*row, key) : std::nullopt;
}

// Hands the port a quantity together with the ingredient's yield. An unreadable quantity counts as
// 0, so not-a-number does not spread into the result, and a yield that is not recorded is passed
// as none.
double CatalogMenuData::usableOf(const QString &ingredientId, const json::value *quantity) const
{
    double n = catalogQuantity(quantity);
    if (!std::isfinite(n))
        n = 0;
    return m_rules->usableQty(n, ingredientNum(ingredientId, "yield_pct"));
}

// Turns a quantity given in some unit into the one to store, in the base unit and with the yield
// taken into account. If the given quantity still equals the usable part of previous, previous is
// returned untouched, so saving an unedited line does not shift its stored value through a round
// trip.
std::optional<double> CatalogMenuData::storedOf(const QString &ingredientId, double quantity,
                                                const QString &unit, const QString &baseUnit,
                                                std::optional<double> previous) const
{
    CatalogPort &rules = *m_rules;
    const std::optional<double> yield = ingredientNum(ingredientId, "yield_pct");
    const std::optional<double> density = ingredientNum(ingredientId, "density_g_per_ml");
    // Converted without the yield, because it is compared with a usable quantity. Equal units skip
    // the port, so the number stays exactly as given.
    const std::optional<double> plain
        = unit == baseUnit ? std::optional<double>(quantity)
                           : rules.recipeBaseQty(quantity, unit, baseUnit, density, std::nullopt);
    // The comparison is exact. Any difference, or a plain conversion that gave none, falls through
    // to a fresh conversion with the yield, which may itself give none.
    if (previous && plain && *plain == rules.usableQty(*previous, yield))
        return previous;
    return rules.recipeBaseQty(quantity, unit, baseUnit, density, yield);
}

// Inactive sizes are included; a caller that wants only active ones filters them itself, as
// skuCosts does.
MockRows CatalogMenuData::sizesOf(const QString &itemId) const
{
    MockRowQuery query;
    query.filters["menu_item_id"] = jsonString(itemId);
    query.sort = QStringLiteral("sort");
    return m_db->table(QStringLiteral("item_sizes")).query(query);
}

MockRows CatalogMenuData::linesOf(const QString &sizeId) const
{
    return sizeLinesIn(*m_db, sizeId);
}

// Looks by the menu_item_id that lines carry beside their size_id, so no walk over the sizes is
// needed. A derived line counts as much as an own one.
bool CatalogMenuData::hasRecipe(const QString &itemId) const
{
    return static_cast<bool>(
        m_db->table(QStringLiteral("size_recipe_lines")).firstWhere([&](const json::object &line) {
            return textAt(line, "menu_item_id") == itemId;
        }));
}

// The size's own price wins, even an override of 0, because only its presence is tested; then
// comes the item's base price, then 0.
qint64 CatalogMenuData::priceOf(const json::object &size, const json::object &item)
{
    if (const std::optional<qint64> override = optIntAt(size, "price_override"))
        return *override;
    if (const std::optional<qint64> base = optIntAt(item, "base_price"))
        return *base;
    return 0;
}

CatalogCost CatalogMenuData::costOfLines(const std::vector<const json::object *> &lines) const
{
    return linesCostIn(*m_db, lines);
}

CatalogCost CatalogMenuData::costOf(const MockRows &lines) const
{
    std::vector<const json::object *> plain;
    for (const MockRow &line : lines)
        plain.push_back(line.get());
    return costOfLines(plain);
}

// Entries that are not objects are passed over and do not set missing. The pointers lead into the
// caller's array, which must stay unchanged until the sum is done.
CatalogCost CatalogMenuData::costOf(const json::array &lines) const
{
    std::vector<const json::object *> plain;
    for (const json::value &line : lines) {
        if (line.is_object())
            plain.push_back(&line.get_object());
    }
    return costOfLines(plain);
}

// Rounded per line, so the line costs of a size can add up to slightly more or less than its
// total, which is rounded once.
std::optional<qint64> CatalogMenuData::lineCost(const json::object &line) const
{
    const MockRow found = ingredient(textAt(line, "ingredient_id"));
    const std::optional<double> cost = found ? numberAt(*found, "cost_per_unit") : std::nullopt;
    const double quantity = catalogQuantity(line.if_contains("quantity"));
    if (!cost || !std::isfinite(quantity))
        return std::nullopt;
    return roundHalfUp(*cost * quantity);
}

// An option without a recipe array is costed as an empty list: no cost, and not marked missing.
CatalogCost CatalogMenuData::optionCost(const json::object &option) const
{
    const json::value *recipe = option.if_contains("recipe");
    return costOf(recipe && recipe->is_array() ? recipe->get_array() : json::array{});
}

// Sets the cost of one size against its price. Margin and food cost need a complete cost and a
// price above 0, which also rules out a division by zero; otherwise both are null, while a partial
// cost is still reported beside cost_missing.
json::object CatalogMenuData::skuCost(const json::object &item, const json::object &size) const
{
    const qint64 price = priceOf(size, item);
    const CatalogCost cost = costOf(linesOf(textAt(size, "id")));
    const bool known = cost.cost && !cost.missing && price > 0;
    json::object record;
    record["menu_item_id"] = valueOr(item, "id");
    record["size_label"] = valueOr(size, "label");
    record["item_name"] = valueOr(item, "name");
    record["category_id"] = valueOr(item, "category_id");
    record["price"] = price;
    record["cost"] = cost.cost ? json::value(*cost.cost) : json::value(nullptr);
    record["cost_missing"] = cost.missing;
    // A fraction of 1: price 10000 and cost 2500 give a margin of 0.75 and a food cost of 0.25.
    record["margin_pct"]
        = known ? json::value(static_cast<double>(price - *cost.cost) / static_cast<double>(price))
                : json::value(nullptr);
    record["food_cost_pct"]
        = known ? json::value(static_cast<double>(*cost.cost) / static_cast<double>(price))
                : json::value(nullptr);
    return record;
}

json::array CatalogMenuData::skuCosts(const json::object &item) const
{
    // An inactive item keeps its costs: its studio shows them, and so does its card.
    json::array out;
    for (const MockRow &size : sizesOf(textAt(item, "id"))) {
        if (boolAt(*size, "is_active"))
            out.push_back(skuCost(item, *size));
    }
    return out;
}

// Flattens the options of groups that have a legacy_addon_type into one row each and skips other
// groups. The rows are built afresh and carry only the first ingredient of the recipe, so
// addonCost has to go back to the option.
std::vector<json::object> CatalogMenuData::addonItems() const
{
    struct Entry
    {
        QString type;
        std::size_t position;
        json::object row;
    };
    std::vector<Entry> entries;
    for (const MockRow &group : m_db->table(QStringLiteral("modifier_groups")).rows()) {
        const std::optional<QString> type = optTextAt(*group, "legacy_addon_type");
        const json::value *options = group->if_contains("options");
        if (!type || !options || !options->is_array())
            continue;
        const json::array &list = options->get_array();
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (!list[j].is_object())
                continue;
            const json::object &option = list[j].get_object();
            json::object row;
            row["id"] = valueOr(option, "id");
            row["org_id"] = valueOr(*group, "org_id");
            row["name"] = valueOr(option, "name");
            row["name_translations"] = has(option, "name_translations")
                                           ? option.at("name_translations")
                                           : json::object{};
            row["addon_type"] = jsonString(*type);
            row["default_price"] = valueOr(option, "price");
            row["is_active"] = valueOr(option, "is_active");
            const json::value *recipe = option.if_contains("recipe");
            // Only the first recipe line can name the primary ingredient, and only when it is an
            // object; otherwise the field is null.
            const bool withRecipe = recipe && recipe->is_array() && !recipe->get_array().empty()
                                    && recipe->get_array().front().is_object();
            row["primary_ingredient_id"]
                = withRecipe ? valueOr(recipe->get_array().front().get_object(), "ingredient_id")
                             : json::value(nullptr);
            // An option takes its group's times. Where the group has no created_at, the option's
            // index goes into the fallback time.
            row["created_at"]
                = has(*group, "created_at")
                      ? group->at("created_at")
                      : json::value(iso(utcMillis(2026, 1, 10, 9, static_cast<int>(j))));
            row["updated_at"] = has(*group, "updated_at")
                                    ? group->at("updated_at")
                                    : json::value(iso(utcMillis(2026, 9, 1, 9)));
            entries.push_back(Entry{*type, j, std::move(row)});
        }
    }
    // By type, then by place in the group. Two groups of one type interleave: options 0 and 1 of
    // each come out as 0, 0, 1, 1, with the earlier group first at equal places.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.type != b.type)
            return a.type < b.type;
        return a.position < b.position;
    });
    std::vector<json::object> out;
    for (Entry &entry : entries)
        out.push_back(std::move(entry.row));
    return out;
}

// The pointer leads into the stored group row, not a copy, so it must not be kept across a change
// to that group's options. If two options share an id, the first in table order is returned.
const json::object *CatalogMenuData::option(const QString &id) const
{
    for (const MockRow &group : m_db->table(QStringLiteral("modifier_groups")).rows()) {
        const json::value *options = group->if_contains("options");
        if (!options || !options->is_array())
            continue;
        for (const json::value &option : options->get_array()) {
            if (option.is_object() && textAt(option.get_object(), "id") == id)
                return &option.get_object();
        }
    }
    return nullptr;
}

// Looks the option up again by the add-on's id to reach its recipe. An unknown id gives no cost,
// without marking it missing.
json::object CatalogMenuData::addonCost(const json::object &addon) const
{
    const json::object *found = option(textAt(addon, "id"));
    const CatalogCost cost = found ? optionCost(*found) : CatalogCost{};
    const json::value *priceValue = addon.if_contains("default_price");
    // Only a signed integer counts as a price; null, text or a fraction reads as 0, which also
    // leaves the margin null.
    const qint64 price = priceValue && priceValue->is_int64() ? priceValue->get_int64() : 0;
    const bool known = cost.cost && !cost.missing && price > 0;
    json::object record;
    record["addon_item_id"] = valueOr(addon, "id");
    record["name"] = valueOr(addon, "name");
    record["addon_type"] = valueOr(addon, "addon_type");
    record["price"] = price;
    record["cost"] = cost.cost ? json::value(*cost.cost) : json::value(nullptr);
    record["cost_missing"] = cost.missing;
    record["margin_pct"]
        = known ? json::value(static_cast<double>(price - *cost.cost) / static_cast<double>(price))
                : json::value(nullptr);
    return record;
}

json::array CatalogMenuData::addonCosts() const
{
    json::array out;
    for (const json::object &addon : addonItems())
        out.push_back(addonCost(addon));
    return out;
}

// A match field the rule does not carry restricts nothing, and those it carries must all agree. A
// rule with none of them fits every size and scores 0, which makes it the fallback.
MockRow CatalogMenuData::bestRuleFor(const json::object &item, const QString &label) const
{
    const QString itemId = textAt(item, "id");
    const QString category = textAt(item, "category_id");
    MockRows candidates
        = m_db->table(QStringLiteral("packaging_rules")).where([&](const json::object &rule) {
              if (!boolAt(rule, "is_active"))
                  return false;
              if (has(rule, "match_item_id") && textAt(rule, "match_item_id") != itemId)
                  return false;
              if (has(rule, "match_category_id") && textAt(rule, "match_category_id") != category)
                  return false;
              return !has(rule, "match_size_label") || textAt(rule, "match_size_label") == label;
          });
    // The weights are powers of two, so a more specific field outweighs the lesser ones together:
    // an item match alone scores 4, a category and label match only 2 + 1 = 3.
    auto score = [](const json::object &rule) {
        return (has(rule, "match_item_id") ? 4 : 0) + (has(rule, "match_category_id") ? 2 : 0)
               + (has(rule, "match_size_label") ? 1 : 0);
    };
    sortRowsStably(candidates, [&](const MockRow &a, const MockRow &b) {
        const int sa = score(*a), sb = score(*b);
        if (sa != sb)
            return sa > sb;
        return intAt(*a, "sort") < intAt(*b, "sort");
    });
    return candidates.empty() ? nullptr : candidates.front();
}

// Works out, size by size, which lines should be derived, and replaces the stored ones if they
// differ. An item with a recipe source copies that item's lines; any other item keeps its own
// lines and is filled in from the base and then the packaging rule. An unknown item gives 0.
int CatalogMenuData::rebuildItem(const QString &itemId) const
{
    const MockRow item = m_db->table(QStringLiteral("menu_items")).find(itemId);
    if (!item)
        return 0;
    const std::optional<QString> source = optTextAt(*item, "recipe_source_item_id");
    MockTable &lines = m_db->table(QStringLiteral("size_recipe_lines"));
    int count = 0;
    auto derived = [](const json::object &from, const char *kind) {
        return json::object{{"ingredient_id", valueOr(from, "ingredient_id")},
                            {"quantity", valueOr(from, "quantity")},
                            {"unit", valueOr(from, "unit")},
                            {"source", kind}};
    };
    for (const MockRow &size : sizesOf(itemId)) {
        const QString label = textAt(*size, "label");
        const MockRows current = linesOf(textAt(*size, "id"));
        MockRows old;
        std::vector<json::object> fresh;
        if (!source) {
            // Ingredients already used in this size. Own lines enter first, then base, then rule,
            // so the first of these to name an ingredient supplies it: a cup among the own lines
            // keeps the rule from adding the same cup again.
            std::set<QString> taken;
            for (const MockRow &line : current) {
                if (ownLine(*line))
                    taken.insert(textAt(*line, "ingredient_id"));
                else
                    old.push_back(line);
            }
            const MockRow base
                = has(*size, "base_id")
                      ? m_db->table(QStringLiteral("recipe_bases")).find(textAt(*size, "base_id"))
                      : nullptr;
            // An inactive base, or one that is not found, gives no lines, so lines taken from it
            // earlier are dropped.
            if (base && boolAt(*base, "is_active")) {
                json::value *baseLines = base->if_contains("lines");
                if (baseLines && baseLines->is_array()) {
                    json::array &list = baseLines->get_array();
                    // Orders the array inside the base's row itself. This has to happen before
                    // kept takes pointers into the list, because sorting moves the values under
                    // them.
                    std::stable_sort(
                        list.begin(), list.end(), [](const json::value &a, const json::value &b) {
                            return intAt(a.is_object() ? a.get_object() : json::object{}, "sort")
                                   < intAt(b.is_object() ? b.get_object() : json::object{}, "sort");
                        });
                    // One line per ingredient, in order of first appearance; a line for this label
                    // replaces a general one without changing its place. With milk 200 for any
                    // size and milk 300 for Large, Large gets 300 and Regular 200.
                    std::vector<QString> order;
                    std::map<QString, const json::object *> kept;
                    for (const json::value &value : list) {
                        if (!value.is_object())
                            continue;
                        const json::object &line = value.get_object();
                        const std::optional<QString> lineLabel = optTextAt(line, "size_label");
                        if (lineLabel && *lineLabel != label)
                            continue;
                        const QString ingredientId = textAt(line, "ingredient_id");
                        const auto found = kept.find(ingredientId);
                        if (found == kept.end()) {
                            order.push_back(ingredientId);
                            kept[ingredientId] = &line;
                        } else if (lineLabel && !has(*found->second, "size_label")) {
                            found->second = &line;
                        }
                    }
                    for (const QString &ingredientId : order) {
                        // insert reports whether the ingredient was new, so one call both checks
                        // and claims it.
                        if (taken.insert(ingredientId).second)
                            fresh.push_back(derived(*kept[ingredientId], "base"));
                    }
                }
            }
            // Looked up per size, because the label takes part in the match and sizes of one item
            // can need different packaging.
            if (const MockRow rule = bestRuleFor(*item, label)) {
                const json::value *ruleLines = rule->if_contains("lines");
                if (ruleLines && ruleLines->is_array()) {
                    for (const json::value &value : ruleLines->get_array()) {
                        if (value.is_object()
                            && taken.insert(textAt(value.get_object(), "ingredient_id")).second)
                            fresh.push_back(derived(value.get_object(), "rule"));
                    }
                }
            }
        } else {
            // For a linked item every current line, whatever its source, is up for replacement.
            old = current;
            MockRow sourceSize;
            // Sizes pair up by label. If the source has none with this label, fresh stays empty
            // and the old lines are removed.
            for (const MockRow &candidate : sizesOf(*source)) {
                if (textAt(*candidate, "label") == label) {
                    sourceSize = candidate;
                    break;
                }
            }
            if (sourceSize) {
                // The source's lines are copied as they stand, derived ones included, and all
                // become linked; the source is not rebuilt first.
                for (const MockRow &line : linesOf(textAt(*sourceSize, "id")))
                    fresh.push_back(derived(*line, "linked"));
            }
        }
        std::vector<json::object> oldPlain;
        for (const MockRow &line : old)
            oldPlain.push_back(*line);
        // An unchanged size is left alone, so its lines keep their ids and it is not counted.
        if (signatureOf(oldPlain) == signatureOf(fresh))
            continue;
        for (const MockRow &line : old)
            lines.remove(textAt(*line, "id"));
        // New lines are numbered from 100 across both sources: two base lines and one rule line
        // get 100, 101 and 102.
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            json::object row = fresh[j];
            row["id"] = jsonString(m_db->newId(QStringLiteral("size_recipe_lines")));
            row["size_id"] = valueOr(*size, "id");
            row["menu_item_id"] = jsonString(itemId);
            row["sort"] = static_cast<std::int64_t>(j + 100);
            lines.insert(row, false);
        }
        ++count;
    }
    return count;
}

json::object CatalogMenuData::applyRules() const
{
    // Ids of the categories marked as packaging, gathered once so that a line needs only a set
    // lookup.
    std::set<QString> packaging;
    for (const MockRow &category : m_db->table(QStringLiteral("ingredient_categories")).rows()) {
        if (boolAt(*category, "is_packaging"))
            packaging.insert(textAt(*category, "id"));
    }
    qint64 seen = 0, withRule = 0, changed = 0, manual = 0;
    const MockRows items = m_db->table(QStringLiteral("menu_items")).rows();
    for (const MockRow &item : items) {
        if (has(*item, "deleted_at"))
            continue;
        for (const MockRow &size : sizesOf(textAt(*item, "id"))) {
            if (bestRuleFor(*item, textAt(*size, "label")))
                ++withRule;
            // Derived lines are skipped, since the count is of packaging entered by hand. The
            // break counts a size once, however many packaging ingredients it holds.
            for (const MockRow &line : linesOf(textAt(*size, "id"))) {
                if (!ownLine(*line))
                    continue;
                const MockRow found = ingredient(textAt(*line, "ingredient_id"));
                if (found && packaging.count(textAt(*found, "category_id"))) {
                    ++manual;
                    break;
                }
            }
            ++seen;
        }
        // Called once per item, outside the size loop, because it covers all the item's sizes and
        // returns how many it rewrote.
        changed += rebuildItem(textAt(*item, "id"));
    }
    return json::object{{"catalog_revision", 1},
                        {"sizes_seen", seen},
                        {"sizes_with_rule", withRule},
                        {"sizes_changed", changed},
                        {"sizes_with_manual_packaging", manual}};
}

} // namespace velto::mock::menu
