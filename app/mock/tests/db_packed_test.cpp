/*
 * Checks a table whose rows are stored packed and turned into live objects when a caller needs to
 * hold them. Most tests take the "orders" table from packedTable, whose loader packs the rows
 * parsed from kRows, and use it through finds, walks, writes and removals. After such steps
 * packedRows().first tells how many rows are still packed, which shows what a call unpacked. The
 * last test stores the same rows in a plain and a packed table and compares their query results.
 */
#include "mock/db.h"
#include "mock/request.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <string>
#include <vector>

namespace velto::mock {
namespace {

namespace json = boost::json;

// Written just as json::serialize prints them, keys in order and 0.5 as 5E-1, because one test
// compares a row's text with its entry here.
const char *const kRows[] = {
    R"({"id":"o1","status":"completed","total":100,"legs":[{"method":"cash","amount":100}]})",
    R"({"id":"o2","status":"voided","total":250,"note":null})",
    R"({"id":"o3","status":"completed","total":5E-1})",
    R"({"status":"completed","total":7})", // no id: kept, never found by one
};

// Parses anew on each call, so changes a test makes to its table cannot reach the rows it compares
// with.
std::vector<json::object> objects()
{
    std::vector<json::object> out;
    for (const char *text : kRows)
        out.push_back(json::parse(text).as_object());
    return out;
}

// The returned table belongs to the context's database, so the context has to outlive the
// reference. The loader captures nothing and hands over packed rows in the order of kRows.
MockTable &packedTable(MockContext &context)
{
    return context.db().lazyTable(QStringLiteral("orders"), [] {
        std::vector<MockPackedRowRef> packed;
        for (const json::object &row : objects())
            packed.push_back(MockPackedRow::pack(row));
        return packed;
    });
}

// Serializes inside the walk, so no reference to a row is kept once the callback returns.
std::vector<std::string> walked(MockTable &table)
{
    std::vector<std::string> texts;
    table.each([&](const json::object &row) { texts.push_back(json::serialize(row)); });
    return texts;
}

TEST(MockPackedTableTest, WalksAndCountsKeepRowsPackedAndAsTheyWere)
{
    MockContext context;
    MockTable &table = packedTable(context);
    EXPECT_EQ(table.length(), 4U);
    std::vector<std::string> expected;
    for (const json::object &row : objects())
        expected.push_back(json::serialize(row));
    EXPECT_EQ(walked(table), expected);
    std::vector<std::size_t> positions;
    table.each([&](const json::object &, std::size_t position) { positions.push_back(position); });
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 2, 3}));
    // Two walks and a length later the four rows are still packed: visiting a row does not make it
    // live.
    EXPECT_EQ(table.packedRows().first, 4U);
    EXPECT_TRUE(table.liveRows().empty());
}

