/*
 * Turns a till's stored orders and cash movements into three read-only answers: the full report,
 * the shorter shift summary and the list of stock deductions. tillReport and tillShiftSummary walk
 * the till's orders, let tillSold pick those that count and split each into payment legs.
 * tillDeductions takes voided orders too and works out ingredients per sold line, with lineUses
 * combining the recipe's deductions and the chosen add-ons. Totals are computed afresh on each
 * call and nothing is cached between calls.
 */
#include "mock/selling/tills_report.h"

#include "mock/recipe_seed.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/deductions.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tills_rules.h"

#include <QSet>

#include <algorithm>
#include <map>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

// One ingredient used by a sold line. It is filled by position in braces, so the order of the
// fields matters to useOf and lineUses.
struct UseLine
{
    QString ingredientId;
    QString name;
    double quantity;
    QString unit;
};

// Builds a use from a seed key. A key with no ingredient behind it still gives a line, named after
// the key and with an empty unit.
UseLine useOf(seed::Text key, double quantity)
{
    const seed::RecipeIngredient *ingredient = seed::ingredientByKey(key);
    return {MenuSeedIds::ingredient(seedText(key)),
            ingredient ? seedText(ingredient->name) : seedText(key), quantity,
            ingredient ? seedText(ingredient->unit) : QString()};
}

// The option an add-on of a sold line names, with whether choosing it swaps the recipe's own
// ingredient of the same kind (a milk) rather than adding one (an extra).
const seed::OptionIngredient *optionOf(const QString &addonItemId, bool &swaps)
{
    // An add-on stores only its item id, so the id of each seed option is worked out again and
    // compared until one matches. The result points into the seed list, which must outlive it.
    for (const seed::OptionIngredient &entry : seed::optionIngredients()) {
        if (MockSeed::addonItemId(seedText(entry.group), seedText(entry.option)) != addonItemId)
            continue;
        // swaps is written only when the option's group is one of these two. For another group it
        // keeps the caller's value, so the caller has to set it to false first.
        for (const seed::SeedGroup *group : {&seed::milkGroup(), &seed::extrasGroup()}) {
            if (group->key == entry.group)
                swaps = group->effect == "swaps";
        }
        return &entry;
    }
    return nullptr;
}

// What a sold line used up: the deductions its recipe gives, a chosen milk in place of the
// recipe's milk and each extra's own ingredient, under the catalogue's ingredient ids.
std::vector<UseLine> lineUses(const json::object &line)
{
    std::vector<UseLine> uses;
    // costed must stay alive through the loop below, as deductions points into it.
    const json::object costed = withDeductions(line);
    const json::value *deductions = costed.if_contains("deductions_snapshot");
    // A line without a deductions array yields nothing at all, its add-ons included.
    if (!deductions || !deductions->is_array())
        return uses;
    for (const json::value &value : deductions->get_array()) {
        if (!value.is_object())
            continue;
        const json::object &d = value.get_object();
        const json::value *quantity = d.if_contains("quantity");
        uses.push_back({textAt(d, "org_ingredient_id"), textAt(d, "ingredient_name"),
                        quantity && quantity->is_number() ? quantity->to_number<double>() : 0.0,
                        textAt(d, "unit")});
    }
    // An option's amount is for one unit, so it is multiplied by the line's quantity: an extra of
    // 10 on a line of 2 uses 20. The recipe's deductions are taken at the amounts they carry.
    const double quantity = static_cast<double>(intAt(line, "quantity"));
    const json::value *addons = line.if_contains("addons");
    if (!addons || !addons->is_array())
        return uses;
    for (const json::value &addon : addons->get_array()) {
        if (!addon.is_object())
            continue;
        bool swaps = false;
        const seed::OptionIngredient *option
            = optionOf(textAt(addon.get_object(), "addon_item_id"), swaps);
        const seed::RecipeIngredient *chosen
            = option ? seed::ingredientByKey(option->ingredient) : nullptr;
        if (!chosen)
            continue;
        if (!swaps) {
            uses.push_back(useOf(option->ingredient, option->quantity * quantity));
            continue;
        }
        // A swap keeps the amount of the ingredient it replaces, so a recipe using 150 of one milk
        // uses 150 of the chosen one. The first use in the same category is replaced and the
        // search stops. If none matches, nothing is added, and a use whose id is not in the seed
        // list is passed over.
        for (UseLine &use : uses) {
            const seed::RecipeIngredient *own = nullptr;
            for (const seed::RecipeIngredient &candidate : seed::ingredients()) {
                if (MenuSeedIds::ingredient(seedText(candidate.key)) == use.ingredientId)
                    own = &candidate;
            }
            if (own && own->category == chosen->category) {
                use = useOf(option->ingredient, use.quantity);
                break;
            }
        }
    }
    return uses;
}

