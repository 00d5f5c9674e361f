// The demo service's stock counts, assembled as the demo assembles them: start, save, finalize,
// cancel and the variance report, each refusal checked to leave the tables as they were.
#include "mock/inventory/counts.h"
#include "mock/inventory/register.h"
#include "mock/inventory/tests/inventory_service.h"

#include "mock/admin/register.h"
#include "mock/menu/register.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::inventory {
namespace {

namespace json = boost::json;
using selling::textAt;

// Wraps the shared service with helpers for Zamalek's counts. Tests reach the stock through onHand
// and setOnHand, which go straight to the table, and everything else through the requests, so
// expected figures do not depend on the seed's quantities.
struct CountService : testing::InventoryDemoService
{
    using InventoryDemoService::InventoryDemoService;

    // Bodies of any JSON type: a wrong one must be refused.
    [[nodiscard]] MockResponse respond(const char *method, QString path,
                                       std::optional<json::value> body = std::nullopt) const
    {
        return send(method, std::move(path), std::move(body));
    }

    [[nodiscard]] json::object answer(const char *method, QString path,
                                      std::optional<json::value> body = std::nullopt) const
    {
        const MockResponse response = respond(method, std::move(path), std::move(body));
        // A failed request is recorded but does not stop the test here, because a method that
        // returns a value cannot use the ASSERT form. The caller then gets whatever object came
        // back.
        EXPECT_LT(response.status, 300) << response.body.toStdString();
        const json::value value = parsed(response);
        // An answer that is not an object comes back as an empty one, so a later at() throws
        // instead of reading a wrong type.
        return value.is_object() ? value.as_object() : json::object();
    }

    // A full count of Zamalek, which the seed leaves without an open one.
    [[nodiscard]] QString startAtZamalek(json::object body = {}) const
    {
        // The default body is an empty object, which names no scope and so starts a full count.
        // Zamalek can hold one open count at a time, so a second call on the same service needs
        // the first to be closed.
        return textAt(answer("POST", QStringLiteral("/stocktakes/branches/") + SeedIds::zamalek(),
                             json::value(std::move(body))),
                      "id");
    }

    [[nodiscard]] double onHand(const QString &ingredientKey) const
    {
        const QString id = MenuSeedIds::ingredient(ingredientKey);
        for (const MockRow &row : db().table(QStringLiteral("branch_stock")).rows()) {
            if (textAt(*row, "branch_id") == SeedIds::zamalek()
                && textAt(*row, "org_ingredient_id") == id)
                return row->at("on_hand").to_number<double>();
        }
        // NaN equals nothing, itself included, so a pair without a stock row fails a comparison
        // instead of passing as 0.
        return std::nan("");
    }

    // Writes the stock row directly and adds no stock movement, so tests that count movements see
    // just those of the finalize. A pair without a stock row is left alone.
    void setOnHand(const QString &ingredientKey, double quantity) const
    {
        const QString id = MenuSeedIds::ingredient(ingredientKey);
        for (const MockRow &row : db().table(QStringLiteral("branch_stock")).rows()) {
            if (textAt(*row, "branch_id") == SeedIds::zamalek()
                && textAt(*row, "org_ingredient_id") == id)
                (*row)["on_hand"] = quantity;
        }
    }

