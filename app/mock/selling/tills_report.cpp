#include "mock/selling/tills_report.h"

#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"
#include "mock/selling/tills_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

struct UseLine
{
    QString key;
    QString name;
    double quantity;
    QString unit;
};

const UseLine kBeans{QStringLiteral("beans"), QStringLiteral("Espresso beans"), 18,
                     QStringLiteral("g")};

UseLine milk(double quantity)
{
    return {QStringLiteral("milk"), QStringLiteral("Full-cream milk"), quantity,
            QStringLiteral("ml")};
}

std::vector<UseLine> drinkRecipe(const QString &key, bool iced)
{
    std::vector<UseLine> lines;
    auto is = [&](std::initializer_list<const char *> keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const char *k) { return key == QLatin1String(k); });
    };
    if (is({"espresso", "americano", "iced_americano"})) {
        lines = {kBeans};
    } else if (is({"cortado"})) {
        lines = {kBeans, milk(60)};
    } else if (is({"flatwhite"})) {
        lines = {kBeans, milk(120)};
    } else if (is({"cappuccino"})) {
        lines = {kBeans, milk(150)};
    } else if (is({"latte", "iced_latte"})) {
        lines = {kBeans, milk(200)};
    } else if (is({"spanish", "iced_spanish"})) {
        lines = {kBeans,
                 milk(160),
                 {QStringLiteral("condensed"), QStringLiteral("Condensed milk"), 30,
                  QStringLiteral("ml")}};
    } else if (is({"mocha", "iced_mocha"})) {
        lines = {kBeans,
                 milk(160),
                 {QStringLiteral("chocolate"), QStringLiteral("Chocolate sauce"), 30,
                  QStringLiteral("ml")}};
    } else if (is({"pistachio_latte"})) {
        lines = {kBeans,
                 milk(170),
                 {QStringLiteral("pistachio"), QStringLiteral("Pistachio paste"), 20,
                  QStringLiteral("g")}};
    } else if (is({"frappe"})) {
        lines = {
            kBeans,
            milk(150),
            {QStringLiteral("caramel"), QStringLiteral("Caramel syrup"), 25, QStringLiteral("ml")}};
    } else if (is({"v60"})) {
        lines = {{QStringLiteral("single-origin"), QStringLiteral("Single-origin beans"), 15,
                  QStringLiteral("g")}};
    } else if (is({"turkish"})) {
        lines = {
            {QStringLiteral("turkish"), QStringLiteral("Turkish coffee"), 10, QStringLiteral("g")}};
    } else if (is({"cold_brew"})) {
        lines = {{QStringLiteral("cold-brew"), QStringLiteral("Cold brew concentrate"), 120,
                  QStringLiteral("ml")}};
    } else if (is({"matcha", "iced_matcha"})) {
        lines
            = {{QStringLiteral("matcha"), QStringLiteral("Matcha powder"), 4, QStringLiteral("g")},
               milk(200)};
    } else if (is({"chai"})) {
        lines = {
            {QStringLiteral("chai"), QStringLiteral("Chai concentrate"), 60, QStringLiteral("ml")},
            milk(180)};
    } else if (is({"hot_choc"})) {
        lines = {{QStringLiteral("chocolate"), QStringLiteral("Chocolate sauce"), 40,
                  QStringLiteral("ml")},
                 milk(200)};
    } else if (is({"mint_lemonade"})) {
        lines = {{QStringLiteral("lemons"), QStringLiteral("Lemons"), 0.15, QStringLiteral("kg")},
                 {QStringLiteral("mint"), QStringLiteral("Fresh mint"), 8, QStringLiteral("g")}};
    } else if (is({"hibiscus"})) {
        lines = {
            {QStringLiteral("hibiscus"), QStringLiteral("Dried hibiscus"), 8, QStringLiteral("g")}};
    } else if (is({"green_tea"})) {
        lines = {{QStringLiteral("green-tea"), QStringLiteral("Green tea bags"), 1,
                  QStringLiteral("pcs")}};
    } else if (is({"orange"})) {
        lines = {{QStringLiteral("oranges"), QStringLiteral("Oranges"), 0.4, QStringLiteral("kg")}};
    } else if (is({"mango"})) {
        lines = {{QStringLiteral("mangoes"), QStringLiteral("Mangoes"), 0.3, QStringLiteral("kg")}};
    } else if (is({"strawberry"})) {
        lines = {{QStringLiteral("strawberries"), QStringLiteral("Strawberries"), 0.25,
                  QStringLiteral("kg")}};
    }
    if (iced)
        lines.push_back({QStringLiteral("cup-cold"), QStringLiteral("Clear cup 16oz"), 1,
                         QStringLiteral("pcs")});
    else
        lines.push_back({QStringLiteral("cup-hot"), QStringLiteral("Paper cup 12oz"), 1,
                         QStringLiteral("pcs")});
    return lines;
}

