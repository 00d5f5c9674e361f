/*
 * Checks how sales report JSON becomes a SalesSummary and how the fetch calls ask the service for
 * it. The first tests are pure: they parse literal text, convert it and compare the figures. The
 * later ones start a loopback HTTP server whose handlers record the path and query, sign a session
 * into a Core that points at it, run the fetch task to its end and then read the record under the
 * server's mutex. The session steers the request: a sales report goes to the branch route when a
 * branch is set and to the organisation comparison otherwise.
 */
#include "core/facade/reports.h"
#include "core/ledger/store_open.h"

#include "core/testing/facade_test_support.h"
#include "core/testing/run_task.h"

#include "base/testing/loopback_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <tuple>

using namespace velto::core;
namespace json = boost::json;

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. On a parse failure the
// test is marked failed and an empty report goes back, so the caller does not dereference an
// error.
BranchSalesReport sales_report(const char *text)
{
    auto report = branch_sales_report_from_json(text);
    EXPECT_TRUE(report) << (report ? "" : report.error().display());
    return report.value_or(BranchSalesReport{});
}

// Shared by the pure tests and the server's branch route, so a changed figure shows up in both.
// The odd values are deliberate: an amount given as text, a fractional one, a zero one, a
// translation of blanks only, a null category name and no "to" member.
constexpr const char *kSalesJson = R"({
  "branch_id":"7d3a1c2e-0000-4000-8000-0000000000b1","branch_name":"Zamalek","by_service_mode":[],"cash_tips":0,
  "from":"2025-03-01T00:00:00+02:00","gross_sales":0,"refunded_amount":0,
  "revenue_by_method":{"cash":1000,"card":"250","wallet":0,"voucher":12.5},
  "service_charge_waived_amount":0,"service_charge_waived_count":0,"subtotal":900,
  "top_items":[{"item_name":"Latte","item_name_translations":{"ar":"  لاتيه  ","en-US":"Latte US"},
                "menu_item_id":"7d3a1c2e-0000-4000-8000-0000000000c1","quantity_sold":4,"revenue":400},
               {"item_name":"Mocha","item_name_translations":{"ar":"  "},
                "menu_item_id":"7d3a1c2e-0000-4000-8000-0000000000c2","quantity_sold":1,"revenue":90}],
  "by_category":[{"category_id":"7d3a1c2e-0000-4000-8000-0000000000d1","category_name":null,"category_name_translations":{"ar":"مشروبات"},
                  "item_count":2,"items":[],"quantity_sold":5,"revenue":490}],
  "total_delivery_fees":0,"total_discount":10,"total_line_items":5,"total_orders":3,
  "total_revenue":1262,"total_service_charge":0,"total_tax":126,"total_tips":0,"voided_orders":1})";

} // namespace

TEST(FacadeReports, BranchSummaryTranslatesRanksAndCarriesTotals)
{
    // The scope id comes from the argument "b1", not from the branch_id in the JSON.
    const SalesSummary ar = branch_sales_summary(sales_report(kSalesJson), "b1", "ar", "EGP");
    EXPECT_EQ(ar.branch_name, "Zamalek");
    EXPECT_EQ(ar.scope_id, "b1");
    EXPECT_EQ(ar.currency_code, "EGP");
    // The service's bound is carried in UTC.
    EXPECT_EQ(ar.from, "2025-02-28T22:00:00+00:00");
    EXPECT_EQ(ar.to, "");
    // The Arabic name loses its surrounding spaces. Mocha's translation is blank once trimmed, so
    // its plain item_name is used instead.
    EXPECT_EQ(ar.top_items, (std::vector<NamedFigures>{{"لاتيه", 4, 400}, {"Mocha", 1, 90}}));
    EXPECT_EQ(ar.categories, (std::vector<NamedFigures>{{"مشروبات", 5, 490}}));
    // The text "250" counts as 250, 12.5 rounds to 13 and the zero wallet is dropped. The rest run
    // from the largest amount down.
    EXPECT_EQ(ar.payment_methods,
              (std::vector<NamedAmount>{{"cash", 1000}, {"card", 250}, {"voucher", 13}}));
    EXPECT_TRUE(ar.branches.empty());
    EXPECT_EQ(ar.total_orders, 3);
    EXPECT_EQ(ar.voided_orders, 1);
    EXPECT_EQ(ar.subtotal, 900);
    EXPECT_EQ(ar.total_discount, 10);
    EXPECT_EQ(ar.total_tax, 126);
    EXPECT_EQ(ar.total_revenue, 1262);

    // "en-US" finds no member "en" and an exact "en-US" only for that locale.
    const SalesSummary en = branch_sales_summary(sales_report(kSalesJson), "b1", "en", "EGP");
    EXPECT_EQ(en.top_items[0].name, "Latte");
    // With category_name null and only an Arabic translation present, English has nothing to fall
    // back on and the name stays empty.
    EXPECT_EQ(en.categories[0].name, "");
    EXPECT_EQ(branch_sales_summary(sales_report(kSalesJson), "b1", "en-US", "").top_items[0].name,
              "Latte US");
}

