// The demo service's partner credentials: listing for anyone who may read integrations; issuing,
// rotating and revoking for the platform persona. A secret is made at issue and rotation and
// answered only then; it is never stored.
#pragma once

#include <QString>

namespace velto::mock {
class MockServer;
class MockDb;
} // namespace velto::mock

namespace velto::mock::settings {

inline constexpr const char *kCredentialsTable = "integration_credentials";

// Seeds the three Oakrun credentials when the table is empty and registers the four answers.
void registerIntegrationsMocks(MockServer &server, MockDb &db);
// The seed id of a credential key ("talabat").
[[nodiscard]] QString credentialSeedId(const QString &key);

} // namespace velto::mock::settings
