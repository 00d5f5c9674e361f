// The till history backfill against the loopback server: pages followed to the last, tills the
// ledger holds left alone, the mark written only once every page committed, and every failed
// answer leaving no mark so the next cycle asks again.
#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/rows.h"
#include "core/ledger/store_open.h"
#include "core/ledger_ops/service_till.h"
#include "core/ledger_ops/till_parity.h"
#include "core/ledger_ops/till_refresh.h"

#include "base/testing/loopback_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace velto::core;
using namespace velto::core::testing;
using velto::base::testing::LoopbackServer;
namespace json = boost::json;

namespace {

const std::string kRefreshBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// Holds every member the Till reader requires, plus closed_by and notes. The extra text is spliced
// in just before the closing brace, so it must be empty or start with a comma. The id goes in as
// given, which lets a test pass one that is not a UUID.
std::string refresh_till_json(const std::string &id, const std::string &extra = "")
{
    return R"({"id":")" + id + R"(","branch_id":")" + kRefreshBranch
           + R"(","teller_id":"11111111-2222-4333-8444-555555555555","teller_name":"Mona",)"
             R"("status":"closed","verification":"server","opening_cash":500,)"
             R"("opening_cash_was_edited":false,"opened_while_another_open":false,)"
             R"("disagreement_count":0,"opened_at":"2026-12-17T09:00:00+02:00",)"
             R"("closed_by":"22222222-2222-4333-8444-555555555555","notes":"n")"
           + extra + "}";
}

// per_page stays 2 and total stays 9 whatever the page holds. Nine tills at two a page would make
// five pages, so a test that expects three requests for total_pages 3 shows that total_pages
// decides where the refresh stops.
std::string refresh_page_json(const std::vector<std::string> &tills, int page, int total_pages)
{
    std::string data = "[";
    for (std::size_t i = 0; i < tills.size(); ++i)
        data += (i ? "," : "") + tills[i];
    return R"({"data":)" + data + R"(],"page":)" + std::to_string(page)
           + R"(,"per_page":2,"total":9,"total_pages":)" + std::to_string(total_pages) + "}";
}

// Pads the number to the twelve digits of the last UUID group: 3 gives
// 00000000-0000-4000-8000-000000000003. That is 36 characters and a terminator, within the 40
// bytes.
std::string refresh_tid(int n)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012d", n);
    return buffer;
}

// What the loopback server answers and what it was asked. The handler runs on a server thread
// while the test reads from its own, hence the lock. Tests fill in the answers before the refresh
// that asks for them.
struct RefreshService
{
    std::mutex lock;
    std::vector<std::string> targets;    // guarded by lock
    std::map<std::string, int> statuses; // page query -> status; guarded by lock
    // Page query -> body. The first request carries no page query, so its body sits under the
    // empty key.
    std::map<std::string, std::string> pages;
};

// gtest builds a new fixture for each test, so the server, store, core and claims start fresh and
// no mark carries over from one test to another.
class TillRefresh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The route is matched against the path without its query, so the first request and the
        // ?page=N ones land in the same handler.
        server_.server().Get(
            R"(/tills/branches/.*)", [this](const httplib::Request &req, httplib::Response &res) {
                std::lock_guard g(service_.lock);
                service_.targets.push_back(req.target);
                const std::string page = req.get_param_value("page");
                // Asking count first keeps the lookup from inserting a status of 0 for a page that
                // has none set; such a page answers 200.
                res.status = service_.statuses.count(page) ? service_.statuses[page] : 200;
                res.set_content(service_.pages[page], "application/json");
            });
        // A failed open ends SetUp here, before the store is dereferenced, and gtest then skips
        // the test body.
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        core_ = std::make_shared<Core>(*store,
                                       CoreConfig{server_.url(""), "prod", "", "en", "0.7.0"});
        core_->net().replace_token("tok");
    }
    // Runs the refresh task to its end, so the checks that follow see its result. Calls within a
    // test share claims_, which is how a claim taken by the test can hold a refresh back.
    void refresh() { run(refresh_tills(core_, claims_, kRefreshBranch)); }
    std::vector<std::string> targets()
    {
        // Hands back a copy made under the lock, so a check does not read the list while the
        // handler appends to it.
        std::lock_guard g(service_.lock);
        return service_.targets;
    }
    bool marked()
    {
        // The outer result tells whether the read worked, the inner one whether a mark is stored.
        // Both a failed read and a missing mark come out as false.
        auto mark = core_->store().kv_get(till_backfill_mark_key(kRefreshBranch));
        return mark && *mark;
    }
    int tills() { return sql_int(core_->store(), "SELECT COUNT(*) FROM ledger_tills"); }

    LoopbackServer server_;
    RefreshService service_;
    std::shared_ptr<Core> core_;
    std::shared_ptr<TillRefreshClaims> claims_ = std::make_shared<TillRefreshClaims>();
};

