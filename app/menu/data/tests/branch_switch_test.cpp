// Switching an item or an add-on on and off in a branch against the demo service: the studio
// read, then one override request per size, prices kept.
#include "menu/data/items_writes.h"
#include "menu/data/tests/logged_service.h"

#include <gtest/gtest.h>

namespace velto::menu {
namespace {

using testing::SaveService;

QString branch()
{
    return mock::SeedIds::oakrunBranches().front();
}

TEST(BranchSwitchWrites, AnItemGoesOffSizeBySizeAndBackOnKeepingABranchPrice)
{
    SaveService s;
    const QString latte = mock::MenuSeedIds::item(u"latte");
    const api::StudioAggregate studio = s.run(s.api->menu().getStudio(latte));
    ASSERT_GE(studio.sizes.size(), 2);
    s.log.clear();
    s.bodies.clear();
    s.run(switchItemInBranch(s.container, branch(), latte, false));
    QStringList expected{"GET /menu-items/" + latte + "/studio"};
    for (qsizetype i = 0; i < studio.sizes.size(); ++i)
        expected << QStringLiteral("PUT /menu-price-overrides");
    EXPECT_EQ(s.log, expected);
    for (qsizetype i = 1; i < s.bodies.size(); ++i) {
        EXPECT_TRUE(s.bodies[i].contains(QStringLiteral("\"is_available\":false")));
        EXPECT_TRUE(s.bodies[i].contains(QStringLiteral("\"price\":null")));
    }

    // One size gets a branch price; switching on keeps it and drops the other overrides.
    api::PriceOverrideRequest priced
        = branchRow(branch(), QStringLiteral("menu_item_size"), studio.sizes[0].id, false,
                    api::Piastres(4200), true);
    (void)s.run(s.api->menu().putPriceOverride(priced));
    s.log.clear();
    s.bodies.clear();
    s.run(switchItemInBranch(s.container, branch(), latte, true));
    ASSERT_EQ(s.log.size(), 1 + studio.sizes.size());
    EXPECT_EQ(s.log[1], QStringLiteral("PUT /menu-price-overrides"));
    EXPECT_TRUE(s.bodies[1].contains(QStringLiteral("\"is_available\":null")));
    EXPECT_TRUE(s.bodies[1].contains(QStringLiteral("\"price\":4200")));
    for (qsizetype i = 2; i < s.log.size(); ++i)
        EXPECT_EQ(s.log[i], QStringLiteral("DELETE /menu-price-overrides"));

    // With nothing overridden any more, switching on reads the studio and sends nothing else.
    (void)s.run(s.api->menu().deletePriceOverride(
        branchRow(branch(), QStringLiteral("menu_item_size"), studio.sizes[0].id)));
    s.log.clear();
    s.run(switchItemInBranch(s.container, branch(), latte, true));
    EXPECT_EQ(s.log, QStringList{"GET /menu-items/" + latte + "/studio"});
}

TEST(BranchSwitchWrites, AnAddOnIsSwitchedAsAWholeWithItsPriceKept)
{
    SaveService s;
    const QString addon = QStringLiteral("addon-1");
    struct Case
    {
        const char *name;
        std::optional<api::Piastres> price;
        bool on;
        QString request;
        QString body;
    };
    const std::vector<Case> cases{
        {"on without a price", std::nullopt, true, "DELETE /menu-price-overrides",
         R"({"branch_id":"b","scope":"branch","target_id":"addon-1","target_type":"modifier_option"})"},
        {"off with a price", api::Piastres(900), false, "PUT /menu-price-overrides",
         R"({"branch_id":"b","is_available":false,"price":900,"scope":"branch","target_id":"addon-1","target_type":"modifier_option"})"},
        {"on with a price", api::Piastres(900), true, "PUT /menu-price-overrides",
         R"({"branch_id":"b","is_available":null,"price":900,"scope":"branch","target_id":"addon-1","target_type":"modifier_option"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.log.clear();
        s.bodies.clear();
        // The demo service refuses an unknown add-on; the request is what matters here.
        s.refuse = [](const api::ApiRequest &) { return true; };
        EXPECT_THROW(
            s.run(switchAddonInBranch(s.container, QStringLiteral("b"), addon, c.price, c.on)),
            api::ApiException);
        ASSERT_EQ(s.log.size(), 1);
        EXPECT_EQ(s.log[0], c.request);
        EXPECT_EQ(s.bodies[0], c.body);
    }
}

} // namespace
} // namespace velto::menu
