// The ledger schema run and the fold of till reports that builds before the ledger cached.
#include "core/testing/store_test_support.h"

#include "core/ledger/schema.h"

#include <gtest/gtest.h>

#include <thread>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

// Every case builds the same file without ledger tables and changes only its user_version, so the
// stored number alone decides which steps run. A start of 0 runs them up to 9, a start of 9 runs
// none, and a start of 12 is reported as newer and kept.
TEST(LedgerMigrate, RunsOnlyTheMissingStepsAndNeverLowersTheVersion)
{
    // Each tuple holds the starting user_version, the expected from_version and to_version, and
    // the expected newer_than_build flag.
    const std::tuple<int, int64_t, int64_t, bool> kCases[] = {
        {0, 0, 9, false},
        {9, 9, 9, false},
        {12, 12, 12, true}, // a newer build's file is left as it is
    };
    for (const auto &[start, from, to, newer] : kCases) {
        SCOPED_TRACE(start);
        TempFolder folder;
        const auto path = folder.file("m.db");
        make_pre_ledger_file(path);
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        add_later_outbox_columns(db);
        db.exec("PRAGMA user_version = " + std::to_string(start));
        auto run = ledger_migrate(db);
        // The lines below read through run, so a failed migration has to end the test here.
        ASSERT_TRUE(run) << run.error().display();
        EXPECT_EQ(run->from_version, from);
        EXPECT_EQ(run->to_version, to);
        EXPECT_EQ(run->newer_than_build, newer);
        EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), to);
        // With a start of 9 or 12 the table stays absent although the file never had it. The
        // migration trusts the version number and does not look for missing tables, so a wrongly
        // stamped file would stay without them.
        EXPECT_EQ(has_object(db, "ledger_orders"), start == 0);
    }
}

// Two app instances started on one profile migrate its file at once: each must find the
// other's steps done, not run them again (a second ALTER of a column fails the open).
TEST(LedgerMigrate, TwoOpenersAtOnceBothSucceed)
{
    // How the two threads interleave differs from run to run, so the race is repeated on a new
    // file each round.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TempFolder folder;
        const auto path = folder.file("m.db");
        make_pre_ledger_file(path);
        {
            // The inner block closes this connection before the openers start, so they compete
            // only with each other.
            SQLite::Database db(path, SQLite::OPEN_READWRITE);
            add_later_outbox_columns(db);
        }
        // Each thread writes just its own slot, so the array needs no mutex. An empty string at
        // the end means that opener succeeded.
        std::string errors[2];
        {
            // A jthread joins in its destructor, so the end of this block waits for both openers.
            // The checks on errors must stay below it, or they would read the strings while a
            // thread may still write them.
            std::jthread openers[2];
            for (int i = 0; i < 2; ++i)
                openers[i] = std::jthread([&path, &error = errors[i]] {
                    // Each opener has its own connection, as two app instances would. The 5000 ms
                    // busy timeout lets the one that finds the file locked wait for its turn
                    // instead of failing at once.
                    SQLite::Database db(path, SQLite::OPEN_READWRITE, 5000);
                    if (auto run = ledger_migrate(db); !run)
                        error = run.error().display();
                });
        }
        EXPECT_EQ(errors[0], "");
        EXPECT_EQ(errors[1], "");
        // A new connection sees only what was committed to the file, not the state of either
        // opener.
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        EXPECT_EQ(db.execAndGet("PRAGMA user_version").getInt64(), Store::kSchemaVersion);
        EXPECT_TRUE(has_object(db, "ledger_orders"));
    }
}

class LegacyReports : public ::testing::Test
{
protected:
    void SetUp() override { store_ = open_store_or_fail(""); }
    void put(const std::string &key, const std::string &value)
    {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "INSERT INTO kv(k, v, updated_at) VALUES(?1, ?2, 'x')");
        st.bind(1, key);
        st.bind(2, value);
        st.exec();
    }
    // The word "none" stands for a missing row, so a case can expect that nothing was stored for
    // its till.
    std::string report_of(const std::string &till)
    {
        auto l = store_->lock();
        SQLite::Statement st(l.db(), "SELECT raw FROM till_reports WHERE till_id=?1");
        st.bind(1, till);
        return st.executeStep() ? st.getColumn(0).getString() : "none";
    }
    std::shared_ptr<Store> store_;
};

