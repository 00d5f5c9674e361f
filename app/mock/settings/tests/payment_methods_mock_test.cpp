// The payment methods against the demo service: the seeded list with its labels, the branch,
// user and device allow lists, the refusals that leave the lists as they were, and the name
// rule of a method.
#include "mock/settings/payment_methods_mock.h"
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

// Sends requests straight to an in-process server and checks the status and JSON that come back
// for payment methods and their allow lists. The struct puts the admin and settings areas on a
// server of its own; send() builds a request and runs the answer to its end, and parsed() turns
// the body into JSON. Tests share the seed object but not the server. Expected ids are worked out
// from method names through seededMethodId(), so no id is spelled out in a test.
struct PaymentMethodsService
{
    PaymentMethodsService()
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt, seed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        // Requests go out as the owner throughout; no test here changes the persona.
        server->setPersona(Persona::Owner);
    }
    // Built on the first call and kept for the whole run. The tests write to their servers, so
    // their expectations hold only while such writes stay out of this shared object: a "visa_card"
    // left in it would make nine names where the list test expects eight.
    static std::shared_ptr<MockSeed> seed()
    {
        static const auto shared = std::make_shared<MockSeed>();
        return shared;
    }
    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    std::optional<json::value> body = std::nullopt,
                                    api::ApiQuery query = {}) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = path;
        request.body = std::move(body);
        request.query = std::move(query);
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // The status check is EXPECT and not ASSERT because gtest's fatal checks need a function that
    // returns void. On another status the test is marked as failed, yet the body is still parsed
    // and returned.
    [[nodiscard]] json::value availability(const QString &branch) const
    {
        const MockResponse answer
            = send("GET", QStringLiteral("/payment-methods/availability"), std::nullopt,
                   {{QStringLiteral("branch_id"), QStringList{branch}}});
        EXPECT_EQ(answer.status, 200);
        return parsed(answer);
    }
    // Hands the parser a view of the response's bytes with an explicit length. The value that
    // comes back holds its own data, so the response may go away after the call. A body that isn't
    // JSON throws, which gtest reports as a failure.
    static json::value parsed(const MockResponse &response)
    {
        return json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
    }
    // Constness stops at the pointer, so send() can be const and still change what the server
    // holds.
    std::shared_ptr<MockServer> server;
};

// A body without an "error" text throws here, so a refusal of the wrong shape fails the test
// rather than comparing as an empty string.
QString paymentMethodError(const MockResponse &response)
{
    return QString::fromStdString(
        std::string(PaymentMethodsService::parsed(response).at("error").as_string()));
}

// Order and repeats are kept, so comparing the result checks both along with the ids themselves.
std::vector<std::string> idsOf(const json::value &list)
{
    std::vector<std::string> ids;
    for (const json::value &id : list.as_array())
        ids.emplace_back(id.as_string());
    return ids;
}

std::string seededMethodId(const char *name)
{
    return paymentMethodSeedId(QString::fromLatin1(name)).toStdString();
}

TEST(PaymentMethodsMockTest, SeededMethodsInTheirOrderWithLabels)
{
    PaymentMethodsService service;
    const MockResponse list = service.send("GET", QStringLiteral("/payment-methods"));
    // Ends the test on a failure, since the loop below would take an error body for rows.
    ASSERT_EQ(list.status, 200);
    std::vector<std::string> names;
    const json::value rows = PaymentMethodsService::parsed(list);
    for (const json::value &row : rows.as_array()) {
        names.emplace_back(row.at("name").as_string());
        // The page shows the label, never the key.
        EXPECT_TRUE(row.at("label_translations").at("en").is_string());
        if (row.at("name") == "digital_wallet") {
            EXPECT_EQ(row.at("label_translations").at("en"), "Digital Wallet");
        }
        // A switched-off method is still listed, with is_active false; it isn't filtered out.
        if (row.at("name") == "gift_card") {
            EXPECT_EQ(row.at("is_active"), false);
        }
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"cash", "card", "digital_wallet", "mixed", "talabat_online",
                                        "talabat_cash", "instapay", "gift_card"}));
}

