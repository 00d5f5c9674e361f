// The administration demo data: two further tenants for the platform pages (Teyvo, a bistro with
// one branch; Ferrant, a switched-off coffee corner), the first tenant's devices, activation
// codes, client versions, flagged offline replays, ask-a-manager policy and staff branch
// assignments, and the two provisioning templates. Every id is mockUuid of a fixed text and every
// time is measured from the seeds' fixed present, so each run writes the same rows. Each builder
// returns fresh JSON in the service's wire form.
#pragma once

#include "mock/seed_ids.h"

#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <vector>

namespace velto::mock {
class MockDb;
} // namespace velto::mock

namespace velto::mock::admin {

namespace AdminSeed {

// deviceId(branchKey, code) lives with the core seed ids: the branch plan seed needs it too.
using velto::mock::AdminSeed::deviceId;

[[nodiscard]] const QString &teyvoOrg();
[[nodiscard]] const QString &ferrantOrg();
[[nodiscard]] const QString &gardenCity();
[[nodiscard]] const QString &smouha();
// Oakrun's warehouse (also the inventory transfers' warehouse) and its closed branch: rows of
// this seed only, so the selling areas' shared branch list keeps its four selling branches.
[[nodiscard]] const QString &obourWarehouse();
[[nodiscard]] const QString &downtown();
[[nodiscard]] const QString &teyvoOwner();
[[nodiscard]] const QString &ferrantOwner();
// The id of a person's membership of a branch, so a later assignment replaces the seeded row.
[[nodiscard]] QString assignmentId(const QString &userId, const QString &branchId);
[[nodiscard]] QString activationCodeId(QStringView code);

using Rows = std::vector<boost::json::object>;
[[nodiscard]] Rows orgs();
[[nodiscard]] Rows branches();
[[nodiscard]] Rows owners();
[[nodiscard]] Rows devices();
[[nodiscard]] Rows activationCodes();
[[nodiscard]] Rows clientVersions();
[[nodiscard]] Rows flags();
[[nodiscard]] Rows templates();
[[nodiscard]] Rows policy();
[[nodiscard]] Rows userBranches();

} // namespace AdminSeed

// Writes the rows above once per database: nothing when a "devices" table exists already.
void loadAdminSeed(MockDb &db);

} // namespace velto::mock::admin
