/*
 * Checks the functions that turn orders into rows, sums, summary lines and export sheets, without
 * opening a panel. Orders are built in memory with just the fields a case needs, so an unset field
 * is often the point of the test. Money is held in whole piastres, so 3000 stands for 30.00. Tests
 * that need translated or formatted text call fixture.start() first and read the translator and
 * the format from the container, so expected texts come from the same source as the results.
 */
#include "orders/testing/orders_fixture.h"

#include "orders/data/lines.h"
#include "orders/export.h"
#include "orders/sheet.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

// Leaves the combo id unset by default, which is not the same as an empty string; the row test
// passes both. The total is in piastres and the quantity is 1.
api::OrderItemFull line(const QString &id, std::optional<QString> kind = std::nullopt,
                        std::optional<QString> comboLine = std::nullopt, qint64 total = 0)
{
    api::OrderItemFull item;
    item.id = id;
    item.lineKind = std::move(kind);
    item.comboLineId = std::move(comboLine);
    item.lineTotal = api::Piastres(total);
    item.quantity = 1;
    return item;
}

// Flattens either kind of row into plain fields to compare. The total means something for combos
// only; other rows carry zero here.
struct RowShape
{
    QString id;
    bool combo;
    bool inCombo;
    api::Piastres total;
};

std::vector<RowShape> shape(const std::vector<OrderRow> &rows)
{
    std::vector<RowShape> out;
    for (const auto &row : rows) {
        // A row is either a combo or a line: std::get in the other branch throws if a third kind
        // is ever added.
        if (const auto *combo = std::get_if<ComboRow>(&row))
            out.push_back({combo->line.id, true, false, combo->total});
        else
            out.push_back({std::get<LineRow>(row).line.id, false, std::get<LineRow>(row).inCombo,
                           api::Piastres()});
    }
    return out;
}

TEST(OrderRows, PicksGroupUnderTheirComboWhateverTheirPlace)
{
    testing::OrdersFixture fixture;
    auto pick = line("p1", QStringLiteral("combo_part"), QStringLiteral("c1"), 2000);
    api::OrderItemAddon a, b;
    a.lineTotal = api::Piastres(500);
    b.lineTotal = api::Piastres(300);
    pick.addons = {a, b};
    const QList<api::OrderItemFull> lines{
        pick,                                                    // before its combo
        line("c1", QStringLiteral("combo"), std::nullopt, 9999), // own total never counts
        line("c2", QStringLiteral("combo")),                     // no picks
        line("orphan", QStringLiteral("combo_part"), QStringLiteral("nope")),
        line("empty", QStringLiteral("combo_part"), QString()),
        line("plain"),
    };
    const auto rows = shape(orderRows(lines));
    // The input order p1, c1, c2, orphan, empty, plain becomes c1, p1, c2, orphan, empty, plain:
    // the pick moves to just after its combo and nothing is dropped.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].combo);
    EXPECT_EQ(rows[0].id, QStringLiteral("c1"));
    // The pick's 2000 plus its add-ons' 500 and 300.
    EXPECT_EQ(rows[0].total, api::Piastres(2800));
    EXPECT_EQ(rows[1].id, QStringLiteral("p1"));
    EXPECT_TRUE(rows[1].inCombo);
    EXPECT_TRUE(rows[2].combo);
    EXPECT_EQ(rows[2].total, api::Piastres());
    // Its combo id names no line of the order, so it is kept as an ordinary row instead of being
    // lost. An empty id is treated the same way.
    EXPECT_EQ(rows[3].id, QStringLiteral("orphan"));
    EXPECT_FALSE(rows[3].inCombo);
    EXPECT_EQ(rows[4].id, QStringLiteral("empty"));
    EXPECT_EQ(rows[5].id, QStringLiteral("plain"));
}