// Keeps the amount a JSON double, so a whole amount such as 2 does not become an integer.
json::value quantityValue(double value)
{
    return value;
}

} // namespace

// Builds the till report in passes: sold orders into payment, tip and tax totals, movements into
// cash totals, then the order number range, and last the fields copied from the till. nowMs serves
// as the printing time.
json::object tillReport(MockDb &db, const json::object &till, qint64 nowMs)
{
    const QString id = textAt(till, "id");
    const MockRows orders = tillOrders(db, id);
    // Tally for one payment method. The order ids are a set, so an order with two legs of the same
    // method counts once while both amounts are added.
    struct Entry
    {
        bool cash = false;
        QSet<QString> orders;
        qint64 total = 0;
    };
    // A std::map keeps the methods sorted, so the summary comes out in the same order whatever
    // order the payments were made in.
    std::map<QString, Entry> tally;
    qint64 totalTips = 0, cashTips = 0, totalTax = 0, voided = 0;
    for (const MockRow &order : orders) {
        // An order that is not sold adds to no sales total. If it is voided, its full amount goes
        // into voided_amount.
        if (!tillSold(*order)) {
            if (textAt(*order, "status") == QLatin1String("voided"))
                voided += intAt(*order, "total_amount");
            continue;
        }
        // An order of 500 paid as 300 cash and 200 card adds one order to each method. The order
        // counts can thus sum to more than the number of orders, while the totals still sum to
        // 500.
        for (const TillLeg &leg : tillLegs(*order)) {
            Entry &entry = tally[leg.method];
            entry.cash = entry.cash || leg.isCash;
            entry.orders.insert(textAt(*order, "id"));
            entry.total += leg.amount;
        }
        const qint64 tip = intAt(*order, "tip_amount");
        // An order that names no method for its tip is taken to have been tipped the way it was
        // paid.
        const QString tipMethod
            = optTextAt(*order, "tip_payment_method").value_or(textAt(*order, "payment_method"));
        totalTips += tip;
        if (tip != 0 && tipMethod == QLatin1String("cash"))
            cashTips += tip;
        totalTax += intAt(*order, "tax_amount");
    }
    json::array summary;
    qint64 payments = 0;
    for (const auto &[method, entry] : tally) {
        summary.push_back(json::object{{"is_cash", entry.cash},
                                       {"order_count", entry.orders.size()},
                                       {"payment_method", jsonString(method)},
                                       {"total", entry.total}});
        payments += entry.total;
    }
    json::array moves;
    qint64 net = 0, in = 0, out = 0, drops = 0, adjustments = 0;
    // net adds the signed amounts, while out and drops flip the sign to read as positive sums.
    // Movements of 500 pay_in, -200 pay_out, -1000 safe_drop and 50 correction give in 500, out
    // 200, drops 1000, adjustments 50 and net -650. A kind outside these four counts in net alone.
    for (const MockRow &move : tillMoves(db, id)) {
        const qint64 amount = intAt(*move, "amount");
        const QString kind = textAt(*move, "kind");
        json::object row;
        row["amount"] = amount;
        if (has(*move, "corrects_id"))
            row["corrects_id"] = move->at("corrects_id");
        // at() throws on a missing key, so a stored movement must have created_at, id and kind.
        // The mover's name and the note may be absent and become null.
        row["created_at"] = move->at("created_at");
        row["id"] = move->at("id");
        row["kind"] = move->at("kind");
        row["moved_by_name"]
            = move->contains("moved_by_name") ? move->at("moved_by_name") : json::value(nullptr);
        row["note"] = move->contains("note") ? move->at("note") : json::value(nullptr);
        moves.push_back(std::move(row));
        net += amount;
        if (kind == QLatin1String("pay_in"))
            in += amount;
        else if (kind == QLatin1String("pay_out"))
            out -= amount;
        else if (kind == QLatin1String("safe_drop"))
            drops -= amount;
        else if (kind == QLatin1String("correction"))
            adjustments += amount;
    }
    std::optional<qint64> first, last;
    std::optional<QString> device;
    // Goes through voided orders as well, since they took a number too. Orders numbered 12, 14 and
    // a staff drink at 501 give a range of 12 to 14.
    for (const MockRow &order : orders) {
        const std::optional<qint64> number = optIntAt(*order, "order_number");
        // The staff pool's drinks carry numbers of their own (from 500): the range is the till's
        // own run, which a drink would stretch to hundreds of orders that were never rung.
        if (!number || isStaffPoolOrder(textAt(*order, "id")))
            continue;
        first = first ? std::min(*first, *number) : *number;
        last = last ? std::max(*last, *number) : *number;
        // With several device codes the greatest by text comparison is reported, so the choice
        // does not depend on the order of the rows.
        if (const std::optional<QString> code = optTextAt(*order, "device_code");
            code && (!device || *code > *device))
            device = code;
    }
    if (!device)
        device = optTextAt(till, "device_code");
    json::object range;
    if (device)
        range["device_code"] = jsonString(*device);
    // first and last are set in the same step above, so last has a value whenever first does.
    // Without numbered orders both keys are left out.
    if (first) {
        range["first"] = *first;
        range["last"] = *last;
    }
    const qint64 expected = tillExpectedCash(db, till);
    std::optional<qint64> standardFloat;
    if (const MockRow branch = db.table(QStringLiteral("branches")).find(textAt(till, "branch_id")))
        standardFloat = optIntAt(*branch, "standard_float");

    json::object r;
    r["cash_adjustments"] = adjustments;
    r["cash_movements"] = std::move(moves);
    r["cash_movements_in"] = in;
    r["cash_movements_net"] = net;
    r["cash_movements_out"] = out;
    r["cash_tips"] = cashTips;
    r["expected_cash"] = expected;
    r["net_payments"] = payments;
    r["non_cash_tips"] = totalTips - cashTips;
    r["payment_summary"] = std::move(summary);
    r["printed_at"] = iso(nowMs);
    r["refunds_issued_amount"] = 0;
    r["refunds_issued_cash"] = 0;
    r["refunds_issued_count"] = 0;
    r["safe_drops"] = drops;
    if (standardFloat)
        r["standard_float"] = *standardFloat;
    // Suggested only while the till is open and the branch has a float. Expected cash of 1800 with
    // a float of 500 suggests dropping 1300; expected cash of 300 suggests 0, never a negative
    // drop.
    if (standardFloat && textAt(till, "status") == QLatin1String("open"))
        r["suggested_safe_drop"] = std::max<qint64>(0, expected - *standardFloat);
    if (const json::value *zone = till.if_contains("timezone"))
        r["timezone"] = *zone;
    r["total_payments"] = payments;
    r["total_service_charge"] = 0;
    r["total_tax"] = totalTax;
    r["total_tips"] = totalTips;
    r["voided_amount"] = voided;
    // These are written when a till is closed, so an open till's report normally goes without
    // them.
    for (const char *key : {"held_orders_left_open", "held_orders_left_open_total",
                            "old_bills_at_close", "open_bills_at_close"}) {
        if (has(till, key))
            r[key] = till.at(key);
    }
    r["order_number_range"] = std::move(range);
    r["reconciliation"] = tillStoredLines(db, id);
    r["till"] = till;
    return r;
}

