// The bundles report: each combo's and deal's sales over the period against the list value of
// what was sold, and a combo's mix of picks per slot. The sales are a seed of their own, keyed
// by the offers seed's combos and deals; they are not orders.
#pragma once

#include "mock/db.h"

#include <boost/json/object.hpp>

#include <QString>

#include <vector>

namespace velto::mock {
class MockServer;
}

namespace velto::mock::reports {

// Every seeded bundle sale, built afresh on each call: the demo table holds them packed.
[[nodiscard]] std::vector<boost::json::object> bundleSales();

// The report over the sales of these branches from `from` to `to` (business dates, both
// included); kind empty for both kinds.
[[nodiscard]] boost::json::object bundlesReport(const std::vector<QString> &branches,
                                                const QString &from, const QString &to,
                                                const QString &kind,
                                                const std::vector<MockHeldRow> &sales);
// The mix of one combo of the catalogue (by key).
[[nodiscard]] boost::json::object comboMix(const std::vector<QString> &branches,
                                           const QString &from, const QString &to,
                                           const QString &comboKey,
                                           const std::vector<MockHeldRow> &sales);

void registerBundlesMocks(MockServer &server, MockDb &db);

} // namespace velto::mock::reports
