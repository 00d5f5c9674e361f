/*
 * Checks the assembled demo service as a whole: that it answers what the app calls, and that areas
 * which tell of the same facts agree. demoAnswers makes the registrars over fake rule ports, and
 * assembledService registers them on a new server. Most tests then send requests to that server
 * and compare an answer with another answer or with the rows in its database. Several first assert
 * that there is something to compare, so that two empty results cannot pass as agreement.
 */
#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/menu_studio.h"
#include "api/client/operations.h"
#include "mock/areas/demo_answers.h"
#include "mock/home/sales.h"
#include "mock/registrar.h"
#include "mock/seed_ids.h"
#include "mock/selling/staff_drinks_seed.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "mock/tests/test_support.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace velto::mock {
namespace {

// "floor_transfers" → "floorTransfers": the typed client's accessor of a tag.
std::string accessorOf(std::string_view tag)
{
    // An underscore is dropped and raises the next letter, so floor_transfers gives floor, then T,
    // then ransfers. toupper needs a value in the range of unsigned char, hence the inner cast: a
    // negative char would be undefined behaviour.
    std::string out;
    bool upper = false;
    for (const char c : tag) {
        if (c == '_') {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// The operations the app's own code calls through the typed client (`api.tills().openTill(`) or
// names by id beside a path of its own (`QStringLiteral("list_employees")`), outside the client,
// the demo service and the tests.
std::set<std::string> operationsCalledUnder(const QString &appSource)
{
    // Maps a call as it stands in source, accessor and method, to its operation id. Calls have to
    // be looked up by both parts, since the same method name may occur under two tags.
    std::map<std::pair<std::string, std::string>, std::string> byCall;
    for (const api::ApiOperation &row : api::apiOperations())
        byCall[{accessorOf(row.tag), std::string(row.clientMethod)}] = std::string(row.operationId);
    // Matches an accessor call followed by a method call: in api.tills().openTill( it captures
    // tills and openTill. The \s* around the dot also lets a chain broken over two lines match.
    static const QRegularExpression call(
        QStringLiteral("\\b([a-z][A-Za-z]*)\\(\\)\\s*\\.\\s*([a-z][A-Za-z]*)\\("));
    // Needs at least one underscore between the quotes, so an id without one, such as me, is found
    // just through a typed call.
    static const QRegularExpression named(QStringLiteral("\"([a-z]+_[a-z_]+)\""));
    std::set<std::string> called;
    QDirIterator files(appSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The rest of the path keeps its leading slash, which the prefixes below need. appSource
        // therefore has to come without a slash at its end.
        const QString relative = path.mid(appSource.size());
        if (relative.startsWith(QLatin1String("/api/"))
            || relative.startsWith(QLatin1String("/mock/"))
            || relative.contains(QLatin1String("/tests/"))
            || relative.contains(QLatin1String("/testing/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = call.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const auto found
                = byCall.find({m.captured(1).toStdString(), m.captured(2).toStdString()});
            // The pattern also matches chained calls that have nothing to do with the client;
            // those are not in the map and are passed over.
            if (found != byCall.end())
                called.insert(found->second);
        }
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const std::string name = it.next().captured(1).toStdString();
            // Many quoted words have an underscore, for instance JSON keys. They count just when
            // the operation table knows them.
            if (api::findApiOperation(name))
                called.insert(name);
        }
    }
    return called;
}

// The demo answers over the fakes of the native rules.
std::vector<MockRegistrar> demoAnswers()
{
    return areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                           std::make_shared<state::testing::LocalCatalogPort>(),
                           std::make_shared<state::testing::TzTimePort>(),
                           std::make_shared<state::testing::LocalSulvanePort>());
}

// Each call makes a new server and context, so what one test writes through its server stays out
// of the next one's way.
std::shared_ptr<MockServer> assembledService()
{
    auto server = std::make_shared<MockServer>(std::make_shared<MockContext>(
        MockClock(), std::nullopt, selling::testing::sharedTestSeed()));
    registerMockAreas(*server, demoAnswers());
    return server;
}

TEST(AreaDemoAnswersTest, EveryOperationTheAppCallsHasAnAnswer)
{
    const std::set<std::string> called = operationsCalledUnder(
        platform::testing::besideProgram(QStringLiteral(VELTO_APP_SOURCE_DIR)));
    // The scan finds the calls of each built area, so the list below means something.
    for (const char *known :
         {"list_orders", "list_open_tills", "branch_sales", "me", "list_employees"})
        EXPECT_TRUE(called.count(known)) << known;

    // Gathers all unanswered operations before comparing, so that a failure names each of them and
    // not just the first.
    const auto server = assembledService();
    std::vector<std::string> unanswered;
    for (const std::string &operation : called) {
        if (!server->answers(operation))
            unanswered.push_back(operation);
    }
    EXPECT_EQ(unanswered, std::vector<std::string>())
        << "operations the app calls that no area's demo answers";
}

TEST(AreaDemoAnswersTest, EachAreaIsListedOnceAndAssemblesWithOneOwnerPerOperation)
{
    const auto registrars = demoAnswers();
    std::set<QString> ids;
    // insert reports false for an id already in the set, which is how a repeated area shows.
    for (const MockRegistrar &registrar : registrars)
        EXPECT_TRUE(ids.insert(registrar.areaId).second) << registrar.areaId.toStdString();
    // Thirteen ids: eight belong to the entries areaDemoAnswers lists itself, and the other five
    // (floor, bookings, customers, orders, tills) come from sellingDemos. A new area has to be
    // added here.
    EXPECT_EQ(ids,
              (std::set<QString>{"admin", "home", "menu", "offers", "inventory", "reports", "floor",
                                 "bookings", "customers", "orders", "tills", "team", "settings"}));

    // Each operation has one owner across the areas (assembling would throw otherwise); an area
    // registered a second time is refused.
    const auto server = assembledService();
    // registrars.back() is the team, which assembledService has already registered on this server.
    EXPECT_THROW(registerMockAreas(*server, {registrars.back()}), MockArgumentError);
}

// With every area there, the administration's stand-ins for the onboarding's editors take no
// route: each area's own answers keep theirs, the menu's one backend answering an item's sizes
// and the studio read after them.
TEST(AreaDemoAnswersTest, EveryAreasOwnAnswersKeepTheEditorsRoutes)
{
    const auto server = assembledService();
    std::vector<MockRegistrar> withoutStandIns = demoAnswers();
    // The next line clears the fallbacks of the front entry, so the test holds only while the
    // administration is first in the list.
    ASSERT_EQ(withoutStandIns.front().areaId, QStringLiteral("admin"));
    withoutStandIns.front().fallbacks = nullptr;
    MockServer plain(std::make_shared<MockContext>(MockClock(), std::nullopt,
                                                   selling::testing::sharedTestSeed()));
    registerMockAreas(plain, withoutStandIns);
    // The two servers differ just in the administration's fallbacks. Equal routes mean that these
    // add none when all areas are present.
    EXPECT_EQ(server->routes(), plain.routes());

    const api::DashboardApi api(server);
    const QString latte = MenuSeedIds::item(u"latte");
    const api::StudioAggregate studio = platform::testing::runTask(api.menu().getStudio(latte));
    api::PutSizesRequest sizes;
    // Sends the item's present sizes back unchanged, so the write is valid whatever the seed holds
    // and the revision is what tells that it happened.
    for (const api::SizeOut &size : studio.sizes) {
        api::SizeInput again;
        again.label = size.label;
        again.price = size.price;
        again.isActive = size.isActive;
        sizes.sizes.push_back(again);
    }
    const qint64 written
        = platform::testing::runTask(api.menu().putSizes(sizes, latte)).catalogRevision;
    // One write raises the revision by exactly one, and the next studio read has to show it. If
    // different backends answered the two operations, the read would still give the old number.
    EXPECT_EQ(written, studio.catalogRevision + 1);
    EXPECT_EQ(platform::testing::runTask(api.menu().getStudio(latte)).catalogRevision, written);
}

// Leaves out one port at a time with the other three present, so each refusal can be put down to
// the missing one.
TEST(AreaDemoAnswersTest, WithoutARulePortTheListIsRefused)
{
    const auto till = std::make_shared<state::testing::LocalTillPort>();
    const auto catalog = std::make_shared<state::testing::LocalCatalogPort>();
    const auto time = std::make_shared<state::testing::TzTimePort>();
    const auto pay = std::make_shared<state::testing::LocalSulvanePort>();
    EXPECT_THROW((void)areaDemoAnswers(nullptr, catalog, time, pay), std::invalid_argument);
    EXPECT_THROW((void)areaDemoAnswers(till, nullptr, time, pay), std::invalid_argument);
    EXPECT_THROW((void)areaDemoAnswers(till, catalog, nullptr, pay), std::invalid_argument);
    EXPECT_THROW((void)areaDemoAnswers(till, catalog, time, nullptr), std::invalid_argument);
}

// The inventory's stock is made after the first answers when the demo seeds behind the sign-in
// page: its answers are the ones a service set up at once gives.
TEST(AreaDemoAnswersTest, TheStockMadeAfterTheFirstAnswersAnswersAsWhenMadeAtOnce)
{
    const auto atOnce = assembledService();
    MockServer behind(std::make_shared<MockContext>(MockClock(), std::nullopt,
                                                    selling::testing::sharedTestSeed()));
    // The setup is handed over before it is started in the background. The same registrars are
    // registered as in assembledService, so the two servers differ in when that happens and not in
    // what is registered.
    behind.deferSetup([](MockServer &server) { registerMockAreas(server, demoAnswers()); });
    behind.startSetupInBackground();
    const QString zamalek = SeedIds::zamalek();
    const QString org = SeedIds::oakrunOrg();
    for (const char *operation :
         {"list_branch_stock", "list_stocktakes", "list_purchase_orders", "list_transfers",
          "list_suppliers", "list_movements", "list_waste", "branch_inventory_valuation",
          "branch_low_stock", "reorder_suggestions", "get_inventory_settings"}) {
        SCOPED_TRACE(operation);
        const api::ApiOperation *row = api::findApiOperation(operation);
        // Asserted and not just expected, because the row is dereferenced on the next line.
        ASSERT_TRUE(row);
        QString path = QString::fromUtf8(row->path.data(), qsizetype(row->path.size()));
        // The path comes from the operation table and the branch and organisation are filled in.
        // An operation whose path needs another parameter would keep its braces, so it cannot
        // simply be added to the list.
        path.replace(QStringLiteral("{branch_id}"), zamalek);
        path.replace(QStringLiteral("{org_id}"), org);
        const MockResponse expected = testing::respondNow(*atOnce, testing::get(path));
        const MockResponse got = testing::respondNow(behind, testing::get(path));
        // Without this line two equal error answers would pass the comparisons below. The bodies
        // are compared as text, so the order of the fields and rows counts too.
        EXPECT_EQ(expected.status, 200);
        EXPECT_EQ(got.status, expected.status);
        EXPECT_EQ(got.text(), expected.text());
    }
}

// The staff drinks report reads the pool settings whoever declares them, and a drink's order is
// the orders demo's: it opens in the order sheet and counts in its till's session.
TEST(AreaDemoAnswersTest, StaffDrinksAgreeWithTheSettingsTheOrdersAndTheTills)
{
    // Runs the same checks with the settings area and without it. The expected allowance of 3 with
    // 2 used is the same both times, so the report may not depend on that area being there.
    for (const bool withSettings : {true, false}) {
        SCOPED_TRACE(withSettings ? "with the settings area" : "without it");
        std::vector<MockRegistrar> registrars;
        for (MockRegistrar &registrar : demoAnswers())
            if (withSettings || registrar.areaId != u"settings")
                registrars.push_back(std::move(registrar));
        auto server = std::make_shared<MockServer>(std::make_shared<MockContext>(
            MockClock(), std::nullopt, selling::testing::sharedTestSeed()));
        registerMockAreas(*server, registrars);
        server->setPersona(Persona::Owner);
        const auto ask = [&](const QString &path, api::ApiQuery query = {}) {
            const MockResponse response
                = testing::respondNow(*server, testing::get(path, std::move(query)));
            EXPECT_EQ(response.status, 200) << path.toStdString();
            return boost::json::parse(std::string(response.body.constData(), response.body.size()));
        };
        api::ApiQuery day;
        day.set(QStringLiteral("branch_id"), {SeedIds::maadi()});
        day.set(QStringLiteral("business_date"), {QStringLiteral("2026-10-08")});
        const boost::json::value maadi = ask(QStringLiteral("/staff-pool/today"), day);
        EXPECT_EQ(maadi.at("allowance").as_int64(), 3);
        EXPECT_EQ(maadi.at("used").as_int64(), 2);

        // The last staff drink order of the seed ties the rest together: its id leads to the
        // order, its till_id and branch_id to the till's session.
        const boost::json::object &drinkOrder = selling::staffDrinksHistory().orders.back();
        const QString orderId = selling::textAt(drinkOrder, "id");
        const boost::json::value order = ask(QStringLiteral("/orders/") + orderId);
        const boost::json::object &line = order.at("items").as_array().at(0).as_object();
        // The order has to show its first line as a staff drink, with a link to the drink and an
        // amount above zero taken off.
        EXPECT_FALSE(selling::textAt(line, "staff_drink_id").isEmpty());
        EXPECT_GT(selling::intAt(line, "staff_comp_minor"), 0);

        const QString till = selling::textAt(drinkOrder, "till_id");
        api::ApiQuery range;
        // The range is 24 hours from 21:00 UTC, which is midnight at UTC+3.
        range.set(QStringLiteral("from"), {QStringLiteral("2026-10-07T21:00:00Z")});
        range.set(QStringLiteral("to"), {QStringLiteral("2026-10-08T21:00:00Z")});
        const boost::json::value sessions
            = ask(QStringLiteral("/reports/branches/") + selling::textAt(drinkOrder, "branch_id")
                      + QStringLiteral("/tills"),
                  range);
        // Starts at -1, which no count of orders can equal, so a till missing from the report
        // fails the comparison below.
        qint64 counted = -1;
        for (const boost::json::value &session : sessions.as_array())
            if (selling::textAt(session.as_object(), "till_id") == till)
                counted = selling::intAt(session.as_object(), "orders_count");
        qint64 onTill = 0;
        for (const MockHeldRow &held :
             server->context().db().table(QStringLiteral("orders")).heldRows())
            held.read([&](const boost::json::object &row) {
                // The comparison adds 1 for a completed order of this till and 0 for any other.
                // Orders in another state are left out, as the session's orders_count is expected
                // to do.
                onTill += selling::textAt(row, "till_id") == till
                          && selling::textAt(row, "status") == u"completed";
            });
        // Guards the next line, which would prove little about a till without completed orders.
        EXPECT_GT(onTill, 0);
        EXPECT_EQ(counted, onTill);
    }
}

// The loyalty report's balance is the customers demo's: at the last week it is what the members'
// cards hold.
TEST(AreaDemoAnswersTest, TheLoyaltyBalanceIsWhatTheMembersCardsHold)
{
    const auto server = assembledService();
    server->setPersona(Persona::Owner);
    const MockResponse response
        = testing::respondNow(*server, testing::get(QStringLiteral("/loyalty/liability-trend")));
    ASSERT_EQ(response.status, 200);
    const boost::json::value trend
        = boost::json::parse(std::string(response.body.constData(), response.body.size()));
    const boost::json::array &points = trend.at("points").as_array();
    ASSERT_FALSE(points.empty());
    qint64 held = 0;
    // Adds up the cards of members, counting a negative balance as 0: balances of 5, -2 and 3 make
    // 8.
    for (const MockRow &customer : server->context().db().table(QStringLiteral("customers")).rows())
        if (selling::boolAt(*customer, "is_member"))
            held += std::max<qint64>(selling::intAt(*customer, "visits_balance"), 0);
    EXPECT_GT(held, 0);
    // Only the last point can be compared with the cards, since the rows hold the present balances
    // and not those of earlier weeks.
    EXPECT_EQ(points.back().at("outstanding").as_int64(), held);
    // Redemptions lower the line; it never goes below zero.
    for (const boost::json::value &point : points)
        EXPECT_GE(point.at("outstanding").as_int64(), 0);
}

// A few tables had their service charge waived: the waivers audit, the sales report and the
// orders tell the same waivers, and a waived charge is in no order's total, payment or till.
TEST(AreaDemoAnswersTest, WaivedServiceChargesAgreeInTheAuditTheSalesAndTheOrders)
{
    const auto server = assembledService();
    server->setPersona(Persona::Owner);
    const QString from = QStringLiteral("2026-09-08T21:00:00Z");
    const QString to = QStringLiteral("2026-10-08T21:00:00Z");
    // Sends the same range with each request, so that both reports cover the period used for
    // counting the orders by hand.
    const auto ask = [&](const QString &path) {
        api::ApiQuery range;
        range.set(QStringLiteral("from"), {from});
        range.set(QStringLiteral("to"), {to});
        const MockResponse response = testing::respondNow(*server, testing::get(path, range));
        EXPECT_EQ(response.status, 200) << path.toStdString();
        return boost::json::parse(std::string(response.body.constData(), response.body.size()));
    };
    qint64 waived = 0;
    qint64 waivers = 0;
    std::set<QString> managers;
    for (const MockHeldRow &held :
         server->context().db().table(QStringLiteral("orders")).heldRows())
        held.read([&](const boost::json::object &order) {
            // An order without this key had no charge waived. The return leaves the callback for
            // this order, not the loop.
            if (!order.contains("service_charge_waived_amount"))
                return;
            const QString at = selling::textAt(order, "service_charge_waived_at");
            // The times are compared as text, which gives time order as long as they are written
            // in one format and one zone.
            EXPECT_GE(at, selling::textAt(order, "created_at"));
            EXPECT_EQ(selling::intAt(order, "service_charge_amount"), 0);
            EXPECT_EQ(selling::textAt(order, "order_type"), QStringLiteral("dine_in"));
            // With a subtotal of 10000, a discount of 1000 and a waived charge of 1080, the total
            // has to be 9000. The waived amount is recorded beside the total and never added to
            // it.
            EXPECT_EQ(selling::intAt(order, "total_amount"),
                      selling::intAt(order, "subtotal") - selling::intAt(order, "discount_amount"));
            // An order may be paid in several legs, so their sum is compared: in the example
            // above, 6000 and 3000 would do.
            qint64 paid = 0;
            for (const boost::json::value &leg : order.at("payment_legs").as_array())
                paid += selling::intAt(leg.as_object(), "amount");
            EXPECT_EQ(paid, selling::intAt(order, "total_amount"));
            EXPECT_GT(selling::intAt(order, "service_charge_waived_amount"), 0);
            managers.insert(selling::textAt(order, "service_charge_waived_by_name"));
            // The checks above hold for each waived order, but just those waived within the range
            // are counted, as the reports see no others. Both ends are included.
            if (at >= from && at <= to) {
                waived += selling::intAt(order, "service_charge_waived_amount");
                ++waivers;
            }
        });
    // A few, not one a day.
    EXPECT_GE(waivers, 3);
    EXPECT_LE(waivers, 30);
    // Each waiver has to name its manager. An empty name would stand in the set as an empty
    // string.
    EXPECT_FALSE(managers.count(QString()));

    const boost::json::value audit = ask(QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg()
                                         + QStringLiteral("/waivers-audit"));
    EXPECT_EQ(audit.at("total_count").as_int64(), waivers);
    EXPECT_EQ(audit.at("total_amount_minor").as_int64(), waived);
    // Each waiver is put to the manager who made it.
    qint64 issued = 0;
    // The audit splits the waivers by issuer; the parts have to add up to the same number, so none
    // is lost or put to two managers.
    for (const boost::json::value &line : audit.at("by_issuer").as_array())
        issued += line.at("count").as_int64();
    EXPECT_EQ(issued, waivers);

    // kAllBranches takes the place of a branch id in the path, since the orders above were counted
    // over all branches.
    const boost::json::value sales
        = ask(QStringLiteral("/reports/branches/") + home::kAllBranches + QStringLiteral("/sales"));
    EXPECT_EQ(sales.at("service_charge_waived_count").as_int64(), waivers);
    EXPECT_EQ(sales.at("service_charge_waived_amount").as_int64(), waived);
    // The waived sum has its own field in the sales report; the service charge total has to stay
    // at 0 in this range.
    EXPECT_EQ(sales.at("total_service_charge").as_int64(), 0);
}

} // namespace
} // namespace velto::mock