// Sums a till's sales in one pass over its orders. Unlike the report, revenue comes from each
// order's total_amount and not from its payment legs, and voided_orders is a count where the
// report gives an amount.
json::object tillShiftSummary(MockDb &db, const json::object &till)
{
    const QString id = textAt(till, "id");
    json::object byMethod;
    qint64 cashTips = 0, revenue = 0, discount = 0, tax = 0, service = 0, fees = 0, tips = 0,
           sold = 0, voided = 0;
    for (const MockRow &order : tillOrders(db, id)) {
        if (!tillSold(*order)) {
            if (textAt(*order, "status") == QLatin1String("voided"))
                ++voided;
            continue;
        }
        ++sold;
        for (const TillLeg &leg : tillLegs(*order)) {
            const std::string key = leg.method.toStdString();
            // The running sum lives in the JSON object itself and relies on intAt reading a method
            // not yet seen as 0.
            byMethod[key] = intAt(byMethod, key) + leg.amount;
        }
        const qint64 tip = intAt(*order, "tip_amount");
        const QString tipMethod
            = optTextAt(*order, "tip_payment_method").value_or(textAt(*order, "payment_method"));
        if (tip != 0 && tipMethod == QLatin1String("cash"))
            cashTips += tip;
        revenue += intAt(*order, "total_amount");
        discount += intAt(*order, "discount_amount");
        tax += intAt(*order, "tax_amount");
        service += intAt(*order, "service_charge_amount");
        fees += intAt(*order, "delivery_fee");
        tips += tip;
    }
    // Leaves a key out when the till lacks it, so the summary of an open till has no closing
    // fields in place of empty ones.
    auto copy = [&](json::object &out, const char *key) {
        if (has(till, key))
            out[key] = till.at(key);
    };
    json::object s;
    s["branch_id"] = till.at("branch_id");
    s["branch_name"] = jsonString(textAt(till, "branch_name"));
    copy(s, "cash_discrepancy");
    s["cash_tips"] = cashTips;
    copy(s, "closed_at");
    copy(s, "closing_cash_declared");
    copy(s, "closing_cash_system");
    copy(s, "device_code");
    s["gross_sales"] = revenue;
    copy(s, "opened_at");
    s["opened_while_another_open"] = boolAt(till, "opened_while_another_open");
    copy(s, "opening_cash");
    copy(s, "reconciliation_status");
    s["refunded_amount"] = 0;
    s["refunds_issued_amount"] = 0;
    s["refunds_issued_cash"] = 0;
    s["refunds_issued_count"] = 0;
    s["revenue_by_method"] = std::move(byMethod);
    s["shift_id"] = jsonString(id);
    copy(s, "status");
    copy(s, "teller_id");
    copy(s, "teller_name");
    s["till_id"] = jsonString(id);
    s["total_delivery_fees"] = fees;
    s["total_discount"] = discount;
    s["total_orders"] = sold;
    s["total_revenue"] = revenue;
    s["total_service_charge"] = service;
    s["total_tax"] = tax;
    s["total_tips"] = tips;
    s["voided_orders"] = voided;
    return s;
}

