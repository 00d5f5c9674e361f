// The legal audits of the whole demo: the staff and loyalty audits answer from the legal report's
// own seeded tables beside every other area's, and the demo holds a case of each kind the audits
// list.
#include "mock/areas/demo_answers.h"
#include "mock/clock.h"
#include "mock/db.h"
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
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace velto::mock {
namespace {

namespace json = boost::json;

std::shared_ptr<MockServer> legalService()
{
    static const auto seed = std::make_shared<MockSeed>();
    auto server = std::make_shared<MockServer>(
        std::make_shared<MockContext>(MockClock(), std::nullopt, seed));
    registerMockAreas(*server,
                      areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                      std::make_shared<state::testing::LocalCatalogPort>(),
                                      std::make_shared<state::testing::TzTimePort>(),
                                      std::make_shared<state::testing::LocalSulvanePort>()));
    return server;
}

QCoro::Task<void> legalRespondInto(MockServer *server, api::ApiRequest request,
                                   std::optional<MockResponse> *out)
{
    *out = co_await server->respond(std::move(request));
}

std::pair<int, json::value> legalAsk(MockServer &server, const char *method, const QString &path,
                                     const QString &from = {}, const QString &to = {},
                                     std::optional<json::value> body = {})
{
    api::ApiRequest request;
    request.method = QString::fromLatin1(method);
    request.path = path;
    if (!from.isEmpty())
        request.query.set(QStringLiteral("from"), {from});
    if (!to.isEmpty())
        request.query.set(QStringLiteral("to"), {to});
    request.body = std::move(body);
    std::optional<MockResponse> out;
    platform::runDetached(legalRespondInto(&server, std::move(request), &out),
                          "answer the request");
    while (!out)
        QCoreApplication::processEvents();
    const std::string text = out->body.toStdString();
    return {out->status, text.empty() ? json::value() : json::parse(text)};
}

QString legalAuditPathOf(const char *word)
{
    return QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg() + u'/' + QLatin1String(word);
}

QString legalText(const json::value &value)
{
    return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString();
}

TEST(LegalAuditsTest, TheStaffAuditsAnswerFromTheLegalSeedBesideEveryArea)
{
    const auto server = legalService();
    const struct
    {
        const char *word;
        qint64 count;
        qint64 amount;
    } cases[] = {
        {"manual-deductions-audit", 7, 60000},
        {"deduction-overrides-audit", 5, 33500},
        {"loyalty-adjustments-audit", 8, 345},
        {"attendance-corrections-audit", 11, 0},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.word);
        const auto [status, report] = legalAsk(*server, "GET", legalAuditPathOf(each.word));
        ASSERT_EQ(status, 200) << json::serialize(report);
        EXPECT_EQ(report.at("total_count").as_int64(), each.count);
        EXPECT_EQ(report.at("total_amount_minor").as_int64(), each.amount);
    }
}

TEST(LegalAuditsTest, TheDemoHoldsACaseOfEveryStaffAndLoyaltyAudit)
{
    const auto server = legalService();
    const struct
    {
        const char *word;
        const char *label;
        bool amounts;
    } cases[] = {
        {"deduction-overrides-audit", "waived", true},
        {"deduction-overrides-audit", "overridden", true},
        {"manual-deductions-audit", "Broken glassware", true},
        {"loyalty-adjustments-audit", "Heliopolis", true},
        {"attendance-corrections-audit", "Approved punch correction request", false},
        {"discounts-audit", "percentage", true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.word);
        const auto [status, report] = legalAsk(*server, "GET", legalAuditPathOf(each.word));
        ASSERT_EQ(status, 200) << json::serialize(report);
        bool found = false;
        for (const json::value &line : report.at("by_reason").as_array())
            found = found || legalText(line.at("label")) == QLatin1String(each.label);
        EXPECT_TRUE(found) << json::serialize(report.at("by_reason"));
        EXPECT_EQ(report.at("total_amount_minor").as_int64() > 0, each.amounts);
    }
}

// The attendance-only organisation's legal trail recorded EGP 185 of manual deductions that no
// payroll took. Every priced manual deduction the trail records is the payroll's own approved
// deduction, for the same person, amount and day, so its month's pay run takes it.
TEST(LegalAuditsTest, TheManualDeductionsTheTrailRecordsAreInThePayroll)
{
    const auto server = legalService();
    server->setPersona(Persona::SulvaneOnly);
    const auto [status, report] = legalAsk(*server, "GET",
                                           QStringLiteral("/reports/orgs/") + SeedIds::quarrowOrg()
                                               + QStringLiteral("/manual-deductions-audit"));
    ASSERT_EQ(status, 200) << json::serialize(report);
    EXPECT_EQ(report.at("total_amount_minor").as_int64(), 18500);

    MockDb &db = server->context().db();
    const MockRows payroll = db.table(QStringLiteral("adjustments")).rows();
    int priced = 0;
    for (const MockRow &row : db.table(QStringLiteral("legal_payroll_deductions")).rows()) {
        if (row->at("source") != "manual" || !row->at("amount_piastres").is_number())
            continue;
        ++priced;
        SCOPED_TRACE(json::serialize(*row));
        const bool taken = std::any_of(payroll.begin(), payroll.end(), [&](const MockRow &line) {
            return line->at("employee_id") == row->at("employee_id")
                   && line->at("kind") == "deduction" && line->at("status") == "approved"
                   && line->at("amount_piastres") == row->at("amount_piastres")
                   && line->at("effective_date") == row->at("effective_date");
        });
        EXPECT_TRUE(taken);
    }
    // Seven of Oakrun's, one without an amount, and Quarrow's two.
    EXPECT_EQ(priced, 8);
}

} // namespace
} // namespace velto::mock