    // Every count table as text: what a refusal must leave unchanged.
    [[nodiscard]] std::string tables() const
    {
        return InventoryDemoService::tables(
            {"stocktakes", "stocktake_items", "branch_stock", "stock_movements"});
    }
};

// The quantity is any JSON value: a number counts the line, null clears it, and text serves the
// refusal rows. A null reason leaves the key out, so it is not sent as null.
json::object entry(const QString &ingredientKey, json::value qty, json::value reason = nullptr)
{
    json::object out;
    out["org_ingredient_id"] = jsonString(MenuSeedIds::ingredient(ingredientKey));
    out["counted_qty"] = std::move(qty);
    if (!reason.is_null())
        out["variance_reason"] = std::move(reason);
    return out;
}

// The entries keep their order in the body, which matters to the tests that mix a count and a
// clear of one ingredient.
json::value items(std::initializer_list<json::object> entries)
{
    json::array list;
    for (const json::object &one : entries)
        list.push_back(one);
    return json::object{{"items", std::move(list)}};
}

// The pointer leads into the object passed in, so that object must outlive its use. A temporary is
// fine when the result is read within the same expression. An ingredient the count does not hold
// gives nullptr.
const json::object *itemOf(const json::object &full, const QString &ingredientKey)
{
    const std::string id = MenuSeedIds::ingredient(ingredientKey).toStdString();
    for (const json::value &item : full.at("items").as_array()) {
        if (item.as_object().at("org_ingredient_id").as_string() == id)
            return &item.as_object();
    }
    return nullptr;
}

QString countPath(const QString &id, const char *tail = "")
{
    return QStringLiteral("/stocktakes/") + id + QString::fromLatin1(tail);
}

TEST(CountRoundTest, HalvesGoAwayFromZero)
{
    // Both signs are checked because common shortcuts fail on one of them: adding 0.5 and taking
    // the floor turns -2.5 into -2, and rounding halves to even turns 2.5 into 2.
    EXPECT_EQ(countRound(2.5), 3);
    EXPECT_EQ(countRound(-2.5), -3);
    EXPECT_EQ(countRound(92.4), 92);
    EXPECT_EQ(countRound(-1.5), -2);
}

TEST(CountStartTest, RefusalsComeBeforeAnyWrite)
{
    const CountService s;
    const QString zamalek = QStringLiteral("/stocktakes/branches/") + SeedIds::zamalek();
    const QString ingredient = MenuSeedIds::ingredient(u"full_milk");
    struct Row
    {
        const char *name;
        QString path;
        json::value body;
        int status;
        const char *message;
    };
    // The first row's body is wrong as well, since it passes both scopes. Its 404 shows that the
    // branch is checked before the body.
    const Row rows[] = {
        {"all branches",
         QStringLiteral("/stocktakes/branches/00000000-0000-0000-0000-000000000000"),
         json::object{{"category_id", "x"}, {"org_ingredient_ids", json::array{}}}, 404,
         "Not found: Branch not found"},
        {"both scopes, even an empty list", zamalek,
         json::object{{"category_id", "x"}, {"org_ingredient_ids", json::array{}}}, 400,
         "Bad request: Pass either category_id or org_ingredient_ids, not both"},
        {"unknown category", zamalek, json::object{{"category_id", "nope"}}, 400,
         "Bad request: Category not found in this organization"},
        {"empty list", zamalek, json::object{{"org_ingredient_ids", json::array{}}}, 400,
         "Bad request: org_ingredient_ids cannot be empty"},
        // An id given twice counts as one catalogue row.
        {"repeated id", zamalek,
         json::object{
             {"org_ingredient_ids", json::array{jsonString(ingredient), jsonString(ingredient)}}},
         400, "Bad request: One or more ingredients are not in this organization's catalog"},
        {"a list that is not a list", zamalek, json::object{{"org_ingredient_ids", "x"}}, 400,
         "Bad request: Json deserialize error: org_ingredient_ids"},
        {"a category that is not text", zamalek, json::object{{"category_id", 4}}, 400,
         "Bad request: Json deserialize error: category_id"},
        // The seed leaves New Cairo's count open.
        {"open count", QStringLiteral("/stocktakes/branches/") + SeedIds::newCairo(),
         json::object{}, 409,
         "Conflict: An open stocktake already exists for this branch. Finalize or cancel it "
         "first."},
    };
    // One snapshot serves all the rows, since none of them may write. A row that did would also
    // change the starting point of those after it.
    const std::string before = s.tables();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = s.respond("POST", row.path, row.body);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(textAt(json::parse(response.body.toStdString()).as_object(), "error"),
                  QString::fromUtf8(row.message));
    }
    EXPECT_EQ(s.tables(), before);
    // The same request got 409 from the first service because of the open count. The manager gets
    // 403, so access is checked before the branch's counts are looked at.
    const CountService manager(Persona::Manager);
    EXPECT_EQ(manager
                  .respond("POST", QStringLiteral("/stocktakes/branches/") + SeedIds::newCairo(),
                           json::object{})
                  .status,
              403);
}

