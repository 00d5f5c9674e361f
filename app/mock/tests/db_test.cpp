/*
 * Checks the in-memory tables of the mock database and the helpers that read them. Rows go in
 * through insert, put or a loader, are found by id, changed and removed, and the index from id to
 * row must follow each step. Loaders run at a table's first use, and two tests drive that from
 * several threads at once. The query tests then pass plain row lists through queryRows, pageOf and
 * sliceOf, with ids and rowsOf as the helpers that print and build such lists. Expected ids and
 * timestamps are fixed texts, as a fresh MockContext gives the same ones each time.
 */
#include "mock/db.h"
#include "mock/request.h"

#include <gtest/gtest.h>

#include <limits>

#include <boost/json/serialize.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace velto::mock {
namespace {

namespace json = boost::json;

// Joins the ids as JSON, so a text keeps its quotes and the number 7 would differ from the text
// "7". A row without an id shows as a dash.
std::string ids(const MockRows &rows)
{
    std::string out;
    for (const MockRow &row : rows) {
        if (!out.empty())
            out += ',';
        const json::value *id = row->if_contains("id");
        out += id ? json::serialize(*id) : "-";
    }
    return out;
}

// The elements of an initializer list are const and cannot be moved from, so each row is a copy
// with its own shared pointer.
MockRows rowsOf(std::initializer_list<json::object> objects)
{
    MockRows rows;
    for (const json::object &o : objects)
        rows.push_back(std::make_shared<json::object>(o));
    return rows;
}

// Results past either end of the range stay at that end. The last row is the odd one: bottom times
// -1 is one more than top can hold, so it gives top.
TEST(MockArithmeticTest, AmountsHoldToTheRangeInsteadOfWrapping)
{
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    const struct
    {
        qint64 (*op)(qint64, qint64);
        qint64 a, b, expected;
    } rows[] = {
        {mockSum, 2, 3, 5},
        {mockSum, top, 1, top},
        {mockSum, bottom, -1, bottom},
        {mockDifference, 2, 3, -1},
        {mockDifference, bottom, 1, bottom},
        {mockDifference, top, -1, top},
        {mockProduct, 6, -7, -42},
        {mockProduct, top / 2, 3, top},
        {mockProduct, top / 2, -3, bottom},
        {mockProduct, bottom, -1, top},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.op(row.a, row.b), row.expected) << row.a << ", " << row.b;
}

TEST(MockTableTest, IdsTimestampsAndStoring)
{
    MockContext context;
    MockTable &branches = context.db().table(QStringLiteral("branches"));
    const json::object &first = branches.insert(json::object{{"name", "A"}});
    // The id is made from the table's name and a running number, so the first row of branches is
    // branches#1 in every run.
    EXPECT_EQ(first.at("id"), jsonString(mockUuid(u"branches#1")));
    EXPECT_EQ(first.at("created_at"), "2026-10-08T07:00:00.000Z");
    EXPECT_EQ(first.at("updated_at"), "2026-10-08T07:00:00.000Z");
    EXPECT_EQ(branches.insert(json::object{{"name", "B"}}).at("id"),
              jsonString(mockUuid(u"branches#2")));

    // A null created_at counts as missing and is filled in, while a value already there, like
    // "kept", stays.
    const json::object &nullCreated
        = branches.insert(json::object{{"created_at", nullptr}, {"updated_at", "kept"}});
    EXPECT_EQ(nullCreated.at("created_at"), "2026-10-08T07:00:00.000Z");
    EXPECT_EQ(nullCreated.at("updated_at"), "kept");
    // The second argument turns the timestamps off; the id is still made and takes number 4, as
    // the row inserted after it shows.
    const json::object &bare = branches.insert(json::object{{"name", "C"}}, false);
    EXPECT_FALSE(bare.contains("created_at"));
    EXPECT_FALSE(bare.contains("updated_at"));

    // put replaces in place; a new id is appended.
    const QString firstId = QString::fromUtf8(first.at("id").as_string().c_str());
    branches.put(json::object{{"id", first.at("id")}, {"name", "A2"}});
    EXPECT_EQ(branches.rows().front()->at("name"), "A2");
    EXPECT_EQ(branches.length(), 4U);
    // insertAll stamps no times but makes ids. This one is number 5: four inserts came before, and
    // the put of a row with its own id used up no number.
    branches.insertAll({json::object{{"name", "D"}}});
    EXPECT_FALSE(branches.rows().back()->contains("created_at"));
    EXPECT_EQ(branches.rows().back()->at("id"), jsonString(mockUuid(u"branches#5")));

    // Rows handed out are the stored ones.
    (*branches.find(firstId))["name"] = "changed";
    EXPECT_EQ(branches.get(firstId).at("name"), "changed");

    // A row without a text id stays but cannot be found.
    branches.put(json::object{{"id", 7}, {"name", "numeric"}});
    EXPECT_EQ(branches.length(), 6U);
    EXPECT_FALSE(branches.find(QStringLiteral("7")));

    EXPECT_TRUE(branches.remove(firstId));
    // A second removal of the same id finds nothing and says so instead of throwing.
    EXPECT_FALSE(branches.remove(firstId));
    EXPECT_FALSE(branches.find(firstId));
    // The index follows the rows that moved up.
    const QString secondId = mockUuid(u"branches#2");
    EXPECT_EQ(branches.get(secondId).at("name"), "B");
    branches.removeWhere([](const json::object &row) {
        // The row stored with a null created_at never had a name, so the key is looked up rather
        // than assumed; at would throw there.
        const json::value *name = row.if_contains("name");
        return name && *name == "B";
    });
    EXPECT_FALSE(branches.find(secondId));
}

// A row built key by key has room for half as many keys again, in each object and list inside;
// the row stored from it (moved in, as the seeds store theirs: a copy would be sized anyway) has
// none, and reads and writes as the row it was given, texts included.
TEST(MockTableTest, StoredRowsHoldNoRoomToGrow)
{
    json::object row;
    json::array legs;
    for (int i = 0; i < 5; ++i) {
        json::object leg;
        for (const char *key : {"amount", "method", "is_cash", "tip"})
            leg[key] = i;
        legs.push_back(std::move(leg));
    }
    // Texts grown past their inline room, one cut back to fit in it.
    json::string longText;
    for (int i = 0; i < 5; ++i)
        longText.append("grown text ");
    // Copied before longText is moved away below. Cutting the copy to 6 characters leaves "grown "
    // but keeps its room, which is the case wanted here.
    json::string shortText(longText);
    shortText.resize(6);
    for (int i = 0; i < 20; ++i)
        row["key_" + std::to_string(i)] = i;
    row["id"] = "kept";
    row["legs"] = std::move(legs);
    row["note"] = std::move(longText);
    row["short"] = std::move(shortText);
    // The given row must have spare room in its object, list and text; otherwise the checks on the
    // stored row would pass without any trimming.
    ASSERT_GT(row.capacity(), row.size());
    ASSERT_GT(row.at("legs").as_array().capacity(), 5U);
    ASSERT_GT(row.at("short").as_string().capacity(), 14U);
    // Taken now because the insert moves the row away and leaves nothing to compare with.
    const std::string text = json::serialize(row);

    MockContext context;
    MockTable &table = context.db().table(QStringLiteral("rows"));
    table.insert(std::move(row), false);
    const MockRow stored = table.find(QStringLiteral("kept"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::serialize(*stored), text);
    EXPECT_EQ(stored->capacity(), stored->size());
    const json::array &storedLegs = stored->at("legs").as_array();
    EXPECT_EQ(storedLegs.capacity(), storedLegs.size());
    for (const json::value &leg : storedLegs)
        EXPECT_EQ(leg.as_object().capacity(), leg.as_object().size());
    EXPECT_EQ(stored->at("short"), "grown ");
    EXPECT_EQ(stored->at("key_7"), 7);

    // The stored row still takes new keys.
    (*stored)["added"] = true;
    EXPECT_EQ(table.get(QStringLiteral("kept")).at("added"), true);
}

// Ids of every shape are found as they were stored: a UUID text (held as its bytes) and the same
// UUID in capitals or without a dash (held as text) are three rows.
TEST(MockTableTest, FindsEachIdAsStored)
{
    const QString uuid = mockUuid(u"row");
    QString shortened = uuid;
    // Drops the first dash, leaving 35 characters.
    shortened.remove(8, 1);
    // Has the length and dashes of a UUID but ends in a letter that is no hex digit, so it cannot
    // be held as bytes.
    const QString almost = uuid.left(35) + QLatin1Char('g');
    const std::vector<QString> ids{uuid,
                                   uuid.toUpper(),
                                   shortened,
                                   almost,
                                   QStringLiteral("7"),
                                   QString(),
                                   QStringLiteral("plain text id")};
    MockContext context;
    MockTable &table = context.db().table(QStringLiteral("rows"));
    // Each row carries its place in the list as n, so a find that lands on a neighbour's row shows
    // up as a wrong number.
    for (std::size_t i = 0; i < ids.size(); ++i)
        table.insert(json::object{{"id", jsonString(ids[i])}, {"n", i}}, false);
    ASSERT_EQ(table.length(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const MockRow row = table.find(ids[i]);
        ASSERT_TRUE(row) << ids[i].toStdString();
        EXPECT_EQ(row->at("n"), i) << ids[i].toStdString();
    }
    EXPECT_FALSE(table.find(mockUuid(u"another row")));
    // A stored id cut short by one character matches nothing: ids are compared whole, not by their
    // start.
    EXPECT_FALSE(table.find(uuid.left(35)));

    // A put of a stored id replaces its row; a removal finds the rest where they moved.
    table.put(json::object{{"id", jsonString(uuid)}, {"n", 100}});
    EXPECT_EQ(table.length(), ids.size());
    EXPECT_EQ(table.get(uuid).at("n"), 100);
    // Takes out the second row alone, though its id differs from the first one's just by capitals.
    // The five rows behind it move up, and the last two checks find them by n, which does not
    // change with the position.
    EXPECT_TRUE(table.remove(uuid.toUpper()));
    EXPECT_FALSE(table.find(uuid.toUpper()));
    EXPECT_EQ(table.get(uuid).at("n"), 100);
    EXPECT_EQ(table.get(QStringLiteral("plain text id")).at("n"), 6);
    EXPECT_EQ(table.get(shortened).at("n"), 2);
}

TEST(MockTableTest, UpdatesAndNotFound)
{
    MockContext context;
    MockTable &items = context.db()[QStringLiteral("menu_items")];
    items.put(json::object{{"id", "a"}, {"name", "x"}});
    items.put(json::object{{"id", "b"}, {"name", "y"}, {"updated_at", "old"}});
    // An update stamps updated_at only on a row that has one: row a has none and gets none, row b
    // is stamped even though the patch brings a value.
    EXPECT_FALSE(
        items.update(QStringLiteral("a"), json::object{{"name", "z"}}).contains("updated_at"));
    // The patch's own stamp is overwritten by now.
    EXPECT_EQ(
        items.update(QStringLiteral("b"), json::object{{"updated_at", "mine"}}).at("updated_at"),
        "2026-10-08T07:00:00.000Z");
    struct Row
    {
        const char *table;
        const char *error;
    };
    // The name in the message comes from the table's: menu_items loses its last s, the underscore
    // becomes a space and the first letter a capital. For the table "s" nothing is left, and
    // Resource stands in.
    const Row rows[] = {{"menu_items", R"({"error":"Not found: Menu item"})"},
                        // Only the final "s" goes.
                        {"categories", R"({"error":"Not found: Categorie"})"},
                        {"s", R"({"error":"Not found: Resource"})"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.table);
        try {
            (void)context.db().table(QString::fromUtf8(row.table)).get(QStringLiteral("nope"));
            // FAIL leaves the whole test, so once a missing row is found the remaining tables are
            // not tried.
            FAIL() << "found a missing row";
        } catch (const MockHttpError &error) {
            EXPECT_EQ(error.response().status, 404);
            EXPECT_EQ(error.response().text().toStdString(), row.error);
        }
    }
    // A name given by the caller is used instead of the one made from the table.
    try {
        (void)items.update(QStringLiteral("nope"), {}, QStringLiteral("Item"));
        FAIL() << "updated a missing row";
    } catch (const MockHttpError &error) {
        EXPECT_EQ(error.response().text(), R"({"error":"Not found: Item"})");
    }
}

TEST(MockTableTest, LoadersRunOnceAtFirstUse)
{
    MockContext context;
    int runs = 0;
    // The counter is captured by reference, so the checks below can tell declaring the table,
    // which leaves it at 0, from first using it.
    MockTable &table = context.db().lazyTable(QStringLiteral("orders"), [&runs] {
        ++runs;
        // The later of two rows with one id stays.
        return std::vector<json::object>{json::object{{"id", "o1"}, {"n", 1}},
                                         json::object{{"id", "o1"}, {"n", 2}},
                                         json::object{{"id", "o2"}}};
    });
    EXPECT_TRUE(context.db().hasTable(QStringLiteral("orders")));
    EXPECT_FALSE(context.db().hasTable(QStringLiteral("tills")));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(table.length(), 2U);
    EXPECT_EQ(table.get(QStringLiteral("o1")).at("n"), 2);
    (void)table.rows();
    EXPECT_EQ(runs, 1);
    // A new loader on a loaded table runs at the next use and stores by the same rule.
    context.db().lazyTable(QStringLiteral("orders"), [] {
        return std::vector<json::object>{json::object{{"id", "o2"}, {"n", 3}}};
    });
    // The new loader's o2 replaces the stored one, and o1 stays although that loader does not name
    // it, so the length remains 2.
    EXPECT_EQ(table.get(QStringLiteral("o2")).at("n"), 3);
    EXPECT_EQ(table.length(), 2U);
}

// The works on the loaded tables run side by side: each declares the tables it reads when absent,
// looks tables up (creating empty ones) and reads their rows while the other does the same. Every
// table must load once, with all its rows, whichever thread comes first.
TEST(MockTableTest, WorksSideBySideDeclareAndReadTablesOnce)
{
    constexpr int kRounds = 40;
    constexpr int kTables = 24;
    // How two threads meet varies from run to run, so the same race is tried 40 times, each on a
    // fresh context with nothing loaded.
    for (int round = 0; round < kRounds; ++round) {
        MockContext context;
        MockDb &db = context.db();
        std::atomic<int> loads{0};
        std::atomic<int> ready{0};
        std::atomic<bool> wrong{false};
        const auto work = [&](int side) {
            // Both sides wait here until the other has arrived; otherwise one could finish its
            // tables before the other thread had even started.
            ++ready;
            while (ready.load() < 2)
                std::this_thread::yield();
            // As 7 and 24 share no factor, each side meets all 24 names once, in its own order:
            // side 0 starts with t0, t7, t14, side 1 with t5, t12, t19.
            for (int i = 0; i < kTables; ++i) {
                const QString name
                    = QStringLiteral("t") + QString::number((i * 7 + side * 5) % kTables);
                db.lazyTableIfAbsent(name, [&loads, i] {
                    ++loads;
                    std::vector<json::object> rows;
                    for (int n = 0; n < 50; ++n)
                        rows.push_back(json::object{{"id", std::to_string(n)}});
                    return rows;
                });
                (void)db.table(QStringLiteral("scratch") + QString::number(side * kTables + i));
                if (db.table(name).rows().size() != 50
                    || !db.table(name).find(QStringLiteral("49")))
                    wrong = true;
            }
        };
        std::thread other(work, 1);
        work(0);
        other.join();
        // Read after the join, when both sides are done. The 72 names are the 24 shared tables and
        // 24 scratch tables from each side, whose numbers do not overlap.
        EXPECT_FALSE(wrong) << "round " << round;
        EXPECT_EQ(loads.load(), kTables) << "round " << round;
        EXPECT_EQ(db.tableNames().size(), std::size_t(3 * kTables)) << "round " << round;
    }
}

// A loader that waits (the orders wait for the seed) holds up the uses of its own table and other
// loads only: another thread looks tables up, declares one and reads loaded ones meanwhile, and a
// reader of the table being loaded gets all its rows once the load is done.
TEST(MockTableTest, ALongLoadHoldsUpOnlyItsOwnTable)
{
    MockContext context;
    MockDb &db = context.db();
    (void)db.table(QStringLiteral("ready")).insert(json::object{{"id", "r1"}}, false);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> loading{false};
    db.lazyTable(QStringLiteral("slow"), [&] {
        loading = true;
        released.wait();
        std::vector<json::object> rows;
        for (int n = 0; n < 20; ++n)
            rows.push_back(json::object{{"id", std::to_string(n)}});
        return rows;
    });
    // This thread starts the load and stays in it until the release. The loop below waits until
    // the loader is really running, so the other uses fall in the middle of it.
    std::thread loader([&] { (void)db.table(QStringLiteral("slow")).rows(); });
    while (!loading)
        std::this_thread::yield();

    auto others = std::async(std::launch::async, [&] {
        const bool ready = db.table(QStringLiteral("ready")).find(QStringLiteral("r1")) != nullptr;
        const bool declared = db.lazyTableIfAbsent(QStringLiteral("later"), [] {
            return std::vector<json::object>{json::object{{"id", "l1"}}};
        });
        (void)db.table(QStringLiteral("scratch"));
        return ready && declared && db.hasTable(QStringLiteral("scratch"));
    });
    // The limit of 20 seconds turns a lookup that is stuck behind the load into a failed check
    // instead of a test that never ends.
    const bool unheld = others.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    std::size_t seen = 0;
    // Has to be read before the reader starts, or its wait might already be in the number and the
    // loop below would run to its deadline.
    const quint64 waitsBefore = db.loadWaits();
    std::thread reader([&] { seen = db.table(QStringLiteral("slow")).rows().size(); });
    // The load is let go only once the reader has found it running and waits for it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (db.loadWaits() == waitsBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    const bool readerWaited = db.loadWaits() == waitsBefore + 1;
    // Released and joined before the ASSERT below: a failed ASSERT returns at once, and destroying
    // a thread that is still joinable ends the process.
    release.set_value();
    loader.join();
    reader.join();
    ASSERT_TRUE(unheld) << "a lookup waited for another table's load";
    EXPECT_TRUE(readerWaited) << "the reader did not wait for the load";
    EXPECT_TRUE(others.get());
    EXPECT_EQ(seen, 20u);
    EXPECT_EQ(db.table(QStringLiteral("slow")).length(), 20u);
    // Loads take turns: the table declared meanwhile loads once the other is done.
    EXPECT_EQ(db.table(QStringLiteral("later")).length(), 1u);
}

TEST(MockQueryTest, SortingFilteringSearchAndDates)
{
    // The rows hold one odd value for each rule: 2 and 2.0 as equal numbers, "5" and "5.0" as
    // texts that differ, true beside "true", a date that cannot be read, and rows where name, n or
    // created_at is absent.
    const MockRows rows = rowsOf({
        json::object{{"id", "b"},
                     {"name", "b"},
                     {"n", 2},
                     {"open", true},
                     {"code", "5"},
                     {"created_at", "2026-10-01T00:00:00.000Z"}},
        json::object{{"id", "A"},
                     {"name", "A"},
                     {"n", 10},
                     {"open", false},
                     {"code", "5.0"},
                     {"created_at", "2026-10-02T00:00:00.000Z"}},
        json::object{{"id", "none"}, {"n", 2.0}, {"open", "true"}, {"created_at", "garbage"}},
        json::object{{"id", "held"}, {"name", "Held order"}, {"status", "held"}},
    });
    struct Row
    {
        const char *name;
        MockRowQuery query;
        const char *ids;
    };
    MockRowQuery byName;
    byName.sort = QStringLiteral("name");
    MockRowQuery byNameDown;
    byNameDown.sort = QStringLiteral("-name");
    MockRowQuery byNumber;
    byNumber.sort = QStringLiteral("-n");
    MockRowQuery nullFilter;
    nullFilter.filters = json::object{{"name", nullptr}};
    MockRowQuery listFilter;
    listFilter.filters = json::object{{"status", json::array{"open", "held"}}};
    // The filter's number is matched as text against a text value: 5 finds "5" but not "5.0", and
    // the 5.0 below does the opposite.
    MockRowQuery numberAgainstText;
    numberAgainstText.filters = json::object{{"code", 5}};
    MockRowQuery doubleAgainstText;
    doubleAgainstText.filters = json::object{{"code", 5.0}};
    MockRowQuery boolAgainstText;
    boolAgainstText.filters = json::object{{"open", true}};
    MockRowQuery numbers;
    numbers.filters = json::object{{"n", 2}};
    MockRowQuery search;
    search.search = QStringLiteral("  HELD ");
    // Contained in "5.0" but not in "5", so a match shows that the search looked into code, not
    // just name.
    MockRowQuery searchCodes;
    searchCodes.search = QStringLiteral("5.");
    searchCodes.searchFields = {"code", "name"};
    // The row dated exactly 1 October is in and the one dated exactly 2 October is out. The rows
    // with an unreadable date or none at all fall out of the window too.
    MockRowQuery window;
    window.fromMs = utcMillis(2026, 10, 1);
    window.toMs = utcMillis(2026, 10, 2);
    MockRowQuery where;
    where.where = [](const json::object &row) { return row.contains("status"); };
    const Row cases[] = {
        {"table order without a sort", {}, R"("b","A","none","held")"},
        // Case-insensitive; absent values last.
        {"ascending by name", byName, R"("A","b","held","none")"},
        {"descending puts absent first", byNameDown, R"("none","held","b","A")"},
        // Equal numbers keep table order in both directions.
        {"descending numbers keep ties in order", byNumber, R"("held","A","b","none")"},
        {"a null filter is ignored", nullFilter, R"("b","A","none","held")"},
        {"a list filter matches any element", listFilter, R"("held")"},
        {"a number matches its text", numberAgainstText, R"("b")"},
        {"a double matches its own text", doubleAgainstText, R"("A")"},
        {"a boolean matches true rows and the text true", boolAgainstText, R"("b","none")"},
        {"numbers compare by value", numbers, R"("b","none")"},
        {"search is trimmed and lower-cased", search, R"("held")"},
        {"search over several fields", searchCodes, R"("A")"},
        {"a date window keeps from and drops to", window, R"("b")"},
        {"a where test", where, R"("held")"},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ids(queryRows(rows, row.query)), row.ids);
    }
}

TEST(MockQueryTest, CompareJson)
{
    const json::value a = "A", b = "b", one = 1, two = 2.5, no = false, yes = true;
    // A null pointer stands for an absent value. Two of them are equal, and one against a value
    // comes out greater, which puts absent values last in an ascending sort.
    EXPECT_EQ(compareJson(nullptr, nullptr), 0);
    EXPECT_EQ(compareJson(nullptr, &a), 1);
    EXPECT_EQ(compareJson(&a, nullptr), -1);
    EXPECT_LT(compareJson(&a, &b), 0);
    EXPECT_LT(compareJson(&one, &two), 0);
    EXPECT_LT(compareJson(&no, &yes), 0);
    // Mixed kinds compare as text: "1" before "a".
    EXPECT_LT(compareJson(&one, &a), 0);
}

// A GET by the owner in which just the query varies, as that is the part the paging tests work on.
MockRequest pageRequest(MockContext &context, api::ApiQuery query)
{
    return MockRequest(context, Persona::Owner, QStringLiteral("GET"), QStringLiteral("/x"), {},
                       std::move(query), std::nullopt, {}, {});
}

TEST(MockQueryTest, PagesAndSlices)
{
    MockContext context;
    MockRows rows;
    for (int i = 0; i < 120; ++i)
        rows.push_back(std::make_shared<json::object>(json::object{{"i", i}}));
    struct Row
    {
        const char *name;
        api::ApiQuery query;
        std::size_t count;
        // These five joined by commas, with a dash for the first i when the page is empty. Page 3
        // of 50 starts at row 100, so it reads 3,50,120,3,100.
        const char *head; // page, per_page, total, total_pages, first i
    };
    // With 120 rows and 50 to a page there are 3 pages, the last with 20 rows. Sizes are held
    // between 1 and 200, and pages below 1 read as 1. A page past the end is still answered, empty
    // and under the number asked for.
    const Row cases[] = {
        {"the last partial page",
         {{QStringLiteral("page"), {QStringLiteral("3")}},
          {QStringLiteral("per_page"), {QStringLiteral("50")}}},
         20,
         "3,50,120,3,100"},
        {"defaults", {}, 50, "1,50,120,3,0"},
        {"page 0 reads as page 1",
         {{QStringLiteral("page"), {QStringLiteral("0")}}},
         50,
         "1,50,120,3,0"},
        {"a negative page reads as page 1",
         {{QStringLiteral("page"), {QStringLiteral("-4")}}},
         50,
         "1,50,120,3,0"},
        {"per_page 0 becomes 1",
         {{QStringLiteral("per_page"), {QStringLiteral("0")}}},
         1,
         "1,1,120,120,0"},
        {"per_page is capped",
         {{QStringLiteral("per_page"), {QStringLiteral("1000")}}},
         120,
         "1,200,120,1,0"},
        {"past the end",
         {{QStringLiteral("page"), {QStringLiteral("99999999999999")}}},
         0,
         "99999999999999,50,120,3,-"},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        const json::object page = pageOf(rows, pageRequest(context, row.query));
        const json::array &data = page.at("data").as_array();
        EXPECT_EQ(data.size(), row.count);
        const std::string head
            = json::serialize(page.at("page")) + "," + json::serialize(page.at("per_page")) + ","
              + json::serialize(page.at("total")) + "," + json::serialize(page.at("total_pages"))
              + "," + (data.empty() ? std::string("-") : json::serialize(data[0].at("i")));
        EXPECT_EQ(head, row.head);
    }
    const json::object empty = pageOf(MockRows{}, pageRequest(context, {}));
    EXPECT_TRUE(empty.at("data").as_array().empty());
    EXPECT_EQ(empty.at("total_pages"), 0);
    // The extra keys are laid over the page's own, so total becomes "x" instead of 120 and sum is
    // added.
    const json::object extra
        = pageOf(rows, pageRequest(context, {}), 50, 200, json::object{{"total", "x"}, {"sum", 9}});
    EXPECT_EQ(extra.at("total"), "x");
    EXPECT_EQ(extra.at("sum"), 9);
    // A page that is no number is refused with status 400, unlike 0 or -4, which are numbers and
    // are brought into range.
    try {
        (void)pageOf(rows,
                     pageRequest(context, {{QStringLiteral("page"), {QStringLiteral("two")}}}));
        FAIL() << "an unreadable page was answered";
    } catch (const MockHttpError &error) {
        EXPECT_EQ(error.response().status, 400);
    }

    // Offset 110 with a limit of 50 reaches past row 119, so the slice is cut to the 10 rows left.
    const MockRows slice
        = sliceOf(rows,
                  pageRequest(context, {{QStringLiteral("offset"), {QStringLiteral("110")}},
                                        {QStringLiteral("limit"), {QStringLiteral("50")}}}),
                  100, 500);
    EXPECT_EQ(slice.size(), 10U);
    EXPECT_EQ(slice.front()->at("i"), 110);
    // A limit of 0 is raised to 1, as per_page is, while an offset past the end gives an empty
    // slice and no error.
    EXPECT_EQ(sliceOf(rows,
                      pageRequest(context, {{QStringLiteral("limit"), {QStringLiteral("0")}}}), 100,
                      500)
                  .size(),
              1U);
    EXPECT_EQ(sliceOf(rows,
                      pageRequest(context, {{QStringLiteral("offset"), {QStringLiteral("999")}}}),
                      100, 500)
                  .size(),
              0U);
}

} // namespace
} // namespace velto::mock
