// The reports demo's sales, time series and comparison: who sees which branches, and the
// refusals in the service's words.

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/reports/register.h"

#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using home::kAllBranches;
using testing::get;
using testing::jsonOf;
using testing::respondNow;

using ReportsMock = ReportsService;

// Sends report requests to the mock server as different personas and checks the JSON answers: who
// may read which branch, how separate reports agree with each other, and when exports are refused.
// The fixture's `ask` sets the persona before each request, while tests that call `respondNow`
// themselves set it once and keep it until the next change. Revenue is compared between two
// answers of the same server, so those checks follow the seed data. The export test also moves the
// fixture's shared clock, on which its outcome depends.
std::set<QString> comparedBranches(const json::value &answer)
{
    std::set<QString> ids;
    for (const json::value &row : answer.at("branches").as_array())
        ids.insert(QString::fromUtf8(row.at("branch_id").as_string().c_str()));
    return ids;
}

TEST_F(ReportsMock, ScopeFollowsTheAllBranchesIdAndThePersona)
{
    const QString comparison = "/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison";
    const QString allSales = "/reports/branches/" + kAllBranches + "/sales";
    const struct
    {
        const char *name;
        Persona persona;
        QString path;
        int status;
        const char *error;
    } rows[] = {
        {"the owner's comparison", Persona::Owner, comparison, 200, nullptr},
        // A branch manager compared every branch of the organisation.
        {"a branch manager's comparison", Persona::Manager, comparison, 200, nullptr},
        {"another organisation's comparison", Persona::Owner,
         "/reports/orgs/" + SeedIds::quarrowOrg() + "/comparison", 403, "Forbidden: Not your org"},
        {"all branches, the owner", Persona::Owner, allSales, 200, nullptr},
        {"all branches, a branch manager", Persona::Manager, allSales, 200, nullptr},
        {"a branch the manager does not run", Persona::Manager,
         "/reports/branches/" + SeedIds::maadi() + "/sales", 403,
         "Forbidden: Not assigned to this branch"},
        {"another organisation's branch", Persona::Owner,
         "/reports/branches/" + SeedIds::quarrowBranches().front() + "/sales", 403,
         "Forbidden: Branch belongs to a different org"},
        {"another organisation's branch, the vendor", Persona::Platform,
         "/reports/branches/" + SeedIds::quarrowBranches().front() + "/sales", 200, nullptr},
        {"an unknown branch's series", Persona::Owner,
         QStringLiteral("/reports/branches/nope/sales/timeseries"), 404,
         "Not found: Branch not found"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = ask(row.persona, row.path);
        EXPECT_EQ(response.status, row.status);
        // A null error marks a row where only the status is checked; the test also keeps the null
        // pointer out of the string comparison.
        if (row.error) {
            EXPECT_EQ(jsonOf(response.body).at("error").as_string(), row.error);
        }
    }
    // A 200 does not mean the same answer for both: the manager's comparison is cut to the one
    // branch they run, while the owner's lists four. The status table alone would pass even if the
    // manager saw every branch.
    EXPECT_EQ(comparedBranches(jsonOf(ask(Persona::Manager, comparison).body)),
              (std::set<QString>{SeedIds::zamalek()}));
    EXPECT_EQ(comparedBranches(jsonOf(ask(Persona::Owner, comparison).body)).size(), 4u);
    // The manager's all-branches figures are their one branch's.
    const json::value managerAll = jsonOf(ask(Persona::Manager, allSales).body);
    const json::value zamalek
        = jsonOf(ask(Persona::Owner, "/reports/branches/" + SeedIds::zamalek() + "/sales").body);
    EXPECT_EQ(managerAll.at("total_revenue"), zamalek.at("total_revenue"));
}

// Walks the comparison once, adding up revenue and checking the order on the way. A sale missing
// from the branch rows, or counted in two, would break the match: rows of 500, 300 and 200 need a
// total of 1000.
TEST_F(ReportsMock, TheComparisonSumsToTheAllBranchesReport)
{
    const json::value comparison
        = jsonOf(ask(Persona::Owner, "/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison").body);
    const json::value all
        = jsonOf(ask(Persona::Owner, "/reports/branches/" + kAllBranches + "/sales").body);
    qint64 revenue = 0;
    // Starting at the largest value lets the first row pass; equal revenues pass too, as the check
    // is not strict.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const json::value &branch : comparison.at("branches").as_array()) {
        revenue += branch.at("total_revenue").as_int64();
        EXPECT_LE(branch.at("total_revenue").as_int64(), previous); // by revenue, highest first
        previous = branch.at("total_revenue").as_int64();
    }
    EXPECT_EQ(revenue, all.at("total_revenue").as_int64());
}

