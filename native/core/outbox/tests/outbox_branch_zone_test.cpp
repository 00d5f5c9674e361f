// The branch's zone, by which queued sales' business dates are checked, comes from the rows the
// core syncs for the branch: nothing in the core wrote the older sources, so every branch was
// Cairo.
#include "core/testing/store_test_support.h"

#include "core/obs/obs.h"
#include "core/outbox/timefmt.h"

#include <gtest/gtest.h>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

struct ZoneRow
{
    std::string type;
    std::string id;
    std::string branch;
    int64_t seq;
    std::string data;
};

// `members` in an object nested `depth` levels deep.
std::string zone_nested(int depth, const std::string &members)
{
    std::string text = "{" + members + "}";
    for (int level = 1; level < depth; ++level)
        text = R"({"x":)" + text + "}";
    return text;
}

TEST(BranchZone, ComesFromTheBranchsSyncedRows)
{
    const std::string riyadh = R"("timezone":"Asia/Riyadh")";
    const struct
    {
        const char *name;
        std::vector<ZoneRow> rows;
        std::string stored; // "branch_tz", when set
        const char *zone;
    } cases[] = {
        {"a settings row 40 deep",
         {{"branch_settings", "br-1", "br-1", 1,
           R"({"id":"br-1",)" + riyadh + R"(,"extra":)" + zone_nested(40, R"("y":1)") + "}"}},
         "Europe/Paris",
         "Asia/Riyadh"},
        {"the newest till",
         {{"till", "t-1", "br-1", 1, R"({"id":"t-1","timezone":"Europe/London"})"},
          {"till", "t-2", "br-1", 5, R"({"id":"t-2","timezone":"Asia/Dubai"})"},
          {"till", "t-3", "br-1", 3, R"({"id":"t-3","timezone":"Europe/London"})"}},
         "",
         "Asia/Dubai"},
        {"an unknown zone counts as none",
         {{"branch_settings", "br-1", "br-1", 9, R"({"id":"br-1","timezone":"Mars/Base"})"},
          {"till", "t-1", "br-1", 8, R"({"id":"t-1","timezone":"Atlantis/Central"})"},
          {"till", "t-2", "br-1", 2, R"({"id":"t-2",)" + riyadh + "}"}},
         "",
         "Asia/Riyadh"},
        {"another branch's rows say nothing",
         {{"till", "t-1", "br-2", 1, R"({"id":"t-1",)" + riyadh + "}"},
          {"branch_settings", "br-2", "br-2", 1, R"({"id":"br-2",)" + riyadh + "}"}},
         "Europe/Paris",
         "Europe/Paris"},
        {"nothing synced or stored", {}, "", "Africa/Cairo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = open_store_or_fail("");
        for (const auto &row : c.rows) {
            auto l = store->lock();
            SQLite::Statement st(l.db(), "INSERT INTO sync_rows(type, id, branch_id, seq, data) "
                                         "VALUES(?1, ?2, ?3, ?4, ?5)");
            st.bind(1, row.type);
            st.bind(2, row.id);
            st.bind(3, row.branch);
            st.bind(4, row.seq);
            st.bind(5, row.data);
            st.exec();
        }
        if (!c.stored.empty()) {
            ASSERT_TRUE(store->kv_put("branch_tz", c.stored));
        }
        EXPECT_EQ(timefmt_branch_tz(*store, "br-1")->name(), c.zone);
    }
}

// The fallback warns once a process: a store with no zone is read on every queued sale.
TEST(BranchZone, TheFirstFallbackOfTheProcessWarnsAndTheNextSaysNothing)
{
    const std::string warning
        = "warning timefmt.fallback_tz: no cached branch timezone; using Africa/Cairo";
    const auto newest = [] {
        const auto crumbs = obs_breadcrumbs();
        return crumbs.empty() ? std::string() : crumbs.back();
    };
    timefmt_fallback_reset_for_tests();
    obs_event_gate_reset_for_tests();
    auto store = open_store_or_fail("");
    ASSERT_TRUE(store->kv_put("branch_tz", "Europe/Paris"));
    EXPECT_EQ(timefmt_branch_tz(*store, "br-1")->name(), "Europe/Paris");
    obs_breadcrumb("before the fallback");
    EXPECT_EQ(newest(), "before the fallback"); // a zone found warns of nothing

    ASSERT_TRUE(store->kv_put("branch_tz", "Mars/Base"));
    EXPECT_EQ(timefmt_branch_tz(*store, "br-1")->name(), "Africa/Cairo");
    EXPECT_EQ(newest(), warning);
    // With the five-minute gate open again, it is the once-a-process rule that holds.
    obs_event_gate_reset_for_tests();
    obs_breadcrumb("after the first");
    EXPECT_EQ(timefmt_branch_tz(*store, "")->name(), "Africa/Cairo");
    EXPECT_EQ(newest(), "after the first");
}

} // namespace
