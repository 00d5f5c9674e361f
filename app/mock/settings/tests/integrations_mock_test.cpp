// The partner credentials against the demo service: the seeded list, who may issue, rotate and
// revoke, the username and branch checks, body members of the wrong type, and the secrets.
#include "mock/settings/integrations_mock.h"
#include "mock/settings/register.h"

#include "mock/admin/register.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

namespace json = boost::json;

// Sends partner credential requests to an in-process demo server and checks who may write, which
// bodies are refused and where a secret appears. The service starts as the platform persona, which
// may issue, rotate and revoke, and one test switches to the owner to see the writes refused.
// Requests name the organisation in a header, as the paths do not carry it. The last test is one
// sequence: the id from issuing is used to rotate and then to revoke, and the list is read at the
// end.
struct CredentialsService
{
    CredentialsService()
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt, seed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        server->setPersona(Persona::Platform);
    }
    static std::shared_ptr<MockSeed> seed()
    {
        static const auto shared = std::make_shared<MockSeed>();
        return shared;
    }
    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    std::optional<json::value> body = std::nullopt) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = path;
        request.body = std::move(body);
        request.headers.insert(QStringLiteral("X-Org-Id"), SeedIds::oakrunOrg());
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    std::shared_ptr<MockServer> server;
};

// Throws on an empty body, so the 204 answers are checked by status alone.
json::value parsed(const MockResponse &response)
{
    return json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
}

// Throws when the answer has no error member, so a request that succeeds by mistake fails the test
// here too.
QString errorOf(const MockResponse &response)
{
    return QString::fromStdString(std::string(parsed(response).at("error").as_string()));
}

const QString kList = QStringLiteral("/integrations/credentials");

TEST(IntegrationsMockTest, SeededListNewestFirstWithoutSecrets)
{
    CredentialsService service;
    service.server->setPersona(Persona::Owner);
    const MockResponse list = service.send("GET", kList);
    ASSERT_EQ(list.status, 200);
    const json::value rows = parsed(list);
    // Names are gathered in the order of the answer, so one comparison checks both the content and
    // the newest-first order.
    std::vector<std::string> names;
    for (const auto &row : rows.as_array()) {
        names.emplace_back(row.at("name").as_string());
        EXPECT_FALSE(row.as_object().contains("secret"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Talabat Insights", "Rue — One Ninety",
                                               "Cairo Analytics Co."}));
    const auto &revoked = rows.as_array()[2].as_object();
    EXPECT_EQ(revoked.at("revoked_at"), "2026-08-17T07:00:00.000Z");
    EXPECT_EQ(revoked.at("branch_name"), "Maadi");
    // A credential that has not been used has the member with a null value, where a missing member
    // would make the lookup throw.
    EXPECT_EQ(rows.as_array()[0].at("last_used_at"), nullptr);

    // The owner reads but may not change anything.
    const struct
    {
        const char *method;
        QString path;
    } writes[] = {{"POST", kList},
                  {"POST", kList + "/" + credentialSeedId("talabat") + "/rotate"},
                  {"DELETE", kList + "/" + credentialSeedId("talabat")}};
    for (const auto &write : writes) {
        // The empty object has none of the members that issuing needs. Getting 403 and not 400
        // shows that the persona is checked before the body.
        const MockResponse refused = service.send(write.method, write.path, json::object{});
        EXPECT_EQ(refused.status, 403) << write.path.toStdString();
        EXPECT_EQ(errorOf(refused), QStringLiteral("Forbidden: Super admin access required"));
    }
}

