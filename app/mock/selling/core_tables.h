// The core seed's shared tables as the selling mocks read them: organisations, branches,
// customers, menu items, payment methods, and the order and till history. Each is installed
// lazily from the demo seed only when no area declared it before, so whichever area runs first
// decides the rows and nothing is loaded twice.
#pragma once

#include "mock/db.h"
#include "mock/payment_method_seed.h"

namespace velto::mock::selling {

void ensureCoreTables(MockDb &db);

} // namespace velto::mock::selling
