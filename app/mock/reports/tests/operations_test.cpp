// The reports demo's combined items and teller figures: who sees which branches, and the figures
// against a plain walk of the window's orders.

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/reports/operations.h"
#include "mock/reports/register.h"

#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using home::kAllBranches;
using testing::get;
using testing::jsonOf;
using testing::respondNow;

using OperationsMock = ReportsService;

// Both ends are passed on as text, unchecked; the branch is not part of the query, as these routes
// carry it in the path.
api::ApiQuery window(const char *from, const char *to)
{
    api::ApiQuery query;
    query.set(QStringLiteral("from"), {QString::fromLatin1(from)});
    query.set(QStringLiteral("to"), {QString::fromLatin1(to)});
    return query;
}

TEST_F(OperationsMock, ScopeFollowsTheAllBranchesIdAndThePersona)
{
    // Both routes go through the same cases, so neither can drift from the other in who may read
    // what.
    for (const char *route : {"/items-combined", "/tellers"}) {
        const auto path = [&](const QString &branch) {
            return "/reports/branches/" + branch + QLatin1String(route);
        };
        // A null error compares the status alone. The manager is refused a named branch they do
        // not run, yet may ask for all branches, which then means only their own.
        const struct
        {
            const char *name;
            Persona persona;
            QString branch;
            int status;
            const char *error;
        } rows[] = {
            {"all branches, the owner", Persona::Owner, kAllBranches, 200, nullptr},
            {"all branches, a branch manager", Persona::Manager, kAllBranches, 200, nullptr},
            {"a branch the manager does not run", Persona::Manager, SeedIds::maadi(), 403,
             "Forbidden: Not assigned to this branch"},
            {"an unknown branch", Persona::Owner, QStringLiteral("nope"), 404,
             "Not found: Branch not found"},
            {"no right to read orders", Persona::NoOrders, kAllBranches, 403, nullptr},
        };
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(route) + ": " + row.name);
            const MockResponse response = ask(row.persona, path(row.branch));
            EXPECT_EQ(response.status, row.status);
            if (row.error) {
                EXPECT_EQ(jsonOf(response.body).at("error").as_string(), row.error);
            }
        }
        // The trace inside the loop ended with each case, so the route is named again for the
        // comparisons that follow.
        SCOPED_TRACE(route);
        // The manager's all-branches list is their one branch's.
        const MockResponse managerAll = ask(Persona::Manager, path(kAllBranches));
        const MockResponse zamalek = ask(Persona::Owner, path(SeedIds::zamalek()));
        EXPECT_EQ(managerAll.body, zamalek.body);
        // Two empty lists would be equal as well, so the match above counts only if there is
        // something in them.
        EXPECT_FALSE(jsonOf(zamalek.body).as_array().empty());
        // The owner's full list must differ from the one branch's. Otherwise the manager's match
        // could come from an answer that ignores the branch.
        EXPECT_NE(ask(Persona::Owner, path(kAllBranches)).body, zamalek.body);
    }
}

TEST_F(OperationsMock, CombinedItemsAddEverySizeOfTheSalesReportsItems)
{
    // Both ends fall in the middle of a day, so partly covered days are part of the comparison.
    const api::ApiQuery query = window("2026-09-20T09:30:00Z", "2026-10-01T17:45:00Z");
    const QString branch = "/reports/branches/" + kAllBranches;
    const json::value items = jsonOf(ask(Persona::Owner, branch + "/items-combined", query).body);
    // The sales report is asked with a high limit because the sums need its full item list, not
    // only the top of it. The items route is asked without a limit.
    api::ApiQuery all = query;
    all.set(QStringLiteral("limit"), {QStringLiteral("1000")});
    const json::value sales = jsonOf(ask(Persona::Owner, branch + "/sales", all).body);

    std::map<std::string, qint64> sold;
    // An item may appear more than once in the sales list, so quantities are added up per item id
    // and not assigned.
    for (const json::value &item : sales.at("top_items").as_array())
        sold[std::string(item.at("menu_item_id").as_string())]
            += item.at("quantity_sold").as_int64();
    std::map<std::string, qint64> combined;
    // Starts at the largest value so that the first row passes the order check.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const json::value &row : items.as_array()) {
        const qint64 quantity = row.at("total_qty").as_int64();
        EXPECT_EQ(row.at("standalone_qty").as_int64(), quantity);
        EXPECT_LE(quantity, previous); // most sold first
        previous = quantity;
        EXPECT_FALSE(row.at("item_name_translations").as_object().empty());
        // Each item once, over all of its sizes.
        EXPECT_TRUE(combined.emplace(std::string(row.at("item_id").as_string()), quantity).second);
    }
    // Comparing whole maps catches an item missing from either side as well as a wrong quantity.
    EXPECT_EQ(combined, sold);
}

