// The demo service's inventory reads that several pages share: a branch's stock list, a
// branch's counts, purchase orders by branch, by organisation and one by one, and the waste log;
// with the resolution of a branch in the path (one branch, or every branch the persona sees for
// the all-branches id) that the inventory handlers check a branch with.
#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace velto::mock {
class MockServer;
class MockDb;
class MockRequest;
} // namespace velto::mock

namespace velto::mock::inventory {

inline constexpr const char *kAllBranchesId = "00000000-0000-0000-0000-000000000000";

// The branches a path's branch stands for: the one branch after its existence (404), organisation
// and branch checks (403), or for the all-branches id every branch of the request's organisation
// the persona sees, by name; none without an organisation.
[[nodiscard]] QStringList invBranchIds(const MockRequest &request, MockDb &db,
                                       const QString &pathBranchId);

// One entry per catalogue ingredient of the branch's organisation, with the branch's figures
// where it has a stock row; empty for a branch without an organisation.
[[nodiscard]] boost::json::array branchStockView(MockDb &db, const QString &branchId);
[[nodiscard]] std::optional<boost::json::object>
branchStockEntry(MockDb &db, const QString &branchId, const QString &ingredientId);

// The order with its branch's and supplier's present names; full: with its lines in table order.
[[nodiscard]] boost::json::object purchaseOrderView(MockDb &db, const boost::json::object &order,
                                                    bool full);

void registerInventorySharedReads(MockServer &server, MockDb &db);

} // namespace velto::mock::inventory