// The top item of the all-branches report, then the same report with it excluded: only the
// items sold count leaves it out.
TEST_F(ReportsMock, AnExcludedItemLeavesOnlyTheLineCount)
{
    const QString path = "/reports/branches/" + kAllBranches + "/sales";
    server.setPersona(Persona::Owner);
    const json::value whole = jsonOf(respondNow(server, get(path)).body);
    // A reference into `whole`, not a copy, so `whole` has to stay alive and unchanged while `top`
    // is read below.
    const json::object &top = whole.at("top_items").as_array().front().as_object();
    const QString topId = QString::fromUtf8(top.at("menu_item_id").as_string().c_str());
    api::ApiQuery query;
    // Blanks, empty pieces and upper case are read as the one id.
    query.set(QStringLiteral("exclude_items"), {QStringLiteral(" , ") + topId.toUpper() + " ,"});
    const json::value narrowed = jsonOf(respondNow(server, get(path, query)).body);
    // The count drops by the quantity sold, not by one row: with 900 line items in all and 40 of
    // the top item sold, the narrowed report has to say 860.
    EXPECT_EQ(narrowed.at("total_line_items").as_int64(),
              whole.at("total_line_items").as_int64() - top.at("quantity_sold").as_int64());
    EXPECT_EQ(narrowed.at("top_items"), whole.at("top_items"));
    EXPECT_EQ(narrowed.at("by_category"), whole.at("by_category"));
    // Most sold first; the categories by name.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const json::value &item : whole.at("top_items").as_array()) {
        EXPECT_LE(item.at("quantity_sold").as_int64(), previous);
        previous = item.at("quantity_sold").as_int64();
    }
    // An empty string sorts before any other, so the first category passes. Names are compared
    // byte by byte.
    std::string lastName;
    for (const json::value &category : whole.at("by_category").as_array()) {
        const std::string name(category.at("category_name").as_string());
        EXPECT_LE(lastName, name);
        lastName = name;
    }
    // Order sums keep the excluded item's money.
    EXPECT_EQ(narrowed.at("total_revenue"), whole.at("total_revenue"));
    EXPECT_EQ(narrowed.at("total_orders"), whole.at("total_orders"));

    const struct
    {
        const char *name;
        QString value;
        int status;
        const char *error;
    } refusals[] = {
        {"not an id", QStringLiteral("m2,") + topId, 400,
         "Bad request: exclude_items: invalid UUID `m2`"},
        {"empty pieces only", QStringLiteral(" , ,"), 200, nullptr},
    };
    // One bad piece refuses the whole list, even with a valid id beside it, and the message names
    // that piece alone. A value of nothing but blanks and commas is no error.
    for (const auto &row : refusals) {
        SCOPED_TRACE(row.name);
        api::ApiQuery bad;
        bad.set(QStringLiteral("exclude_items"), {row.value});
        const MockResponse response = respondNow(server, get(path, bad));
        EXPECT_EQ(response.status, row.status);
        if (row.error) {
            EXPECT_EQ(jsonOf(response.body).at("error").as_string(), row.error);
        }
    }
}

TEST_F(ReportsMock, TheTopItemsLimitIsKeptBetweenOneAndAThousand)
{
    const QString path = "/reports/branches/" + kAllBranches + "/sales";
    server.setPersona(Persona::Owner);
    const auto topCount = [&](const char *limit) {
        api::ApiQuery query;
        query.set(QStringLiteral("limit"), {QString::fromLatin1(limit)});
        return jsonOf(respondNow(server, get(path, query)).body).at("top_items").as_array().size();
    };
    // Zero is raised to one instead of being refused or giving an empty list.
    EXPECT_EQ(topCount("0"), 1u);
    EXPECT_EQ(topCount("3"), 3u);
    // The seed sells 40 items: a limit past them lists each once.
    EXPECT_EQ(topCount("5000"), topCount("1000"));
}

TEST_F(ReportsMock, TenExportsAMinuteAcrossTheThrottledRoutes)
{
    // The header is what marks a request as an export; the same path without it does not draw on
    // the limit.
    const auto exportFor = [](const QString &path) {
        api::ApiRequest request = get(path);
        request.headers.insert(QStringLiteral("X-Velto-Export"), QStringLiteral("1"));
        return request;
    };
    const QString sales = "/reports/branches/" + kAllBranches + "/sales";
    const QString comparison = "/reports/orgs/" + SeedIds::oakrunOrg() + "/comparison";
    server.setPersona(Persona::Owner);
    // Both routes draw on one window: five of each are served.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(respondNow(server, exportFor(i % 2 ? sales : comparison)).status, 200);
        // One second per request puts the ten exports at seconds 0 to 9 and leaves the clock at
        // second 10, which the arithmetic further down relies on.
        context->clock().setNowMs(context->clock().nowMs() + 1000);
    }
    const MockResponse eleventh = respondNow(server, exportFor(sales));
    EXPECT_EQ(eleventh.status, 429);
    EXPECT_EQ(jsonOf(eleventh.body).at("code").as_string(), "EXPORT_RATE_LIMITED");
    // A request that is not an export is neither refused nor counted; another persona has its own
    // window.
    EXPECT_EQ(respondNow(server, get(sales)).status, 200);
    server.setPersona(Persona::Manager);
    EXPECT_EQ(respondNow(server, exportFor(sales)).status, 200);
    server.setPersona(Persona::Owner);
    // The refused request was not counted: once the first has left the window, one more fits.
    context->clock().setNowMs(context->clock().nowMs() + 60'000 - 10'000);
    // Second 60: the export of second 0 has just left the window, and the nine of seconds 1 to 9
    // leave room for one. Had the refusal at second 10 been counted, the window would still be
    // full.
    EXPECT_EQ(respondNow(server, exportFor(sales)).status, 200);
    EXPECT_EQ(respondNow(server, exportFor(sales)).status, 429);
    // Second 120: the exports of seconds 1 to 9 are more than a minute old, so there is room
    // again, on the other route too.
    context->clock().setNowMs(context->clock().nowMs() + 60'000);
    EXPECT_EQ(respondNow(server, exportFor(comparison)).status, 200);
}

} // namespace
} // namespace velto::mock::reports