// Orders on one branch in a window the seed sells nothing in: each teller's figures as counted by
// hand.
TEST_F(OperationsMock, TellersCountSoldOrdersVoidsAndTills)
{
    MockTable &orders = context->db().table(QStringLiteral("orders"));
    // Teller and till may be null, and then the key is left out of the row, not stored as null.
    // The branch is fixed, and the name defaults to "Nour".
    const auto order = [&](const char *teller, const char *status, qint64 total, const char *till,
                           const char *at, const char *name = "Nour") {
        json::object row;
        row["branch_id"] = jsonString(SeedIds::zamalek());
        row["created_at"] = at;
        row["status"] = status;
        row["total_amount"] = total;
        if (teller)
            row["teller_id"] = teller;
        row["teller_name"] = name;
        if (till)
            row["till_id"] = till;
        (void)orders.insert(std::move(row), false);
    };
    // The earliest order of t1 carries another name than its later ones; the answer is expected to
    // show "Nour", not "Nour A".
    order("t1", "completed", 1000, "till-a", "2020-03-01T09:00:00Z", "Nour A");
    order("t2", "completed", 5000, "till-a", "2020-03-01T10:00:00Z", "Sami");
    order("t1", "voided", 9000, "till-b", "2020-03-01T11:00:00Z");
    order("t1", "refunded", 700, nullptr, "2020-03-02T09:00:00Z");
    order("t1", "completed", 2001, nullptr, "2020-03-02T10:00:00Z");
    // An order without a teller goes to nobody: its 8000 appears in no row of the answer.
    order(nullptr, "completed", 8000, "till-a", "2020-03-02T11:00:00Z");
    // A teller with nothing but a void still gets a row, with an average of 0 although there are
    // no orders to divide by.
    order("t3", "voided", 400, "till-c", "2020-03-02T12:00:00Z", "Hana");
    // Tills met again, back and forth in a day and on the next: each counts once.
    order("t1", "refunded", 50, "till-a", "2020-03-01T12:00:00Z");
    // Refunded orders add to neither orders, revenue nor voided, so these rows can affect only the
    // count of tills.
    order("t1", "refunded", 60, "till-b", "2020-03-02T13:00:00Z");
    order("t1", "refunded", 70, "till-a", "2020-03-02T14:00:00Z");
    // Outside the window.
    order("t2", "completed", 100000, "till-z", "2020-03-05T09:00:00Z");

    const json::value tellers
        = jsonOf(ask(Persona::Owner, "/reports/branches/" + SeedIds::zamalek() + "/tellers",
                     window("2020-03-01T00:00:00Z", "2020-03-03T00:00:00Z"))
                     .body);
    // For t1, 1000 + 2001 = 3001 over two completed orders is 1500.5, given as 1500: the fraction
    // is dropped. The three shifts are till-a, till-b and one more for the two orders without a
    // till. Rows run from the highest revenue down: t2 leads with one order against t1's two.
    const json::value expected = json::parse(R"([
        {"avg_order_value":5000,"orders":1,"revenue":5000,"shifts":1,"teller_id":"t2",
         "teller_name":"Sami","voided":0},
        {"avg_order_value":1500,"orders":2,"revenue":3001,"shifts":3,"teller_id":"t1",
         "teller_name":"Nour","voided":1},
        {"avg_order_value":0,"orders":0,"revenue":0,"shifts":1,"teller_id":"t3",
         "teller_name":"Hana","voided":1}])");
    // Array order counts in this comparison, so it checks the ranking too. The answer is printed
    // on failure.
    EXPECT_EQ(tellers, expected) << json::serialize(tellers);
}

