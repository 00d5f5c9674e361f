// The demo service's delivery settings and zones: one settings row per branch (a branch without
// one reads the defaults, and the read writes nothing) and the distance bands of each branch.
// The discounts a channel links to are the offers answers' table.
#pragma once

#include <boost/json/object.hpp>

#include <QString>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kDeliverySettingsTable = "delivery_settings";
inline constexpr const char *kDeliveryZonesTable = "delivery_zones";

// The settings of a branch that has no row: every channel off, no fee, the two rules on.
[[nodiscard]] boost::json::object deliveryDefaults(const QString &branchId);

// Declares both tables (the four seeded branches' settings, their nine zones) and registers the
// six answers.
void registerDeliveryMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::settings