std::vector<UseLine> addonUse(const QString &name)
{
    if (name == QLatin1String("Extra shot"))
        return {{QStringLiteral("beans"), kBeans.name, 9, QStringLiteral("g")}};
    if (name == QLatin1String("Vanilla syrup"))
        return {
            {QStringLiteral("vanilla"), QStringLiteral("Vanilla syrup"), 15, QStringLiteral("ml")}};
    if (name == QLatin1String("Caramel syrup"))
        return {
            {QStringLiteral("caramel"), QStringLiteral("Caramel syrup"), 15, QStringLiteral("ml")}};
    if (name == QLatin1String("Hazelnut syrup"))
        return {{QStringLiteral("hazelnut"), QStringLiteral("Hazelnut syrup"), 15,
                 QStringLiteral("ml")}};
    if (name == QLatin1String("Whipped cream"))
        return {
            {QStringLiteral("cream"), QStringLiteral("Whipping cream"), 20, QStringLiteral("g")}};
    return {};
}

const seed::SeedItem *reportItem(const QString &menuItemId)
{
    static const QHash<QString, const seed::SeedItem *> byId = [] {
        QHash<QString, const seed::SeedItem *> map;
        for (const seed::SeedItem &item : seed::items())
            map.insert(MockSeed::menuItemId(seedText(item.key)), &item);
        return map;
    }();
    return byId.value(menuItemId, nullptr);
}

json::value quantityValue(double value)
{
    return value;
}

} // namespace

