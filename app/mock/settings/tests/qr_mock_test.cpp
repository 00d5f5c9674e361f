// The QR answers against the demo service: the refusals in their order, the in-mall code only
// with all three place values, the same code twice, the tables of a branch, and the short code.
#include "mock/settings/qr_mock.h"
#include "mock/settings/register.h"

#include "mock/admin/register.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

namespace json = boost::json;

// The administration's branches, and two tables of Zamalek and one of Maadi as the floor keeps
// them (the selling seed fills them in the app).
struct QrService
{
    // Sets no persona, so requests run as the one the server starts with until a test picks
    // another.
    QrService()
        : server(std::make_shared<MockServer>(std::make_shared<MockContext>(
            MockClock(), std::nullopt, selling::testing::sharedTestSeed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        // Makes a row of six fields with no updated_at. The listing test expects seven keys and a
        // null updated_at, so the answer has to supply that key itself.
        const auto table = [](const char *id, const QString &branch, const char *label) {
            return json::object{{"id", id},
                                {"org_id", SeedIds::oakrunOrg().toStdString()},
                                {"branch_id", branch.toStdString()},
                                {"label", label},
                                {"is_active", true},
                                {"created_at", "2026-01-12T08:00:00Z"}};
        };
        // The rows go straight into the table, and on purpose not in label order: T2, T10, then
        // Bar 1. A listing that kept the order of insertion would fail the label check.
        server->context()
            .db()
            .table(QStringLiteral("floor_tables"))
            .insertAll(
                {table("t2", SeedIds::zamalek(), "T2"), table("t10", SeedIds::zamalek(), "T10"),
                 table("bar", SeedIds::zamalek(), "Bar 1"), table("m1", SeedIds::maadi(), "T1")});
    }
    // Reads only. Whatever a test needs changed, it changes in the database tables or through the
    // persona, not by a request.
    [[nodiscard]] MockResponse get(const QString &path, api::ApiQuery query = {}) const
    {
        api::ApiRequest request;
        request.method = QStringLiteral("GET");
        request.path = path;
        request.query = std::move(query);
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // The loyalty test reaches through this for the tables and the persona.
    std::shared_ptr<MockServer> server;
};

json::value qrParsed(const MockResponse &response)
{
    return json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
}

TEST(QrMockTest, ShortCodeOfASeed)
{
    // One code is pinned to a fixed value. The checks below would still pass if the way of making
    // codes changed, but this one would not.
    EXPECT_EQ(mockShortCode(QStringLiteral("abc")), QStringLiteral("4pR5ni"));
    for (const char *seed : {"a", "org_order:x", "table_order:y", "in_mall:z"}) {
        const QString code = mockShortCode(QString::fromLatin1(seed));
        EXPECT_EQ(code.size(), 6);
        EXPECT_EQ(code, mockShortCode(QString::fromLatin1(seed)));
        // None of l, o, I, O, 0 and 1, which are easily mistaken for one another when read off a
        // print, may occur in a code.
        for (const QChar c : code)
            EXPECT_FALSE(QStringLiteral("loIO01").contains(c)) << seed;
    }
}

TEST(QrMockTest, BranchCodesAndTheirRefusals)
{
    QrService service;
    const QString branch = QStringLiteral("/branches/") + SeedIds::zamalek();
    const MockResponse plain = service.get(branch + QStringLiteral("/qr"));
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(qrParsed(plain).at("kind"), "branch_order");
    // Compares the raw bodies, so the picture has to be the same byte for byte, not just the
    // fields around it.
    EXPECT_EQ(plain.body, service.get(branch + QStringLiteral("/qr")).body);
    // Kept in a variable because answer below is a reference into it; taken from a temporary, that
    // reference would dangle.
    const json::value plainBody = qrParsed(plain);
    const auto &answer = plainBody.as_object();
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_TRUE(std::string(answer.at("qr_data_url").as_string()).rfind("data:image/png;base64,", 0)
                == 0);

    // A place name and a floor without a unit number are not enough: the answer is the plain
    // branch code, with 200 and not a refusal.
    api::ApiQuery two;
    two.add(QStringLiteral("place_name"), QStringLiteral("City Stars"));
    two.add(QStringLiteral("floor"), QStringLiteral("2"));
    EXPECT_EQ(qrParsed(service.get(branch + QStringLiteral("/qr"), two)).at("kind"),
              "branch_order");
    api::ApiQuery three = two;
    three.add(QStringLiteral("unit_number"), QStringLiteral("B 12"));
    const json::value mall = qrParsed(service.get(branch + QStringLiteral("/qr"), three));
    EXPECT_EQ(mall.at("kind"), "branch_order_in_mall");
    // The three values stand in a fixed order with spaces written as %20, so "B 12" becomes
    // B%2012.
    EXPECT_TRUE(std::string(mall.at("long_url").as_string())
                    .find("place_name=City%20Stars&floor=2&unit_number=B%2012")
                != std::string::npos);

    // The second row has a known branch and an unknown table, so it gets past the branch check and
    // is refused for the table.
    const struct
    {
        QString path;
        int status;
        const char *error;
    } refusals[] = {
        {QStringLiteral("/branches/nowhere/qr"), 404, "Branch not found"},
        {QStringLiteral("/branches/") + SeedIds::zamalek() + QStringLiteral("/tables/nowhere/qr"),
         404, "Table not found"},
    };
    for (const auto &row : refusals) {
        const MockResponse refused = service.get(row.path);
        EXPECT_EQ(refused.status, row.status) << row.path.toStdString();
        // The whole text is compared. These two have no leading word, while the loyalty refusals
        // open with "Conflict: " or "Forbidden: ".
        EXPECT_EQ(qrParsed(refused).at("error"), row.error);
    }
}

TEST(QrMockTest, TablesOfABranchInLabelOrderWithTheirCodes)
{
    QrService service;
    const QString branch = QStringLiteral("/branches/") + SeedIds::zamalek();
    const MockResponse listed = service.get(branch + QStringLiteral("/tables"));
    ASSERT_EQ(listed.status, 200);
    const json::value rows = qrParsed(listed);
    // Guards the [0] below, which doesn't check its bounds.
    ASSERT_FALSE(rows.as_array().empty());
    std::vector<std::string> labels;
    for (const auto &row : rows.as_array()) {
        EXPECT_EQ(row.as_object().size(), 7u);
        labels.emplace_back(row.at("label").as_string());
    }
    // Labels sort as text, not by number: "T10" comes before "T2" because 1 is less than 2 at the
    // second character. Maadi's T1 must not appear.
    EXPECT_EQ(labels, (std::vector<std::string>{"Bar 1", "T10", "T2"}));
    EXPECT_EQ(rows.as_array()[0].at("updated_at"), nullptr);
    // The path takes the table's id, not its label "T2".
    const QString first = QStringLiteral("t2");
    const MockResponse code
        = service.get(branch + QStringLiteral("/tables/") + first + QStringLiteral("/qr"));
    ASSERT_EQ(code.status, 200);
    EXPECT_EQ(qrParsed(code).at("kind"), "table_order");
    // A table of another branch is not this branch's.
    const MockResponse other
        = service.get(QStringLiteral("/branches/") + SeedIds::maadi() + QStringLiteral("/tables/")
                      + first + QStringLiteral("/qr"));
    EXPECT_EQ(other.status, 404);
}

} // namespace
} // namespace velto::mock::settings

namespace velto::mock::settings {
namespace {

// The programme decides: an organisation code while its programme runs, a branch code while the
// branch's own row (or else the organisation's) has it on.
TEST(QrMockTest, LoyaltyCodesFollowTheProgrammeThatApplies)
{
    QrService service;
    // Rows inserted through this reference count from the next request on, so the order of inserts
    // and requests below matters.
    MockTable &programmes
        = service.server->context().db().table(QStringLiteral("loyalty_settings"));
    const QString org = SeedIds::oakrunOrg();
    const QString orgPath = QStringLiteral("/orgs/") + org + QStringLiteral("/loyalty-qr");
    const QString zamalek
        = QStringLiteral("/branches/") + SeedIds::zamalek() + QStringLiteral("/loyalty-qr");
    EXPECT_EQ(service.get(orgPath).status, 409); // no programme at all
    // A row without branch_id is the organisation's. Zamalek has no row of its own yet, so this
    // one turns on both codes.
    programmes.insert(json::object{{"org_id", org.toStdString()}, {"enabled", true}});
    const MockResponse orgCode = service.get(orgPath);
    ASSERT_EQ(orgCode.status, 200);
    EXPECT_EQ(qrParsed(orgCode).at("kind"), "org_loyalty");
    const MockResponse branchCode = service.get(zamalek);
    ASSERT_EQ(branchCode.status, 200);
    EXPECT_EQ(qrParsed(branchCode).at("kind"), "branch_loyalty");
    // A branch's code is for those assigned to it: Zamalek's manager gets no Heliopolis code.
    service.server->setPersona(Persona::Manager);
    // Shows that a manager may ask for a loyalty code at all, so the 403 that follows comes from
    // the branch and not from the persona.
    EXPECT_EQ(service.get(zamalek).status, 200);
    const MockResponse elsewhere = service.get(QStringLiteral("/branches/") + SeedIds::heliopolis()
                                               + QStringLiteral("/loyalty-qr"));
    EXPECT_EQ(elsewhere.status, 403);
    EXPECT_EQ(qrParsed(elsewhere).at("error"), "Forbidden: Not assigned to this branch");
    // The persona stays on the server between requests, so it has to be put back for the rest of
    // the test.
    service.server->setPersona(Persona::Owner);
    // A shop with custom branding and a slug: its own site's rewards page and join pages; without
    // the branding, the programme's site.
    const MockRow orgRow = service.server->context().db().table(QStringLiteral("orgs")).find(org);
    // orgRow is dereferenced below, so a missing row must end the test here.
    ASSERT_TRUE(orgRow);
    // Copies the text into a string of its own, because the parsed value it comes from is gone
    // when the lambda returns.
    const auto longUrl = [](const MockResponse &response) {
        return std::string(qrParsed(response).at("long_url").as_string());
    };
    const std::string site
        = "https://" + std::string(orgRow->at("slug").as_string()) + ".velto.app";
    // Both answers were fetched while the branding was still on, so they carry the shop's own site
    // whatever is changed afterwards.
    EXPECT_EQ(longUrl(orgCode), site + "/rewards");
    EXPECT_EQ(longUrl(branchCode), site + "/join/" + SeedIds::zamalek().toStdString());
    (*orgRow)["custom_branding"] = false;
    // The write through orgRow changes the stored row itself, with no separate update, so codes
    // asked for from here on follow it. The organisation's link has an extra org/ before the id,
    // which the branch's lacks.
    EXPECT_EQ(longUrl(service.get(orgPath)),
              "https://rewards.velto.app/join/org/" + org.toStdString());
    EXPECT_EQ(longUrl(service.get(zamalek)),
              "https://rewards.velto.app/join/" + SeedIds::zamalek().toStdString());

    // A row with branch_id is the branch's own and wins over the organisation's: Zamalek turns to
    // 409 although the organisation's row is still on, and the organisation's code goes on
    // answering 200.
    programmes.insert(json::object{{"org_id", org.toStdString()},
                                   {"branch_id", SeedIds::zamalek().toStdString()},
                                   {"enabled", false}});
    const MockResponse off = service.get(zamalek);
    EXPECT_EQ(off.status, 409);
    EXPECT_EQ(qrParsed(off).at("error"),
              "Conflict: The loyalty program is switched off for this branch");
    EXPECT_EQ(service.get(orgPath).status, 200);
    // An unknown branch gets 404, not the 409 of a programme that is off.
    EXPECT_EQ(service.get(QStringLiteral("/branches/nowhere/loyalty-qr")).status, 404);
}

} // namespace
} // namespace velto::mock::settings
