/*
 * Computes the catalogue's money, quantity, stock and transfer rules in process. On the exact path
 * exactOf turns doubles into decimals, their coefficients are multiplied in 128-bit integers while
 * the scales add up, and roundWhole rounds once at the end; milliOf takes the same route to whole
 * thousandths for the stock and purchase rules. scaleQty, usableQty, recipeBaseQty and milli round
 * in floating point instead. Depending on the rule, input that cannot be computed gives a thrown
 * std::overflow_error, a zero or an empty optional. The methods here share no state but the calls
 * counter, so they can be called in any order.
 */
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::state::testing {

namespace {

// Wide enough for the product of any two 64-bit values, so such products need no overflow check.
// __extension__ keeps pedantic builds from warning about the non-standard type.
__extension__ typedef __int128 CatalogWide;

// A double as the decimal the native rules take it for: its first 15 significant digits.
struct Exact
{
    CatalogWide coefficient = 0;
    int scale = 0; // value = coefficient ÷ 10^scale
};

// Prints the value with 15 significant digits and reads the digits back, which drops binary noise:
// 0.1 becomes coefficient 10^14 with scale 15. The returned scale is never negative. Infinities,
// NaN and values too large for the scaling loop give none.
std::optional<Exact> exactOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[48];
    std::snprintf(text, sizeof text, "%.14e", value);
    // d.dddddddddddddde±x
    Exact exact;
    bool negative = false;
    const char *at = text;
    if (*at == '-') {
        negative = true;
        ++at;
    }
    int digits = 0;
    for (; *at && *at != 'e'; ++at) {
        if (*at == '.')
            continue;
        exact.coefficient = exact.coefficient * 10 + (*at - '0');
        ++digits;
    }
    const int exponent = std::atoi(at + 1);
    // The point sits after the first digit, so digits - 1 places follow it, and the exponent moves
    // it. For 1000 the text ends in e+03, which gives 15 - 1 - 3 = 11.
    exact.scale = digits - 1 - exponent;
    // A value of 10^15 or more has a negative scale; it is multiplied out until the scale is 0, so
    // callers only ever divide by a power of ten. The check before each step stops the coefficient
    // long before 128 bits run out.
    while (exact.scale < 0) {
        if (exact.coefficient > std::numeric_limits<std::int64_t>::max())
            return std::nullopt;
        exact.coefficient *= 10;
        ++exact.scale;
    }
    if (negative)
        exact.coefficient = -exact.coefficient;
    return exact;
}

// Whole units, halves away from zero; none outside 64 bits.
std::optional<std::int64_t> roundWhole(CatalogWide coefficient, int scale)
{
    CatalogWide magnitude = coefficient < 0 ? -coefficient : coefficient;
    // The product of two 15-digit coefficients is below 10^30, so at such a scale it is far less
    // than half a unit. Returning early also keeps the divisor below within 128 bits.
    if (scale > 36)
        return std::int64_t(0);
    CatalogWide divisor = 1;
    for (int i = 0; i < scale; ++i)
        divisor *= 10;
    CatalogWide whole = magnitude / divisor;
    // Doubling the remainder tests for a half without fractions: 1005 at scale 1 leaves 5, and 10
    // >= 10 rounds 100.5 up to 101. Working on the magnitude makes -100.5 round to -101.
    if ((magnitude % divisor) * 2 >= divisor && scale > 0)
        ++whole;
    if (whole > CatalogWide(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return std::int64_t(coefficient < 0 ? -whole : whole);
}

double round3(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

// The share of a quantity that is left after preparation, so 80 gives 0.8. A missing, zero,
// negative or NaN yield counts as 1.0, which also keeps recipeBaseQty from dividing by zero.
// Yields above 100 are not capped.
double yieldShare(std::optional<double> yieldPct)
{
    if (yieldPct && *yieldPct / 100.0 > 0.0)
        return *yieldPct / 100.0;
    return 1.0;
}

struct Unit
{
    // Conversion by factor is only meaningful within one family; crossing between Mass and Volume
    // takes a density.
    enum class Family { Mass, Volume, Count } family;
    // How many of the family's smallest unit (g, ml or pcs) one of this unit holds.
    // estimateLineTotal relies on it being 1 or 1000.
    double factor;
};

// Ignores case and surrounding spaces, so " KG " is read as kg. Any other spelling gives none.
std::optional<Unit> unitOf(const QString &text)
{
    const QString unit = text.trimmed().toLower();
    if (unit == QLatin1String("g"))
        return Unit{Unit::Family::Mass, 1.0};
    if (unit == QLatin1String("kg"))
        return Unit{Unit::Family::Mass, 1000.0};
    if (unit == QLatin1String("ml"))
        return Unit{Unit::Family::Volume, 1.0};
    if (unit == QLatin1String("l"))
        return Unit{Unit::Family::Volume, 1000.0};
    if (unit == QLatin1String("pcs"))
        return Unit{Unit::Family::Count, 1.0};
    return std::nullopt;
}

} // namespace

std::int64_t LocalCatalogPort::chargedSubtotal(std::int64_t unitPrice, std::int64_t quantity)
{
    ++calls;
    std::int64_t total = 0;
    if (__builtin_mul_overflow(unitPrice, quantity, &total))
        throw std::overflow_error("charged_subtotal: the product leaves the 64-bit range");
    return total;
}

std::int64_t LocalCatalogPort::extrasPerUnit(const QList<LineAddon> &addons,
                                             const QList<std::int64_t> &optionPrices)
{
    ++calls;
    std::int64_t sum = 0;
    const auto fail
        = [] { throw std::overflow_error("extras_per_unit: the sum leaves the 64-bit range"); };
    // Each product and each running sum is checked, so an overflow halfway throws even if a later
    // negative amount would have brought the total back into range.
    for (const LineAddon &addon : addons) {
        std::int64_t product = 0;
        if (__builtin_mul_overflow(addon.unitPrice, addon.quantity, &product)
            || __builtin_add_overflow(sum, product, &sum))
            fail();
    }
    for (const std::int64_t price : optionPrices) {
        if (__builtin_add_overflow(sum, price, &sum))
            fail();
    }
    return sum;
}

// Multiplies the decimals, not the doubles, so halves round as written: 1.005 × 100 is exactly
// 100.5 and gives 101, where the binary product falls just under the half. The result is 0 when an
// input is not finite or too large, or when the total leaves 64 bits.
std::int64_t LocalCatalogPort::lineCost(double quantity, double costPerUnit)
{
    ++calls;
    const auto q = exactOf(quantity);
    const auto c = exactOf(costPerUnit);
    if (!q || !c)
        return 0;
    CatalogWide product = 0;
    if (__builtin_mul_overflow(q->coefficient, c->coefficient, &product))
        return 0;
    return roundWhole(product, q->scale + c->scale).value_or(0);
}

// Adds the unrounded line products and rounds once, so two lines of 0.4 cost 1 although lineCost
// would give 0 for each. The sum and its scale together hold the running total.
RecipeCost LocalCatalogPort::recipeCost(const QList<CostLine> &lines)
{
    ++calls;
    RecipeCost cost;
    CatalogWide sum = 0;
    int scale = 0;
    bool overflowed = false;
    // Multiplies by ten the given number of times; false means the value no longer fits 128 bits.
    const auto raise = [](CatalogWide &value, int by) {
        for (int i = 0; i < by; ++i) {
            if (__builtin_mul_overflow(value, CatalogWide(10), &value))
                return false;
        }
        return true;
    };
    for (const CostLine &line : lines) {
        // Tested before the overflow check, so a line without a cost still clears complete after
        // the sum has overflowed. The other lines are still added.
        if (!line.costPerUnit) {
            cost.complete = false;
            continue;
        }
        const auto q = exactOf(line.baseQuantity);
        const auto c = exactOf(*line.costPerUnit);
        if (overflowed || !q || !c)
            continue;
        CatalogWide product = 0;
        if (__builtin_mul_overflow(q->coefficient, c->coefficient, &product))
            continue;
        int productScale = q->scale + c->scale;
        // Both numbers need the same scale before they are added, so the one with the smaller
        // scale is raised. A sum of 15 at scale 1 and a product of 25 at scale 2 become 150 + 25 =
        // 175 at scale 2, that is 1.75.
        if (productScale > scale)
            overflowed = !raise(sum, productScale - scale);
        else
            overflowed = !raise(product, scale - productScale);
        scale = std::max(scale, productScale);
        if (!overflowed)
            overflowed = __builtin_add_overflow(sum, product, &sum);
    }
    // Once set, overflowed makes the loop skip the remaining sums, and the whole total becomes 0
    // rather than a partial amount.
    cost.piastres = overflowed ? 0 : roundWhole(sum, scale).value_or(0);
    return cost;
}

// A fraction, not a percentage: price 100 and cost 30 give 0.7. A price below 1 gives none, which
// rules out division by zero.
std::optional<double> LocalCatalogPort::margin(std::int64_t price, std::int64_t cost)
{
    ++calls;
    if (price < 1)
        return std::nullopt;
    std::int64_t difference = 0;
    // With a price of at least 1, only a hugely negative cost can overflow here, and the
    // difference is then held at the 64-bit maximum.
    if (__builtin_sub_overflow(price, cost, &difference))
        difference = cost < 0 ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
    return double(difference) / double(price);
}

std::optional<QString> LocalCatalogPort::foodCostBand(std::int64_t cost, std::int64_t price)
{
    ++calls;
    if (price < 1)
        return std::nullopt;
    // Compares cost × 100 with price × 30 and price × 40, so no division blurs the limits, and
    // both limits count as fair. At price 200, cost 59 is good, 60 and 80 are fair, and 81 is
    // poor.
    const CatalogWide share = CatalogWide(cost) * 100;
    if (share < CatalogWide(price) * 30)
        return QStringLiteral("good");
    if (share > CatalogWide(price) * 40)
        return QStringLiteral("poor");
    return QStringLiteral("fair");
}

double LocalCatalogPort::scaleQty(double quantity, double factor)
{
    ++calls;
    return std::round(quantity * factor * 1000.0) / 1000.0;
}

double LocalCatalogPort::usableQty(double quantity, std::optional<double> yieldPct)
{
    ++calls;
    return round3(quantity * yieldShare(yieldPct));
}

// Converts to the base unit, rounds to thousandths, then divides by the yield and rounds again.
// One l into g at density 0.92 is 920, and at a yield of 80 it becomes 1150. Both units must be
// known to unitOf, even when the two texts are equal.
std::optional<double> LocalCatalogPort::recipeBaseQty(double quantity, const QString &unit,
                                                      const QString &baseUnit,
                                                      std::optional<double> densityGPerMl,
                                                      std::optional<double> yieldPct)
{
    ++calls;
    const auto from = unitOf(unit);
    const auto base = unitOf(baseUnit);
    if (!from || !base)
        return std::nullopt;
    double inBase = 0;
    if (from->family == base->family) {
        // Within one family the density is ignored, so it may be missing.
        inBase = round3((quantity * from->factor) / base->factor);
    } else if (densityGPerMl && *densityGPerMl > 0.0) {
        using F = Unit::Family;
        if (from->family == F::Volume && base->family == F::Mass)
            inBase = round3((*densityGPerMl * (quantity * from->factor)) / base->factor);
        else if (from->family == F::Mass && base->family == F::Volume)
            inBase = round3(((quantity * from->factor) / *densityGPerMl) / base->factor);
        else
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return round3(inBase / yieldShare(yieldPct));
}

// Looks for a price in this order: the branch price of the labelled size, the price of the active
// labelled size, the item's branch price, the lowest active size price. With active sizes S at 50
// and L at 80 and an item branch price of 45, L gives 80 and an unknown label gives 45.
std::optional<std::int64_t> LocalCatalogPort::unitPrice(const QString &itemJson,
                                                        const QString &sizeLabel)
{
    ++calls;
    boost::system::error_code error;
    const boost::json::value item = boost::json::parse(itemJson.toStdString(), error);
    if (error || !item.is_object())
        return std::nullopt;
    const auto money = [](const boost::json::value *value) -> std::optional<std::int64_t> {
        // Only JSON integers that fit 64 signed bits count as money; 12.0 or "12" is treated as if
        // the key were absent.
        if (value && value->is_int64())
            return value->as_int64();
        return std::nullopt;
    };
    const boost::json::value *sizes = item.as_object().if_contains("sizes");
    if (!sizes || !sizes->is_array())
        return std::nullopt;
    struct Size
    {
        std::string label;
        std::optional<std::int64_t> price;
        bool active = false;
        std::optional<std::int64_t> branchPrice;
    };
    std::vector<Size> rows;
    for (const boost::json::value &entry : sizes->as_array()) {
        // One malformed size voids the whole answer instead of being skipped.
        if (!entry.is_object())
            return std::nullopt;
        const boost::json::object &size = entry.as_object();
        const boost::json::value *label = size.if_contains("label");
        const boost::json::value *active = size.if_contains("is_active");
        rows.push_back({label && label->is_string() ? std::string(label->as_string()) : "",
                        money(size.if_contains("price")),
                        active && active->is_bool() && active->as_bool(),
                        money(size.if_contains("branch_price"))});
    }
    std::optional<std::int64_t> base;
    for (const Size &size : rows) {
        if (size.active && size.price && (!base || *size.price < *base))
            base = size.price;
    }
    // Checked before any branch price is read, so an item without an active, priced size has no
    // price at all, whatever its branch prices say.
    if (!base)
        return std::nullopt;
    if (const auto branch = money(item.as_object().if_contains("branch_price")))
        base = branch;
    const std::string label = sizeLabel.toStdString();
    // This pass does not look at active and stops at the first size with the label. The next pass
    // skips inactive sizes, so with duplicate labels the two may settle on different rows.
    for (const Size &size : rows) {
        if (size.label == label) {
            if (size.branchPrice)
                return size.branchPrice;
            break;
        }
    }
    for (const Size &size : rows) {
        if (size.label == label && size.active) {
            if (size.price)
                return size.price;
            break;
        }
    }
    return base;
}

// Returns the ids of the slots that admit the item, in document order and once each, however many
// choices match. Unreadable JSON gives an empty list.
QStringList LocalCatalogPort::comboSlotsFor(const QString &comboJson, const QString &menuItemId,
                                            const std::optional<QString> &categoryId)
{
    ++calls;
    boost::json::value combo;
    try {
        combo = boost::json::parse(comboJson.toStdString());
    } catch (const std::exception &) {
        return {};
    }
    const boost::json::value *slotList
        = combo.is_object() ? combo.as_object().if_contains("slots") : nullptr;
    if (!slotList || !slotList->is_array())
        return {};
    const auto text
        = [](const boost::json::object &object, const char *key) -> std::optional<std::string> {
        const boost::json::value *value = object.if_contains(key);
        if (!value || !value->is_string())
            return std::nullopt;
        return std::string(value->as_string());
    };
    const std::string item = menuItemId.toStdString();
    QStringList out;
    for (const boost::json::value &slot : slotList->as_array()) {
        // A slot that is not an object or has no text id empties the whole result, including slots
        // already found. A malformed choice is merely skipped.
        if (!slot.is_object())
            return {};
        const std::optional<std::string> id = text(slot.as_object(), "id");
        const boost::json::value *choices = slot.as_object().if_contains("choices");
        if (!id)
            return {};
        bool admits = false;
        bool byCategory = false;
        if (choices && choices->is_array()) {
            for (const boost::json::value &choice : choices->as_array()) {
                if (!choice.is_object())
                    continue;
                const auto choiceItem = text(choice.as_object(), "menu_item_id");
                const auto choiceCategory = text(choice.as_object(), "category_id");
                if (choiceItem && *choiceItem == item)
                    admits = true;
                // A choice that names an item admits that item alone; its category counts only
                // when it has no menu_item_id.
                if (!choiceItem && categoryId && choiceCategory
                    && *choiceCategory == categoryId->toStdString())
                    byCategory = true;
            }
        }
        if (admits || byCategory)
            out << QString::fromStdString(*id);
    }
    return out;
}

namespace {

// The decimal rounded to thousandths (halves away from zero) as whole thousandths; none beyond
// 64 bits.
std::optional<std::int64_t> thousandthsOf(const Exact &exact)
{
    // With three places or fewer nothing is rounded: the coefficient is only scaled up. Otherwise
    // three places are kept and the rest is rounded off, so 1.2345 becomes 1234.5 and then 1235.
    if (exact.scale <= 3) {
        CatalogWide value = exact.coefficient;
        for (int i = exact.scale; i < 3; ++i) {
            if (__builtin_mul_overflow(value, CatalogWide(10), &value))
                return std::nullopt;
        }
        if (value > std::numeric_limits<std::int64_t>::max()
            || value < std::numeric_limits<std::int64_t>::min())
            return std::nullopt;
        return std::int64_t(value);
    }
    return roundWhole(exact.coefficient, exact.scale - 3);
}

// Gives 0 for non-finite or out-of-range values, unlike the public milli, which saturates. It
// leaves calls alone, so rules can use it without being counted twice.
std::int64_t milliOf(double value)
{
    const auto exact = exactOf(value);
    if (!exact)
        return 0;
    return thousandthsOf(*exact).value_or(0);
}

// Taking the wide type matters: the smallest 64-bit integer has no positive counterpart in 64
// bits.
CatalogWide magnitudeOf(CatalogWide value)
{
    return value < 0 ? -value : value;
}

} // namespace

std::int64_t LocalCatalogPort::milli(double value)
{
    ++calls;
    // The bridge's own call: value × 1000 rounded as a float, saturating at the 64-bit ends.
    const double thousandths = std::round(value * 1000.0);
    if (std::isnan(thousandths))
        return 0;
    // The limit is 2^63, one more than the largest 64-bit integer, hence >=; -2^63 itself fits,
    // hence < below. Converting a double outside the range would be undefined behaviour.
    if (thousandths >= 9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::max();
    if (thousandths < -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(thousandths);
}

// Lists the units of the same family, smaller first. An unknown unit comes back alone and exactly
// as given, without trimming.
QStringList LocalCatalogPort::unitsOf(const QString &unit)
{
    ++calls;
    const auto parsed = unitOf(unit);
    if (!parsed)
        return {unit};
    switch (parsed->family) {
    case Unit::Family::Mass:
        return {QStringLiteral("g"), QStringLiteral("kg")};
    case Unit::Family::Volume:
        return {QStringLiteral("ml"), QStringLiteral("l")};
    case Unit::Family::Count:
        break;
    }
    return {QStringLiteral("pcs")};
}

std::optional<double> LocalCatalogPort::unitCostFromTotal(std::int64_t totalPiastres,
                                                          double quantity)
{
    ++calls;
    const std::int64_t thousandths = milliOf(quantity);
    // The quantity is tested after rounding, so 0.0004 counts as zero and gives none.
    if (totalPiastres < 0 || thousandths <= 0)
        return std::nullopt;
    // total ÷ (q ÷ 1000) in hundred-millionths: total × 10^11 ÷ q, halves to even.
    const CatalogWide numerator = CatalogWide(totalPiastres) * CatalogWide(100000000000LL);
    CatalogWide quotient = numerator / thousandths;
    const CatalogWide twice = (numerator % thousandths) * 2;
    if (twice > thousandths || (twice == thousandths && quotient % 2 != 0))
        ++quotient;
    const CatalogWide whole = quotient / 100000000;
    const auto fraction = static_cast<long long>(quotient % 100000000);
    const std::string text = std::to_string(static_cast<long long>(whole)) + '.' + [&] {
        std::string digits = std::to_string(fraction);
        // Leading zeros keep the fraction's place value: a total of 1 for quantity 20 leaves
        // 5000000, which must be written 0.05000000 and not 0.5.
        return std::string(8 - digits.size(), '0') + digits;
    }();
    return std::strtod(text.c_str(), nullptr);
}

std::optional<TransferStepRule> LocalCatalogPort::transferStep(const QString &status,
                                                               const QString &action)
{
    ++calls;
    struct Row
    {
        const char *status, *action, *next, *side, *capability;
    };
    // Each status and action pair occurs once, so row order does not matter. Received and
    // cancelled have no rows, which makes them final. Cancelling belongs to the destination while
    // requested and to the source afterwards.
    static constexpr Row kRows[] = {
        {"requested", "edit", "requested", "destination", "inventory.transfers.create"},
        {"requested", "accept", "draft", "source", "inventory.transfers.create"},
        {"requested", "decline", "cancelled", "source", "inventory.transfers.create"},
        {"requested", "cancel", "cancelled", "destination", "inventory.transfers.create"},
        {"draft", "edit", "draft", "source", "inventory.transfers.create"},
        {"draft", "dispatch", "dispatched", "source", "inventory.transfers.create"},
        {"draft", "cancel", "cancelled", "source", "inventory.transfers.create"},
        {"dispatched", "receive", "received", "destination", "inventory.transfers.edit"},
        {"dispatched", "cancel", "cancelled", "source", "inventory.transfers.delete"},
    };
    for (const Row &row : kRows) {
        // Unlike unitOf, this match is case-sensitive and does not trim. The rule takes side,
        // capability, next, which is not the column order of the table.
        if (status == QLatin1String(row.status) && action == QLatin1String(row.action))
            return TransferStepRule{QString::fromLatin1(row.side),
                                    QString::fromLatin1(row.capability),
                                    QString::fromLatin1(row.next)};
    }
    return std::nullopt;
}

ReceiveLineCheck LocalCatalogPort::checkReceiveLine(double expectedQty, double receivedQty,
                                                    const std::optional<QString> &note)
{
    ++calls;
    // Comparing whole thousandths hides differences that round away, so 10.0001 received against
    // 10 is exact.
    const std::int64_t received = milliOf(receivedQty);
    const std::int64_t expected = milliOf(expectedQty);
    ReceiveLineCheck check;
    const double delta = static_cast<double>(CatalogWide(received) - expected) / 1000.0;
    // Must come before the comparison with expected, or a negative receipt would be reported as
    // short.
    if (received < 0) {
        check.error = QStringLiteral("negative");
    } else if (received == expected) {
        check.status = QStringLiteral("exact");
    } else if (received < expected) {
        check.status = QStringLiteral("short");
        check.delta = delta;
    } else if (note && !note->trimmed().isEmpty()) {
        check.status = QStringLiteral("over");
        check.delta = delta;
    } else {
        check.error = QStringLiteral("over_needs_note");
    }
    return check;
}

// With 4 on hand, limits 5 and 12, 2 in transit, 1 inbound, and a source holding 6 with 2 drafted,
// the need is 12 - 7 = 5, the source can spare 4, and 4 is suggested.
ReplenishAdvice LocalCatalogPort::replenishSuggest(double onHand, double parMin,
                                                   std::optional<double> parMax, double inTransit,
                                                   double openInbound, double sourceOnHand,
                                                   double sourceDrafted)
{
    ++calls;
    const CatalogWide hand = milliOf(onHand);
    const CatalogWide minimum = milliOf(parMin);
    CatalogWide need = 0;
    // Only stock on hand triggers a need, and reaching the minimum exactly is enough. Goods on the
    // way merely reduce the amount. A maximum below the minimum is raised to it.
    if (minimum > 0 && minimum >= hand) {
        const CatalogWide target
            = parMax ? std::max(minimum, CatalogWide(milliOf(*parMax))) : minimum;
        need
            = std::max(CatalogWide(0), target - (hand + milliOf(inTransit) + milliOf(openInbound)));
    }
    const CatalogWide available
        = std::max(CatalogWide(0), CatalogWide(milliOf(sourceOnHand)) - milliOf(sourceDrafted));
    const CatalogWide suggested = std::min(need, available);
    return {static_cast<double>(need) / 1000.0, static_cast<double>(available) / 1000.0,
            static_cast<double>(suggested) / 1000.0};
}

std::optional<std::int64_t>
LocalCatalogPort::deliveryCost(double receivedQty, std::optional<std::int64_t> deliveredTotal,
                               std::optional<std::int64_t> unitCost, std::int64_t lineCost,
                               double orderedQty)
{
    ++calls;
    // numerator ÷ denominator to the nearest whole, halves away from zero.
    const auto nearest = [](CatalogWide numerator, CatalogWide denominator) {
        const bool negative = (numerator < 0) != (denominator < 0);
        const CatalogWide n = numerator < 0 ? -numerator : numerator;
        const CatalogWide d = denominator < 0 ? -denominator : denominator;
        // Adding half the denominator before dividing rounds to nearest; doubling both sides keeps
        // that half whole for odd denominators.
        const CatalogWide whole = (2 * n + d) / (2 * d);
        return static_cast<std::int64_t>(negative ? -whole : whole);
    };
    const CatalogWide received = milliOf(receivedQty);
    const CatalogWide ordered = milliOf(orderedQty);
    // The first cost given decides: delivered total, then unit cost, then a share of the ordered
    // line. A negative one gives none and does not fall through to the next.
    if (deliveredTotal)
        return *deliveredTotal < 0 ? std::nullopt : std::optional<std::int64_t>(*deliveredTotal);
    if (unitCost) {
        if (*unitCost < 0)
            return std::nullopt;
        return nearest(CatalogWide(*unitCost) * received, 1000);
    }
    // A line of 1000 for 3 ordered with 2 received costs 1000 × 2000 ÷ 3000, rounded to 667.
    if (ordered > 0)
        return nearest(CatalogWide(lineCost) * received, ordered);
    return 0;
}

PurchaseLineCosts LocalCatalogPort::lineCosts(double quantity, std::optional<std::int64_t> lineCost,
                                              std::optional<std::int64_t> unitCost)
{
    const auto refused = [](const char *text) {
        PurchaseLineCosts costs;
        costs.error = QString::fromLatin1(text);
        return costs;
    };
    if (lineCost) {
        if (*lineCost < 0)
            return refused("line_cost cannot be negative");
        // unitCostFromTotal raises calls itself, so this branch does not.
        const std::optional<double> exact = unitCostFromTotal(*lineCost, quantity);
        if (!exact)
            return refused("quantity_ordered must be greater than 0");
        // The line total is kept as given and the unit cost derived from it: 100 for quantity 3
        // gives 100, 33 and 33.33333333.
        return {*lineCost, static_cast<std::int64_t>(std::round(*exact)), *exact, std::nullopt};
    }
    if (unitCost) {
        ++calls;
        if (*unitCost < 0)
            return refused("unit_cost cannot be negative");
        // unit × thousandths ÷ 1000, halves away from zero.
        const CatalogWide product = CatalogWide(*unitCost) * milliOf(quantity);
        const CatalogWide magnitude = product < 0 ? -product : product;
        // Adding 500 rounds halves up on the magnitude: unit cost 25 × 1.5 is 37500 thousandths,
        // which gives 38.
        const CatalogWide whole = (magnitude + 500) / 1000;
        const auto total = static_cast<std::int64_t>(product < 0 ? -whole : whole);
        return {total, *unitCost, static_cast<double>(*unitCost), std::nullopt};
    }
    ++calls;
    return refused("each line needs its cost: line_cost (the invoice total for the line)");
}

std::optional<std::int64_t> LocalCatalogPort::estimateLineTotal(std::optional<double> costPerUnit,
                                                                double quantity,
                                                                const QString &quantityUnit,
                                                                const QString &costUnit)
{
    ++calls;
    // Written as a negated comparison, the test rejects zero and negative quantities together.
    if (!std::isfinite(quantity) || !(quantity > 0.0))
        return std::nullopt;
    const auto bought = unitOf(quantityUnit);
    const auto priced = unitOf(costUnit);
    if (!bought || !priced || bought->family != priced->family || !costPerUnit)
        return std::nullopt;
    const auto cost = exactOf(*costPerUnit);
    const auto amount = exactOf(quantity);
    if (!cost || !amount)
        return std::nullopt;
    CatalogWide product = 0;
    if (__builtin_mul_overflow(cost->coefficient, amount->coefficient, &product)
        || __builtin_mul_overflow(product, CatalogWide(bought->factor), &product))
        return std::nullopt;
    // The factors are 1 or 1000: dividing by the cost unit's moves the point.
    const int scale = cost->scale + amount->scale + (priced->factor > 1.0 ? 3 : 0);
    return roundWhole(product, scale);
}

bool LocalCatalogPort::isVarianceFlagged(double expectedQty, double countedQty, double thresholdPct)
{
    ++calls;
    const std::int64_t expected = milliOf(expectedQty);
    const std::int64_t counted = milliOf(countedQty);
    const std::int64_t threshold = milliOf(thresholdPct);
    // With nothing expected, the comparison below would read 0 >= 0 and flag even a count of zero,
    // so this case is decided first.
    if (expected == 0)
        return counted != 0;
    const CatalogWide variance = magnitudeOf(CatalogWide(expected) - counted);
    // Variance ÷ expected × 100 >= threshold, multiplied out; 100000 is the 100 for percent times
    // the 1000 by which the threshold was scaled. Expected 10, counted 9.5 and threshold 5 give
    // 50000000 on both sides, and equality is flagged.
    return variance * 100000 >= CatalogWide(threshold) * magnitudeOf(expected);
}

} // namespace velto::state::testing