TEST_F(TillRefresh, FollowsEveryPageKeepsHeldTillsAndMarksTheBranchOnce)
{
    // Three pages of two, two and one tills, five ids in all.
    service_.pages[""] = refresh_page_json(
        {refresh_till_json(refresh_tid(1)), refresh_till_json(refresh_tid(2))}, 1, 3);
    service_.pages["2"] = refresh_page_json(
        {refresh_till_json(refresh_tid(3)), refresh_till_json(refresh_tid(4))}, 2, 3);
    service_.pages["3"] = refresh_page_json({refresh_till_json(refresh_tid(5))}, 3, 3);
    // A till this device opened itself: the service's copy must not replace it.
    {
        // The inner scope gives up the store lock before refresh() has to write to the same store.
        auto l = core_->store().lock();
        LedgerDb db(l);
        ASSERT_TRUE(
            ledger_write_row(db, "till", refresh_tid(3),
                             json::parse(R"({"id":")" + refresh_tid(3) + R"(","branch_id":")"
                                         + kRefreshBranch + R"(","teller_name":"Local"})"),
                             WriteOrigin::Local));
    }
    refresh();
    // The order matters as well as the set: the first page is asked for without a query, then 2
    // and 3 in turn.
    EXPECT_EQ(targets(),
              (std::vector<std::string>{"/tills/branches/" + kRefreshBranch,
                                        "/tills/branches/" + kRefreshBranch + "?page=2",
                                        "/tills/branches/" + kRefreshBranch + "?page=3"}));
    // Till 3 was already held and is counted once, so four rows came from the service.
    EXPECT_EQ(tills(), 5);
    EXPECT_TRUE(marked());
    EXPECT_EQ(sql_text(core_->store(),
                       "SELECT origin FROM ledger_tills WHERE id='" + refresh_tid(3) + "'"),
              "local");
    // The service sends "Mona" as teller name for this till, so finding "Local" shows the stored
    // document was kept and not just its origin.
    EXPECT_NE(
        sql_text(core_->store(), "SELECT raw FROM ledger_tills WHERE id='" + refresh_tid(3) + "'")
            .find("Local"),
        std::string::npos);
    EXPECT_EQ(sql_text(core_->store(),
                       "SELECT origin FROM ledger_tills WHERE id='" + refresh_tid(1) + "'"),
              "server");
    // Marked: later cycles, in this core or another, ask nothing.
    refresh();
    // A new claims object knows nothing of the earlier refresh, so it must be the mark in the
    // store that stops this one. The count stays at the three requests of the first run.
    auto other = std::make_shared<TillRefreshClaims>();
    run(refresh_tills(core_, other, kRefreshBranch));
    EXPECT_EQ(targets().size(), 3u);
}

