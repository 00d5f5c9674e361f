// The till sessions report of the demo service: a session's figures by the tills area's cash
// rules, who sees which tills, the period's bounds and the refusals.

#include "mock/reports/tills.h"

#include "mock/home/sales.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using home::kAllBranches;
using testing::jsonOf;

// Checks the till sessions report on two levels. One test feeds made-up orders and cash moves
// straight into `TillSales` and `tillSessionRow`, without a server, and compares each figure with
// a sum worked out by hand. The others send requests to the mock server and look at which tills a
// persona sees, how the ends of the period are treated, the order of the rows and the limit on
// their number. Where a test needs an exact list or count, it seeds the home tables, empties
// `tills` and inserts its own rows before asking.
json::object objectOf(const char *text)
{
    return json::parse(text).as_object();
}

MockRows movesOf(std::initializer_list<const char *> texts)
{
    MockRows rows;
    for (const char *text : texts)
        rows.push_back(std::make_shared<json::object>(objectOf(text)));
    return rows;
}

TEST(TillSessionRow, FiguresFollowTheTillsCashRules)
{
    MockContext context;
    MockDb &db = context.db();
    db.table(QStringLiteral("branches"))
        .insert(objectOf(R"({"id":"b1","name":"Dokki","code":"DK","timezone":"Africa/Cairo"})"));
    const json::object till = objectOf(
        R"({"id":"t1","branch_id":"b1","teller_id":"u1","teller_name":"Nour",
            "opened_at":"2026-01-10T23:30:00Z","status":"force_closed","opening_cash":50000,
            "closed_at":"2026-01-11T08:00:00Z"})");
    const std::vector<json::object> orders = {
        objectOf(R"({"status":"voided","total_amount":9999,"payment_method":"cash"})"),
        objectOf(R"({"status":"refunded","total_amount":10000,"payment_method":"cash"})"),
        // The legs decide, not the order's own method.
        objectOf(R"({"status":"paid","total_amount":10000,"payment_method":"cash",
                     "payment_legs":[{"method":"cash","amount":3000,"is_cash":true},
                                     {"method":"card","amount":7000,"is_cash":false}]})"),
        objectOf(R"({"status":"paid","total_amount":4000,
                     "payment_legs":[{"method":"cash","amount":4000,"is_cash":false}]})"),
        objectOf(R"({"status":"paid","total_amount":5000,"payment_method":"cash"})"),
    };
    const MockRows moves = movesOf({
        R"({"id":"m1","kind":"pay_in","amount":1000})",
        R"({"id":"m2","kind":"pay_out","amount":-2000})",
        R"({"id":"m3","kind":"correction","amount":500,"corrects_id":"m2"})",
        R"({"id":"m4","kind":"safe_drop","amount":-20000})",
        R"({"id":"m5","kind":"correction","amount":-300,"corrects_id":"elsewhere"})",
    });
    // Sales are gathered first, one order at a time, and handed over as a whole. Voided and
    // refunded orders are passed in as well, so leaving them out is not the caller's task.
    TillSales sold;
    for (const json::object &order : orders)
        sold.add(order);
    const json::object row = tillSessionRow(db, till, moves, sold);
    // 10000 + 4000 + 5000 from the three paid orders. The voided 9999 and the refunded 10000 add
    // neither money nor to the order count.
    EXPECT_EQ(row.at("net_sales").as_int64(), 19000);
    EXPECT_EQ(row.at("orders_count").as_int64(), 3);
    // 3000 from the cash leg of the split order plus 5000 from the order without legs, which falls
    // back to its own method. The 4000 leg adds nothing: its `is_cash` is false, and that flag
    // outranks the method name `cash`.
    EXPECT_EQ(row.at("net_cash_payment").as_int64(), 8000);
    EXPECT_EQ(row.at("pay_ins").as_int64(), 1000);
    // The pay-out of -2000 and the correction of 500 that names it net to -1500, which is reported
    // without the sign.
    EXPECT_EQ(row.at("pay_outs").as_int64(), 1500);
    EXPECT_EQ(row.at("cash_drops").as_int64(), 20000);
    // `m5` corrects a move that is not in this list, so it cannot be netted against one and stays
    // an adjustment of its own, sign included.
    EXPECT_EQ(row.at("cash_adjustments").as_int64(), -300);
    // Force-closed without a stored count: what the drawer should hold.
    EXPECT_EQ(row.at("closing_cash_system").as_int64(), 50000 + 8000 + 1000 - 1500 - 20000 - 300);
    EXPECT_TRUE(row.at("closing_cash_declared").is_null());
    // 23:30 UTC is past midnight in Cairo.
    EXPECT_EQ(row.at("business_date").as_string(), "2026-01-11");
    EXPECT_EQ(row.at("branch_code").as_string(), "DK");

    json::object open = till;
    open["status"] = "open";
    open.erase("closed_at");
    // An open till has no closing figure, even though its opening cash is known. The sums, in
    // contrast, are zeros and not null when there are no moves or orders.
    const json::object idle = tillSessionRow(db, open, {}, {});
    EXPECT_TRUE(idle.at("closing_cash_system").is_null());
    EXPECT_TRUE(idle.at("closed_at").is_null());
    for (const char *key : {"net_sales", "orders_count", "net_cash_payment", "pay_ins", "pay_outs",
                            "cash_drops", "cash_adjustments"})
        EXPECT_EQ(idle.at(key).as_int64(), 0) << key;
}

