// The onboarding answers of the demo service: how far an organisation has come with its set-up,
// computed afresh from the tables at each request so whatever was created shows as a finished
// step, and its completion, refused while a required step is open.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

// The status of the organisation: 404 "Organization not found" when there is none.
[[nodiscard]] boost::json::object onboardingStatus(MockDb &db, const QString &orgId);
// The add-on catalogue as the modifier groups with a legacy add-on type make it; nothing stored.
[[nodiscard]] std::vector<boost::json::object> addonItemRows(MockDb &db);

void registerOnboardingMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::admin