TEST_F(TillRefresh, AFailedPageLeavesNoMarkAndTheNextCycleFinishes)
{
    // Collects the topics of each change notice, one entry per notice, so an extra notice for the
    // failed page would show up.
    std::vector<std::vector<std::string>> heard;
    auto listening = core_->store().changes().listen(
        [&](const std::vector<std::string> &topics) { heard.push_back(topics); });
    service_.pages[""] = refresh_page_json({refresh_till_json(refresh_tid(1))}, 1, 2);
    service_.pages["2"] = refresh_page_json({refresh_till_json(refresh_tid(2))}, 2, 2);
    // Page 2 has a well-formed body all the same, so the status alone makes it fail.
    service_.statuses["2"] = 503;
    refresh();
    EXPECT_FALSE(marked());
    EXPECT_EQ(tills(), 1); // the first page committed on its own
    // Told for the committed page only.
    EXPECT_EQ(heard, std::vector<std::vector<std::string>>{{"tills"}});

    {
        // Without the 503 page 2 answers 200, and emptying the targets makes the later count cover
        // the second cycle alone.
        std::lock_guard g(service_.lock);
        service_.statuses.clear();
        service_.targets.clear();
    }
    refresh();
    EXPECT_TRUE(marked());
    EXPECT_EQ(tills(), 2);
    // Two requests mean the second cycle began again at the first page and did not resume at page
    // 2. Till 1 was held by then, so the row count rises from 1 to 2.
    EXPECT_EQ(targets().size(), 2u);
}