TEST(OrderLines, StaffDrinksRewardsAndCostOfGoods)
{
    testing::OrdersFixture fixture;
    auto drink = line("l1", std::nullopt, std::nullopt, 0);
    drink.quantity = 2;
    drink.staffCompMinor = api::Piastres(3000);
    api::OrderItemAddon addon;
    addon.lineTotal = api::Piastres(500);
    api::OrderItemOptional o1, o2;
    o1.price = api::Piastres(200);
    o2.price = api::Piastres(300);
    drink.addons = {addon};
    drink.optionals = {o1, o2};
    // The line itself costs nothing, and the extras fit 500 for the add-on plus 2 × (200 + 300)
    // for the optionals, which is 1500. With the 3000 covered for staff that makes 4500.
    EXPECT_EQ(staffDrinkLine(*fixture.catalog, drink),
              (StaffDrinkLine{api::Piastres(4500), api::Piastres(3000), api::Piastres(1500)}));
    auto plain = line("l2");
    // An empty id counts as no staff drink and gives no result, while a real id gives one even
    // when all its amounts are zero.
    plain.staffDrinkId = QString();
    EXPECT_FALSE(staffDrinkLine(*fixture.catalog, plain));
    plain.staffDrinkId = QStringLiteral("sd");
    EXPECT_EQ(staffDrinkLine(*fixture.catalog, plain), StaffDrinkLine{});

    api::OrderFull order;
    // A zero total leaves nothing to divide by, so the margin ratio is absent rather than zero.
    order.totalAmount = api::Piastres(0);
    auto costed = line("a");
    costed.lineCost = api::Piastres(400);
    costed.rewardCovered = api::Piastres(-5); // counts as 0
    // Has no cost, which makes the cost of goods partial: the 400 is only what is known. It is
    // marked as a reward without a covered amount.
    auto missing = line("b");
    missing.isReward = true;
    order.items = {costed, missing};
    const OrderCogs cogs = orderCogs(*fixture.catalog, order);
    EXPECT_EQ(cogs.cogs, api::Piastres(400));
    EXPECT_TRUE(cogs.partial);
    EXPECT_FALSE(cogs.marginRatio);
    const OrderRewards rewards = orderRewards(order);
    // The line marked as a reward is listed though it covers nothing; the one whose negative
    // amount became 0 is not.
    EXPECT_EQ(rewards.byLine.size(), 1u);
    EXPECT_EQ(rewards.covered, api::Piastres());
}

TEST(OrderSheetSummary, LinesFollowTheOrder)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    api::OrderFull order;
    order.subtotal = api::Piastres(10000);
    order.totalAmount = api::Piastres(9500);
    // A tip below zero still gets its line; only the discount without an amount is left out.
    order.tipAmount = api::Piastres(-500);
    order.discountKind
        = QStringLiteral("manual_percent"); // no discount amount: no line, no attribution
    order.status = QStringLiteral("voided");
    // The order has no items, so this customer alone brings in the rewards line, which then shows
    // the missing mark for want of an amount.
    order.loyaltyCustomerId = QStringLiteral("m1");
    std::vector<QString> keys;
    for (const auto &summary : orderSummaryLines(*fixture.catalog, t, format, order))
        keys.push_back(summary.key);
    EXPECT_EQ(keys, (std::vector<QString>{QStringLiteral("subtotal"), QStringLiteral("rewards"),
                                          QStringLiteral("tip"), QStringLiteral("total")}));
    const auto lines = orderSummaryLines(*fixture.catalog, t, format, order);
    EXPECT_EQ(lines[1].value, state::kMissingText);
    // The total comes last here, as there is no costed item to add a cost line after it, and it is
    // struck through because the order is voided.
    EXPECT_TRUE(lines.back().struck);
}

