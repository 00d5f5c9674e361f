// The demo's repricing and decision log: the price each menu size would need to meet the margin
// target at today's costs, and the decisions taken on the ledger's signals, each with its sales
// window of the 28 days before and, once a day has passed, the window since (complete after 28).
#pragma once

#include "mock/home/rollup.h"
#include "mock/reports/financial.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace velto::mock {
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::reports {

// Today's cost of a unit: the recipe's, 6 % dearer for hot and iced drinks, 12 % for the
// avocado toast, to the nearest 25 piastres; none without a recipe cost.
[[nodiscard]] std::optional<qint64> currentUnitCost(const QString &menuItemId,
                                                    const QString &sizeKey);

// Every priced menu size below the target, the largest uplift first; another organisation than
// the demo's has none.
[[nodiscard]] boost::json::object repricingReport(const QString &branchId,
                                                  const TargetInForce &target, bool demoOrg);

// A SKU's sold lines on the branches in [from, to].
[[nodiscard]] boost::json::object salesWindow(const home::SalesRollup &rollup,
                                              const std::vector<QString> &branches,
                                              const QString &menuItemId, const QString &sizeLabel,
                                              qint64 from, qint64 to);

class DecisionStore
{
public:
    struct Decision
    {
        QString id;
        QString orgId;
        std::optional<QString> branchId;
        QString menuItemId;
        QString sizeLabel;
        QString itemName;
        QString signalKind;
        QString action;
        boost::json::object detail;
        boost::json::object baseline;
        QString createdBy;
        qint64 createdAt = 0;
    };
    using Branches = std::function<std::vector<QString>(const std::optional<QString> &branchId)>;

    // The demo organisation's first read seeds five decisions of the weeks before `now`.
    void seedOnce(const QString &orgId, const home::SalesRollup &rollup, const Branches &branches,
                  qint64 now);
    [[nodiscard]] QString nextId();
    void add(Decision decision);
    // Newest first, at most `limit`; with a branch, that branch's only.
    [[nodiscard]] std::vector<Decision>
    list(const QString &orgId, const std::optional<QString> &branchId, int limit) const;
    // What hides a signal in a ledger of the branch (none: the organisation's): the decisions on
    // the whole organisation and those on that branch, whatever their action.
    [[nodiscard]] std::vector<LedgerSuppression>
    suppressing(const QString &orgId, const std::optional<QString> &branchId) const;

private:
    mutable std::mutex m_lock;
    bool m_seeded = false;
    qint64 m_counter = 0;
    std::vector<Decision> m_rows;
};

// A decision's sales windows are of its branch, or of every branch the reader sees when it is
// on the whole organisation.
[[nodiscard]] DecisionStore::Branches decisionBranches(const MockRequest &request);

// The decision as answered at `now`: its impact window (none during its first day) and whether
// the 28 days are over.
[[nodiscard]] boost::json::object decisionOut(const DecisionStore::Decision &decision,
                                              const home::SalesRollup &rollup,
                                              const std::vector<QString> &branches, qint64 now);

// The repricing, the decision log (listing and recording) and the two purchase-order reads,
// which stay empty until the demo keeps purchase orders.
// The decisions' and targets' `org_id` query: 400 when missing, 403 unless the persona's.
[[nodiscard]] QString insightsOrg(const MockRequest &request);

void registerInsightsMocks(MockServer &server,
                           const std::shared_ptr<home::SalesRollupCache> &rollups,
                           const std::shared_ptr<MarginTargetStore> &targets,
                           const std::shared_ptr<DecisionStore> &decisions);

} // namespace velto::mock::reports