TEST(PaymentMethodsMockTest, AvailabilityPerBranchUserAndDevice)
{
    PaymentMethodsService service;
    const json::value zamalek = service.availability(SeedIds::zamalek());
    EXPECT_EQ(zamalek.at("branch").at("restricted"), true);
    // Four of the eight seeded methods, in the seeded order: the first, second, third and seventh.
    EXPECT_EQ(
        idsOf(zamalek.at("branch").at("payment_method_ids")),
        (std::vector<std::string>{seededMethodId("cash"), seededMethodId("card"),
                                  seededMethodId("digital_wallet"), seededMethodId("instapay")}));
    // Has to end the test when the list is empty, because at(0) below would throw.
    ASSERT_EQ(zamalek.at("users").as_array().size(), 1u);
    EXPECT_EQ(zamalek.at("users").at(0).at("user_id").as_string(),
              personaUserId(Persona::Voider).toStdString());
    ASSERT_EQ(zamalek.at("devices").as_array().size(), 1u);
    // The device's list is the branch's without cash.
    EXPECT_EQ(idsOf(zamalek.at("devices").at(0).at("payment_method_ids")),
              (std::vector<std::string>{seededMethodId("card"), seededMethodId("digital_wallet"),
                                        seededMethodId("instapay")}));

    // Another branch: unrestricted, the zamalek device left out, the user listed all the same.
    const json::value heliopolis = service.availability(SeedIds::heliopolis());
    EXPECT_EQ(heliopolis.at("branch"),
              json::parse(R"({"payment_method_ids":[],"restricted":false})"));
    EXPECT_TRUE(heliopolis.at("devices").as_array().empty());
    EXPECT_EQ(heliopolis.at("users").as_array().size(), 1u);

    // Without branch_id there is no branch to answer for, and the request is refused rather than
    // answered with an empty result.
    const MockResponse missing
        = service.send("GET", QStringLiteral("/payment-methods/availability"));
    EXPECT_EQ(missing.status, 400);
}

TEST(PaymentMethodsMockTest, AllowListWrites)
{
    PaymentMethodsService service;
    const QString branchPath
        = QStringLiteral("/payment-methods/availability/branches/") + SeedIds::heliopolis();
    const std::string cash = seededMethodId("cash");
    const std::string giftCard = seededMethodId("gift_card"); // inactive, still accepted
    // Three ids go in with gift_card first and cash twice; two come back, cash ahead of gift_card.
    // The outer braces make a JSON object because each item is a pair that opens with a string.
    const MockResponse saved = service.send(
        "PUT", branchPath,
        json::value{{"payment_method_ids", {giftCard, cash, cash}}, {"restricted", true}});
    ASSERT_EQ(saved.status, 200);
    // Ids come back once each, in the methods' order.
    EXPECT_EQ(idsOf(PaymentMethodsService::parsed(saved).at("payment_method_ids")),
              (std::vector<std::string>{cash, giftCard}));

    // With restricted false the ids don't matter: an unknown one is accepted with 200 and dropped,
    // and the list comes back empty. With restricted true, an unknown id is refused, as the next
    // test shows.
    const MockResponse cleared = service.send(
        "PUT", branchPath,
        json::value{{"payment_method_ids", {"not-a-method"}}, {"restricted", false}});
    ASSERT_EQ(cleared.status, 200);
    EXPECT_EQ(PaymentMethodsService::parsed(cleared),
              json::parse(R"({"payment_method_ids":[],"restricted":false})"));
}