// The cost strip's amounts never break: "Cost of goods: ≥ EGP" stood on one line of a narrow
// sheet and "53.73" on the next.
TEST(OrderSheetSummary, CostAmountsStayWholeWithTheirBounds)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    const state::DashFormat format = fixture.container->read(state::formatProvider);
    api::OrderFull order;
    order.subtotal = api::Piastres(10000);
    order.totalAmount = api::Piastres(10000);
    api::OrderItemFull costed;
    costed.id = QStringLiteral("a");
    costed.lineCost = api::Piastres(5373);
    // Without a cost on this line, 5373 is the least the goods can have cost, so the margin is at
    // most 10000 - 5373 = 4627. That is where the ≥ and ≤ come from.
    api::OrderItemFull missing;
    missing.id = QStringLiteral("b");
    order.items = {costed, missing};
    const auto lines = orderSummaryLines(*fixture.catalog, t, format, order);
    ASSERT_FALSE(lines.empty());
    const SummaryLine &strip = lines.back();
    ASSERT_EQ(strip.key, QStringLiteral("cogs"));
    // Joins the sign to its amount, while noBreak keeps the formatted money itself in one piece;
    // both are needed for the whole to stay on one line.
    const QString nbsp(QChar(0x00A0));
    const QString cost
        = QStringLiteral("≥") + nbsp + noBreak(format.fmtMoney(state::Piastres(5373)));
    EXPECT_TRUE(strip.label.endsWith(QStringLiteral(": ") + cost)) << strip.label.toStdString();
    // Looks inside the text and not at its end, so more may follow the margin amount.
    EXPECT_TRUE(strip.value.contains(QStringLiteral(": ≤") + nbsp
                                     + noBreak(format.fmtMoney(state::Piastres(4627)))))
        << strip.value.toStdString();
}

// The till hand-off counted the payments of voided orders as collected (5,623.00 over the page's
// figure in 30 days) and said nothing of any order's status: each payment carries its order's
// status, and the voided ones are listed apart with their own total.
TEST(OrdersExportSheets, PaymentsCountEachOrderTotalOnceAndVoidedOnesApart)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    api::OrderExport order;
    order.orderNumber = 9;
    order.totalAmount = api::Piastres(3000);
    order.status = QStringLiteral("completed");
    api::OrderPayment cash, card;
    cash.method = QStringLiteral("cash");
    cash.amount = api::Piastres(1000);
    card.method = QStringLiteral("card");
    card.amount = api::Piastres(2000);
    order.payments = {cash, card};
    // A full copy, so the fields not set again below stay those of order 9.
    api::OrderExport voided = order;
    voided.orderNumber = 10;
    voided.totalAmount = api::Piastres(500);
    voided.status = QStringLiteral("voided");
    // The first order holds its own copies of the payments, so its cash stays at 1000 when this is
    // changed.
    cash.amount = api::Piastres(500);
    voided.payments = {cash};
    // Differs from the voided order in number and status only, so the status alone decides which
    // sheet its payment goes to.
    api::OrderExport refunded = voided;
    refunded.orderNumber = 11;
    refunded.status = QStringLiteral("refunded");
    const auto sheets
        = buildExportSheets(fixture.container->read(state::catalogPortProvider),
                            fixture.container->read(state::formatProvider), {ExportGrain::Payment},
                            QStringLiteral("en"), {order, voided, refunded}, t);
    // One grain gives two sheets here, because a voided order is among those passed in.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name(), t(QStringLiteral("ordersExport.sheets.payments")));
    EXPECT_EQ(sheets[1].name(), t(QStringLiteral("ordersExport.sheets.voidedPayments")));
    const auto kept = sheets[0].rawRows();
    // The refunded sale's payment was taken: it stays with the till's.
    ASSERT_EQ(kept.size(), 3);
    // The rows kept are cash and card of #9, then cash of #11.
    EXPECT_EQ(std::get<QString>(kept[0][0]), QStringLiteral("#9"));
    // The order's total stands on its first payment only. Repeated on the card row, the column
    // would count 6000 for a sale of 3000.
    EXPECT_EQ(std::get<std::int64_t>(kept[0][2]), 3000);
    // Summing the total column must give the order's total, not twice it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(kept[1][2]));
    EXPECT_EQ(std::get<QString>(kept[0][6]), t(QStringLiteral("orderStatus.completed")));
    EXPECT_EQ(std::get<QString>(kept[2][6]), t(QStringLiteral("orderStatus.refunded")));
    const auto apart = sheets[1].rawRows();
    ASSERT_EQ(apart.size(), 1);
    EXPECT_EQ(std::get<QString>(apart[0][0]), QStringLiteral("#10"));
    EXPECT_EQ(std::get<std::int64_t>(apart[0][4]), 500);
    EXPECT_EQ(std::get<QString>(apart[0][6]), t(QStringLiteral("orderStatus.voided")));
    EXPECT_TRUE(sheets[0].totals());
    EXPECT_TRUE(sheets[1].totals());
}