// Days the window covers whole are added from their sums, the days it cuts order by order: the
// answer is a plain walk's either way.
TEST_F(OperationsMock, TellersOverCutDaysAreAPlainWalksOfTheSeed)
{
    // The first window spans a month and is cut at both ends, the second holds one whole day
    // between two cut ones, and the third lies inside a single day, with no whole day to add.
    const struct
    {
        const char *from;
        const char *to;
    } windows[] = {
        {"2026-09-08T07:00:00Z", "2026-10-08T07:00:00Z"},
        {"2026-09-21T13:17:00Z", "2026-09-23T08:02:00Z"},
        {"2026-09-30T11:00:00Z", "2026-09-30T11:45:00Z"},
    };
    MockDb &db = context->db();
    // The tables are read directly here, before any request is made, so the seed has to be in
    // place first.
    home::seedHomeTables(db);
    std::vector<QString> branches;
    // Only the organisation's branches that are not deleted: the walk must cover the same set as
    // the all-branches request it is compared with.
    for (const MockRow &branch : db.table(QStringLiteral("branches")).rows())
        if (home::rowText(*branch, "org_id") == SeedIds::oakrunOrg()
            && mockUnset(*branch, "deleted_at"))
            branches.push_back(home::rowText(*branch, "id"));
    for (const auto &row : windows) {
        SCOPED_TRACE(row.from);
        // Fresh sums for each window; reusing them would carry one window's orders into the next.
        TellerSums walked;
        const MockRows rows = mockRowsOf(home::ordersIn(
            db, branches, QDateTime::fromString(row.from, Qt::ISODate).toMSecsSinceEpoch(),
            QDateTime::fromString(row.to, Qt::ISODate).toMSecsSinceEpoch()));
        // Positions only order the rows, so the selection's own indices do.
        for (std::size_t i = 0; i < rows.size(); ++i)
            walked.add(*rows[i], i);
        // The walked sums go through tellerStats to get the answer's form, so the comparison tests
        // how the sums are gathered, while the test above pins the figures themselves.
        const json::value expected = tellerStats(walked);
        // Guards against a window without orders, where two empty lists would agree and show
        // nothing.
        EXPECT_FALSE(expected.as_array().empty());
        EXPECT_EQ(jsonOf(ask(Persona::Owner, "/reports/branches/" + kAllBranches + "/tellers",
                             window(row.from, row.to))
                             .body),
                  expected);
    }
}

TEST_F(OperationsMock, TheOperationsListsDrawOnTheExportWindow)
{
    // Set once for all requests below, which go straight to respondNow and not through ask.
    server.setPersona(Persona::Owner);
    // The header is what marks a request as an export; the path stays the same as for an ordinary
    // read.
    const auto exportFor = [](const QString &path) {
        api::ApiRequest request = get(path);
        request.headers.insert(QStringLiteral("X-Velto-Export"), QStringLiteral("1"));
        return request;
    };
    const QString branch = "/reports/branches/" + kAllBranches;
    // Alternates the two lists, five exports each, so using up the allowance of ten shows that
    // they share one count.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(
            respondNow(server, exportFor(branch + (i % 2 ? "/tellers" : "/items-combined"))).status,
            200);
    // The eleventh export is refused on a route not yet used, so the sales report draws on the
    // same count.
    EXPECT_EQ(respondNow(server, exportFor(branch + "/sales")).status, 429);
    EXPECT_EQ(respondNow(server, exportFor(branch + "/tellers")).status, 429);
    // The same path without the export header still answers: the limit holds back exports, not
    // ordinary reads.
    EXPECT_EQ(respondNow(server, get(branch + "/tellers")).status, 200);
}

} // namespace
} // namespace velto::mock::reports