TEST(IntegrationsMockTest, IssueChecksInOrder)
{
    const QString zamalek = SeedIds::zamalek();
    // The rows follow the checks: name, username length, branch, then a taken username. The name
    // of one space counts as missing, and "ab" is one character short of the lower limit of 3. The
    // last three rows are valid JSON whose members have the wrong type, and each message names the
    // member.
    const struct
    {
        const char *body;
        int status;
        const char *error;
    } rows[] = {
        {R"({"name":" ","username":"acme-pos-abcdef","branch_id":"B"})", 400,
         "Bad request: `name` is required"},
        {R"({"name":"Acme","username":"ab","branch_id":"B"})", 400,
         "Bad request: `username` must be 3–64 characters"},
        {R"({"name":"Acme","username":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","branch_id":"B"})",
         400, "Bad request: `username` must be 3–64 characters"},
        {R"({"name":"Acme","username":"acme-pos-abcdef","branch_id":"nowhere"})", 404,
         "Branch not found"},
        {R"({"name":"Acme","username":"TALABAT-insights-9fh3wd","branch_id":"B"})", 409,
         "That username is already taken"},
        // A member of the wrong JSON type is a bad request, never a crash or a silent default.
        {R"({"name":7,"username":"acme-pos-abcdef","branch_id":"B"})", 400,
         "Bad request: `name` must be a string"},
        {R"({"name":"Acme","username":["x"],"branch_id":"B"})", 400,
         "Bad request: `username` must be a string"},
        {R"({"name":"Acme","username":"acme-pos-abcdef","branch_id":{}})", 400,
         "Bad request: `branch_id` must be a string"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.body);
        // A new service for each row, so no row depends on what an earlier one left behind.
        CredentialsService service;
        QString body = QString::fromUtf8(row.body);
        // Replaces only a whole quoted "B" with the real branch id. Rows that give "nowhere" or an
        // object as the branch keep their value.
        body.replace(QStringLiteral("\"B\""), QLatin1Char('"') + zamalek + QLatin1Char('"'));
        const MockResponse answer = service.send("POST", kList, json::parse(body.toStdString()));
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
    }
}

TEST(IntegrationsMockTest, IssueRotateAndRevoke)
{
    CredentialsService service;
    // The name is sent with a space on both sides and must come back as "Acme POS".
    const MockResponse issued
        = service.send("POST", kList,
                       json::object{{"name", " Acme POS "},
                                    {"username", "acme-pos-abcdef"},
                                    {"branch_id", SeedIds::zamalek().toStdString()}});
    ASSERT_EQ(issued.status, 201);
    const json::value issuedBody = parsed(issued);
    const auto &credential = issuedBody.as_object();
    EXPECT_EQ(credential.at("name"), "Acme POS");
    EXPECT_EQ(credential.at("branch_name"), "Zamalek");
    // Copied out to compare with the secret that rotating returns.
    const std::string first(credential.at("secret").as_string());
    EXPECT_EQ(first.size(), 64u);
    const QString id = QString::fromStdString(std::string(credential.at("id").as_string()));

    // Rotating needs no body. It answers with a new secret of the same length, which must differ
    // from the first.
    const MockResponse rotated = service.send("POST", kList + "/" + id + "/rotate");
    ASSERT_EQ(rotated.status, 200);
    const std::string second(parsed(rotated).at("secret").as_string());
    EXPECT_EQ(second.size(), 64u);
    EXPECT_NE(first, second);

    // A revoked credential can no longer be rotated, but revoking it again still answers 204. The
    // loop below checks that the second revocation left the first date in place.
    const QString revokedId = credentialSeedId(QStringLiteral("cairo-analytics"));
    EXPECT_EQ(service.send("POST", kList + "/" + revokedId + "/rotate").status, 404);
    EXPECT_EQ(service.send("DELETE", kList + "/" + revokedId).status, 204);
    EXPECT_EQ(service.send("DELETE", kList + "/" + id).status, 204);
    // The result is an array of its own, so the rows stay valid after the parsed document is gone.
    const auto list = parsed(service.send("GET", kList)).as_array();
    for (const auto &row : list) {
        if (row.at("id").as_string() == revokedId.toStdString()) {
            EXPECT_EQ(row.at("revoked_at"), "2026-08-17T07:00:00.000Z");
        }
        if (row.at("id").as_string() == id.toStdString()) {
            // Only the type is checked for the credential revoked just now, not the exact time.
            EXPECT_TRUE(row.at("revoked_at").is_string());
        }
        // After issuing and rotating, the list must still show no secret in any row.
        EXPECT_FALSE(row.as_object().contains("secret"));
    }
}

} // namespace
} // namespace velto::mock::settings
