/*
 * Sets up the offers area: offersDemo describes it by id, tables and a callback, and that callback
 * loads the seed and registers each group of handlers.
 */
#include "mock/offers/register.h"

#include "mock/offers/handlers.h"
#include "mock/offers/seed.h"

namespace velto::mock::offers {

void registerCatalogOffersMocks(MockServer &server, MockDb &db)
{
    // The seed goes in before any handler is registered, so no answer is given from unfilled
    // tables.
    OffersSeed::loadInto(db);
    registerOffersSharedMocks(server, db);
    registerCombosMocks(server, db);
    registerComboEditorMocks(server, db);
    registerDealsMocks(server, db);
    registerDiscountsMocks(server, db);
    registerComboSettingsMocks(server, db);
}

MockRegistrar offersDemo()
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("offers");
    registrar.tables = {
        QString::fromUtf16(kOffersSeedMarker),
        QStringLiteral("combo_channel_branch_overrides"),
        QStringLiteral("combo_channel_settings"),
        QStringLiteral("combo_specs"),
        QStringLiteral("deals"),
        QStringLiteral("discounts"),
        QStringLiteral("offers_item_costs"),
        QStringLiteral("offers_org_settings"),
    };
    // Only stored here; nothing is loaded or registered until the callback is run with a server
    // and database.
    registrar.answers
        = [](MockServer &server, MockDb &db) { registerCatalogOffersMocks(server, db); };
    return registrar;
}

} // namespace velto::mock::offers
