// The loyalty reports of the demo service over the customers demo's members and ledger: member
// behaviour in a window and per branch, the campaigns' returns, the weekly balance that
// redemptions lower but never below zero, and who may ask for what.

#include "mock/reports/loyalty.h"

#include "mock/home/handlers.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

qint64 loyaltyMs(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

struct LoyaltyMock : ReportsService
{
    QString org = personaOrgId(Persona::Owner).value_or(QString());

    void SetUp() override
    {
        ReportsService::SetUp();
        registerLoyaltyReportMocks(server);
        MockDb &db = context->db();
        home::seedHomeTables(db);
        // Declared empty, so the customers demo's seed does not fill them behind the fixture.
        for (const char *table : {"customers", "loyalty_members", "loyalty_ledger"})
            (void)db.table(QString::fromLatin1(table)).rows();
    }

    // Without an organisation the customer is the first tenant's, as the seed's are.
    void member(const char *id, const char *enrolled, const QString &orgId = {})
    {
        MockDb &db = context->db();
        json::object customer{{"id", id}, {"is_member", true}, {"created_at", enrolled}};
        if (!orgId.isEmpty())
            customer["org_id"] = jsonString(orgId);
        db.table(QStringLiteral("customers")).insert(std::move(customer));
        db.table(QStringLiteral("loyalty_members"))
            .insert(json::object{{"id", id}, {"enrolled_at", enrolled}});
    }

    void entry(const char *memberId, const char *at, const char *kind, qint64 points,
               const QString &branch = SeedIds::zamalek())
    {
        context->db()
            .table(QStringLiteral("loyalty_ledger"))
            .insert(json::object{{"id", jsonString(QString::number(++m_next))},
                                 {"customer_id", memberId},
                                 {"branch_id", jsonString(branch)},
                                 {"created_at", at},
                                 {"kind", kind},
                                 {"points", points}});
    }

    MockResponse report(Persona persona, const char *path, const char *from, const char *to,
                        const std::optional<QString> &branch = std::nullopt)
    {
        api::ApiQuery query;
        if (branch)
            query.set(QStringLiteral("branch_id"), {*branch});
        if (*from)
            query.set(QStringLiteral("from"), {QString::fromLatin1(from)});
        if (*to)
            query.set(QStringLiteral("to"), {QString::fromLatin1(to)});
        return ask(persona, QString::fromLatin1(path), std::move(query));
    }

private:
    int m_next = 0;
};

TEST_F(LoyaltyMock, BehaviourCountsVisitsInTheWindowAndTheBranch)
{
    member("m1", "2026-08-01T10:00:00Z");
    member("m2", "2026-09-10T10:00:00Z");
    member("m3", "2026-08-01T10:00:00Z");
    member("m4", "2026-08-01T10:00:00Z");
    // m1: two visits in the window, one redemption of six; one visit before it.
    entry("m1", "2026-08-20T10:00:00Z", "earn", 1);
    entry("m1", "2026-09-05T10:00:00Z", "earn", 1);
    entry("m1", "2026-09-06T10:00:00Z", "earn", 1);
    entry("m1", "2026-09-06T10:01:00Z", "redeem", -6);
    // m2: new, one visit in Maadi; a manual stamp is no visit.
    entry("m2", "2026-09-12T10:00:00Z", "earn", 1, SeedIds::maadi());
    entry("m2", "2026-09-13T10:00:00Z", "adjust", 3);
    // m3: a visit and its void cancel out, yet the member came.
    entry("m3", "2026-09-14T10:00:00Z", "earn", 1);
    entry("m3", "2026-09-14T11:00:00Z", "reverse_earn", -1);
    // m4 only at the window's end, which is not in it.
    entry("m4", "2026-10-01T00:00:00Z", "earn", 1);

    const json::value all = jsonOf(
        report(Persona::Owner, "/loyalty/behavior", "2026-09-01T00:00:00Z", "2026-10-01T00:00:00Z")
            .body);
    EXPECT_EQ(all.at("total_members").as_int64(), 4);
    EXPECT_EQ(all.at("active_members").as_int64(), 3);
    EXPECT_DOUBLE_EQ(all.at("active_member_rate").as_double(), 0.75);
    EXPECT_EQ(all.at("new_members_active").as_int64(), 1);
    EXPECT_EQ(all.at("returning_members_active").as_int64(), 2);
    EXPECT_EQ(all.at("repeat_members").as_int64(), 1);
    EXPECT_EQ(all.at("one_time_members").as_int64(), 1);
    EXPECT_DOUBLE_EQ(all.at("repeat_visit_rate").as_double(), 0.5);
    EXPECT_EQ(all.at("members_ever_redeemed").as_int64(), 1);
    EXPECT_DOUBLE_EQ(all.at("redemption_rate").as_double(), 0.25);
    // Six redeemed over a net three earned: the ratio is the service's, not capped at 1.
    EXPECT_DOUBLE_EQ(all.at("redemption_ratio").as_double(), 2.0);

    const json::value maadi
        = jsonOf(report(Persona::Owner, "/loyalty/behavior", "2026-09-01T00:00:00Z",
                        "2026-10-01T00:00:00Z", SeedIds::maadi())
                     .body);
    EXPECT_EQ(maadi.at("active_members").as_int64(), 1);
    EXPECT_EQ(maadi.at("one_time_members").as_int64(), 1);
    EXPECT_DOUBLE_EQ(maadi.at("redemption_ratio").as_double(), 0.0);
}

TEST_F(LoyaltyMock, TheWeeklyBalanceRunsOverTheWholeLedgerAndNeverGoesBelowZero)
{
    member("m1", "2026-08-01T10:00:00Z");
    // Before the window: the balance carries into its first week.
    entry("m1", "2026-08-10T10:00:00Z", "adjust", 4);
    // Saturday 5 Sep 2026 00:00 in Cairo is 4 Sep 21:00 UTC: it opens a new week.
    entry("m1", "2026-09-04T20:59:00Z", "earn", 1);
    entry("m1", "2026-09-04T21:00:00Z", "earn", 1);
    entry("m1", "2026-09-13T10:00:00Z", "redeem", -6);
    // A correction that would leave the books below zero.
    entry("m1", "2026-09-20T10:00:00Z", "adjust", -3);
    context->clock().setNowMs(loyaltyMs("2026-10-01T00:00:00Z"));
    const json::value answer = jsonOf(report(Persona::Owner, "/loyalty/liability-trend",
                                             "2026-09-01T00:00:00Z", "2026-12-01T00:00:00Z")
                                          .body);
    EXPECT_EQ(answer.at("currency").as_string(), "visits");
    const json::array &points = answer.at("points").as_array();
    // Weeks from Saturday 29 Aug to the one holding now; none after now.
    ASSERT_EQ(points.size(), 5U);
    const qint64 expected[] = {5, 6, 0, 0, 0};
    const char *weeks[] = {"2026-08-28T21:00:00Z", "2026-09-04T21:00:00Z", "2026-09-11T21:00:00Z",
                           "2026-09-18T21:00:00Z", "2026-09-25T21:00:00Z"};
    for (std::size_t i = 0; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].at("outstanding").as_int64(), expected[i]);
        EXPECT_EQ(loyaltyMs(points[i].at("week").as_string().c_str()), loyaltyMs(weeks[i]));
    }
}

