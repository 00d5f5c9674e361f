// One pulled row into the change-feed mirror: rows without a usable id are passed over, an
// unusable seq reads as 0, a queued entity or a newer stored row is not counted but is
// remembered, and the page's running count goes on from where it was.
#include "core/testing/store_test_support.h"

#include "core/sync/pulled_row.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

const std::string kBranch = "b-1";
const std::string kStream = "menu_item";

class PulledRow : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    // Takes the row with a count of `count` before it; answers the progress calls.
    std::vector<uint32_t> take(const std::string &row, uint32_t &count)
    {
        std::vector<uint32_t> told;
        auto l = store_->lock();
        LedgerDb db(l);
        PulledRowContext context{
            db, kBranch, kStream, pending_, count, seen_, [&](uint32_t n) -> CoreResult<void> {
                told.push_back(n);
                return {};
            }};
        auto taken = apply_pulled_row(context, json::parse(row));
        EXPECT_TRUE(taken) << (taken ? "" : taken.error().display());
        return told;
    }
    std::string stored(const std::string &id)
    {
        return sql_text(*store_, "SELECT seq || ' ' || data FROM sync_rows WHERE id='" + id + "'");
    }
    int64_t rows() { return sql_int(*store_, "SELECT COUNT(*) FROM sync_rows"); }

    std::shared_ptr<Store> store_;
    PendingEntities pending_;
    std::unordered_set<std::string> seen_;
};

TEST_F(PulledRow, RowsWithoutAUsableIdArePassedOver)
{
    for (const char *row : {R"({"id":"","seq":1})", R"({"id":7})", R"({"id":null})", R"([1])",
                            R"("x")", R"({"seq":1})"}) {
        SCOPED_TRACE(row);
        uint32_t count = 3;
        EXPECT_TRUE(take(row, count).empty());
        EXPECT_EQ(count, 3u);
    }
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(rows(), 0);
}

TEST_F(PulledRow, AnUnusableSeqReadsAsZero)
{
    const struct
    {
        const char *seq;
        const char *stored;
    } rows[] = {
        {"", "0"},
        {R"(,"seq":null)", "0"},
        {R"(,"seq":"12")", "0"},
        {R"(,"seq":12.0)", "0"},
        {R"(,"seq":1e1)", "0"},
        {R"(,"seq":-5)", "-5"},
        {R"(,"seq":9223372036854775807)", "9223372036854775807"},
        // Past 64 bits: 0, never a wrapped value.
        {R"(,"seq":9223372036854775808)", "0"},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.seq);
        const std::string id = "r" + std::to_string(n++);
        uint32_t count = 0;
        take(R"({"id":")" + id + "\"" + row.seq + "}", count);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(stored(id).substr(0, stored(id).find(' ')), row.stored);
    }
}

TEST_F(PulledRow, RowsLeftAsTheyWereAreRememberedButNotCounted)
{
    uint32_t count = 7;
    // A new row counts on from the page's count.
    EXPECT_EQ(take(R"({"id":"a","seq":5,"v":1})", count), std::vector<uint32_t>{8});
    // A newer stored row stays; the same seq is written again.
    EXPECT_EQ(take(R"({"id":"a","seq":4,"v":2})", count), std::vector<uint32_t>{8});
    EXPECT_EQ(take(R"({"id":"a","seq":5,"v":3})", count), std::vector<uint32_t>{9});
    EXPECT_NE(stored("a").find(R"("v":3)"), std::string::npos);
    // A queued entity keeps its local shape.
    pending_.insert({kStream, "a"});
    EXPECT_EQ(take(R"({"id":"a","seq":6,"v":4})", count), std::vector<uint32_t>{9});
    EXPECT_NE(stored("a").find(R"("v":3)"), std::string::npos);
    EXPECT_EQ(seen_, (std::unordered_set<std::string>{"a"}));
}

TEST_F(PulledRow, AFailureOfTheStoreOrOfProgressIsTheRowsFailure)
{
    uint32_t count = 0;
    {
        auto l = store_->lock();
        LedgerDb db(l);
        PulledRowContext refusing{
            db, kBranch, kStream, pending_, count, seen_, [](uint32_t) -> CoreResult<void> {
                return tl::unexpected(CoreError::internal("stopped"));
            }};
        auto taken = apply_pulled_row(refusing, json::parse(R"({"id":"a","seq":1})"));
        ASSERT_FALSE(taken);
        EXPECT_EQ(taken.error().display(), "internal: stopped");
    }
    // Counted and remembered before progress refused.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(seen_.size(), 1u);

    sql_exec(*store_, "CREATE TRIGGER no_rows BEFORE INSERT ON sync_rows BEGIN "
                      "SELECT RAISE(ABORT, 'disk says no'); END");
    auto l = store_->lock();
    LedgerDb db(l);
    PulledRowContext context{db, kBranch, kStream, pending_, count, seen_, nullptr};
    auto taken = apply_pulled_row(context, json::parse(R"({"id":"b","seq":1})"));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().display(), "internal: db: disk says no");
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(seen_.contains("b"));
}

} // namespace