TEST(FacadeReports, MethodAmountsAndRanking)
{
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Text is trimmed, may carry a
    // sign and must be a whole number, or it counts as 0. Overflow differs by kind: too large a
    // number is clamped to INT64_MAX, while too large a text gives 0.
    struct Row
    {
        const char *name;
        const char *json;
        int64_t amount;
    } rows[] = {{"integer", "7", 7},
                {"negative", "-7", -7},
                {"half up", "2.5", 3},
                {"half down", "-2.5", -3},
                {"string", "\" +12 \"", 12},
                {"lone sign", "\"-\"", 0},
                {"fraction text", "\"1.5\"", 0},
                {"overflow text", "\"99999999999999999999\"", 0},
                {"huge", "18446744073709551615", INT64_MAX},
                {"bool", "true", 0},
                {"null", "null", 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(method_amount(json::parse(row.json)), row.amount);
    }
    // The members stand as b, a, c so that the expected order cannot come from the input order.
    // The value is a named local because the ranking takes its address.
    const json::value a = json::parse(R"({"b":5,"a":5,"c":6})");
    // Equal amounts keep the names' byte order.
    EXPECT_EQ(rank_payment_methods({&a}), (std::vector<NamedAmount>{{"c", 6}, {"a", 5}, {"b", 5}}));
}

TEST(FacadeReports, ComparisonSumsBranchesAndCancelsMethods)
{
    // Branches B and C leave out cash_tips, gross_sales and other members that A has, and must
    // still parse. The "to" bound uses a space and a lower-case "utc", and C's revenue_by_method
    // is a string instead of an object.
    auto report = org_comparison_report_from_json(R"({
      "org_id":"7d3a1c2e-0000-4000-8000-0000000000a0","from":null,"to":"2025-03-02 00:00:00 utc",
      "branches":[
        {"branch_id":"7d3a1c2e-0000-4000-8000-0000000000a1","branch_name":"A","total_revenue":500,
         "total_orders":5,"voided_orders":1,"revenue_by_method":{"cash":100},"avg_order_value":0,
         "cash_tips":0,"gross_sales":0,"refunded_amount":0,"total_tips":0,"void_rate_pct":0},
        {"branch_id":"7d3a1c2e-0000-4000-8000-0000000000a2","branch_name":"B","total_revenue":900,
         "total_orders":7,"voided_orders":0,"revenue_by_method":{"cash":-100,"card":5},
         "avg_order_value":128,"void_rate_pct":0},
        {"branch_id":"7d3a1c2e-0000-4000-8000-0000000000a3","branch_name":"C","total_revenue":0,
         "total_orders":0,"voided_orders":0,"revenue_by_method":"none","avg_order_value":0,
         "void_rate_pct":0}]})");
    ASSERT_TRUE(report) << report.error().display();
    const SalesSummary s = branch_comparison_summary(std::move(*report), "o", "EGP");
    // Cash cancels out, 100 + -100 = 0, and a zero sum is dropped. C's "none" adds nothing, which
    // leaves B's card amount of 5.
    EXPECT_EQ(s.payment_methods, (std::vector<NamedAmount>{{"card", 5}}));
    // Branches are ranked by revenue, but unlike payment methods a branch with zero stays in the
    // list. The totals below are sums over the three: 500 + 900 + 0 = 1400 and 5 + 7 + 0 = 12.
    EXPECT_EQ(s.branches, (std::vector<NamedAmount>{{"B", 900}, {"A", 500}, {"C", 0}}));
    EXPECT_EQ(s.total_revenue, 1400);
    EXPECT_EQ(s.total_orders, 12);
    EXPECT_EQ(s.voided_orders, 1);
    EXPECT_EQ(s.subtotal, 0);
    EXPECT_EQ(s.from, "");
    EXPECT_EQ(s.to, "2025-03-02T00:00:00+00:00");
    EXPECT_TRUE(s.top_items.empty());
}

