/*
 * Plugs the order fields and SalesSums into the generic day rollup and answers windows and report
 * periods from it. A build reads each row's branch, instant and zone, files the row under a day
 * key and adds it with its order lines. Queries then merge whole days where they can and single
 * orders where they must, and sort by first sale at the end. The cache hands out one shared rollup
 * until a table revision differs.
 */
#include "mock/home/rollup.h"

#include <mutex>

namespace velto::mock::home {

namespace {

MockDayRollup<SalesSums>::Reading readingOf(std::shared_ptr<const OrderLines> lines,
                                            std::function<QString(const QString &)> zoneOf)
{
    // The callbacks own what they need: the order lines and the zone lookup are moved into them,
    // so they stay alive as long as the reading does.
    MockDayRollup<SalesSums>::Reading reading;
    reading.branchOf = [](const boost::json::object &row) { return rowText(row, "branch_id"); };
    reading.instantOf = [](const boost::json::object &row) { return createdAtOf(row); };
    reading.zoneOf = std::move(zoneOf);
    // A day is the daily period of its orders in the branch's zone, so a day of the report's
    // zone is one point of its daily series.
    // Asked once per zone and day on each of the threads the branches are parted among.
    struct Zones
    {
        std::mutex mutex;
        std::map<QString, QTimeZone> byName;
    };
    // The zones sit behind a shared pointer because a mutex can't be copied while the callback may
    // be; copies of it then share one map and one lock.
    reading.dayOf = [zones = std::make_shared<Zones>()](qint64 at, const QString &zone) {
        QTimeZone timeZone;
        {
            const std::lock_guard lock(zones->mutex);
            auto known = zones->byName.find(zone);
            if (known == zones->byName.end())
                known = zones->byName.emplace(zone, reportTimeZone(zone)).first;
            // Copied out under the lock, so the date arithmetic below runs without holding up the
            // other threads.
            timeZone = known->second;
        }
        MockDaySpan span = mockDaySpanOf(at, timeZone);
        // The key must keep periodIn's daily form, because periodsIn uses it as a period name and
        // cuts it by length for monthly reports.
        span.key = periodIn(at, QStringLiteral("daily"), timeZone);
        return span;
    };
    reading.add = [lines = std::move(lines)](SalesSums &sums, const boost::json::object &row,
                                             std::size_t position) {
        sums.add(row, position, lines.get());
    };
    // The day's keys and what SalesSums::add reads.
    reading.keys = {"branch_id",
                    "created_at",
                    "id",
                    "status",
                    "order_type",
                    "delivery_channel",
                    "total_amount",
                    "subtotal",
                    "discount_amount",
                    "tax_amount",
                    "service_charge_amount",
                    "service_charge_waived_amount",
                    "delivery_fee",
                    "tip_amount",
                    "tip_is_cash",
                    "tip_payment_method",
                    "payment_method",
                    "payment_legs"};
    // The branches' days are made side by side: the first home answers wait for them.
    reading.branchKey = "branch_id";
    reading.threads = 3;
    return reading;
}

} // namespace

SalesRollup::SalesRollup(const std::vector<MockHeldRow> &orders,
                         std::shared_ptr<const OrderLines> lines,
                         const std::function<QString(const QString &)> &zoneOf)
    : m_days(orders, readingOf(std::move(lines), zoneOf))
{}

SalesSums SalesRollup::sumsIn(const std::vector<QString> &branchIds, Bound from, Bound to) const
{
    SalesSums sums = m_days.sumsIn(branchIds, from, to);
    sums.sortByFirstSeen();
    return sums;
}

std::map<QString, SalesSums> SalesRollup::periodsIn(const std::vector<QString> &branchIds,
                                                    Bound from, Bound to,
                                                    const QString &granularity,
                                                    const QString &zone) const
{
    using Days = MockDayRollup<SalesSums>;
    const QTimeZone timeZone = reportTimeZone(zone);
    // Any other granularity counts as daily, which is also periodIn's fallback.
    const bool hourly = granularity == QLatin1String("hourly");
    const bool monthly = granularity == QLatin1String("monthly");
    std::map<QString, SalesSums> periods;
    m_days.visit(
        branchIds, from, to,
        [&](const Days::Branch &branch, const Days::Day &day) {
            // A day in the report's own zone is one daily period, or part of a monthly one.
            if (!hourly && branch.zone == zone) {
                // "YYYY-MM-DDT00:00:00" → "YYYY-MM-01T00:00:00"
                periods[monthly ? day.key.chopped(11) + QStringLiteral("01T00:00:00") : day.key]
                    .add(day.sums);
                return;
            }
            // Hourly periods are finer than a day, and a day of another zone can straddle two of
            // the report's: 23:30 in UTC is already 01:30 the next day at UTC+2. So each order is
            // placed by its own instant.
            for (const Days::Entry &entry : day.rows)
                m_days.add(periods[periodIn(entry.at, granularity, timeZone)], entry);
        },
        [&](const Days::Branch &, const Days::Entry &entry) {
            m_days.add(periods[periodIn(entry.at, granularity, timeZone)], entry);
        });
    // Sorted only now, since both callbacks may add to the same period.
    for (auto &[period, sums] : periods)
        sums.sortByFirstSeen();
    return periods;
}

std::shared_ptr<const SalesRollup> SalesRollupCache::of(MockDb &db)
{
    const std::lock_guard lock(m_mutex);
    MockTable &orders = db.table(QStringLiteral("orders"));
    // Loaded before its revision is read.
    (void)orders.length();
    // Both revisions are part of the key: a change to the stored lines alters item sums even when
    // no order row changed.
    const std::pair revisions{orders.revision(), storedLinesRevision(db)};
    if (m_rollup && m_revisions == revisions)
        return m_rollup;
    m_revisions = revisions;
    // With an empty organisation id, scopeZone goes by the branch's own zone, then its
    // organisation's, then the default.
    m_rollup = std::make_shared<const SalesRollup>(
        orders.heldRows(), std::make_shared<const OrderLines>(db),
        [&db](const QString &branchId) { return scopeZone(db, branchId, QString()); });
    return m_rollup;
}

std::shared_ptr<SalesRollupCache> salesRollupsOf(MockDb &db)
{
    return db.shared<SalesRollupCache>("home.sales_rollups");
}

} // namespace velto::mock::home