// Lists what a till's orders took from stock, oldest order first. A voided order shows both the
// deduction and its return, so the history stays visible and the two cancel out.
json::array tillDeductions(MockDb &db, const QString &tillId)
{
    MockRows orders = tillOrders(db, tillId);
    // created_at is compared as text, which follows time as long as the stamps share one format.
    // The stable sort keeps orders with equal stamps in the order tillOrders gave them.
    sortRowsStably(orders, [](const MockRow &x, const MockRow &y) {
        return textAt(*x, "created_at") < textAt(*y, "created_at");
    });
    json::array out;
    for (const MockRow &order : orders) {
        const QString orderId = textAt(*order, "id");
        std::vector<UseLine> uses;
        for (const json::value &value : orderLinesJson(db, orderId)) {
            if (!value.is_object())
                continue;
            for (UseLine &use : lineUses(value.get_object()))
                uses.push_back(std::move(use));
        }
        const std::optional<QString> voidedAt = optTextAt(*order, "voided_at");
        for (std::size_t j = 0; j < uses.size(); ++j) {
            const UseLine &line = uses[j];
            // j counts uses across the whole order, not per line, so two lines using the same
            // ingredient still get different ids. Changing the order in which lineUses returns its
            // entries would change these ids.
            const QString stem
                = QStringLiteral("deduction:") + orderId + QLatin1Char(':') + QString::number(j);
            json::object sale;
            sale["created_at"]
                = order->contains("created_at") ? order->at("created_at") : json::value(nullptr);
            sale["id"] = jsonString(mockUuid(stem + QStringLiteral(":sale")));
            sale["inventory_item_id"] = jsonString(line.ingredientId);
            sale["item_name"] = jsonString(line.name);
            sale["order_id"] = jsonString(orderId);
            sale["quantity_deducted"] = quantityValue(line.quantity);
            sale["source"] = "sale";
            sale["unit"] = jsonString(line.unit);
            // Copied and not moved, because the restock row below starts from the same object.
            out.push_back(sale);
            // The return follows its sale directly, with the void time and the opposite sign: 18
            // deducted comes back as -18. Rows are therefore grouped by order and not strictly
            // sorted by created_at.
            if (voidedAt) {
                json::object restock = sale;
                restock["created_at"] = jsonString(*voidedAt);
                restock["id"] = jsonString(mockUuid(stem + QStringLiteral(":void")));
                restock["quantity_deducted"] = quantityValue(-line.quantity);
                restock["source"] = "void_restock";
                out.push_back(std::move(restock));
            }
        }
    }
    return out;
}

} // namespace velto::mock::selling
