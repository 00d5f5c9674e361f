// A person's access as the demo service resolves it: the role assignments with their roles, the
// per-capability overrides and the person's own row, which alone decides ownership and the
// capabilities always on for the person's kind. The access answer, its changes and the
// explanation of one capability all read it.
#pragma once

#include "mock/db.h"

#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <map>
#include <optional>
#include <string_view>

namespace velto::state {
struct CapabilityMeta;
} // namespace velto::state

namespace velto::mock {
class MockRequest;
struct MockResponse;
} // namespace velto::mock

namespace velto::mock::admin {

struct ResolvedAccess
{
    MockRows assignments;             // the person's, in table order
    std::map<QString, MockRow> roles; // every role, by id
    MockRows overrides;               // the person's, in table order

    // The assignment's role exists and one of its grants names the key.
    [[nodiscard]] bool roleGrants(const boost::json::object &assignment,
                                  std::string_view key) const;
    // Every assignment without a branch; with one, those covering it.
    [[nodiscard]] MockRows covering(const std::optional<QString> &branch) const;
    // The override of the key at the branch, else the one without a branch.
    [[nodiscard]] MockRow overrideAt(std::string_view key,
                                     const std::optional<QString> &branch) const;
    // The assignment's role row, or nullptr when it is gone.
    [[nodiscard]] MockRow roleOf(const boost::json::object &assignment) const;
};

[[nodiscard]] ResolvedAccess resolveAccess(MockDb &db, const QString &userId);

// The owner's persona (and the HR-only one) administers the organisation.
[[nodiscard]] bool isOwnerPersona(const MockRequest &request);

[[nodiscard]] bool isCoreForKind(const state::CapabilityMeta &entry, QStringView kind);

// Why the caller may not change the person's access ("self", "owner", "not_above",
// "missing_authority"), or nullopt.
[[nodiscard]] std::optional<QString> lockedReason(const MockRequest &request, const QString &id,
                                                  const boost::json::object &row);
// Refuses with 403 every locked reason but "missing_authority": a change checks its own
// capability.
void requireMayTouch(const MockRequest &request, const QString &id, const boost::json::object &row);

// The person's access for every capability of the catalogue but the legacy ones; 404 "User not
// found" when the row is missing.
[[nodiscard]] boost::json::object userAccess(MockDb &db, const MockRequest &request,
                                             const QString &id,
                                             const std::optional<QString> &branch);

// GET /authz/users/{id}
[[nodiscard]] MockResponse answerUserAccess(const MockRequest &request);

} // namespace velto::mock::admin
