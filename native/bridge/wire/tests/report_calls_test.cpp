// The report calls through the bridge: the summary and the series records in their field order,
// and a refusal of the scope as the core's error.
#include "bridge/wire/calls.h"
#include "bridge/wire/runtime.h"
#include "bridge/wire/testing/post_inbox.h"
#include "core/ledger/store_open.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/testing/loopback_server.h"

using namespace velto::bridge;
using velto::bridge::testing::post_inbox;
using velto::bridge::testing::post_to_inbox;

namespace {

// The figures exercise the conversions checked below: `from` carries a +02:00 offset, `card` is a
// string among numbers, `wallet` is zero, the item's English name has blanks around it, and the
// category has no translations.
constexpr const char *kReportSales = R"({
  "branch_id":"7d3a1c2e-0000-4000-8000-0000000000b1","branch_name":"Zamalek","from":"2025-03-01T00:00:00+02:00","subtotal":900,"total_discount":10,
  "total_orders":3,"total_revenue":1262,"total_tax":126,"voided_orders":1,
  "revenue_by_method":{"cash":1000,"card":"250","wallet":0},
  "top_items":[{"item_name":"Latte","item_name_translations":{"en":" Latte (hot) "},
                "menu_item_id":"7d3a1c2e-0000-4000-8000-0000000000c1","quantity_sold":4,"revenue":400}],
  "by_category":[{"category_name":"Drinks","category_name_translations":null,"item_count":1,
                  "items":[],"quantity_sold":5,"revenue":490}]})";

} // namespace

// Members are destroyed in reverse order, so the executor goes first, then the core, and the
// server last. Keep that order: the jobs use the core, and the core talks to the server.
struct ReportBridge : ::testing::Test
{
    velto::base::testing::LoopbackServer server;
    std::shared_ptr<velto::core::Core> core;
    uint64_t handle = 0;
    Executor executor{2, 1};

    void SetUp() override
    {
        store_post_function(post_to_inbox, &post_inbox());
        auto store = velto::core::ledger::open_store("");
        ASSERT_TRUE(store);
        core = std::make_shared<velto::core::Core>(
            *store, velto::core::CoreConfig{server.url(""), "prod", "", "en", "0.7.0"});
        handle = core_handles().add(std::make_shared<BridgeObject>(core));
        // The path must match as a whole, so this pattern does not swallow the `/sales/timeseries`
        // route registered next. The middle group accepts any branch id without a slash.
        server.server().Get(R"(/reports/branches/([^/]+)/sales)",
                            [](const httplib::Request &, httplib::Response &res) {
                                // Closed at once, so the server stops without waiting out a
                                // kept-alive connection.
                                res.set_header("Connection", "close");
                                res.set_content(kReportSales, "application/json");
                            });
        server.server().Get(
            R"(/reports/branches/([^/]+)/sales/timeseries)",
            [](const httplib::Request &, httplib::Response &res) {
                res.set_header("Connection", "close");
                res.set_content(
                    R"([{"period":"2025-03-01","revenue":1200,"orders":4,"addons":0,"discount":0,)"
                    R"("line_items":4,"revenue_by_method":null,"tax":0,"voided":0}])",
                    "application/json");
            });
    }
    // Puts the session straight into the core, with no login request to the server. The currency
    // matters beyond signing in: the served JSON has none, so the `EGP` expected in the summary
    // comes from here.
    void sign_in()
    {
        velto::core::SessionState state;
        state.snapshot.user_id = "u1";
        state.snapshot.org_id = "o1";
        state.snapshot.branch_id = "b1";
        state.snapshot.currency_code = "EGP";
        state.token = "t";
        core->apply_login(state);
    }
    // Runs one call to its reply on the executor. `args` must not be empty, and the tests see to
    // that by writing the handle first. Callers check the reply for emptiness before they read its
    // tag byte.
    std::vector<uint8_t> call(int32_t id, int64_t port, const std::vector<uint8_t> &args)
    {
        // The call gives back one holder when it is done. Without this extra one, the first call
        // would use up the holder made by `add`, and the handle would be gone.
        core_handles().retain(handle);
        uint8_t *buf = buffer_new(static_cast<int32_t>(args.size()));
        std::memcpy(buf, args.data(), args.size());
        dispatch_async_on(executor, *find_function(id), port, buf,
                          static_cast<int32_t>(args.size()), static_cast<int32_t>(args.size()));
        return post_inbox().next(port, std::chrono::seconds(10));
    }
};