TEST(CountStartTest, ScopesChooseTheItemsAndTheDetailHidesTheTallies)
{
    const CountService s;
    const QString id = s.startAtZamalek();
    const json::object full = s.answer("GET", countPath(id));
    // The expected size is counted from the table, so the test holds when the seed's catalogue
    // grows.
    std::size_t catalogue = 0;
    for (const MockRow &row : s.db().table(QStringLiteral("org_ingredients")).rows())
        catalogue += textAt(*row, "org_id") == SeedIds::oakrunOrg() ? 1 : 0;
    // A full count holds the whole catalogue, inactive ingredients too.
    EXPECT_EQ(full.at("items").as_array().size(), catalogue);
    EXPECT_EQ(full.at("scope").at("kind"), "full");
    // The detail answer leaves the branch's name and the tally null, although the stored row has
    // the name, as checked further down.
    EXPECT_TRUE(full.at("branch_name").is_null());
    EXPECT_TRUE(full.at("total_items").is_null());
    EXPECT_EQ(full.at("variance_threshold_pct").to_number<double>(), 5.0);
    const json::object *blend = itemOf(full, QStringLiteral("house_blend"));
    ASSERT_TRUE(blend);
    // Zamalek's own cost of house blend, 92.4, in whole piastres.
    EXPECT_EQ(blend->at("unit_cost").to_number<qint64>(), 92);
    // The book quantity of an open count matches the branch's present stock.
    EXPECT_EQ(blend->at("book_qty").to_number<double>(), s.onHand(QStringLiteral("house_blend")));
    EXPECT_FALSE(blend->at("is_new").as_bool());
    // The stored row keeps the branch's name.
    EXPECT_EQ(textAt(*s.db().table(QStringLiteral("stocktakes")).find(id), "branch_name"),
              QStringLiteral("Zamalek"));

    // A second service is needed because Zamalek's full count is still open in the first one and
    // would refuse another start.
    const CountService other;
    const QString listed = other.startAtZamalek(
        {{"org_ingredient_ids", json::array{jsonString(MenuSeedIds::ingredient(u"oat_milk"))}}});
    const json::object two = other.answer("GET", countPath(listed));
    ASSERT_EQ(two.at("items").as_array().size(), 1u);
    // A count started from a list of ids reports the kind "items", even when the list holds one
    // ingredient.
    EXPECT_EQ(two.at("scope").at("kind"), "items");
}

