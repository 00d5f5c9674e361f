// The settings writes against every read that shows what they change, and the other areas'
// writes against the settings pages' reads of their records (the menu's items in the loyalty
// lists, the floor's tables on the QR page, the branches and the organisation in the links
// preview, the discounts beside the delivery fees, the bookings rules on their settings page).
#include "stale_table.h"

#include "admin/data/branch_form.h"
#include "admin/data/orgs_queries.h"
#include "admin/data/plan_queries.h"
#include "bookings/data/bookings_queries.h"
#include "bookings/data/form.h"
#include "floor/data/floor_queries.h"
#include "menu/data/menu_queries.h"
#include "offers/data/discount_queries.h"
#include "reports/data/staff_pool.h"
#include "settings/data/brand.h"
#include "settings/data/delivery.h"
#include "settings/data/integrations.h"
#include "settings/data/kitchen.h"
#include "settings/data/links.h"
#include "settings/data/loyalty_reads.h"
#include "settings/data/payment_methods.h"
#include "settings/data/qr.h"
#include "settings/data/staff_pool.h"
#include "settings/data/whatsapp.h"
#include "shell/services.h"

#include "state/scope/state.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

// Each read is declared once as a label, the gateway path it asks for and the provider that holds
// it. The table then pairs each write with the reads it must make reload and with two it must
// leave alone. The second group matters as much as the first: without it, a write that marked
// everything stale would still satisfy every row. A new settings read belongs here as a
// declaration, plus a mention in the row of each write that changes what it shows.
TEST(SettingsStaleReads, EachWriteReloadsTheReadsItChanges)
{
    namespace st = stale_table;
    // This id is also spelled out in the literal paths "/orgs/o1" and "/orgs/o1/links-page" below,
    // so changing it here means changing those strings too.
    const QString org = QStringLiteral("o1");
    // Only the QR tables' path, "/branches/b1/tables", repeats this id. The other branch reads
    // pass it to their provider alone.
    const QString branch = QStringLiteral("b1");
    // Left empty on purpose: the three loyalty reads take an optional id, and here they are all
    // asked for with none given.
    const std::optional<QString> wholeOrg;

    const st::Read methods = st::read("the payment methods", "/payment-methods",
                                      settings::paymentMethodsProvider(org));
    // Keyed by branch while the methods themselves are keyed by organisation, yet saving a method
    // must reload both.
    const st::Read availability
        = st::read("where each method is offered", "/payment-methods/availability",
                   settings::pmAvailabilityProvider(branch));
    // The devices are a list of their own on a separate path, so saving a payment method is
    // expected to leave them loaded.
    const st::Read methodDevices
        = st::read("the payment methods' devices", "/devices", settings::pmDevicesProvider(branch));
    const st::Read credentials = st::read("the integrations' keys", "/integrations/credentials",
                                          settings::integrationCredentialsProvider(org));
    const st::Read stations = st::read("the kitchen stations", "/kitchen/stations",
                                       settings::kitchenStationsProvider(branch));
    // The mode and the routes are separate requests, but one stale list covers both, so saving
    // either one reloads the two together.
    const st::Read routingMode = st::read("the routing mode", "/kitchen/routing-mode",
                                          settings::kitchenRoutingModeProvider(branch));
    const st::Read routes = st::read("the kitchen routes", "/kitchen/routes",
                                     settings::kitchenRoutesProvider(branch));
    // Unlike the stations, mode and routes, this read is keyed by organisation, because it shows
    // the menu's records. It is a menu write, not a kitchen one, that must reload it.
    const st::Read kitchenCategories = st::read("the routing's categories", "/categories",
                                                settings::kitchenCategoriesProvider(org));
    // The provider takes a composed key instead of a bare id, so this read stands for one
    // particular key. The menu write has to reach it without being told which key is in use.
    const st::Read kitchenItems
        = st::read("the routing's items", "/costing/catalog",
                   settings::kitchenCatalogProvider(settings::kitchenCatalogKey(org, 1, {})));
    const st::Read linksPage
        = st::read("the links page", "/orgs/o1/links-page", settings::linksPageProvider(org));
    // The read that the most rows expect to reload, five in all: the links page, the logo and
    // social links, the loyalty programme, the branches and the organisation each change something
    // it shows.
    const st::Read linksPreview
        = st::read("the links preview", "/public/orgs/links", settings::publicLinksProvider(org));
    const st::Read brand
        = st::read("the brand settings", "/orgs/o1", settings::orgBrandProvider(org));
    // Same path as the brand settings but a different provider, so reloading one does not refresh
    // the other, and a row that needs both must list both. It takes no id: the path holds only
    // while o1 is the chosen organisation.
    const st::Read currentOrg
        = st::read("the chosen organisation", "/orgs/o1", state::currentOrgProvider);
    const st::Read sidebarBrand
        = st::read("the sidebar's brand", "/public/orgs/brand", shell::publicBrandProvider);
    const st::Read staffPool = st::read("the staff drinks settings", "/staff-pool/settings",
                                        settings::staffPoolSettingsProvider(branch));
    // Rewards and earning items are separate lists. Saving one must leave the other alone, while
    // saving the programme or a menu item reloads both.
    const st::Read rewards = st::read("the loyalty rewards", "/loyalty/reward-items",
                                      settings::rewardItemsProvider(wholeOrg));
    const st::Read earning = st::read("the items that earn points", "/loyalty/earning-items",
                                      settings::earningItemsProvider(wholeOrg));
    const st::Read loyaltyOverview = st::read("the loyalty overview", "/loyalty/analytics",
                                              settings::overviewAnalyticsProvider(wholeOrg));
    // The settings, zones and discounts form a closed trio: the write for each one names the other
    // two as the reads that must stay put.
    const st::Read deliverySettings = st::read("the delivery settings", "/delivery/settings",
                                               settings::deliverySettingsProvider(branch));
    const st::Read zones = st::read("the delivery zones", "/delivery/zones",
                                    settings::deliveryZonesProvider(branch));
    const st::Read discounts = st::read("the delivery's discounts", "/discounts",
                                        settings::deliveryDiscountsProvider(org));
    const st::Read qrTables = st::read("the QR page's tables", "/branches/b1/tables",
                                       settings::qrTablesProvider(branch));
    // The key is a branch and a day. A fixed date keeps the key the same whenever the test runs.
    const st::Read staffToday
        = st::read("the staff drinks report's day", "/staff-pool/today",
                   reports::staffPoolTodayProvider({branch, QStringLiteral("2026-05-12")}));
    // An admin read among the settings ones, here because a settings write, the kitchen routing,
    // changes what it shows.
    const st::Read plan
        = st::read("a branch's plan", "/branch-plan", admin::branchPlanProvider(branch));
    const st::Read whatsapp
        = st::read("the WhatsApp link", "/whatsapp/status", settings::whatsappStatusProvider);
    const st::Read bookingRules = st::read("the bookings rules", "/bookings/settings",
                                           bookings::bookingSettingsProvider(branch));
    // The free tables depend on branch, day and party size, so the key carries all three. The
    // bookings write must reload this read as well as the rules.
    bookings::AvailabilityKey forFour;
    forFour.branchId = branch;
    forFour.date = QStringLiteral("2026-05-12");
    forFour.partySize = 4;
    const st::Read bookingAvailability
        = st::read("the free tables for a party", "/bookings/availability",
                   bookings::bookingAvailabilityProvider(forFour));

    // A row is the write's name, the write, the reads that must reload and the reads that must
    // not. For example, saving a delivery zone reloads the zones and leaves the settings and
    // discounts alone. Most writes are given as the stale list they mark; the WhatsApp row runs
    // the real action against a canned reply instead. The rows hold pointers to the reads above,
    // so those locals must stay alive until the check below has finished.
    const std::vector<st::Row> rows = {
        {"a payment method saved, switched or its allow list saved",
         st::marks(settings::stale::paymentMethods()),
         {&methods, &availability},
         {&methodDevices, &credentials}},
        {"an integration key added, replaced or removed",
         st::marks(settings::stale::credentials()),
         {&credentials},
         {&methods, &linksPage}},
        {"a kitchen station saved or removed",
         st::marks(settings::stale::kitchenStations()),
         {&stations},
         {&routes, &routingMode}},
        // The branch builder shows the routing mode in force.
        {"a kitchen route or the routing mode saved",
         st::marks(settings::stale::kitchenRouting()),
         {&routes, &routingMode, &plan},
         {&stations, &kitchenItems}},
        // The page's look is the brand's too.
        {"the links page saved",
         st::marks(settings::stale::linksPage(org)),
         {&linksPage, &linksPreview, &brand},
         {&credentials, &methods}},
        {"a logo, card image or social links saved",
         st::marks(settings::stale::orgBrand(org)),
         {&brand, &currentOrg, &linksPreview, &sidebarBrand},
         {&credentials, &methods}},
        // The report's day shows the allowance and the items that count.
        {"the staff drinks settings saved",
         st::marks(settings::stale::staffPool()),
         {&staffPool, &staffToday},
         {&methods, &rewards}},
        // The programme's rules reach the customers' points and every loyalty read.
        {"the loyalty programme saved",
         st::marks(settings::stale::loyaltyProgramme()),
         {&rewards, &earning, &loyaltyOverview, &linksPreview},
         {&methods, &staffPool}},
        {"the loyalty rewards saved",
         st::marks(settings::stale::loyaltyRewards()),
         {&rewards},
         {&earning, &kitchenItems}},
        {"the items that earn points saved",
         st::marks(settings::stale::loyaltyEarning()),
         {&earning},
         {&rewards, &kitchenItems}},
        // The write itself: the page that asked may be gone when the gateway answers.
        {"WhatsApp paired, unlinked or paused",
         st::runs(QStringLiteral("POST /whatsapp/pause"),
                  R"({"configured":true,"connected":true,"has_qr":false,"logged_in":true,)"
                  R"("paused":true,"reachable":true,"session":"s1"})",
                  [](platform::ProviderContainer &container) -> QCoro::Task<> {
                      (void)co_await settings::runWhatsappAction(container,
                                                                 settings::WhatsappAction::Pause);
                  }),
         {&whatsapp},
         {&methods, &credentials}},
        {"the delivery settings saved",
         st::marks(settings::stale::deliverySettings()),
         {&deliverySettings},
         {&zones, &discounts}},
        {"a delivery zone saved or removed",
         st::marks(settings::stale::deliveryZones()),
         {&zones},
         {&deliverySettings, &discounts}},
        // The other areas' writes against the settings pages' reads of their records.
        // The loyalty lists show each item's name, price and picture.
        {"a menu item, category or add-on saved",
         st::marks(menu::stale::catalog()),
         {&kitchenCategories, &kitchenItems, &rewards, &earning},
         {&stations, &methods}},
        // The QR page lists the floor plan's tables.
        {"a table added, renamed or removed on the floor",
         st::marks(floor::stale::floor()),
         {&qrTables},
         {&methods, &stations}},
        {"a discount saved or removed",
         st::marks(offers::discountWrites()),
         {&discounts},
         {&deliverySettings, &zones}},
        // The links preview shows the organisation's look and its branches.
        {"a branch added, edited or removed",
         st::marks(admin::stale::branches()),
         {&linksPreview},
         {&methods, &credentials}},
        {"an organisation edited",
         st::marks(admin::stale::orgs()),
         {&brand, &currentOrg, &linksPreview},
         {&methods, &kitchenItems}},
        {"the bookings rules saved",
         st::marks(bookings::stale::bookings()),
         {&bookingRules, &bookingAvailability},
         {&methods, &staffPool}},
    };
    st::expectRows(rows, [](pages::testing::AreaFixture &fixture) {
        // Set before start() so the fixture starts with the capability already in place. This one
        // capability serves every row, including those whose writes belong to other areas.
        fixture.capabilities = QList<QString>{QStringLiteral("org.settings.read")};
        fixture.start();
    });
}

} // namespace
