// The financial report's demo answers: the sales split by how orders were served, the margin
// targets (the built-in default, an organisation's own and its branches' overrides) and the margin
// ledger against the target in force, with each sold row's popularity and class.
#pragma once

#include "mock/reports/report_stock.h"

#include "mock/db.h"
#include "mock/home/margin.h"
#include "mock/home/sums.h"

#include <QHash>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <mutex>
#include <optional>
#include <vector>

namespace velto::mock::reports {

inline constexpr double kBuiltinTargetPct = 60.0;

// Counted orders by order type, highest revenue first.
[[nodiscard]] boost::json::array channelBreakdown(const home::SalesSums &sums);

struct TargetInForce
{
    double pct = kBuiltinTargetPct;
    QString source = QStringLiteral("default");
};

// Kept for as long as the demo service runs; the demo organisation starts with its own default.
class MarginTargetStore
{
public:
    MarginTargetStore();
    [[nodiscard]] boost::json::object answer(const QString &orgId) const;
    // A branch's override replaces that branch's only; without a branch, the organisation's.
    void put(const QString &orgId, const std::optional<QString> &branchId, double pct);
    [[nodiscard]] TargetInForce inForce(const QString &orgId, const QString &branchId) const;

private:
    struct Org
    {
        std::optional<double> orgDefault;
        std::vector<std::pair<QString, double>> branches;
    };
    mutable std::mutex m_lock;
    QHash<QString, Org> m_orgs;
};

// Rows sold with a known cost get a share of units (popularity) and a class: popular when at
// least 70 % of an even share, profitable when the unit margin is at least the mean.
void classifyLedgerRows(std::vector<boost::json::object> &rows);

// A recorded decision on one signal of one menu size, which hides that signal in the ledger.
struct LedgerSuppression
{
    QString menuItemId;
    QString sizeLabel;
    QString signalKind;
    QString action;       // "acted", "dismissed" or "snoozed"
    qint64 createdAt = 0; // epoch milliseconds
};

// Rows sold of a menu size whose main ingredient's delivered price is rising (`priceRuns`, the
// stock seed's) carry a cost spike (the ingredient and its rise); a signal a decision names is
// left out; a price candidate of a size acted on before `now` less a day is priced by that change.
// Only the seeded tenant has sales and the catalogue's rows: another organisation has no rows.
[[nodiscard]] boost::json::object marginLedgerReport(
    const QString &branchId, bool current, std::optional<qint64> from, std::optional<qint64> to,
    const home::SalesSums &sums, const home::SalesSums &previous, const TargetInForce &target,
    const std::vector<LedgerSuppression> &suppressions = {},
    const std::vector<ReportPriceRun> &priceRuns = {}, qint64 now = 0, bool seededTenant = true);

// The orders' sales in 24 hour buckets or 7 weekday buckets of the zone. An hour averages over
// the business dates the period spans, a weekday over the times it occurs among them (at least 1).
[[nodiscard]] boost::json::array peakPoints(MockDb &db, const std::vector<MockHeldRow> &orders,
                                            const QString &zone, bool hours,
                                            std::pair<qint64, qint64> period);

} // namespace velto::mock::reports
