// The demo service's payment methods: the organisation's methods (list, create, edit, switch on
// and off) and where each may be used, an allow list per branch, user and device. The users and
// devices lists are the administration answers'.
#pragma once

#include <QString>

namespace velto::mock {
class MockDb;
class MockRoutes;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kPaymentMethodsTable = "payment_methods";
inline constexpr const char *kPaymentAvailabilityTable = "payment_method_availability";

// Declares both tables (the demo organisation's methods and allow lists), when the answers are
// the area's own, and registers the answers.
void registerPaymentMethodsMocks(const MockRoutes &server, MockDb &db);
// The seed id of a method key ("instapay").
[[nodiscard]] QString paymentMethodSeedId(const QString &name);

} // namespace velto::mock::settings
