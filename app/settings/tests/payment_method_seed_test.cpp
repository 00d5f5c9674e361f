// The demo organisation's payment methods as the demo service lists them: each one names an icon
// of the dashboard's icon table and a colour of the dialog's swatches, so none falls back to the
// default disc.
#include "settings/data/payment_methods.h"

#include "mock/admin/register.h"
#include "mock/persona.h"
#include "mock/seed.h"
#include "mock/server.h"
#include "mock/settings/register.h"
#include "platform/testing/run_task.h"

#include <QColor>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velto::settings {
namespace {

namespace json = boost::json;

json::array seededMethodRows()
{
    auto server = std::make_shared<mock::MockServer>(std::make_shared<mock::MockContext>(
        mock::MockClock(), std::nullopt, std::make_shared<mock::MockSeed>()));
    mock::registerMockAreas(*server, {mock::admin::adminDemo(), mock::settings::settingsDemo()});
    server->setPersona(mock::Persona::Owner);
    api::ApiRequest request;
    request.method = QStringLiteral("GET");
    request.path = QStringLiteral("/payment-methods");
    const api::ApiResponse answer = platform::testing::runTask(server->send(request));
    EXPECT_EQ(answer.status, 200);
    return json::parse(answer.body.toStdString()).as_array();
}

TEST(PaymentMethodSeedTest, EverySeededMethodDrawsItsOwnIconAndColour)
{
    // The glyph each seeded method is drawn with.
    const std::map<std::string, QString> expected{
        {"cash", QStringLiteral("banknote")},         {"card", QStringLiteral("credit-card")},
        {"digital_wallet", QStringLiteral("wallet")}, {"mixed", QStringLiteral("pie-chart")},
        {"talabat_online", QStringLiteral("truck")},  {"talabat_cash", QStringLiteral("truck")},
        {"instapay", QStringLiteral("smartphone")},   {"gift_card", QStringLiteral("gift")},
    };
    const json::array rows = seededMethodRows();
    ASSERT_EQ(rows.size(), expected.size());
    const std::span<const PaymentMethodIcon> table = pmIcons();
    for (const json::value &row : rows) {
        const std::string name(row.at("name").as_string());
        SCOPED_TRACE(name);
        const QString icon = QString::fromUtf8(row.at("icon").as_string().c_str());
        // "banknote" is also the fallback's glyph: the id itself must be one the table holds.
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const PaymentMethodIcon &entry) {
            return icon == QLatin1String(entry.id);
        })) << icon.toStdString();
        const auto wanted = expected.find(name);
        ASSERT_NE(wanted, expected.end());
        EXPECT_EQ(pmGlyph(icon), wanted->second);
        // The disc paints a colour of its own only from "#RRGGBB", and the dialog shows it
        // picked only when it is one of its swatches.
        const QString colour = QString::fromUtf8(row.at("color").as_string().c_str());
        EXPECT_TRUE(colour.startsWith(QLatin1Char('#')) && QColor::isValidColorName(colour))
            << colour.toStdString();
        const std::span<const char *const> swatches = pmPalette();
        EXPECT_TRUE(std::any_of(swatches.begin(), swatches.end(), [&](const char *swatch) {
            return colour.compare(QLatin1String(swatch), Qt::CaseInsensitive) == 0;
        })) << colour.toStdString();
    }
}

} // namespace
} // namespace velto::settings
