// The till routes of the demo service: a teller's current till and a branch's tills, opening and
// closing with reconciliation, the close preview, force-closing, cash movements, spot views, the
// till report, the shift summary, the stock deductions and deleting a till.
#pragma once

#include "mock/db.h"
#include "mock/server.h"

namespace velto::mock::selling {

// Loads the till scenario once, then registers the routes.
void registerTillsMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::selling
