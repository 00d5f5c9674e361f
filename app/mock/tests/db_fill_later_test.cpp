#include "mock/db.h"
#include "mock/request.h"
#include "mock/response.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace velto::mock {
namespace {

namespace json = boost::json;

// A fill of two tables, counting its runs and the thread each ran on.
struct CountedFill
{
    std::atomic<int> runs{0};
    std::thread::id ranOn;

    std::function<void()> of(MockDb &db)
    {
        return [this, &db] {
            ++runs;
            ranOn = std::this_thread::get_id();
            db.table(QStringLiteral("stock")).insert(json::object{{"id", "s1"}}, false);
            db.table(QStringLiteral("stock")).insert(json::object{{"id", "s2"}}, false);
            db.table(QStringLiteral("counts")).insert(json::object{{"id", "c1"}}, false);
        };
    }
};

// A fill left for later runs once, whichever comes first: a use of one of its tables (on the
// using thread), or runFillsLater. Its tables exist at once, and a use of any other table, or
// asking whether one exists, does not run it.
TEST(MockDbFillLaterTest, RunsOnceAtTheFirstUseOfItsTablesOrWhenAskedTo)
{
    struct Case
    {
        const char *name;
        std::function<void(MockDb &)> start;
    };
    const Case cases[] = {
        {"a row of one table found",
         [](MockDb &db) {
             EXPECT_TRUE(db.table(QStringLiteral("stock")).find(QStringLiteral("s2")));
         }},
        {"the other table's length",
         [](MockDb &db) { EXPECT_EQ(db.table(QStringLiteral("counts")).length(), 1u); }},
        {"declaring a loader on one",
         [](MockDb &db) {
             db.lazyTable(QStringLiteral("counts"), [] { return std::vector<json::object>{}; });
         }},
        {"runFillsLater", [](MockDb &db) { db.runFillsLater(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MockContext context;
        MockDb &db = context.db();
        CountedFill fill;
        db.fillLater({QStringLiteral("stock"), QStringLiteral("counts")}, fill.of(db));
        EXPECT_TRUE(db.hasTable(QStringLiteral("stock")));
        EXPECT_TRUE(db.hasTable(QStringLiteral("counts")));
        (void)db.table(QStringLiteral("other")).insert(json::object{{"id", "o1"}}, false);
        EXPECT_EQ(fill.runs, 0);
        c.start(db);
        EXPECT_EQ(fill.runs, 1);
        EXPECT_EQ(fill.ranOn, std::this_thread::get_id());
        EXPECT_EQ(db.table(QStringLiteral("stock")).length(), 2u);
        db.runFillsLater();
        EXPECT_EQ(fill.runs, 1);
    }
}

TEST(MockDbFillLaterTest, ATableLeftToTwoFillsIsRefusedAndAFailedFillKeepsWhatItStored)
{
    MockContext context;
    MockDb &db = context.db();
    int runs = 0;
    db.fillLater({QStringLiteral("stock")}, [&] {
        ++runs;
        db.table(QStringLiteral("stock")).insert(json::object{{"id", "s1"}}, false);
        throw std::runtime_error("the fill broke");
    });
    EXPECT_THROW(db.fillLater({QStringLiteral("counts"), QStringLiteral("stock")}, [] {}),
                 MockArgumentError);
    EXPECT_EQ(db.table(QStringLiteral("stock")).length(), 1u);
    EXPECT_EQ(db.table(QStringLiteral("stock")).length(), 1u);
    EXPECT_EQ(runs, 1);
    // The refused fill held nothing.
    EXPECT_EQ(db.table(QStringLiteral("counts")).length(), 0u);
}

// A use on another thread while the fill runs waits for it and sees every row it stores, never
// the part stored so far.
TEST(MockDbFillLaterTest, AUseOnAnotherThreadWaitsForTheRunningFill)
{
    MockContext context;
    MockDb &db = context.db();
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    db.fillLater({QStringLiteral("stock")}, [&, released] {
        db.table(QStringLiteral("stock")).insert(json::object{{"id", "s1"}}, false);
        started.set_value();
        released.wait();
        db.table(QStringLiteral("stock")).insert(json::object{{"id", "s2"}}, false);
    });
    std::thread filler([&db] { db.runFillsLater(); });
    started.get_future().wait();
    auto reader = std::async(std::launch::async,
                             [&db] { return db.table(QStringLiteral("stock")).length(); });
    // Other tables stay free meanwhile.
    auto other = std::async(std::launch::async, [&db] {
        return db.table(QStringLiteral("other")).insert(json::object{{"id", "o1"}}, false).size();
    });
    const bool otherFree = other.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const bool readerWaited
        = reader.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout;
    release.set_value();
    filler.join();
    EXPECT_TRUE(otherFree) << "a use of another table waited for the fill";
    EXPECT_TRUE(readerWaited) << "the reader did not wait for the fill";
    EXPECT_EQ(reader.get(), 2u);
}

TEST(MockDbFillLaterTest, AFillNotBegunIsDroppedWithItsDatabase)
{
    bool ran = false;
    {
        MockContext context;
        context.db().fillLater({QStringLiteral("stock")}, [&ran] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace velto::mock
