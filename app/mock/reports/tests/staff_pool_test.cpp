// The staff drinks report of the demo service over the orders seed's drinks and the pool
// settings: a branch's day, its drinks and their summary, and the refusals in the service's
// order.

#include "mock/reports/staff_pool.h"

#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/tests/test_support.h"

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// Checks the staff drinks report over seeded data: one branch's day against its allowance, the
// list of drinks, the summary of the same range, and the order in which bad requests are refused.
// Set-up builds on the shared reports fixture, loads the drinks into the database and then
// registers the report's routes on the same server. Requests go through the fixture's `ask`,
// directly or by way of `read`, which turns key and value pairs into a query. Many expected
// numbers come from the seed, so a changed seed row can alter several tests at once.
struct StaffPoolMock : ReportsService
{
    // This override replaces the base fixture's set-up, so that one is called by name; without the
    // call the general reports routes would not be registered.
    void SetUp() override
    {
        ReportsService::SetUp();
        MockDb &db = context->db();
        // As the orders seed draws them into the demo.
        (void)db.table(QStringLiteral("orders")).rows();
        // Loaded after the orders table has been read. The rows from that read are discarded, as
        // only the access itself matters here.
        selling::loadStaffDrinksSeed(db);
        registerStaffPoolReportMocks(server, db);
    }

    MockResponse read(Persona persona, const char *path,
                      std::initializer_list<std::pair<const char *, QString>> query)
    {
        api::ApiQuery q;
        for (const auto &[key, value] : query)
            q.set(QString::fromLatin1(key), {value});
        return ask(persona, QString::fromLatin1(path), std::move(q));
    }
};