TEST(FacadeReports, QueryTimesGoOutAtTheirOwnOffset)
{
    // Unlike the summary's bounds, a query time is not moved to UTC: midnight at +02:00 stays
    // midnight, with a space before the offset.
    EXPECT_EQ(report_query_time(std::string("2025-03-01T00:00:00+02:00")),
              std::optional<std::string>("2025-03-01 00:00:00 +02:00"));
    // One fraction digit is padded to three, so .5 becomes .500, while the six digits of the next
    // case are kept. "Z" is written as +00:00.
    EXPECT_EQ(report_query_time(std::string("2025-03-01 10:00:00.5Z")),
              std::optional<std::string>("2025-03-01 10:00:00.500 +00:00"));
    EXPECT_EQ(report_query_time(std::string("2025-03-01T10:00:00.000001-05:30")),
              std::optional<std::string>("2025-03-01 10:00:00.000001 -05:30"));
    // Empty and unreadable text look the same here. The fetch calls have to tell them apart
    // themselves: they accept an empty bound as no bound and refuse "yesterday".
    EXPECT_EQ(report_query_time(std::string("")), std::nullopt);
    EXPECT_EQ(report_query_time(std::string("yesterday")), std::nullopt);
}

namespace {

// The handlers run on the HTTP server's own threads, so last_path and last_query are to be touched
// only with the mutex held.
struct ReportServer
{
    velto::base::testing::LoopbackServer server;
    std::shared_ptr<Core> core;
    std::mutex mutex;
    std::string last_path;
    std::string last_query;

    ReportServer()
    {
        auto store = *ledger::open_store("");
        core = std::make_shared<Core>(store, CoreConfig{server.url(""), "test", "", "ar", "0.7.0"});
        // Each handler keeps a copy of this lambda and with it the this pointer, so the object
        // must stay where it was built. Its mutex member already rules out copying and moving.
        auto record = [this](const httplib::Request &req) {
            std::lock_guard g(mutex);
            // Cut from the raw target so that percent escapes stay visible to the tests. Without a
            // '?' find gives npos and the whole target is kept.
            last_path = req.target.substr(0, req.target.find('?'));
            last_query.clear();
            // The parameters arrive decoded and sorted by key, so the recorded text does not
            // depend on the order in which they were sent.
            for (const auto &[k, v] : req.params)
                last_query += k + "=" + v + ";";
        };
        // Routes are matched against the decoded path, where the id "b/1" contains a slash. The
        // pattern therefore needs (.+), as [^/]+ would not match it.
        server.server().Get(R"(/reports/branches/(.+)/sales)",
                            [record](const httplib::Request &req, httplib::Response &res) {
                                record(req);
                                res.set_content(kSalesJson, "application/json");
                            });
        server.server().Get(R"(/reports/orgs/([^/]+)/comparison)", [record](
                                                                       const httplib::Request &req,
                                                                       httplib::Response &res) {
            record(req);
            // Sent as text/html on purpose, so that the comparison test sees the content type
            // refused.
            res.set_content(R"({"org_id":"7d3a1c2e-0000-4000-8000-0000000000a0","branches":[]})",
                            "text/html");
        });
        server.server().Get(
            R"(/reports/branches/([^/]+)/sales/timeseries)",
            [record](const httplib::Request &req, httplib::Response &res) {
                record(req);
                res.set_content(R"([{"period":"2025-03-01","revenue":1200,"orders":4,"addons":0,)"
                                R"("discount":0,"line_items":4,"revenue_by_method":null,)"
                                R"("tax":0,"voided":0}])",
                                "application/json");
            });
    }
};

} // namespace