TEST(CountSaveTest, ABadEntryRefusesTheWholeSave)
{
    const CountService s;
    const QString id = s.startAtZamalek();
    // Taken after the start, which writes the stocktake and its lines itself, so that any later
    // difference comes from a save.
    const std::string before = s.tables();
    struct Row
    {
        const char *name;
        json::value body;
        const char *message;
    };
    json::object noQty = entry(QStringLiteral("full_milk"), 1);
    // Dropping the key is not the same as sending null: a missing counted_qty is refused, while
    // null is a valid way to clear a line.
    noQty.erase("counted_qty");
    // The negative and unknown-reason rows are well-formed JSON with a wrong value, so they reach
    // the checks behind the parsing and get their own messages.
    const Row rows[] = {
        {"items not a list", json::object{{"items", "x"}}, "Json deserialize error: items"},
        {"an entry not an object", json::object{{"items", json::array{1}}},
         "Json deserialize error: items"},
        {"no counted_qty", items({noQty}), "Json deserialize error: counted_qty"},
        {"counted_qty as text", items({entry(QStringLiteral("full_milk"), "5")}),
         "Json deserialize error: counted_qty"},
        {"a reason that is not text", items({entry(QStringLiteral("full_milk"), 5, 3)}),
         "Json deserialize error: variance_reason"},
        // One negative line refuses the good one before it.
        {"negative",
         items({entry(QStringLiteral("oat_milk"), 4), entry(QStringLiteral("full_milk"), -5)}),
         "counted_qty cannot be negative"},
        {"unknown reason", items({entry(QStringLiteral("full_milk"), 5, "lost")}),
         "Invalid variance reason 'lost'. Allowed: theft, spoilage, breakage, miscount, "
         "supplier_short, transfer_error, other"},
        {"unknown ingredient",
         json::object{{"items", json::array{json::object{{"org_ingredient_id", "nope"},
                                                         {"counted_qty", 1}}}}},
         "Ingredient not found in this organization's catalog"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = s.respond("PUT", countPath(id, "/items"), row.body);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(textAt(json::parse(response.body.toStdString()).as_object(), "error"),
                  QStringLiteral("Bad request: ") + QString::fromUtf8(row.message));
    }
    // The good oat milk line ahead of the negative one must not have been stored either, which is
    // why the entries have to be checked before the first write.
    EXPECT_EQ(s.tables(), before);
}

TEST(CountSaveTest, ClearsGoFirstAndAnIngredientOutsideTheScopeJoins)
{
    const CountService s;
    // The count starts with full cream milk alone, so oat milk is outside its scope until the
    // second save brings it in.
    const QString id = s.startAtZamalek(
        {{"org_ingredient_ids", json::array{jsonString(MenuSeedIds::ingredient(u"full_milk"))}}});
    (void)s.answer("PUT", countPath(id, "/items"),
                   items({entry(QStringLiteral("full_milk"), 12, "miscount")}));
    // The count of one ingredient wins over its clear in the same body, whatever the order.
    const json::object full = s.answer(
        "PUT", countPath(id, "/items"),
        items({entry(QStringLiteral("full_milk"), 0), entry(QStringLiteral("full_milk"), nullptr),
               entry(QStringLiteral("oat_milk"), 3)}));
    const json::object *milk = itemOf(full, QStringLiteral("full_milk"));
    ASSERT_TRUE(milk);
    // The 12 saved first is replaced by 0, not by the clear that follows it in the body. Zero is a
    // real count and differs from null.
    EXPECT_EQ(milk->at("counted_qty").to_number<double>(), 0.0);
    // The new entry brought no reason, so the earlier "miscount" is gone too and does not stick to
    // a quantity it was not given for.
    EXPECT_TRUE(milk->at("variance_reason").is_null());
    ASSERT_TRUE(itemOf(full, QStringLiteral("oat_milk")));
    // Clearing empties the line but does not remove it: oat milk stays in the count with null for
    // both its quantity and its variance.
    const json::object cleared = s.answer("PUT", countPath(id, "/items"),
                                          items({entry(QStringLiteral("oat_milk"), nullptr)}));
    EXPECT_TRUE(itemOf(cleared, QStringLiteral("oat_milk"))->at("counted_qty").is_null());
    EXPECT_TRUE(itemOf(cleared, QStringLiteral("oat_milk"))->at("variance").is_null());
}

TEST(CountFinalizeTest, AFlaggedLineNeedsAReasonThenTheStockBecomesTheCount)
{
    const CountService s;
    const QString id = s.startAtZamalek();
    // The stock is set after the start on purpose. An open count compares with the live stock, so
    // these round figures become the book quantities.
    s.setOnHand(QStringLiteral("full_milk"), 100);
    s.setOnHand(QStringLiteral("oat_milk"), 100);
    s.setOnHand(QStringLiteral("house_blend"), 40);
    // 95 of 100 is exactly the 5 % threshold; 95.5 is within it.
    (void)s.answer(
        "PUT", countPath(id, "/items"),
        items({entry(QStringLiteral("full_milk"), 95), entry(QStringLiteral("oat_milk"), 95.5),
               entry(QStringLiteral("house_blend"), 40)}));
    // Taken after the save, because the refused finalize has to leave the saved quantities in
    // place as well.
    const std::string before = s.tables();
    const MockResponse refused = s.respond("POST", countPath(id, "/finalize"));
    EXPECT_EQ(refused.status, 409);
    // The message names the one line that needs a reason. Full cream milk is off by 5 of 100,
    // which reaches 5 %, while oat milk is off by 4.5 of 100 and passes.
    EXPECT_EQ(textAt(json::parse(refused.body.toStdString()).as_object(), "error"),
              QStringLiteral("Conflict: These items have a large difference and need a reason "
                             "before finalizing: Full cream milk"));
    EXPECT_EQ(s.tables(), before);

    (void)s.answer("PUT", countPath(id, "/items"),
                   items({entry(QStringLiteral("full_milk"), 95, "spoilage")}));
    // Read just before the finalize, so the difference afterwards is what that one step booked.
    const std::size_t movements = s.db().table(QStringLiteral("stock_movements")).length();
    const json::object done = s.answer("POST", countPath(id, "/finalize"));
    EXPECT_EQ(done.at("status"), "finalized");
    EXPECT_EQ(s.onHand(QStringLiteral("full_milk")), 95);
    EXPECT_EQ(s.onHand(QStringLiteral("oat_milk")), 95.5);
    // House blend was counted at its stock: no movement, but its book is frozen.
    EXPECT_EQ(s.db().table(QStringLiteral("stock_movements")).length(), movements + 2);
    EXPECT_EQ(itemOf(done, QStringLiteral("house_blend"))->at("book_qty").to_number<double>(), 40);
    // The last row in the table is one the finalize has just added, so its type and source can be
    // checked without searching.
    const MockRow movement = s.db().table(QStringLiteral("stock_movements")).rows().back();
    EXPECT_EQ(textAt(*movement, "movement_type"), QStringLiteral("stock_count"));
    EXPECT_EQ(textAt(*movement, "source_id"), id);
    // A later change of the live stock no longer moves a finalized count's book.
    s.setOnHand(QStringLiteral("full_milk"), 7);
    // The answer still says 100, the stock at the moment of finalizing, and not the 7 written
    // above. Without the freeze an old count's variance would shift with later stock changes.
    EXPECT_EQ(itemOf(s.answer("GET", countPath(id)), QStringLiteral("full_milk"))
                  ->at("book_qty")
                  .to_number<double>(),
              100);

    // A finalized count refuses every change.
    const std::string closed = s.tables();
    // Saving, finalizing again and cancelling all answer 409, and the comparison after them shows
    // that none of the three wrote anything.
    EXPECT_EQ(
        s.respond("PUT", countPath(id, "/items"), items({entry(QStringLiteral("full_milk"), 1)}))
            .status,
        409);
    EXPECT_EQ(s.respond("POST", countPath(id, "/finalize")).status, 409);
    EXPECT_EQ(s.respond("POST", countPath(id, "/cancel")).status, 409);
    EXPECT_EQ(s.tables(), closed);
}

TEST(CountCancelTest, CancelChangesOnlyTheStatus)
{
    const CountService s;
    const QString id = s.startAtZamalek();
    (void)s.answer("PUT", countPath(id, "/items"), items({entry(QStringLiteral("full_milk"), 3)}));
    // Read after the save, so it also covers that the 3 counted for milk does not reach the stock
    // when the count is cancelled.
    const double milk = s.onHand(QStringLiteral("full_milk"));
    const json::object header = s.answer("POST", countPath(id, "/cancel"));
    EXPECT_EQ(header.at("status"), "cancelled");
    // Cancelling answers with the header alone, while finalizing returns the lines too, so a
    // caller cannot read items from this answer.
    EXPECT_FALSE(header.contains("items"));
    EXPECT_EQ(s.onHand(QStringLiteral("full_milk")), milk);
    // A cancelled count is closed like a finalized one, so a second cancel is a conflict and not a
    // repeat without effect.
    const MockResponse again = s.respond("POST", countPath(id, "/cancel"));
    EXPECT_EQ(again.status, 409);
    // A new count may start once the branch has none open.
    EXPECT_FALSE(s.startAtZamalek().isEmpty());
}

TEST(CountReportTest, ValuesRoundAwayFromZeroAndOnlyCountedLinesAddUp)
{
    const CountService s;
    const QString id = s.startAtZamalek();
    s.setOnHand(QStringLiteral("house_blend"), 12);
    s.setOnHand(QStringLiteral("full_milk"), 10);
    // House blend costs 92 a gram at Zamalek: 10 against 12 is −184; milk counted 9.5 against 10.
    (void)s.answer("PUT", countPath(id, "/items"),
                   items({entry(QStringLiteral("house_blend"), 10, "theft"),
                          entry(QStringLiteral("full_milk"), 9.5)}));
    // Milk's cost is read from the count itself, so the expected value below follows the seed. A
    // missing cost becomes NaN, which is checked before it is used. The number is returned by
    // value, since the object it comes from ends with the lambda.
    const double milkCost = [&] {
        const json::object full = s.answer("GET", countPath(id));
        const json::value &cost = itemOf(full, QStringLiteral("full_milk"))->at("unit_cost");
        return cost.is_number() ? cost.to_number<double>() : std::nan("");
    }();
    const json::object report = s.answer("GET", countPath(id, "/variance-report"));
    // Both pointers lead into the report, which therefore has to stay in scope until the last
    // check. A row that is not found leaves its pointer null, which the assertion after the loop
    // catches.
    const json::object *blend = nullptr;
    const json::object *milk = nullptr;
    for (const json::value &row : report.at("rows").as_array()) {
        const QString ingredient = textAt(row.as_object(), "org_ingredient_id");
        if (ingredient == MenuSeedIds::ingredient(u"house_blend"))
            blend = &row.as_object();
        if (ingredient == MenuSeedIds::ingredient(u"full_milk"))
            milk = &row.as_object();
    }
    ASSERT_TRUE(blend && milk);
    EXPECT_EQ(blend->at("variance_value").to_number<qint64>(), -184);
    // The difference is 2 of 12, about 16.7 %, well over the 5 % threshold. Having a reason does
    // not take the flag away.
    EXPECT_TRUE(blend->at("is_flagged").as_bool());
    ASSERT_FALSE(std::isnan(milkCost));
    // Computed as the report should: the variance of -0.5 times the unit cost, rounded once. At a
    // cost of 7, for instance, -3.5 becomes -4.
    const qint64 milkValue = countRound(-0.5 * milkCost);
    EXPECT_EQ(milk->at("variance_value").to_number<qint64>(), milkValue);
    // Shrinkage is reported as a positive sum. milkValue is negative, so subtracting it adds: with
    // -4 the total would be 188.
    EXPECT_EQ(report.at("total_shrinkage_value").to_number<qint64>(), 184 - milkValue);
    EXPECT_EQ(report.at("total_overage_value").to_number<qint64>(), 0);
    // The net keeps its sign, and with no overage it is the shrinkage turned negative.
    EXPECT_EQ(report.at("net_variance_value").to_number<qint64>(), -(184 - milkValue));
    // Uncounted lines carry no value and add to no total.
    std::size_t uncounted = 0;
    for (const json::value &row : report.at("rows").as_array())
        uncounted += row.as_object().at("counted_qty").is_null() ? 1 : 0;
    // The two lines saved above are the only counted ones, so the rest of the full count must have
    // null quantities and the totals above come from two rows.
    EXPECT_EQ(uncounted + 2, report.at("rows").as_array().size());
    EXPECT_EQ(report.at("unknown_cost_count").to_number<qint64>(), 0);
}

} // namespace
} // namespace velto::mock::inventory