TEST(MockPackedTableTest, ARowAskedForIsLiveAndItsWritesStay)
{
    MockContext context;
    MockTable &table = packedTable(context);
    const MockRow found = table.find(QStringLiteral("o2"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at("total"), 250);
    // A handler changing the row it was given changes the table, as on any table.
    (*found)["status"] = "refunded";
    table.changed();
    // The same pointer comes back, so the write above was made to the row the table holds from now
    // on. Just this row has left the packed ones, hence 3 of 4 below.
    EXPECT_EQ(table.find(QStringLiteral("o2")), found);
    EXPECT_EQ(table.packedRows().first, 3U);
    EXPECT_EQ(walked(table)[1], R"({"id":"o2","status":"refunded","total":250,"note":null})");

    json::object patched = table.update(QStringLiteral("o1"), json::object{{"total", 90}});
    EXPECT_EQ(patched.at("total"), 90);
    EXPECT_EQ(table.find(QStringLiteral("o1"))->at("total"), 90);
    // find answers a missing id with an empty row, while get throws.
    EXPECT_FALSE(table.find(QStringLiteral("missing")));
    EXPECT_THROW((void)table.get(QStringLiteral("missing")), MockHttpError);
}

TEST(MockPackedTableTest, WhereGivesLiveRowsOfTheMatchesOnly)
{
    MockContext context;
    MockTable &table = packedTable(context);
    // The test reads status with at, which throws on an absent key; every row of kRows has one.
    const MockRows completed
        = table.where([](const json::object &row) { return row.at("status") == "completed"; });
    ASSERT_EQ(completed.size(), 3U);
    EXPECT_EQ(completed[0]->at("id"), "o1");
    EXPECT_EQ(completed[1]->at("id"), "o3");
    EXPECT_FALSE(completed[2]->contains("id"));
    // The voided row was only tested.
    EXPECT_EQ(table.packedRows().first, 1U);
    (*completed[1])["status"] = "voided";
    const MockRow first
        = table.firstWhere([](const json::object &row) { return row.at("status") == "voided"; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at("id"), "o2");
    EXPECT_FALSE(table.firstWhere([](const json::object &row) { return row.contains("gone"); }));
}

TEST(MockPackedTableTest, StoringAndRemovingKeepEveryIdWhereItIs)
{
    MockContext context;
    MockTable &table = packedTable(context);
    // A row stored with a packed row's id replaces it in its place.
    table.put(json::object{{"id", "o2"}, {"status", "completed"}, {"total", 1}});
    EXPECT_EQ(walked(table)[1], R"({"id":"o2","status":"completed","total":1})");
    table.insert(json::object{{"id", "o4"}, {"total", 4}}, false);
    EXPECT_EQ(table.length(), 5U);

    // The rows after o1 move up by one: o3 from position 2 to 1, o4 from 4 to 3. An id index left
    // as it was would now lead to the wrong rows.
    EXPECT_TRUE(table.remove(QStringLiteral("o1")));
    EXPECT_FALSE(table.find(QStringLiteral("o1")));
    // The ids after the removed row still find their rows, packed or not.
    EXPECT_EQ(table.find(QStringLiteral("o3"))->at("total"), 0.5);
    EXPECT_EQ(table.find(QStringLiteral("o4"))->at("total"), 4);

    const quint64 before = table.revision();
    table.removeWhere([](const json::object &row) { return !row.contains("id"); });
    EXPECT_GT(table.revision(), before);
    EXPECT_EQ(table.length(), 3U);
    EXPECT_EQ(table.find(QStringLiteral("o2"))->at("total"), 1);
    EXPECT_EQ(table.find(QStringLiteral("o4"))->at("total"), 4);
    // A removal that matches nothing leaves the revision alone, unlike the one above, which took
    // the row without an id.
    const quint64 unchanged = table.revision();
    table.removeWhere([](const json::object &) { return false; });
    EXPECT_EQ(table.revision(), unchanged);
}

TEST(MockPackedTableTest, TheLiveListUnpacksEveryRowForGood)
{
    MockContext context;
    MockTable &table = packedTable(context);
    // Taken before the full unpacking so that the check on rows[2] can show that a row already
    // handed out stays the same object and is not unpacked a second time.
    const MockRow kept = table.find(QStringLiteral("o3"));
    const MockRows &rows = table.rows();
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[2], kept);
    EXPECT_EQ(json::serialize(*rows[0]), kRows[0]);
    EXPECT_EQ(table.packedRows().first, 0U);
    EXPECT_EQ(table.liveRows().size(), 4U);
}

TEST(MockPackedTableTest, QueriesAnswerAsOverObjectsAndKeepRowsPacked)
{
    MockContext context;
    std::vector<json::object> rows;
    for (int i = 0; i < 6; ++i)
        rows.push_back(json::object{{"branch_id", i % 2 ? "b1" : "b2"},
                                    {"created_at", "2026-10-0" + std::to_string(i + 1)},
                                    {"name", i == 3 ? "Milk" : "Beans"}});
    MockTable &objects = context.db().table(QStringLiteral("objects"));
    objects.insertAll(rows);
    MockTable &packed = context.db().table(QStringLiteral("packed"));
    packed.insertAllPacked(rows);
    EXPECT_EQ(packed.packedRows().first, 6U);
    // Ids are made as insertAll makes them, per table.
    EXPECT_TRUE(packed.find(QStringLiteral("missing")) == nullptr);

    // The queries differ in what they pick: b1 from the newest down gives 6, 4 and 2 October, the
    // search finds the single Milk row, and the test on the date text keeps 1 and 2 October.
    MockRowQuery byBranch;
    byBranch.filters["branch_id"] = "b1";
    byBranch.sort = QStringLiteral("-created_at");
    MockRowQuery searched;
    searched.search = QStringLiteral("milk");
    MockRowQuery tested;
    tested.where
        = [](const json::object &row) { return row.at("created_at").as_string() < "2026-10-03"; };
    for (const MockRowQuery *query : {&byBranch, &searched, &tested}) {
        const auto texts = [&](MockTable &table) {
            std::vector<std::string> out;
            for (const MockRow &row : table.query(*query)) {
                // Works on a copy without the id, because ids are made per table and would differ
                // between the two.
                json::object withoutId = *row;
                withoutId.erase("id");
                out.push_back(json::serialize(withoutId));
            }
            return out;
        };
        EXPECT_EQ(texts(packed), texts(objects));
        EXPECT_FALSE(texts(packed).empty());
    }
    EXPECT_EQ(packed.packedRows().first, 6U);
}

} // namespace
} // namespace velto::mock
