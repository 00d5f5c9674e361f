// The demo service's kitchen settings of a branch: its stations, the routes that send a menu
// category or a single item to a station, and its routing mode with the mode in force.
#pragma once

#include <QString>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// The stored mode when the branch has one, else "kds" with a live active station, else "till".
[[nodiscard]] QString kitchenEffectiveMode(MockDb &db, const QString &branchId);

void registerKitchenMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