TEST_F(LoyaltyMock, CampaignsCountNudgesInTheWindowAndReturnsWithinThirtyDays)
{
    // Enough members that some draw a win-back.
    for (int i = 0; i < 80; ++i) {
        const QByteArray id = "member-" + QByteArray::number(i);
        member(id.constData(), "2026-01-01T10:00:00Z");
    }
    const qint64 now = context->clock().nowMs();
    const json::value answer
        = jsonOf(report(Persona::Owner, "/loyalty/campaign-effectiveness",
                        QDateTime::fromMSecsSinceEpoch(now - 60LL * 86'400'000, QTimeZone::utc())
                            .toString(Qt::ISODate)
                            .toLatin1()
                            .constData(),
                        "")
                     .body);
    const json::array &rows = answer.at("campaigns").as_array();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].at("campaign").as_string(), "winback");
    EXPECT_EQ(rows[1].at("campaign").as_string(), "birthday");
    const qint64 sent = rows[0].at("sent").as_int64();
    EXPECT_GT(sent, 0);
    // No member came back: nothing returned, and a rate of nothing.
    EXPECT_EQ(rows[0].at("returned_within_30d").as_int64(), 0);
    EXPECT_DOUBLE_EQ(rows[0].at("return_rate").as_double(), 0.0);
    EXPECT_EQ(rows[1].at("sent").as_int64(), 0);
}

TEST_F(LoyaltyMock, AnotherOrganisationsMembersNeverCount)
{
    member("m1", "2026-08-01T10:00:00Z", SeedIds::quarrowOrg());
    entry("m1", "2026-09-05T10:00:00Z", "earn", 1);
    const json::value answer = jsonOf(
        report(Persona::Owner, "/loyalty/behavior", "2026-09-01T00:00:00Z", "2026-10-01T00:00:00Z")
            .body);
    EXPECT_EQ(answer.at("total_members").as_int64(), 0);
    EXPECT_DOUBLE_EQ(answer.at("active_member_rate").as_double(), 0.0);
}

TEST_F(LoyaltyMock, EveryReportRefusesTheSameRequests)
{
    const struct
    {
        const char *name;
        Persona persona;
        const char *from;
        const char *to;
        std::optional<QString> branch;
        int status;
        const char *error;
    } cases[] = {
        {"the default window", Persona::Owner, "", "", std::nullopt, 200, ""},
        {"the manager's own branch", Persona::Manager, "", "", SeedIds::zamalek(), 200, ""},
        {"a branch the manager does not run", Persona::Manager, "", "", SeedIds::heliopolis(), 403,
         "Forbidden: Not assigned to this branch"},
        {"an unknown branch", Persona::Owner, "", "", QStringLiteral("nope"), 404,
         "Not found: Branch not found"},
        {"another organisation's branch", Persona::Owner, "", "", SeedIds::quarrowBranches()[0],
         403, ""},
        {"from equal to to", Persona::Owner, "2026-09-01T00:00:00Z", "2026-09-01T00:00:00Z",
         std::nullopt, 400, "Bad request: `from` must be before `to`"},
        {"from after to", Persona::Owner, "2026-09-02T00:00:00Z", "2026-09-01T00:00:00Z",
         std::nullopt, 400, "Bad request: `from` must be before `to`"},
        {"not an instant", Persona::Owner, "yesterday", "", std::nullopt, 400, ""},
    };
    for (const char *path :
         {"/loyalty/behavior", "/loyalty/campaign-effectiveness", "/loyalty/liability-trend"}) {
        for (const auto &each : cases) {
            SCOPED_TRACE(std::string(path) + ": " + each.name);
            const MockResponse response
                = report(each.persona, path, each.from, each.to, each.branch);
            EXPECT_EQ(response.status, each.status);
            if (*each.error) {
                EXPECT_EQ(jsonOf(response.body).at("error").as_string(), each.error);
            }
        }
    }
}

} // namespace
} // namespace velto::mock::reports
