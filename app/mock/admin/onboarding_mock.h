// The onboarding answers of the demo service: how far an organisation has come with its set-up,
// computed afresh from the tables at each request so whatever was created shows as a finished
// step, and its completion, refused while a required step is open.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velto::mock {
class MockDb;
class MockServer;
} // namespace velto::mock

namespace velto::state {
class CatalogPort;
} // namespace velto::state

namespace velto::mock::admin {

// Orders per branch id as stored, counted again when the orders table's revision moved on: the
// first home page asks the onboarding status, which counts every order of the organisation.
// Safe on any thread.
class OrderCountsByBranch
{
public:
    using Counts = std::map<std::string, qint64, std::less<>>;
    // The counts of the orders table now; empty without one.
    [[nodiscard]] std::shared_ptr<const Counts> of(MockDb &db);

private:
    std::mutex m_mutex;
    std::shared_ptr<const Counts> m_counts;
    quint64 m_revision = 0;
};

// The status of the organisation: 404 "Organization not found" when there is none. With counts,
// its orders are counted from them.
[[nodiscard]] boost::json::object onboardingStatus(MockDb &db, const QString &orgId,
                                                   OrderCountsByBranch *counts = nullptr);
// The add-on catalogue as the modifier groups with a legacy add-on type make it; nothing stored.
[[nodiscard]] std::vector<boost::json::object> addonItemRows(MockDb &db);

void registerOnboardingMocks(MockServer &server, MockDb &db);
// The routes the onboarding's editors write through, each answered where no other area answers
// it: payment methods, menu categories, the ingredient catalogue, modifier groups and options and
// their recipes by the editors' own backend (made anew by each call); the menu items, their sizes
// and size recipes still by the menu's own answers, which keep the rules.
void registerEditorFallbacks(MockServer &server, MockDb &db,
                             std::shared_ptr<state::CatalogPort> rules);

} // namespace velto::mock::admin
