// Where combos are sold, against the demo service: the seeded answer, the margin as a fraction of
// four decimals, body values of the wrong type refused before anything is written, and the
// branch exceptions.
#include "mock/offers/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::offers {
namespace {

namespace json = boost::json;
using testing::OffersService;

// These tests drive the combo settings routes through an OffersService made anew in each test. The
// organisation's settings are written with PUT on this path and a branch's exceptions on a path
// below it, yet both are read back through the same GET, which lists the exceptions with the
// switches in effect. Requests within a test share one service, so later answers show what earlier
// writes left behind.
const QString kComboSettings = QStringLiteral("/settings/combos");

QString branchPath(const char16_t *branch)
{
    return kComboSettings + QStringLiteral("/branches/") + MockSeed::branchIdOf(branch);
}

TEST(ComboSettingsMockTest, SeededMarginChannelsAndExceptions)
{
    OffersService service;
    const json::value settings = service.answer("GET", kComboSettings);
    EXPECT_EQ(settings.at("min_margin"), "0.5500");
    EXPECT_EQ(settings.at("channels"),
              json::parse(R"({"pos":true,"qr":true,"online":true,"delivery":false})"));
    const json::array &overrides = settings.at("branch_overrides").as_array();
    ASSERT_EQ(overrides.size(), 2u);
    // The entries are told apart by branch id, so the test does not depend on their order.
    for (const json::value &entry : overrides) {
        if (entry.at("branch_id").as_string() == MockSeed::branchIdOf(u"zamalek").toStdString()) {
            // A null switch follows the organisation and a set one wins: delivery is null and off
            // for the organisation, so it comes out false, while qr is false here although the
            // organisation has it on.
            EXPECT_EQ(entry.at("sell"),
                      json::parse(R"({"pos":null,"qr":false,"online":null,"delivery":null})"));
            EXPECT_EQ(entry.at("effective"),
                      json::parse(R"({"pos":true,"qr":false,"online":true,"delivery":false})"));
        } else {
            // An exception can also switch a channel on: delivery is in effect here although the
            // organisation has it off.
            EXPECT_EQ(entry.at("effective"),
                      json::parse(R"({"pos":true,"qr":true,"online":true,"delivery":true})"));
        }
    }
}

TEST(ComboSettingsMockTest, TheMarginIsAFractionOfFourDecimals)
{
    OffersService service;
    // All rows go to one service, so the blank text follows a stored zero and shows that null is
    // kept apart from 0.0000. In the first row 0.12345 becomes 0.1235, where rounding half to even
    // would give 0.1234.
    const struct
    {
        const char *body;
        const char *stored; // JSON of the answered margin
    } rows[] = {
        {R"({"min_margin":"0.12345"})", R"("0.1235")"},
        {R"({"min_margin":"0.00015"})", R"("0.0002")"}, // a half a double would lose
        {R"({"min_margin":" .5 "})", R"("0.5000")"},
        {R"({"min_margin":"-0"})", R"("0.0000")"},
        {R"({"min_margin":"5e-1"})", R"("0.5000")"},
        {R"({"min_margin":"1"})", R"("1.0000")"},
        {R"({"min_margin":"0"})", R"("0.0000")"},
        {R"({"min_margin":"   "})", "null"},
        {R"({})", "null"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.body);
        const json::value answer
            = service.answer("PUT", kComboSettings, json::parse(row.body).as_object());
        EXPECT_EQ(answer.at("min_margin"), json::parse(row.stored));
    }
    // The channels given replace the switches, a channel left out counting as on.
    const json::value answer
        = service.answer("PUT", kComboSettings,
                         json::parse(R"({"channels":{"delivery":true,"pos":false}})").as_object());
    EXPECT_EQ(answer.at("channels"),
              json::parse(R"({"pos":false,"qr":true,"online":true,"delivery":true})"));
}

TEST(ComboSettingsMockTest, RefusedBodiesChangeNothing)
{
    OffersService service;
    const json::value before = service.answer("GET", kComboSettings);
    // The words nan and inf get the same refusal as half, while 1.5 is read as a number and then
    // fails the range. The row with a good margin beside a bad qr guards the order of work: 0.2
    // must not be stored before the channels are checked.
    const struct
    {
        QString path;
        const char *body;
        const char *error;
    } rows[] = {
        {kComboSettings, R"({"min_margin":0.5})",
         "Bad request: Json deserialize error: min_margin: expected a string"},
        {kComboSettings, R"({"min_margin":"half"})",
         "Bad request: min_margin must be a decimal fraction"},
        {kComboSettings, R"({"min_margin":"nan"})",
         "Bad request: min_margin must be a decimal fraction"},
        {kComboSettings, R"({"min_margin":"inf"})",
         "Bad request: min_margin must be a decimal fraction"},
        {kComboSettings, R"({"min_margin":"1.5"})",
         "Bad request: min_margin must be between 0 and 1"},
        {kComboSettings, R"({"min_margin":"0.2","channels":{"qr":"yes"}})",
         "Bad request: Json deserialize error: qr: expected a boolean"},
        {branchPath(u"zamalek"), R"({"pos":1})",
         "Bad request: Json deserialize error: pos: expected a boolean"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.body);
        const MockResponse response
            = service.respond("PUT", row.path, json::parse(row.body).as_object());
        EXPECT_EQ(response.status, 400);
        const json::value body = json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
        EXPECT_EQ(body.at("error"), row.error);
    }
    // Comparing the entire answer covers the margin, the channels and the branch exceptions at
    // once, so a partial write by a refused row would show here.
    EXPECT_EQ(service.answer("GET", kComboSettings), before);
}

TEST(ComboSettingsMockTest, BranchExceptions)
{
    OffersService service;
    // One exception left: the others are stored as following the organisation.
    EXPECT_EQ(
        service.respond("PUT", branchPath(u"maadi"), json::parse(R"({"qr":false})").as_object())
            .status,
        204);
    // An empty body removes the branch's exceptions; so does the removal.
    EXPECT_EQ(service.respond("PUT", branchPath(u"zamalek")).status, 204);
    EXPECT_EQ(service.respond("DELETE", branchPath(u"new-cairo")).status, 204);
    const json::value settings = service.answer("GET", kComboSettings);
    const json::array &overrides = settings.at("branch_overrides").as_array();
    ASSERT_EQ(overrides.size(), 1u);
    EXPECT_EQ(overrides[0].at("branch_id").as_string(),
              MockSeed::branchIdOf(u"maadi").toStdString());
    // Only qr was sent for this branch; the other three values come from the organisation, where
    // delivery is off.
    EXPECT_EQ(overrides[0].at("effective"),
              json::parse(R"({"pos":true,"qr":false,"online":true,"delivery":false})"));
    // The last path part is plain text rather than an id from branchIdOf, and the body is valid,
    // so the 404 concerns the branch.
    EXPECT_EQ(service
                  .respond("PUT", kComboSettings + QStringLiteral("/branches/nowhere"),
                           json::parse(R"({"qr":false})").as_object())
                  .status,
              404);
}

} // namespace
} // namespace velto::mock::offers
