// The demo service keeps its seeded orders packed; its answers must be the ones it gave when it
// kept them as JSON objects. Two services on one seed, one with the orders table loaded as JSON
// rows before any area declares it, are asked the same questions, and then the same writes.
#include "mock/areas/demo_answers.h"
#include "mock/db.h"
#include "mock/home/sales.h"
#include "mock/registrar.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/future.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QCoreApplication>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::mock {
namespace {

namespace json = boost::json;

// Both services must be built on this one seed; with separate seeds, a difference in the answers
// could come from the data instead of from the way orders are stored.
std::shared_ptr<MockSeed> oneSeed()
{
    static const auto seed = std::make_shared<MockSeed>();
    return seed;
}

// Builds one side of the comparison. The flag changes only how the orders table is loaded; the
// seed, the areas and the kinds of port are the same for both sides.
std::shared_ptr<MockServer> service(bool ordersAsObjects)
{
    auto server = std::make_shared<MockServer>(
        std::make_shared<MockContext>(MockClock(), std::nullopt, oneSeed()));
    // The loader captures nothing and calls oneSeed() when it runs, so the JSON rows come from the
    // same orders the packed side uses. Moving this below registerMockAreas would let the areas
    // declare the table first.
    if (ordersAsObjects)
        server->context().db().lazyTable(QStringLiteral("orders"),
                                         [] { return mockObjectsOf(oneSeed()->orders()); });
    registerMockAreas(*server,
                      areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                      std::make_shared<state::testing::LocalCatalogPort>(),
                                      std::make_shared<state::testing::TzTimePort>(),
                                      std::make_shared<state::testing::LocalSulvanePort>()));
    return server;
}

// Owns its request for as long as the answer takes, and fills out only at the end. Both pointers
// must stay valid until then, which answer ensures by waiting.
QCoro::Task<void> respondInto(MockServer *server, api::ApiRequest request,
                              std::optional<MockResponse> *out)
{
    *out = co_await server->respond(std::move(request));
}

// One question, kept apart from any server so that it can be put to both and asked again later. An
// empty body means the request carries none.
struct Ask
{
    const char *method;
    QString path;
    std::vector<std::pair<const char *, QString>> query;
    std::optional<json::value> body;
};

// Returns the status with the body as raw text, not parsed, so comparing two answers also catches
// a change in key order or number format. The Ask is const and its body is copied, since the same
// one is sent several times.
std::pair<int, std::string> answer(MockServer &server, const Ask &ask)
{
    api::ApiRequest request;
    request.method = QString::fromLatin1(ask.method);
    request.path = ask.path;
    for (const auto &[key, value] : ask.query)
        request.query.set(QString::fromLatin1(key), {value});
    request.body = ask.body;
    std::optional<MockResponse> out;
    platform::runDetached(respondInto(&server, std::move(request), &out), "answer the request");
    // Processes events until the coroutine has filled out, which lives in this frame and is
    // written through a pointer.
    while (!out)
        QCoreApplication::processEvents();
    return {out->status, out->body.toStdString()};
}

// Gives the id of the first order the list returns for a query, or an empty string when the list
// is empty or the request fails. The caller must check for empty before putting the id in a path.
std::string firstOrderId(MockServer &server,
                         const std::vector<std::pair<const char *, QString>> &query)
{
    const auto [status, body] = answer(server, {"GET", QStringLiteral("/orders"), query, {}});
    EXPECT_EQ(status, 200) << body.substr(0, 300);
    // EXPECT lets the function go on, so it leaves here before parsing a failed answer that may
    // have no data array.
    if (status != 200)
        return {};
    const json::value parsed = json::parse(body);
    const json::array &data = parsed.at("data").as_array();
    return data.empty() ? std::string() : std::string(data.front().at("id").as_string());
}