TEST(PaymentMethodsMockTest, RefusedAllowListsLeaveTheRowsAsTheyWere)
{
    PaymentMethodsService service;
    const QString zamalek
        = QStringLiteral("/payment-methods/availability/branches/") + SeedIds::zamalek();
    // Holds the branch, user and device lists together, so the one comparison at the end covers
    // all three.
    const json::value before = service.availability(SeedIds::zamalek());
    // The first two rows have well-formed bodies refused for their contents, the third names an
    // unknown user in the path, and the last two give a field the wrong type.
    const struct
    {
        QString path;
        const char *body;
        int status;
        // Null means the exact wording is left open, and the answer need only contain "Json
        // deserialize error".
        const char *error;
    } rows[] = {
        {zamalek, R"({"payment_method_ids":[],"restricted":true})", 400,
         "EMPTY_ALLOW_LIST: a restricted list needs at least one payment method"},
        {zamalek, R"({"payment_method_ids":["elsewhere"],"restricted":true})", 400,
         "Bad request: Unknown payment method id"},
        {QStringLiteral("/payment-methods/availability/users/nobody"),
         R"({"payment_method_ids":[],"restricted":false})", 404, "Not found: Not found"},
        {zamalek, R"({"payment_method_ids":[],"restricted":"yes"})", 400, nullptr},
        {zamalek, R"({"payment_method_ids":"cash","restricted":true})", 400, nullptr},
    };
    for (const auto &row : rows) {
        // The bodies all differ, so the trace tells which row failed.
        SCOPED_TRACE(row.body);
        const MockResponse answer = service.send("PUT", row.path, json::parse(row.body));
        EXPECT_EQ(answer.status, row.status);
        if (row.error)
            EXPECT_EQ(paymentMethodError(answer), QString::fromUtf8(row.error));
        else
            EXPECT_TRUE(
                paymentMethodError(answer).contains(QStringLiteral("Json deserialize error")))
                << paymentMethodError(answer).toStdString();
    }
    EXPECT_EQ(service.availability(SeedIds::zamalek()), before);
}

TEST(PaymentMethodsMockTest, MethodNamesAndSwitches)
{
    PaymentMethodsService service;
    const json::value made = json::parse(
        R"({"name":"visa_card","label_translations":{"en":"Visa","ar":""},"color":"#2563EB",
            "icon":"credit_card","is_cash":false})");
    const MockResponse created = service.send("POST", QStringLiteral("/payment-methods"), made);
    ASSERT_EQ(created.status, 201);
    const json::value row = PaymentMethodsService::parsed(created);
    // Neither field is in the posted body, so these are the values a new method starts with.
    EXPECT_EQ(row.at("is_active"), true);
    EXPECT_EQ(row.at("visible_in_integrations"), true);
    const QString id = QString::fromStdString(std::string(row.at("id").as_string()));

    // The same body a second time meets the method just made, whose name is now taken.
    EXPECT_EQ(service.send("POST", QStringLiteral("/payment-methods"), made).status, 409);
    // Its own name again is no conflict; another method's is.
    const QString at = QStringLiteral("/payment-methods/") + id;
    // Each of these PUT bodies has a single key, so a change may leave the other fields out.
    EXPECT_EQ(service.send("PUT", at, json::parse(R"({"name":"visa_card"})")).status, 200);
    EXPECT_EQ(service.send("PUT", at, json::parse(R"({"name":"cash"})")).status, 409);
    EXPECT_EQ(service.send("PUT", at, json::parse(R"({"is_cash":"no"})")).status, 400);

    // The switches are POSTs without a body, and each answers with the method as it stands
    // afterwards.
    const MockResponse off = service.send("POST", at + QStringLiteral("/deactivate"));
    ASSERT_EQ(off.status, 200);
    EXPECT_EQ(PaymentMethodsService::parsed(off).at("is_active"), false);
    EXPECT_EQ(PaymentMethodsService::parsed(service.send("POST", at + QStringLiteral("/activate")))
                  .at("is_active"),
              true);
    EXPECT_EQ(service.send("POST", QStringLiteral("/payment-methods/none/activate")).status, 404);
}

} // namespace
} // namespace velto::mock::settings