// The hand-off's Orders sheet totalled the voided orders with the rest (Maadi 429,379.50 against
// the takings' 423,756.50): the orders kept are the sheet's total, the voided ones listed apart
// with their own.
TEST(OrdersExportSheets, TheOrdersTotalIsTheTakingsAndVoidedOnesStandApart)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    // Makes an order without items or payments; number, total and status are all that this sheet's
    // checks need.
    const auto made = [](int number, qint64 total, const char *status) {
        api::OrderExport order;
        order.orderNumber = number;
        order.totalAmount = api::Piastres(total);
        order.status = QString::fromLatin1(status);
        return order;
    };
    const auto sheets = buildExportSheets(
        fixture.container->read(state::catalogPortProvider),
        fixture.container->read(state::formatProvider), {ExportGrain::Order}, QStringLiteral("en"),
        {made(9, 3000, "completed"), made(10, 500, "voided"), made(11, 700, "refunded")}, t);
    ASSERT_EQ(sheets.size(), 2);
    // Listed in the order the sheets must come. The first adds up to 3000 + 700 = 3700, with the
    // voided 500 only in the second.
    const struct
    {
        const char *sheet;
        QStringList refs;
    } expected[] = {{"orders", {QStringLiteral("#9"), QStringLiteral("#11")}},
                    {"voidedOrders", {QStringLiteral("#10")}}};
    for (int i = 0; i < 2; ++i) {
        // The same checks run for both sheets, so a failure has to name the one it came from.
        SCOPED_TRACE(expected[i].sheet);
        EXPECT_EQ(sheets[i].name(),
                  t(QStringLiteral("ordersExport.sheets.") + QLatin1String(expected[i].sheet)));
        EXPECT_TRUE(sheets[i].totals());
        QStringList refs;
        for (const auto &row : sheets[i].rawRows())
            refs << std::get<QString>(row[0]);
        // Compares the whole list, so a voided order among the kept ones fails as surely as a
        // missing or misplaced one.
        EXPECT_EQ(refs, expected[i].refs);
    }
}

TEST(OrdersExportSheets, DeductionTotalsGroupByIngredientAndUnit)
{
    testing::OrdersFixture fixture;
    fixture.start();
    const state::Translator t = fixture.container->read(state::tProvider);
    api::OrderExport order;
    api::OrderItemFull item;
    api::StockDeduction litre;
    litre.ingredientName = QStringLiteral("Milk");
    litre.quantity = 1.0;
    litre.unit = QStringLiteral("l");
    // The same ingredient in another unit, to show that amounts are neither converted nor added
    // across units.
    api::StockDeduction millilitres = litre;
    millilitres.quantity = 200.0;
    millilitres.unit = QStringLiteral("ml");
    item.deductionsSnapshot.deductions = QList<api::StockDeduction>{litre, millilitres};
    // The item appears three times in one order, each with both deductions, which gives the 3 × 2
    // = 6 rows of the first sheet.
    order.items = {item, item, item};
    const auto sheets
        = buildExportSheets(fixture.container->read(state::catalogPortProvider),
                            fixture.container->read(state::formatProvider),
                            {ExportGrain::Deduction}, QStringLiteral("en"), {order}, t);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].rowCount(), 6);
    const auto totals = sheets[1].rawRows();
    // One row for Milk in ml and one for Milk in l; grouped by name alone there would be a single
    // row of 603.
    ASSERT_EQ(totals.size(), 2);
    // The ml row comes first with 3 × 200 = 600. Its count of 3 is of deductions and not of
    // orders, as all of them belong to one order.
    EXPECT_EQ(std::get<double>(totals[0][1]), 600);
    EXPECT_EQ(std::get<std::int64_t>(totals[0][3]), 3);
}

} // namespace
} // namespace velto::orders