TEST_F(StaffPoolMock, TheDayReadsTheBranchsPoolOrTheOrganisationsDefault)
{
    const struct
    {
        const char *name;
        QString branch;
        qint64 allowance;
        qint64 used;
        bool enabled;
    } cases[] = {
        // Five drinks against four: one over, none left.
        {"Heliopolis", SeedIds::heliopolis(), 4, 5, true},
        {"Maadi, on the default", SeedIds::maadi(), 3, 2, true},
        {"Zamalek", SeedIds::zamalek(), 5, 3, true},
        {"New Cairo, switched off", SeedIds::newCairo(), 3, 0, false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const MockResponse response
            = read(Persona::Owner, "/staff-pool/today",
                   {{"branch_id", each.branch}, {"business_date", QStringLiteral("2026-10-08")}});
        ASSERT_EQ(response.status, 200);
        const json::value day = jsonOf(response.body);
        EXPECT_EQ(day.at("branch_id").as_string(), each.branch.toStdString());
        EXPECT_EQ(day.at("allowance").as_int64(), each.allowance);
        EXPECT_EQ(day.at("used").as_int64(), each.used);
        // Neither figure goes below zero: Heliopolis, with 4 allowed and 5 used, has 0 remaining
        // and 1 over; Maadi, with 3 and 2, has 1 remaining and 0 over. The explicit `qint64` is
        // needed because the literal 0 is an int.
        EXPECT_EQ(day.at("remaining").as_int64(), std::max<qint64>(each.allowance - each.used, 0));
        EXPECT_EQ(day.at("over").as_int64(), std::max<qint64>(each.used - each.allowance, 0));
        // A switched-off pool still reports its allowance: New Cairo answers 3 allowed and 3
        // remaining, so the numbers alone do not show that it is off.
        EXPECT_EQ(day.at("enabled").as_bool(), each.enabled);
    }
}

TEST_F(StaffPoolMock, WithoutADateTheDayIsCairosNotUtcs)
{
    // 22:30 UTC on 8 October is already the 9th in Cairo.
    context->clock().setNowMs(MockClock::kDefaultNowMs + 15LL * 3'600'000 + 30 * 60'000);
    // No `business_date` is sent, so the day comes from the mock clock. Cairo is two or three
    // hours ahead of UTC, which makes 22:30 either 00:30 or 01:30 of the next day.
    const json::value day = jsonOf(
        read(Persona::Owner, "/staff-pool/today", {{"branch_id", SeedIds::heliopolis()}}).body);
    EXPECT_EQ(day.at("business_date").as_string(), "2026-10-09");
    // The drinks of the 8th must not count towards the 9th; an answer for the UTC day would show
    // 5.
    EXPECT_EQ(day.at("used").as_int64(), 0);
}

TEST_F(StaffPoolMock, DrinksComeNewestFirstAndTheSummaryAddsThemUp)
{
    const MockResponse response = read(Persona::Owner, "/staff-pool/drinks",
                                       {{"branch_id", SeedIds::heliopolis()},
                                        {"from", QStringLiteral("2026-10-07")},
                                        {"to", QStringLiteral("2026-10-08")}});
    ASSERT_EQ(response.status, 200);
    const json::array drinks = jsonOf(response.body).as_array();
    // The 8th alone holds five drinks at this branch, so more than five shows that the first day
    // of the range is included. Stopping here also keeps `front` below from reading an empty list.
    ASSERT_GT(drinks.size(), 5U);
    EXPECT_EQ(drinks.front().at("note").as_string(), "Courier from the roastery");
    for (std::size_t i = 1; i < drinks.size(); ++i) {
        // Joined so that the business date decides first and the recording time only within one
        // date. Comparing as text works because ISO dates have a fixed width and run from year to
        // day.
        const auto key = [&](std::size_t at) {
            return std::string(drinks[at].at("business_date").as_string())
                   + std::string(drinks[at].at("recorded_at").as_string());
        };
        EXPECT_GE(key(i - 1), key(i));
    }
    const json::value summary = jsonOf(read(Persona::Owner, "/staff-pool/drinks/summary",
                                            {{"branch_id", SeedIds::heliopolis()},
                                             {"from", QStringLiteral("2026-10-07")},
                                             {"to", QStringLiteral("2026-10-08")}})
                                           .body);
    qint64 quantity = 0, comp = 0;
    for (const json::value &drink : drinks) {
        quantity += drink.at("quantity").as_int64();
        comp += drink.at("comp_minor").as_int64();
    }
    // `drinks` counts rows while `quantity` adds up what each row holds: a single row with a
    // quantity of 2 would give 1 and 2.
    EXPECT_EQ(summary.at("drinks").as_int64(), qint64(drinks.size()));
    EXPECT_EQ(summary.at("quantity").as_int64(), quantity);
    EXPECT_EQ(summary.at("comp_minor").as_int64(), comp);
    EXPECT_EQ(summary.at("unpriced").as_int64(), 0);

    // Maadi's first fortnight went through no till: unpriced.
    const json::value early = jsonOf(read(Persona::Owner, "/staff-pool/drinks/summary",
                                          {{"branch_id", SeedIds::maadi()},
                                           {"from", QStringLiteral("2026-09-01")},
                                           {"to", QStringLiteral("2026-09-01")}})
                                         .body);
    EXPECT_EQ(early.at("unpriced").as_int64(), early.at("drinks").as_int64());
    EXPECT_EQ(early.at("comp_minor").as_int64(), 0);

    // A range without drinks sums to eight zeros.
    const json::value none = jsonOf(read(Persona::Owner, "/staff-pool/drinks/summary",
                                         {{"branch_id", SeedIds::heliopolis()},
                                          {"from", QStringLiteral("2025-01-01")},
                                          {"to", QStringLiteral("2025-01-02")}})
                                        .body);
    // `as_int64` throws on null, so the sums have to come back as real zeros; the streamed key
    // tells which one failed.
    for (const char *key : {"drinks", "quantity", "overspent", "comp_minor", "extras_minor",
                            "cost_minor", "comp_mismatches", "unpriced"})
        EXPECT_EQ(none.at(key).as_int64(), 0) << key;
}

TEST_F(StaffPoolMock, OnlyOverspentDrinksWhenAskedWithTrueOrOne)
{
    const auto count = [&](const QString &flag) {
        return jsonOf(read(Persona::Owner, "/staff-pool/drinks",
                           {{"branch_id", SeedIds::heliopolis()},
                            {"from", QStringLiteral("2026-10-08")},
                            {"to", QStringLiteral("2026-10-08")},
                            {"overspent_only", flag}})
                          .body)
            .as_array()
            .size();
    };
    // One of the day's five drinks went past the allowance of 4, in line with the 1 that the day's
    // answer gives as over.
    EXPECT_EQ(count(QStringLiteral("true")), 1U);
    EXPECT_EQ(count(QStringLiteral("1")), 1U);
    // `yes` is neither refused nor taken as true: the filter stays off and the list has all five
    // drinks.
    EXPECT_EQ(count(QStringLiteral("yes")), 5U);
}

TEST_F(StaffPoolMock, RefusalsComeInTheServicesOrder)
{
    const QString helio = SeedIds::heliopolis();
    const struct
    {
        const char *name;
        Persona persona;
        std::optional<QString> branch;
        QString from;
        QString to;
        int status;
        // An empty text skips the check of the message and leaves only the status. It must not be
        // null, as the loop reads its first character.
        const char *error;
    } cases[] = {
        {"one day", Persona::Owner, helio, "2026-10-08", "2026-10-08", 200, ""},
        {"no branch", Persona::Owner, std::nullopt, "", "", 400,
         "Bad request: Query deserialize error: missing field `branch_id`"},
        {"not a UUID", Persona::Owner, QStringLiteral("helio"), "", "", 400,
         "Bad request: Query deserialize error: UUID parsing failed"},
        {"an unknown branch", Persona::Owner, mockUuid(u"nowhere"), "", "", 404,
         "Not found: Branch not found"},
        {"another tenant's branch", Persona::Owner, SeedIds::quarrowBranches()[0], "", "", 403,
         "Forbidden: Access to this org is not allowed"},
        {"a branch the manager does not run", Persona::Manager, helio, "", "", 403,
         "Forbidden: Not assigned to this branch"},
        {"backwards", Persona::Owner, helio, "2026-10-08", "2026-10-07", 400,
         "Bad request: The end of the range comes before its start"},
        {"not on the calendar", Persona::Owner, helio, "2026-02-30", "2026-03-01", 400,
         "Bad request: Query deserialize error: input contains invalid characters"},
        {"a one-digit month", Persona::Owner, helio, "2026-9-01", "2026-09-02", 400, ""},
        // The branch is checked before the dates.
        {"a bad branch and bad dates", Persona::Owner, QStringLiteral("x"), "2026-9-01", "", 400,
         "Bad request: Query deserialize error: UUID parsing failed"},
    };
    // Both routes run the same table, so the list and its summary have to refuse alike, in the
    // same order and words. The rows that fail on the branch send no dates or bad ones, and still
    // get the branch's refusal.
    for (const char *path : {"/staff-pool/drinks", "/staff-pool/drinks/summary"}) {
        for (const auto &each : cases) {
            SCOPED_TRACE(std::string(path) + ": " + each.name);
            api::ApiQuery query;
            if (each.branch)
                query.set(QStringLiteral("branch_id"), {*each.branch});
            if (!each.from.isEmpty())
                query.set(QStringLiteral("from"), {each.from});
            if (!each.to.isEmpty())
                query.set(QStringLiteral("to"), {each.to});
            const MockResponse response
                = ask(each.persona, QString::fromLatin1(path), std::move(query));
            EXPECT_EQ(response.status, each.status);
            if (*each.error) {
                EXPECT_EQ(jsonOf(response.body).at("error").as_string(), each.error);
            }
        }
    }
    // The platform persona reads the third tenant's branch on the first tenant's default.
    const json::value quarrow = jsonOf(
        read(Persona::Platform, "/staff-pool/today", {{"branch_id", SeedIds::quarrowBranches()[0]}})
            .body);
    EXPECT_EQ(quarrow.at("allowance").as_int64(), 3);
    EXPECT_EQ(quarrow.at("used").as_int64(), 0);
}

} // namespace
} // namespace velto::mock::reports
