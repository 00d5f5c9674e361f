// The legal audits of the whole demo: the staff and loyalty audits answer from what Payroll and
// Loyalty record beside every other area, and the demo holds a case of each kind the audits list.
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

// Each call makes a new context and server and registers the mock areas on it, so the tests here
// share nothing but the seed.
std::shared_ptr<MockServer> legalService()
{
    // Built on the first call and kept for the life of the process, so later servers start from
    // the same seed without building it again.
    static const auto seed = std::make_shared<MockSeed>();
    auto server = std::make_shared<MockServer>(
        std::make_shared<MockContext>(MockClock(), std::nullopt, seed));
    // The four testing ports are created anew for each server and passed on inside the demo
    // answers.
    registerMockAreas(*server,
                      areaDemoAnswers(std::make_shared<state::testing::LocalTillPort>(),
                                      std::make_shared<state::testing::LocalCatalogPort>(),
                                      std::make_shared<state::testing::TzTimePort>(),
                                      std::make_shared<state::testing::LocalSulvanePort>()));
    return server;
}

// The request is taken by value so that it stays alive in the coroutine while respond is awaited.
// The server and out are plain pointers, so the caller must keep both alive until the task ends.
// Nothing is written to out before respond has finished, which is the signal legalAsk waits for.
QCoro::Task<void> legalRespondInto(MockServer *server, api::ApiRequest request,
                                   std::optional<MockResponse> *out)
{
    *out = co_await server->respond(std::move(request));
}

// Sends one request and turns the asynchronous answer into a plain return value: the status and
// the parsed body. An empty from or to leaves that key out of the query altogether, rather than
// sending it with an empty value.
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
    // The task is started but not awaited, and it writes to out in this stack frame, so the
    // function must not return until out is filled.
    platform::runDetached(legalRespondInto(&server, std::move(request), &out),
                          "answer the request");
    // Running the event loop lets a suspended answer resume on this thread. If the answer came at
    // once the loop is skipped; there is no time limit, so one that never comes shows as a hanging
    // test.
    while (!out)
        QCoreApplication::processEvents();
    // An empty body becomes a JSON null, because json::parse throws on empty text.
    const std::string text = out->body.toStdString();
    return {out->status, text.empty() ? json::value() : json::parse(text)};
}

QString legalAuditPathOf(const char *word)
{
    return QStringLiteral("/reports/orgs/") + SeedIds::oakrunOrg() + u'/' + QLatin1String(word);
}

// Any value that is not a string gives an empty QString, so a comparison with a label simply fails
// instead of throwing.
QString legalText(const json::value &value)
{
    return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString();
}

// The demo is one business: +25 visits given to a member and a deduction entered in Payroll
// stayed out of their legal trails, which answered from a seed of their own.
TEST(LegalAuditsTest, WhatLoyaltyAndPayrollRecordShowsInTheirTrails)
{
    const auto server = legalService();
    MockDb &db = server->context().db();
    QString member;
    // The isEmpty test keeps the first member found. The contains test must come before at, which
    // throws when a row has no is_member key.
    for (const MockRow &row : db.table(QStringLiteral("customers")).rows())
        if (member.isEmpty() && row->contains("is_member") && row->at("is_member") == true)
            member = legalText(row->at("id"));
    ASSERT_FALSE(member.isEmpty());
    // Reads a trail's count and total as a pair. The status uses EXPECT because ASSERT returns
    // without a value, which a lambda with a result does not allow.
    const auto figures = [&](const char *word) {
        const auto [status, report] = legalAsk(*server, "GET", legalAuditPathOf(word));
        EXPECT_EQ(status, 200) << json::serialize(report);
        return std::pair(report.at("total_count").as_int64(),
                         report.at("total_amount_minor").as_int64());
    };
    // Each row joins a trail to the write that must appear in it and to the rise expected in
    // total_amount_minor. For loyalty that figure is points, so 25 points add 25; the deduction of
    // 7700 piastres adds 7700.
    const struct
    {
        const char *word;
        const char *path;
        json::value body;
        qint64 amount;
    } writes[] = {
        {"loyalty-adjustments-audit", "/loyalty/adjust",
         json::object{{"branch_id", SeedIds::zamalek().toStdString()},
                      {"customer_id", member.toStdString()},
                      {"points", 25},
                      {"note", "Missed stamps"}},
         25},
        {"manual-deductions-audit", "/staff/adjustments",
         json::object{{"employee_id", SeedIds::employee(u"youssef").toStdString()},
                      {"kind", "deduction"},
                      {"amount_piastres", 7700},
                      {"reason", "Broken jug"}},
         7700},
    };
    for (const auto &write : writes) {
        SCOPED_TRACE(write.word);
        // Seeded entries already count in the trail, so the test compares before and after: a
        // count of 4 must become 5, whatever it started from.
        const auto before = figures(write.word);
        const auto [status, answer]
            = legalAsk(*server, "POST", QString::fromLatin1(write.path), {}, {}, write.body);
        ASSERT_LT(status, 300) << json::serialize(answer);
        const auto after = figures(write.word);
        EXPECT_EQ(after.first, before.first + 1);
        EXPECT_EQ(after.second, before.second + write.amount);
    }
}

TEST(LegalAuditsTest, TheDemoHoldsACaseOfEveryStaffAndLoyaltyAudit)
{
    const auto server = legalService();
    // The label is looked up among the report's by_reason lines, and amounts tells whether the
    // report's total must be above zero. The overrides audit has two rows because it must hold
    // both a waived and an overridden line.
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
        // One matching line is enough; other lines in the report are allowed and do not affect the
        // result.
        bool found = false;
        for (const json::value &line : report.at("by_reason").as_array())
            found = found || legalText(line.at("label")) == QLatin1String(each.label);
        EXPECT_TRUE(found) << json::serialize(report.at("by_reason"));
        // Comparing two booleans checks both directions: the attendance audit must not have a
        // total above zero, and the others must.
        EXPECT_EQ(report.at("total_amount_minor").as_int64() > 0, each.amounts);
    }
}

// The attendance-only organisation's legal trail recorded EGP 185 of manual deductions that no
// payroll took: its trail is its payroll's approved deductions by hand.
TEST(LegalAuditsTest, TheAttendanceOnlyOrganisationsTrailIsItsPayrolls)
{
    const auto server = legalService();
    server->setPersona(Persona::SulvaneOnly);
    // The path is spelled out here because legalAuditPathOf is tied to the Oakrun organisation.
    const auto [status, report] = legalAsk(*server, "GET",
                                           QStringLiteral("/reports/orgs/") + SeedIds::quarrowOrg()
                                               + QStringLiteral("/manual-deductions-audit"));
    ASSERT_EQ(status, 200) << json::serialize(report);
    // EGP 185 at 100 piastres to the pound is 18500 in minor units.
    EXPECT_EQ(report.at("total_amount_minor").as_int64(), 18500);
}

} // namespace
} // namespace velto::mock