// Reads the reply strictly in sequence. The wire carries no field names, so a field moved or added
// in the record shows up here as a wrong value or as leftover bytes.
TEST_F(ReportBridge, SalesReportAnswersTheSummaryRecord)
{
    sign_in();
    WireWriter w;
    w.u64(handle);
    w.none();
    w.none();
    // Each test uses its own port number, because the inbox is shared by the whole program and
    // replies are told apart by port.
    const auto reply = call(7, 7101, w.take());
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(reply[0], 0);
    WireReader r(reply.data() + 1, reply.size() - 1);
    EXPECT_EQ(r.text(), "Zamalek");
    EXPECT_EQ(r.text(), "EGP");
    // Midnight on 1 March at +02:00 is 22:00 UTC on the day before, and February 2025 has 28 days.
    EXPECT_EQ(r.text(), "2025-02-28T22:00:00+00:00");
    EXPECT_EQ(r.text(), "");
    // In wire order: orders, voided orders, subtotal, discount, tax, revenue. This is not the
    // order of the JSON keys.
    const int64_t totals[] = {3, 1, 900, 10, 126, 1262};
    for (int64_t expected : totals)
        EXPECT_EQ(r.i64(), expected);
    ASSERT_EQ(r.u32(), 1u); // top items
    // The English translation wins over the plain `item_name`, with its outer blanks removed.
    EXPECT_EQ(r.text(), "Latte (hot)");
    EXPECT_EQ(r.i64(), 4);
    EXPECT_EQ(r.i64(), 400);
    ASSERT_EQ(r.u32(), 1u); // categories
    // The translations are null here, so the plain category name is used.
    EXPECT_EQ(r.text(), "Drinks");
    EXPECT_EQ(r.i64(), 5);
    EXPECT_EQ(r.i64(), 490);
    ASSERT_EQ(r.u32(), 2u); // payment methods, largest first, zero dropped
    EXPECT_EQ(r.text(), "cash");
    EXPECT_EQ(r.i64(), 1000);
    EXPECT_EQ(r.text(), "card");
    // Served as the string "250", yet it arrives as an integer like the others.
    EXPECT_EQ(r.i64(), 250);
    EXPECT_EQ(r.u32(), 0u); // branches
    EXPECT_EQ(r.remaining(), 0u);
}

// This call takes one optional argument more than the summary call, hence three `none` values
// after the handle. The reply is a row count, then the rows, each starting with its period.
TEST_F(ReportBridge, SeriesRowsCarryRevenueThenOrders)
{
    sign_in();
    WireWriter w;
    w.u64(handle);
    w.none();
    w.none();
    w.none();
    const auto reply = call(8, 7102, w.take());
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(reply[0], 0);
    WireReader r(reply.data() + 1, reply.size() - 1);
    ASSERT_EQ(r.u32(), 1u);
    EXPECT_EQ(r.text(), "2025-03-01");
    EXPECT_EQ(r.i64(), 1200);
    EXPECT_EQ(r.i64(), 4);
}

// `sign_in` is left out on purpose, so the core has no session. A failure reply is a non-zero tag,
// then the error kind as a 32-bit number, then its message.
TEST_F(ReportBridge, SignedOutIsAnUnauthenticatedFailure)
{
    WireWriter w;
    w.u64(handle);
    w.none();
    w.none();
    const auto reply = call(7, 7103, w.take());
    ASSERT_FALSE(reply.empty());
    EXPECT_NE(reply[0], 0);
    WireReader r(reply.data() + 1, reply.size() - 1);
    EXPECT_EQ(r.i32(), 1); // VeltoError::Kind::unauthenticated
    EXPECT_EQ(r.text(), "not signed in");
}
