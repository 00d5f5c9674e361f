// What the order and delivery dialogs send for what was typed: a line that does not read blocks
// the whole request rather than being dropped or booked at another cost.
#include "inventory/data/purchasing_data.h"
#include "inventory/data/purchasing_export.h"

#include "state/i18n/strings.h"
#include "state/testing/catalog_port.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::inventory {
namespace purchasing_data_tests {

namespace json = boost::json;

// A refused request becomes the word "none", which is not valid JSON and so cannot be mistaken for
// a body. The tables can then hold plain text for both outcomes.
std::string sent(const std::optional<json::object> &body)
{
    return body ? json::serialize(*body) : std::string("none");
}

TEST(PurchasingData, ReferencesAndPoundTexts)
{
    // The strings are given in the test, so the expected names depend on these two entries alone.
    // The supplier's name takes the place of the {{supplier}} mark.
    const state::Translator t(
        std::make_shared<state::Strings>(state::StringTables{
            {"en", state::StringTable{{"inventory.purchasing.supplierOrder", "{{supplier}} order"},
                                      {"inventory.purchasing.unreferencedOrder",
                                       "Order without a reference"}}}}),
        QStringLiteral("en"));
    // The id is the same for each order and appears in none of the expected names, which shows
    // that the name is never built from it.
    const auto order = [](std::optional<QString> reference, std::optional<QString> supplier) {
        api::PurchaseOrder row;
        row.id = QStringLiteral("1a2b3c4d-0000-4000-8000-000000000001");
        row.reference = std::move(reference);
        row.supplierName = std::move(supplier);
        return row;
    };
    const QString dairy = QStringLiteral("Nile Dairy");
    EXPECT_EQ(poReference(t, order(QStringLiteral("PO-1041"), dairy)), QStringLiteral("PO-1041"));
    // Blanks are a reference as typed; an empty one is none.
    EXPECT_EQ(poReference(t, order(QStringLiteral("  "), dairy)), QStringLiteral("  "));
    // Without one the order was "#1a2b3c4d": it is named by its supplier instead.
    EXPECT_EQ(poReference(t, order(QString(), dairy)), QStringLiteral("Nile Dairy order"));
    // A missing reference and an empty one lead to the same name, so callers need not tell the two
    // apart.
    EXPECT_EQ(poReference(t, order(std::nullopt, dairy)), QStringLiteral("Nile Dairy order"));
    // With neither a reference nor a supplier the last resort is a fixed phrase from the strings.
    EXPECT_EQ(poReference(t, order(std::nullopt, std::nullopt)),
              QStringLiteral("Order without a reference"));
}

// Two results are checked for the same lines: the body, which is all or nothing, and the total,
// which is still worked out when the body is refused.
TEST(PurchasingData, AnOrderIsSentOnlyAsShown)
{
    // An empty ingredient text leaves the id untouched, as in a row where nothing has been chosen.
    // The quantity and total are read as UTF-8 because one case types them in Arabic-Indic digits.
    const auto line = [](const char *ingredient, const char *qty, const char *total) {
        PoLineText out;
        if (*ingredient)
            out.ingredientId = QString::fromLatin1(ingredient);
        out.quantity = QString::fromUtf8(qty);
        out.total = QString::fromUtf8(total);
        return out;
    };
    struct Case
    {
        const char *name;
        QList<PoLineText> lines;
        std::string body; // the lines array sent, or "none"
        // Piastres, a hundred to the pound, so "75" is 7500. Lines that cannot be sent add
        // nothing: in the case with "5-" sugar at 10 pounds the total stays 7500 and does not
        // become 8500.
        std::int64_t total;
    };
    // Boost.JSON writes a double in exponent form, so a quantity of 3 appears as 3E0, while the
    // cost is an integer and appears as 7500. The text is compared exactly, so the order of the
    // keys and the explicit null count too.
    const std::string milk = R"({"line_cost":7500,"org_ingredient_id":"milk","purchase_unit":"l",)"
                             R"("quantity_ordered":3E0,"units_per_purchase_unit":null})";
    // Just one kind of line is dropped silently: the one with no ingredient, quantity or total.
    // Anything half filled or unreadable refuses the whole order, even beside a good line. For
    // 210.00210 pounds, rounding would give 21000 piastres, a cost nobody typed, so it is refused
    // as well.
    const std::vector<Case> cases{
        {"one line", {line("milk", "3", "75")}, "[" + milk + "]", 7500},
        {"a blank line is left out",
         {line("milk", "3", "75"), line("", "", "")},
         "[" + milk + "]",
         7500},
        {"Arabic-Indic digits read", {line("milk", "٣", "٧٥")}, "[" + milk + "]", 7500},
        {"a quantity that does not read blocks",
         {line("milk", "3", "75"), line("sugar", "5-", "10")},
         "none",
         7500},
        {"a total that does not read blocks",
         {line("milk", "3", "75"), line("sugar", "2", "1.2.3")},
         "none",
         7500},
        {"a total past the piastre blocks, never rounded",
         {line("milk", "3", "75"), line("sugar", "2", "210.00210")},
         "none",
         7500},
        {"an empty total blocks", {line("milk", "3", "75"), line("sugar", "2", "")}, "none", 7500},
        {"a zero quantity blocks",
         {line("milk", "3", "75"), line("sugar", "0", "5")},
         "none",
         7500},
        {"a line without an ingredient blocks",
         {line("milk", "3", "75"), line("", "2", "5")},
         "none",
         7500},
        {"no line at all", {}, "none", 0},
    };
    for (const Case &row : cases) {
        PurchaseOrderDraft draft;
        draft.lines = row.lines;
        draft.reference = QStringLiteral("   ");
        // The callback gives the base unit for an ingredient id, and an empty text for an id it
        // does not know. Milk resolves to "l", which is the purchase unit expected in the body.
        const auto body = purchaseOrderBody(draft, [](const QString &id) {
            return id == u"milk" ? QStringLiteral("l") : QString();
        });
        // Only the lines are compared as text; the other fields of the body are checked one by one
        // further down.
        const std::string lines = body ? json::serialize(body->at("lines")) : std::string("none");
        EXPECT_EQ(lines, row.body) << row.name;
        // This runs for refused orders too, since the total is taken from the typed lines and does
        // not depend on the body.
        EXPECT_EQ(purchaseOrderTotal(row.lines), row.total) << row.name;
        if (body) {
            // Blanks are no reference; no supplier and no day go as null.
            EXPECT_TRUE(body->at("reference").is_null()) << row.name;
            EXPECT_TRUE(body->at("supplier_id").is_null()) << row.name;
            EXPECT_TRUE(body->at("expected_at").is_null()) << row.name;
        }
    }
}

// Neither line has a unit of its own, so the unit is looked up by ingredient: "l" for milk, and
// "pcs" where the lookup returns an empty text.
TEST(PurchasingData, AnOrderLineWithoutAUnitFallsBackToTheBaseUnitThenPieces)
{
    PurchaseOrderDraft draft;
    PoLineText known;
    known.ingredientId = QStringLiteral("milk");
    known.quantity = QStringLiteral("2");
    // Twelve pounds and 34 piastres, sent as the integer 1234.
    known.total = QStringLiteral("12.34");
    // Copied from the first line, so the ingredient is the one difference and the differing unit
    // can come from nothing else.
    PoLineText unknown = known;
    unknown.ingredientId = QStringLiteral("gone");
    draft.lines = {known, unknown};
    draft.supplierId = QStringLiteral("s1");
    const auto body = purchaseOrderBody(
        draft, [](const QString &id) { return id == u"milk" ? QStringLiteral("l") : QString(); });
    // The lines below dereference the body, so the test has to stop here if the order was refused.
    ASSERT_TRUE(body);
    const json::array &lines = body->at("lines").as_array();
    EXPECT_EQ(lines[0].at("purchase_unit"), "l");
    EXPECT_EQ(lines[1].at("purchase_unit"), "pcs");
    EXPECT_EQ(lines[0].at("line_cost").as_int64(), 1234);
    EXPECT_EQ(body->at("supplier_id"), "s1");
}

// Deliveries treat empty input differently from orders. A zero or empty quantity means that
// nothing of that line arrived, and the line is left out, whereas a zero in an order blocks it.
TEST(PurchasingData, ADeliveryIsSentOnlyAsTyped)
{
    const auto line = [](const char *id, const char *qty, const char *total) {
        ReceiveLineText out;
        out.lineId = QString::fromLatin1(id);
        out.quantity = QString::fromUtf8(qty);
        out.total = QString::fromUtf8(total);
        return out;
    };
    struct Case
    {
        const char *name;
        QList<ReceiveLineText> lines;
        std::string body;
    };
    // An empty total goes as a null line_cost, not as 0, and a typed one goes in piastres: 37.5
    // becomes 3750. The comma in "1,250" groups thousands, so the quantity is 1250, written
    // 1.25E3. If no line is left after the zero and empty ones are dropped, there is no request at
    // all.
    const std::vector<Case> cases{
        {"a quantity with the order's cost",
         {line("l1", "6", "")},
         R"({"lines":[{"line_cost":null,"line_id":"l1","quantity_received":6E0,"unit_cost":null}]})"},
        {"a typed total",
         {line("l1", "3", "37.5")},
         R"({"lines":[{"line_cost":3750,"line_id":"l1","quantity_received":3E0,"unit_cost":null}]})"},
        {"a zero and an empty quantity leave their lines out",
         {line("l1", "0", ""), line("l2", "", ""), line("l3", "1,250", "")},
         R"({"lines":[{"line_cost":null,"line_id":"l3","quantity_received":1.25E3,"unit_cost":null}]})"},
        {"a quantity that does not read blocks",
         {line("l1", "6", ""), line("l2", "5-", "")},
         "none"},
        {"a doubled point blocks", {line("l1", "1.2.3", "")}, "none"},
        {"a total that does not read blocks", {line("l1", "6", "1.2.3")}, "none"},
        {"a total with letters blocks", {line("l1", "6", "12abc")}, "none"},
        {"nothing received", {line("l1", "", ""), line("l2", "0", "")}, "none"},
    };
    for (const Case &row : cases)
        EXPECT_EQ(sent(receiveBody(row.lines)), row.body) << row.name;
}

// The quantity field starts with what was ordered less what has been received, and the cost shown
// beside it is that quantity's share of the line's cost.
TEST(PurchasingData, TheDeliveryFieldsStartFromWhatRemainsAndItsShare)
{
    state::testing::LocalCatalogPort rules;
    api::PurchaseOrderLine line;
    line.lineCost = api::Piastres(10000);
    line.quantityOrdered = 8;
    line.quantityReceived = 0;
    EXPECT_EQ(remainingText(line), QStringLiteral("8"));
    // Once everything has arrived the field starts empty rather than at "0".
    line.quantityReceived = 8;
    EXPECT_EQ(remainingText(line), QString());
    // 10 ordered less 4 received leaves 6.
    line.quantityOrdered = 10;
    line.quantityReceived = 4;
    EXPECT_EQ(remainingText(line), QStringLiteral("6"));
    line.quantityOrdered = 8;
    line.quantityReceived = 0;
    // 3 of the 8 ordered, at 10000 piastres for the line: 10000 × 3 / 8 = 3750.
    EXPECT_EQ(expectedDeliveryCost(rules, line, QStringLiteral("3")), 3750);
    // A quantity that does not read, or an empty one, has no expected cost. The result is empty
    // and not zero, so it cannot be taken for a free delivery.
    EXPECT_EQ(expectedDeliveryCost(rules, line, QStringLiteral("5-")), std::nullopt);
    EXPECT_EQ(expectedDeliveryCost(rules, line, QString()), std::nullopt);
}

TEST(PurchasingData, TheWorkbooksNameOrdersAsTheListDoes)
{
    // With no strings loaded the translator gives back the key, so the cells below show which key
    // was asked for.
    const state::Translator t(std::make_shared<state::Strings>(state::StringTables{}),
                              QStringLiteral("en"));
    api::PurchaseOrder order;
    order.id = QStringLiteral("1a2b3c4d-0000");
    // Chosen because no strings name it; the cell has to fall back to this text itself and not to
    // a key made from it.
    order.status = QStringLiteral("odd_status");
    const state::ExcelConfig orders = ordersWorkbook(t, {order});
    EXPECT_EQ(orders.filePrefix, QStringLiteral("Velto-PurchaseOrders"));
    const QList<state::ExportRow> rows = orders.sheets.front().rawRows();
    // The cells are reached by index below, so the row has to be there first.
    ASSERT_EQ(rows.size(), 1);
    // Named as the list names it, not by its id.
    EXPECT_EQ(std::get<QString>(rows[0][0]),
              QStringLiteral("inventory.purchasing.unreferencedOrder"));
    // The order has no supplier name, and the text cell shows a dash in its place.
    EXPECT_EQ(std::get<QString>(rows[0][1]), QStringLiteral("—"));
    // A status the strings lack is written as it came; no expected day is no value.
    EXPECT_EQ(std::get<QString>(rows[0][2]), QStringLiteral("odd_status"));
    // The day's cell holds no value at all, unlike the supplier's, which is a text with a dash in
    // it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(rows[0][3]));

    // Every branch's orders say each one's branch, as the list's column does.
    order.branchName = QStringLiteral("Maadi");
    // The third argument asks for the branch column. It is inserted at index 1, directly after the
    // order's name, so the later columns move one place to the right.
    const state::ExcelConfig everywhere = ordersWorkbook(t, {order}, true);
    const QList<state::ExportRow> wide = everywhere.sheets.front().rawRows();
    ASSERT_EQ(wide.size(), 1);
    // Exactly one cell more than the same order has without the flag.
    ASSERT_EQ(wide[0].size(), rows[0].size() + 1);
    EXPECT_EQ(std::get<QString>(wide[0][1]), QStringLiteral("Maadi"));

    api::Supplier supplier;
    supplier.name = QStringLiteral("Meadow Dairy");
    // The email is set but has no characters. The cell at index 2 is expected to hold a dash and
    // not an empty text.
    supplier.email = QStringLiteral("");
    const state::ExcelConfig suppliers = suppliersWorkbook(t, {supplier});
    EXPECT_EQ(suppliers.filePrefix, QStringLiteral("Velto-Suppliers"));
    EXPECT_EQ(std::get<QString>(suppliers.sheets.front().rawRows()[0][2]), QStringLiteral("—"));
}

} // namespace purchasing_data_tests
} // namespace velto::inventory