struct TillsReportMock : ReportsService
{
    void SetUp() override
    {
        ReportsService::SetUp();
        registerTillsReportMocks(server);
    }

    static QString path(const QString &branch)
    {
        return QStringLiteral("/reports/branches/") + branch + QStringLiteral("/tills");
    }

    // An empty bound is left out of the query, so a test can ask with one end only.
    static api::ApiQuery window(const QString &from, const QString &to)
    {
        api::ApiQuery query;
        if (!from.isEmpty())
            query.set(QStringLiteral("from"), {from});
        if (!to.isEmpty())
            query.set(QStringLiteral("to"), {to});
        return query;
    }
};

TEST_F(TillsReportMock, ScopeFollowsTheAllBranchesIdAndThePersona)
{
    const struct
    {
        const char *name;
        Persona persona;
        QString branch;
        int status;
    } rows[] = {
        {"all branches, the owner", Persona::Owner, kAllBranches, 200},
        {"all branches, a branch manager", Persona::Manager, kAllBranches, 200},
        {"a branch the manager does not run", Persona::Manager, SeedIds::maadi(), 403},
        {"an unknown branch", Persona::Owner, QStringLiteral("nope"), 404},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ask(row.persona, path(row.branch)).status, row.status);
    }
    const json::value all = jsonOf(ask(Persona::Owner, path(kAllBranches)).body);
    const json::value zamalek = jsonOf(ask(Persona::Owner, path(SeedIds::zamalek())).body);
    ASSERT_FALSE(zamalek.as_array().empty());
    EXPECT_GT(all.as_array().size(), zamalek.as_array().size());
    for (const json::value &session : zamalek.as_array())
        EXPECT_EQ(session.at("branch_id").as_string(), SeedIds::zamalek().toStdString());
    // Newest first.
    for (std::size_t i = 1; i < all.as_array().size(); ++i)
        EXPECT_GE(all.as_array()[i - 1].at("opened_at").as_string(),
                  all.as_array()[i].at("opened_at").as_string());
}

TEST_F(TillsReportMock, ATellerWithoutTheBranchRightSeesOnlyTheirOwnTills)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    const QString self = personaUserId(Persona::Limited);
    // The two tills differ only in id and teller. Branch, opening time and status are the same, so
    // the teller is what keeps one of them out of the answer.
    for (const char *id : {"mine", "theirs"}) {
        json::object till = objectOf(R"({"branch_id":"","opened_at":"2026-10-01T09:00:00Z",
                                         "status":"open","opening_cash":0})");
        till["id"] = id;
        till["branch_id"] = jsonString(SeedIds::maadi());
        // Going through a `string_view` compares the text; two plain `const char *` would compare
        // addresses.
        till["teller_id"] = jsonString(id == std::string_view("mine") ? self : QStringLiteral("x"));
        db.table(QStringLiteral("tills")).insert(till);
    }
    const json::value answer = jsonOf(ask(Persona::Limited, path(kAllBranches)).body);
    std::set<std::string> ids;
    for (const json::value &row : answer.as_array()) {
        EXPECT_EQ(row.at("teller_id").as_string(), self.toStdString());
        ids.emplace(row.at("till_id").as_string());
    }
    // Membership is checked instead of the full set, since seeded tills of the same teller may be
    // in the answer too.
    EXPECT_TRUE(ids.contains("mine"));
    EXPECT_FALSE(ids.contains("theirs"));
}

