// Why a person holds a capability or not, fact by fact, in the order the access resolution weighs
// them, and whether a manager could approve it for them.
#pragma once

#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::state {
struct CapabilityMeta;
} // namespace velto::state

namespace velto::mock {
class MockDb;
class MockRequest;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::admin {

// The explanation of the capability for the person's row, optionally at a branch.
[[nodiscard]] boost::json::object explainAccess(MockDb &db, const boost::json::object &row,
                                                const state::CapabilityMeta &entry,
                                                const std::optional<QString> &branch);

// GET /authz/explain
[[nodiscard]] MockResponse answerExplain(const MockRequest &request);

} // namespace velto::mock::admin