TEST_F(TillRefresh, AnAnswerThatIsNotAPageWritesNothingAndNoMark)
{
    // The html and no content type rows carry a page that would otherwise decode, so their content
    // type is what gets them refused. The last two rows do the reverse: status and type are good,
    // and the body is at fault.
    const struct
    {
        const char *name;
        int status;
        std::string type;
        std::string body;
    } rows[] = {
        {"not found", 404, "application/json", R"({"code":"not_found","message":"no"})"},
        {"server error", 500, "application/json", R"({"code":"boom","message":"no"})"},
        {"html", 200, "text/html", refresh_page_json({refresh_till_json(refresh_tid(1))}, 1, 1)},
        {"no content type", 200, "", refresh_page_json({refresh_till_json(refresh_tid(1))}, 1, 1)},
        // One till that does not decode spoils the page.
        {"bad till", 200, "application/json",
         refresh_page_json({refresh_till_json(refresh_tid(1)), refresh_till_json("not-a-uuid")}, 1,
                           1)},
        {"missing total_pages", 200, "application/json",
         R"({"data":[],"page":1,"per_page":1,"total":0})"},
        {"a key given twice", 200, "application/json",
         R"({"data":[],"page":1,"per_page":1,"total":0,"total_pages":1,"data":[]})"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own server, store and claims, so a till or mark left by one answer
        // cannot affect the next.
        LoopbackServer server;
        server.server().Get(".*", [&](const httplib::Request &, httplib::Response &res) {
            res.status = row.status;
            // set_content would add a Content-Type header; assigning the body directly leaves it
            // out.
            if (row.type.empty())
                res.body = row.body;
            else
                res.set_content(row.body, row.type);
        });
        auto store = ledger::open_store("");
        ASSERT_TRUE(store);
        auto core
            = std::make_shared<Core>(*store, CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
        run(refresh_tills(core, std::make_shared<TillRefreshClaims>(), kRefreshBranch));
        EXPECT_EQ(sql_int(**store, "SELECT COUNT(*) FROM ledger_tills"), 0);
        auto mark = (*store)->kv_get(till_backfill_mark_key(kRefreshBranch));
        // Checks first that the read itself worked, so that the next line proves the mark is
        // missing and not merely unreadable.
        ASSERT_TRUE(mark);
        EXPECT_FALSE(*mark);
    }
}

TEST_F(TillRefresh, ARefreshUnderWayIsNotStartedTwice)
{
    service_.pages[""] = refresh_page_json({}, 1, 1);
    // Taking the claim by hand, under the key the refresh uses, stands in for a refresh still
    // running.
    ASSERT_TRUE(claims_->claim(till_backfill_mark_key(kRefreshBranch)));
    refresh();
    EXPECT_TRUE(targets().empty());
    // Until the claim is given back, the next refresh would again return without asking.
    claims_->release(till_backfill_mark_key(kRefreshBranch));
    refresh();
    EXPECT_EQ(targets().size(), 1u);
    EXPECT_TRUE(marked()); // an empty page still completes the backfill
}

TEST(TillRecordFromTill, TimesKeepTheirOffsetAndOptionalsReadAsNone)
{
    // Every row has the same opened_at because the builder fixes it at +02:00. The closing times
    // cover the fraction too: .5 is written as .500, while .000123 keeps its six digits. A null
    // close and a missing one must both read as none.
    const struct
    {
        const char *name;
        std::string extra;
        std::string opened_at;
        std::optional<std::string> closed_at;
    } rows[] = {
        {"offset kept", R"(,"closed_at":"2026-12-17T18:00:00.5-03:00")",
         "2026-12-17T09:00:00+02:00", "2026-12-17T18:00:00.500-03:00"},
        {"Z becomes +00:00", R"(,"closed_at":"2026-12-17T18:00:00.000123Z")",
         "2026-12-17T09:00:00+02:00", "2026-12-17T18:00:00.000123+00:00"},
        {"null close", R"(,"closed_at":null)", "2026-12-17T09:00:00+02:00", std::nullopt},
        {"missing close", "", "2026-12-17T09:00:00+02:00", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Goes through the real JSON reader, so decoding and conversion are tested together. The
        // upper-case hex digits in the id must come out in lower case, and the null device_id as
        // none.
        auto till = velto::base::json::read_text<Till>(
            refresh_till_json("0000000A-0000-4000-8000-00000000000B",
                              row.extra + R"(,"cash_discrepancy":-25,"device_id":null)"));
        ASSERT_TRUE(till) << till.error().message();
        const auto record = till_record_from_till(*till);
        EXPECT_EQ(record.id, "0000000a-0000-4000-8000-00000000000b");
        EXPECT_EQ(record.opened_at, row.opened_at);
        EXPECT_EQ(record.closed_at, row.closed_at);
        EXPECT_EQ(record.cash_discrepancy, std::optional<int64_t>(-25));
        EXPECT_EQ(record.device_id, std::nullopt);
        EXPECT_EQ(record.verification, std::optional<std::string>("server"));
        EXPECT_EQ(record.status, "closed");
    }
}

} // namespace

namespace {

// The server answers 404 to whatever reaches it, so a fetch that was sent fails with kind server
// and one refused beforehand with kind invalid. The recorded headers then confirm which requests
// went out.
TEST(TillReportFetch, AnApprovalGoesInItsHeaderAndOneThatCannotIsRefusedBeforeSending)
{
    LoopbackServer server;
    std::mutex lock;
    std::vector<std::string> approvals; // guarded by lock
    server.server().Get(R"(/tills/.*)", [&](const httplib::Request &req, httplib::Response &res) {
        std::lock_guard g(lock);
        // The placeholder keeps a request without the header apart from one that sends it empty.
        approvals.push_back(req.has_header("X-Velto-Approval")
                                ? req.get_header_value("X-Velto-Approval")
                                : "<none>");
        res.status = 404;
        res.set_content(R"({"error":"no such till"})", "application/json");
    });
    NetClient net{server.url(""), "1.2.3"};
    const std::string till = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    ApprovalView approval{"ap1", "till.report", "m1", "Mona", std::nullopt, 500, std::nullopt};
    auto refused = run(fetch_till_report(net, net.api_config(), till, approval));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), CoreError::Kind::server);
    EXPECT_EQ(refused.error().status(), 404);
    // Called without an approval, the fetch still goes out, but with no approval header; this is
    // the second recorded entry.
    ASSERT_FALSE(run(fetch_till_report(net, net.api_config(), till)));
    // The byte 0xff cannot occur in UTF-8, so this id has no valid JSON text to put in the header.
    approval.id = "\xff";
    auto unsendable = run(fetch_till_report(net, net.api_config(), till, approval));
    ASSERT_FALSE(unsendable);
    EXPECT_EQ(unsendable.error().kind(), CoreError::Kind::invalid);
    std::lock_guard g(lock);
    // Two entries for three calls: the unsendable approval did not reach the server. The header is
    // compact JSON with its keys in byte order, unset amounts written as null, and the name "Mona"
    // left out.
    EXPECT_EQ(approvals,
              (std::vector<std::string>{
                  R"({"amount_minor":null,"approver_id":"m1","capability":"till.report",)"
                  R"("id":"ap1","percent_bps":null,"value_minor":500})",
                  "<none>"}));
}

} // namespace