TEST_F(LegacyReports, TheFirstCandidateThatReadsIsStored)
{
    struct Case
    {
        const char *name;
        const char *till_report; // null: no such key
        const char *shift_report;
        // Compared as exact text, so key order counts: in "shift renamed" the till comes after
        // "z", because the renamed key is added at the end.
        const char *stored;
    };
    const Case kCases[] = {
        {"till report wins", R"({"till":{"id":"a"},"n":1})", R"({"till":{"id":"a"},"n":2})",
         R"({"till":{"id":"a","verification":"legacy","opened_while_another_open":false,)"
         R"("disagreement_count":0},"n":1,"reconciliation":[],"order_number_range":{}})"},
        {"unparsable till report falls back", "{nope",
         R"([{"till":{"id":"b","verification":null,)"
         R"("opened_while_another_open":true,)"
         R"("disagreement_count":2},)"
         R"("reconciliation":[1],)"
         R"("order_number_range":{"a":1}},{"x":1}])",
         R"({"till":{"id":"b","verification":null,"opened_while_another_open":true,)"
         R"("disagreement_count":2},"reconciliation":[1],"order_number_range":{"a":1}})"},
        // An existing "till" wins over "shift", which is dropped.
        {"shift renamed", nullptr, R"({"shift":{"id":"c"},"z":0})",
         R"({"z":0,"till":{"id":"c","verification":"legacy","opened_while_another_open":false,)"
         R"("disagreement_count":0},"reconciliation":[],"order_number_range":{}})"},
        {"till beats shift",
         R"({"shift":{"id":"old"},"till":{"id":"d","verification":"x",)"
         R"("opened_while_another_open":false,"disagreement_count":0}})",
         nullptr,
         R"({"till":{"id":"d","verification":"x","opened_while_another_open":false,)"
         R"("disagreement_count":0},"reconciliation":[],"order_number_range":{}})"},
        {"no report at all", "[]", R"({"till":"text"})", "none"},
        {"empty id", R"({"till":{}})", nullptr,
         R"({"till":{"verification":"legacy","opened_while_another_open":false,)"
         R"("disagreement_count":0},"reconciliation":[],"order_number_range":{}})"},
    };
    // Matched to kCases by position, so a new case needs its id at the same index. The last id is
    // empty: its cache key ends right after the colon and its row has an empty till_id.
    const char *ids[] = {"a", "b", "c", "d", "e", ""};
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        // A null leaves the key out of kv altogether, which is a different case from a stored
        // value that does not parse, such as "{nope".
        if (kCases[i].till_report)
            put(std::string("cache:till_report:") + ids[i], kCases[i].till_report);
        if (kCases[i].shift_report)
            put(std::string("cache:shift_report:") + ids[i], kCases[i].shift_report);
    }
    // A till that already has a row gets the new text and keeps its fetch time.
    sql_exec(*store_, "INSERT INTO till_reports VALUES ('a', 'old', 42)");
    {
        // All cases are folded in this one call, so an unreadable report of one till must not stop
        // the others. The block gives the lock back before report_of takes it again.
        auto l = store_->lock();
        ASSERT_TRUE(fold_legacy_report_caches(l.db()));
    }
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(report_of(ids[i]), kCases[i].stored) << kCases[i].name;
    EXPECT_EQ(sql_int(*store_, "SELECT fetched_at FROM till_reports WHERE till_id='a'"), 42);
}

TEST_F(LegacyReports, ReplacedCachesGoAndEverythingElseStays)
{
    // The flag says whether the key survives the fold. Neighbours differ on purpose: "cache:kds:x"
    // goes but "cache:kds:lan" stays, and "cache:bookings:arrivals:b" goes but
    // "cache:bookings:other" stays, so deleting by the shorter shared prefix would fail here.
    const std::pair<const char *, bool> kKeys[] = {
        {"cache:kds:lan", true},        {"cache:kds:x", false},
        {"cache:tills", false},         {"cache:open_tickets", false},
        {"cache:order:1", false},       {"cache:bookings:arrivals:b", false},
        {"cache:bookings:other", true}, {"till:rec:t", true},
    };
    for (const auto &[key, stays] : kKeys)
        put(key, "1");
    {
        auto l = store_->lock();
        ASSERT_TRUE(fold_legacy_report_caches(l.db()));
    }
    for (const auto &[key, stays] : kKeys)
        EXPECT_EQ(sql_int(*store_, std::string("SELECT COUNT(*) FROM kv WHERE k='") + key + "'"),
                  stays ? 1 : 0)
            << key;
}

} // namespace