json::object tillReport(MockDb &db, const json::object &till, qint64 nowMs)
{
    const QString id = textAt(till, "id");
    const MockRows orders = tillOrders(db, id);
    struct Entry
    {
        bool cash = false;
        QSet<QString> orders;
        qint64 total = 0;
    };
    std::map<QString, Entry> tally;
    qint64 totalTips = 0, cashTips = 0, totalTax = 0, voided = 0;
    for (const MockRow &order : orders) {
        if (!tillSold(*order)) {
            if (textAt(*order, "status") == QLatin1String("voided"))
                voided += intAt(*order, "total_amount");
            continue;
        }
        for (const TillLeg &leg : tillLegs(*order)) {
            Entry &entry = tally[leg.method];
            entry.cash = entry.cash || leg.isCash;
            entry.orders.insert(textAt(*order, "id"));
            entry.total += leg.amount;
        }
        const qint64 tip = intAt(*order, "tip_amount");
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
    for (const MockRow &move : tillMoves(db, id)) {
        const qint64 amount = intAt(*move, "amount");
        const QString kind = textAt(*move, "kind");
        json::object row;
        row["amount"] = amount;
        if (has(*move, "corrects_id"))
            row["corrects_id"] = move->at("corrects_id");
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
    for (const MockRow &order : orders) {
        const std::optional<qint64> number = optIntAt(*order, "order_number");
        if (!number)
            continue;
        first = first ? std::min(*first, *number) : *number;
        last = last ? std::max(*last, *number) : *number;
        if (const std::optional<QString> code = optTextAt(*order, "device_code");
            code && (!device || *code > *device))
            device = code;
    }
    if (!device)
        device = optTextAt(till, "device_code");
    json::object range;
    if (device)
        range["device_code"] = jsonString(*device);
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
    if (standardFloat && textAt(till, "status") == QLatin1String("open"))
        r["suggested_safe_drop"] = std::max<qint64>(0, expected - *standardFloat);
    if (const json::value *zone = till.if_contains("timezone"))
        r["timezone"] = *zone;
    r["total_payments"] = payments;
    r["total_service_charge"] = 0;
    r["total_tax"] = totalTax;
    r["total_tips"] = totalTips;
    r["voided_amount"] = voided;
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

json::array tillDeductions(MockDb &db, const QString &tillId)
{
    MockRows orders = tillOrders(db, tillId);
    sortRowsStably(orders, [](const MockRow &x, const MockRow &y) {
        return textAt(*x, "created_at") < textAt(*y, "created_at");
    });
    json::array out;
    for (const MockRow &order : orders) {
        const QString orderId = textAt(*order, "id");
        std::vector<UseLine> uses;
        for (const json::value &value : db.seed().orderItems(orderId)) {
            if (!value.is_object())
                continue;
            const json::object &item = value.get_object();
            const seed::SeedItem *seedItem = reportItem(textAt(item, "menu_item_id"));
            if (!seedItem)
                continue;
            const double quantity = static_cast<double>(intAt(item, "quantity"));
            std::vector<QString> addonNames;
            if (const json::value *addons = item.if_contains("addons");
                addons && addons->is_array()) {
                for (const json::value &addon : addons->get_array()) {
                    if (addon.is_object())
                        addonNames.push_back(textAt(addon.get_object(), "addon_name"));
                }
            }
            std::optional<QString> choice;
            for (const QString &name : addonNames) {
                if (name.endsWith(QLatin1String(" milk")) || name == QLatin1String("Skimmed")
                    || name == QLatin1String("Full cream")) {
                    choice = name;
                    break;
                }
            }
            for (UseLine line :
                 drinkRecipe(seedText(seedItem->key), seedItem->category == "iced")) {
                // Full cream is the recipe's own milk: one ingredient, so one stock line.
                if (line.key == QLatin1String("milk") && choice
                    && *choice != QLatin1String("Full cream")) {
                    line.key = QStringLiteral("milk-")
                               + choice->toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
                    line.name = *choice == QLatin1String("Skimmed") ? QStringLiteral("Skimmed milk")
                                                                    : *choice;
                    line.unit = QStringLiteral("ml");
                }
                line.quantity *= quantity;
                uses.push_back(line);
            }
            for (const QString &name : addonNames) {
                for (UseLine line : addonUse(name)) {
                    line.quantity *= quantity;
                    uses.push_back(line);
                }
            }
        }
        const std::optional<QString> voidedAt = optTextAt(*order, "voided_at");
        for (std::size_t j = 0; j < uses.size(); ++j) {
            const UseLine &line = uses[j];
            const QString stem
                = QStringLiteral("deduction:") + orderId + QLatin1Char(':') + QString::number(j);
            json::object sale;
            sale["created_at"]
                = order->contains("created_at") ? order->at("created_at") : json::value(nullptr);
            sale["id"] = jsonString(mockUuid(stem + QStringLiteral(":sale")));
            sale["inventory_item_id"]
                = jsonString(mockUuid(QStringLiteral("ingredient:") + line.key));
            sale["item_name"] = jsonString(line.name);
            sale["order_id"] = jsonString(orderId);
            sale["quantity_deducted"] = quantityValue(line.quantity);
            sale["source"] = "sale";
            sale["unit"] = jsonString(line.unit);
            out.push_back(sale);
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