TEST_F(TillsReportMock, ThePeriodIsInclusiveAndARefusedRangeSaysWhy)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    // Emptied so that the ids can be compared as an exact list; any other till within the period
    // would show up in it.
    db.table(QStringLiteral("tills")).removeWhere([](const json::object &) { return true; });
    const auto add = [&](const QString &id, const QString &at) {
        json::object till;
        till["id"] = jsonString(id);
        till["branch_id"] = jsonString(SeedIds::zamalek());
        till["opened_at"] = jsonString(at);
        till["status"] = "closed";
        db.table(QStringLiteral("tills")).insert(till);
    };
    // `before` and `after` lie one second outside the period, the other three exactly on its ends.
    // `b-at-from` goes in ahead of `a-at-from`, so the order of insertion cannot pass for the
    // order by id.
    add(QStringLiteral("before"), QStringLiteral("2026-10-01T08:59:59Z"));
    add(QStringLiteral("b-at-from"), QStringLiteral("2026-10-01T09:00:00Z"));
    add(QStringLiteral("a-at-from"), QStringLiteral("2026-10-01T09:00:00Z"));
    add(QStringLiteral("at-to"), QStringLiteral("2026-10-02T09:00:00Z"));
    add(QStringLiteral("after"), QStringLiteral("2026-10-02T09:00:01Z"));
    const auto ids = [&](const MockResponse &response) {
        std::vector<std::string> out;
        const json::value answer = jsonOf(response.body);
        for (const json::value &row : answer.as_array())
            out.emplace_back(row.at("till_id").as_string());
        return out;
    };
    const QString from = QStringLiteral("2026-10-01T09:00:00Z");
    const QString to = QStringLiteral("2026-10-02T09:00:00Z");
    // Newest first; the same instant by id.
    EXPECT_EQ(ids(ask(Persona::Owner, path(kAllBranches), window(from, to))),
              (std::vector<std::string>{"at-to", "a-at-from", "b-at-from"}));

    const struct
    {
        const char *name;
        QString from;
        QString to;
        const char *error;
    } refused[] = {
        {"reversed", to, from, "Bad request: `to` is before `from`"},
        {"not an instant", QStringLiteral("soon"), QString(), nullptr},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        const MockResponse response
            = ask(Persona::Owner, path(kAllBranches), window(row.from, row.to));
        EXPECT_EQ(response.status, 400);
        // The second row sends no `to` and has a null error: the unreadable `from` alone must
        // bring the 400, and the wording is left open.
        if (row.error) {
            EXPECT_EQ(jsonOf(response.body).at("error").as_string(), row.error);
        }
    }
}

TEST_F(TillsReportMock, FiveThousandSessionsAreAnsweredOneMoreIsRefused)
{
    MockDb &db = context->db();
    home::seedHomeTables(db);
    db.table(QStringLiteral("tills")).removeWhere([](const json::object &) { return true; });
    std::vector<json::object> tills;
    // The tills share one opening time and the report is asked without a period, so the number of
    // rows is what separates the two answers below.
    for (std::size_t i = 0; i < kTillSessionsCap; ++i) {
        json::object till;
        till["id"] = jsonString(QStringLiteral("t%1").arg(i));
        till["branch_id"] = jsonString(SeedIds::maadi());
        till["opened_at"] = "2026-10-01T09:00:00Z";
        till["status"] = "closed";
        tills.push_back(std::move(till));
    }
    db.table(QStringLiteral("tills")).insertAll(tills);
    const MockResponse full = ask(Persona::Owner, path(kAllBranches));
    ASSERT_EQ(full.status, 200);
    EXPECT_EQ(jsonOf(full.body).as_array().size(), kTillSessionsCap);
    json::object extra = tills.front();
    // The copy gets an id of its own, as `t0` is already in the table.
    extra["id"] = "one-more";
    db.table(QStringLiteral("tills")).insert(extra);
    const MockResponse over = ask(Persona::Owner, path(kAllBranches));
    // One row past the cap refuses the request instead of cutting the list at 5000, so a caller
    // does not take a partial list for the whole. The expected message spells the number out and
    // has to change along with `kTillSessionsCap`.
    EXPECT_EQ(over.status, 400);
    EXPECT_EQ(jsonOf(over.body).at("error").as_string(),
              "Bad request: More than 5000 till sessions in this range; narrow `from`/`to`");
}

} // namespace
} // namespace velto::mock::reports
