// The offers area's mock registrar: the offers seed, then the shared menu fallbacks, the combos
// list, the combo editor, deals and discounts. It runs after the menu catalogue's, whose menu
// items it adds the seeded combos to.
#pragma once

#include "mock/registrar.h"

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::offers {

void registerCatalogOffersMocks(MockServer &server, MockDb &db);
// The offers area's entry ("offers") with the tables it fills.
[[nodiscard]] MockRegistrar offersDemo();

} // namespace velto::mock::offers