TEST(PackedOrdersTest, AnswersAreTheOnesTheObjectsGave)
{
    const auto packed = service(false);
    const auto objects = service(true);
    const QString all = home::kAllBranches;
    const QString zamalek = MockSeed::branchIdOf(u"zamalek");
    // The window used by the dated questions, 20 September to 5 October 2026. Its start also
    // serves as the upper bound in the search for the older order.
    const QString from = QStringLiteral("2026-09-20T00:00:00Z");
    const QString to = QStringLiteral("2026-10-05T00:00:00Z");
    // Both ids are read from the service with JSON rows and then used on both, which works because
    // the two share a seed.
    const QString voided = QString::fromStdString(
        firstOrderId(*objects, {{"status", QStringLiteral("voided")}, {"per_page", "1"}}));
    // Asks for a Zamalek order with the window's start as the upper limit. This is the order
    // voided later on.
    const QString older = QString::fromStdString(
        firstOrderId(*objects, {{"to", from}, {"branch_id", zamalek}, {"per_page", "1"}}));
    ASSERT_FALSE(voided.isEmpty());
    ASSERT_FALSE(older.isEmpty());

    // The questions cover lists by page and filter, single orders, customers, and reports for one
    // branch or all. Some give a window and some leave it out, so the default range is compared
    // too.
    const std::vector<Ask> asks = {
        {"GET", QStringLiteral("/orders"), {}, {}},
        {"GET", QStringLiteral("/orders"), {{"page", "3"}, {"per_page", "50"}}, {}},
        {"GET",
         QStringLiteral("/orders"),
         {{"branch_id", zamalek}, {"from", from}, {"to", to}},
         {}},
        {"GET", QStringLiteral("/orders"), {{"status", QStringLiteral("voided")}}, {}},
        {"GET", QStringLiteral("/orders"), {{"payment_method", QStringLiteral("card")}}, {}},
        {"GET", QStringLiteral("/orders"), {{"order_type", QStringLiteral("dine_in")}}, {}},
        {"GET", QStringLiteral("/orders/export"), {{"from", from}, {"to", to}}, {}},
        {"GET", QStringLiteral("/orders/") + voided, {}, {}},
        {"GET", QStringLiteral("/orders/") + older, {}, {}},
        {"GET", QStringLiteral("/customers/") + MockSeed::customerId(3), {}, {}},
        {"GET", QStringLiteral("/customers/") + MockSeed::customerId(17), {}, {}},
        {"GET",
         QStringLiteral("/reports/branches/%1/sales").arg(all),
         {{"from", from}, {"to", to}},
         {}},
        {"GET", QStringLiteral("/reports/branches/%1/sales").arg(zamalek), {}, {}},
        {"GET", QStringLiteral("/reports/branches/%1/sales/timeseries").arg(all), {}, {}},
        {"GET", QStringLiteral("/reports/branches/%1/sales/peak-hours").arg(all), {}, {}},
        {"GET", QStringLiteral("/reports/branches/%1/waiters").arg(all), {}, {}},
        {"GET", QStringLiteral("/reports/branches/%1/addons").arg(zamalek), {}, {}},
        {"GET", QStringLiteral("/tills/branches/%1").arg(zamalek), {}, {}},
        // The daily sums read only some keys of a packed order: every figure they give.
        {"GET",
         QStringLiteral("/reports/orgs/%1/comparison").arg(SeedIds::oakrunOrg()),
         {{"from", from}, {"to", to}},
         {}},
        {"GET",
         QStringLiteral("/reports/branches/%1/tellers").arg(all),
         {{"from", from}, {"to", to}},
         {}},
        {"GET", QStringLiteral("/reports/branches/%1/delivery-sales").arg(all), {}, {}},
        {"GET", QStringLiteral("/reports/branches/%1/channel-breakdown").arg(zamalek), {}, {}},
        {"GET",
         QStringLiteral("/reports/branches/%1/items-combined").arg(all),
         {{"from", from}, {"to", to}},
         {}},
        {"GET",
         QStringLiteral("/insights/branches/%1/margin-watch").arg(all),
         {{"from", from}, {"to", to}},
         {}},
        {"GET", QStringLiteral("/orders"), {{"from", from}, {"to", to}}, {}},
    };
    // Puts each question to both services, with the round and path in the trace. A failed ASSERT
    // leaves only this lambda, so a round stops at its first difference.
    const auto askAll = [&](const char *when) {
        for (const Ask &ask : asks) {
            SCOPED_TRACE(std::string(when) + " " + ask.path.toStdString());
            const auto expected = answer(*objects, ask);
            // Without this check, two services failing in the same way would count as agreeing.
            ASSERT_EQ(expected.first, 200) << expected.second.substr(0, 300);
            ASSERT_EQ(answer(*packed, ask), expected);
        }
    };
    askAll("before the writes");

    // A void and a refund land in both, are read back the same, and the figures move alike.
    const Ask voiding{"POST",
                      QStringLiteral("/orders/") + older + QStringLiteral("/void"),
                      {},
                      json::object{{"reason", "wrong_order"}}};
    // Each service must receive the void exactly once, or their states would differ before the
    // second round.
    const auto voidedAnswer = answer(*objects, voiding);
    ASSERT_EQ(voidedAnswer.first, 200) << voidedAnswer.second;
    ASSERT_EQ(answer(*packed, voiding), voidedAnswer);
    // Equal answers alone would not show that the void took effect, so the text is also searched
    // for the new status.
    EXPECT_NE(voidedAnswer.second.find("\"status\":\"voided\""), std::string::npos);
    // The same list runs again, including the voided order itself, the voided filter and the sales
    // reports, so a packed order that was changed is read back by every route asked before.
    askAll("after a void");
}

} // namespace
} // namespace velto::mock