TEST(FacadeReports, FetchesTheBranchReportWithItsQuery)
{
    ReportServer s;
    auto signed_out
        = velto::core::testing::run(fetch_sales_report(s.core, std::nullopt, std::nullopt));
    ASSERT_FALSE(signed_out);
    EXPECT_EQ(signed_out.error(), CoreError::auth("not signed in"));

    // The slash in the branch id is there to show that ids are escaped when they are put into the
    // path.
    s.core->apply_login(velto::core::testing::facade_session("org 1", "b/1"));
    // A bound that does not read is refused, never dropped into figures of all time.
    for (const auto &[from, to, field] :
         {std::tuple{std::string("2025-03-01T00:00:00+02:00"), std::string("not a time"), "to"},
          std::tuple{std::string("yesterday"), std::string(""), "from"}}) {
        auto refused = velto::core::testing::run(fetch_sales_report(s.core, from, to));
        ASSERT_FALSE(refused) << from << " " << to;
        EXPECT_EQ(refused.error(), CoreError::invalid(field, "not an RFC 3339 date-time"));
        auto series = velto::core::testing::run(fetch_sales_series(s.core, from, to, std::nullopt));
        ASSERT_FALSE(series);
        EXPECT_EQ(series.error(), CoreError::invalid(field, "not an RFC 3339 date-time"));
    }
    {
        // The empty path shows that the refusals came before any request reached a handler. The
        // block matters: the next fetch makes a handler take this mutex, and holding it across
        // that call would block both sides.
        std::lock_guard g(s.mutex);
        EXPECT_EQ(s.last_path, "");
    }
    auto summary = velto::core::testing::run(
        fetch_sales_report(s.core, std::string("2025-03-01T00:00:00+02:00"), std::string("")));
    ASSERT_TRUE(summary) << summary.error().display();
    EXPECT_EQ(summary->branch_name, "Zamalek");
    EXPECT_EQ(summary->currency_code, "EGP");
    EXPECT_EQ(summary->top_items[0].name, "لاتيه");
    std::lock_guard g(s.mutex);
    EXPECT_EQ(s.last_path, "/reports/branches/b%2F1/sales");
    // The empty "to" sends no parameter at all, and limit=10 is added although the caller gave no
    // limit.
    EXPECT_EQ(s.last_query, "from=2025-03-01 00:00:00 +02:00;limit=10;");
}

TEST(FacadeReports, WithoutABranchTheComparisonIsAskedAndItsContentTypeChecked)
{
    ReportServer s;
    s.core->apply_login(velto::core::testing::facade_session("o1", std::nullopt));
    auto summary
        = velto::core::testing::run(fetch_sales_report(s.core, std::nullopt, std::nullopt));
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.error(),
              CoreError::internal("decode: Received `text/html` content type response that "
                                  "cannot be converted to `models::OrgComparisonReport`"));
    std::lock_guard g(s.mutex);
    EXPECT_EQ(s.last_path, "/reports/orgs/o1/comparison");
    // Neither bounds nor a limit go out on the comparison route when no bounds are given.
    EXPECT_EQ(s.last_query, "");
}

TEST(FacadeReports, SeriesWithoutBranchUsesTheNilUuidAndDaily)
{
    ReportServer s;
    s.core->apply_login(velto::core::testing::facade_session("o1", std::nullopt));
    auto points = velto::core::testing::run(
        fetch_sales_series(s.core, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(points) << points.error().display();
    ASSERT_EQ(points->size(), 1u);
    EXPECT_EQ((*points)[0].revenue, 1200);
    std::lock_guard g(s.mutex);
    EXPECT_EQ(s.last_path,
              "/reports/branches/00000000-0000-0000-0000-000000000000/sales/timeseries");
    // With all three optional arguments empty, the daily granularity is the only parameter sent.
    EXPECT_EQ(s.last_query, "granularity=daily;");
}
