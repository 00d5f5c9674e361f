// The legal audits read the histories the team, attendance and loyalty pages write: a change made
// through those pages' answers shows in the audit of its period, and the demo holds a case of
// each kind the audits list.
#include "mock/areas/demo_answers.h"
#include "mock/clock.h"
#include "mock/db.h"
#include "mock/registrar.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "state/testing/catalog_port.h"
#include "state/testing/sulvane_port.h"
#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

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
    legalRespondInto(&server, std::move(request), &out);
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

TEST(LegalAuditsTest, ADeductionWaivedOnThePayrollShowsInTheOverridesAuditOfItsPeriod)
{
    const auto server = legalService();
    MockDb &db = server->context().db();
    const qint64 now = db.clock().nowMs();
    const QString from = QDateTime::fromMSecsSinceEpoch(now - kMillisPerHour, QTimeZone::utc())
                             .toString(Qt::ISODateWithMs);
    const QString to = QDateTime::fromMSecsSinceEpoch(now + kMillisPerHour, QTimeZone::utc())
                           .toString(Qt::ISODateWithMs);
    const QString path = legalAuditPathOf("deduction-overrides-audit");
    const auto [statusBefore, before] = legalAsk(*server, "GET", path, from, to);
    ASSERT_EQ(statusBefore, 200) << json::serialize(before);
    EXPECT_EQ(before.at("total_count").as_int64(), 0);

    // An October late penalty nobody has corrected yet.
    QString id;
    qint64 amount = 0;
    for (const MockRow &row : db.table(QStringLiteral("adjustments")).rows()) {
        if (legalText(row->at("source")) == u"late_penalty" && !row->contains("waived_at")
            && !row->contains("overridden_at")) {
            id = legalText(row->at("id"));
            amount = row->at("amount_piastres").to_number<qint64>();
            break;
        }
    }
    ASSERT_FALSE(id.isEmpty());
    const auto [waived, waivedBody]
        = legalAsk(*server, "PATCH",
                   QStringLiteral("/staff/payroll/deductions/") + id + QStringLiteral("/waive"), {},
                   {}, json::value(json::object{{"reason", "Came in for the stocktake"}}));
    ASSERT_EQ(waived, 200) << json::serialize(waivedBody);

    const auto [status, after] = legalAsk(*server, "GET", path, from, to);
    ASSERT_EQ(status, 200);
    EXPECT_EQ(after.at("total_count").as_int64(), 1);
    EXPECT_EQ(after.at("total_amount_minor").as_int64(), amount);
    const json::array &reasons = after.at("by_reason").as_array();
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(legalText(reasons[0].at("label")), u"waived");
    // The owner waived it, so it is listed under the owner's name.
    ASSERT_EQ(after.at("by_issuer").as_array().size(), 1u);
    const json::array &history = after.at("history").as_array();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(legalText(history[0].at("action")), u"waive");
    EXPECT_EQ(legalText(history[0].at("deduction_id")), id);
    EXPECT_EQ(legalText(history[0].at("reason")), u"Came in for the stocktake");
    EXPECT_EQ(history[0].at("amount_before_piastres").as_int64(), amount);
    EXPECT_EQ(legalText(history[0].at("source")), u"late_penalty");

    // Undone, it leaves the rows but stays in the history.
    const auto [unwaived, unwaivedBody]
        = legalAsk(*server, "PATCH",
                   QStringLiteral("/staff/payroll/deductions/") + id + QStringLiteral("/unwaive"),
                   {}, {}, json::value(json::object{{"reason", "Entered on the wrong person"}}));
    ASSERT_EQ(unwaived, 200) << json::serialize(unwaivedBody);
    const auto [statusUndone, undone] = legalAsk(*server, "GET", path, from, to);
    ASSERT_EQ(statusUndone, 200);
    EXPECT_EQ(undone.at("total_count").as_int64(), 0);
    ASSERT_EQ(undone.at("history").as_array().size(), 2u);
    EXPECT_EQ(legalText(undone.at("history").as_array()[0].at("action")), u"unwaive");
    EXPECT_EQ(undone.at("history").as_array()[0].at("amount_after_piastres").as_int64(), amount);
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
        {"manual-deductions-audit", "Two broken espresso cups.", true},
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

} // namespace
} // namespace velto::mock
