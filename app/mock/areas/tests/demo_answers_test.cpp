#include "api/client/operations.h"
#include "mock/areas/demo_answers.h"
#include "mock/registrar.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/program_folder.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace velto::mock {
namespace {

// "floor_transfers" → "floorTransfers": the typed client's accessor of a tag.
std::string accessorOf(std::string_view tag)
{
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
    std::map<std::pair<std::string, std::string>, std::string> byCall;
    for (const api::ApiOperation &row : api::apiOperations())
        byCall[{accessorOf(row.tag), std::string(row.clientMethod)}] = std::string(row.operationId);
    static const QRegularExpression call(
        QStringLiteral("\\b([a-z][A-Za-z]*)\\(\\)\\s*\\.\\s*([a-z][A-Za-z]*)\\("));
    static const QRegularExpression named(QStringLiteral("\"([a-z]+_[a-z_]+)\""));
    std::set<std::string> called;
    QDirIterator files(appSource, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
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
            if (found != byCall.end())
                called.insert(found->second);
        }
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const std::string name = it.next().captured(1).toStdString();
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
    for (const MockRegistrar &registrar : registrars)
        EXPECT_TRUE(ids.insert(registrar.areaId).second) << registrar.areaId.toStdString();
    EXPECT_EQ(ids,
              (std::set<QString>{"admin", "home", "menu", "offers", "inventory", "reports", "floor",
                                 "bookings", "customers", "orders", "tills", "team", "settings"}));

    // Each operation has one owner across the areas (assembling would throw otherwise); an area
    // registered a second time is refused.
    const auto server = assembledService();
    EXPECT_THROW(registerMockAreas(*server, {registrars.back()}), MockArgumentError);
}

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

} // namespace
} // namespace velto::mock
